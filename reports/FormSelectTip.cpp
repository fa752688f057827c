#include "FormSelectTip.h"

#include "FormSelectTipNames.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/KeyedList.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/RegEntry.h"
#include "support/ScreenRes.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <exception>
#include <memory>

namespace names = FormSelectTipNames;
using automation::Variant;
using modStringRes::LoadText;

namespace {

// Design of the dialog, in twips; controls in a frame are placed relative to the frame.
constexpr int DesignWidth = 7500;
constexpr QRect ListArea(120, 120, 7260, 2415);
constexpr QRect MotionFrameArea(120, 2655, 7260, 1455);
constexpr int MotionOptionLeft = 150;
constexpr int MotionOptionTop = 270;
constexpr int MotionOptionPitch = 285;
constexpr int MotionOptionWidth = 6960;
constexpr QRect MoveFrameArea(120, 4230, 4560, 1440);
constexpr int AxisRowTop = 300;
constexpr int AxisRowPitch = 360;
constexpr QRect AxisLabelArea(150, 30, 255, 255); // top relative to the row
constexpr QRect AxisTextArea(435, 0, 1500, 315);
constexpr QRect IncrementalArea(2055, 0, 1335, 315);
constexpr QRect GetPositionArea(3450, 300, 990, 375);
constexpr QRect PlaneFrameArea(4800, 4230, 2580, 1440);
constexpr QRect PlaneOptionArea(150, 300, 2300, 315); // first option; the others one row lower each
constexpr int Gap = 120;

// A [Calibrate] caption in a font above this size does not fit the ordinary button width.
constexpr double WideCalibrateFontPoints = 10.0;
constexpr double WideCalibrateFactor = 1.4;

constexpr int MotionOptions = 4;
constexpr int Axes = 3;
constexpr int Planes = 3;
constexpr int SelectWithoutMove = 1;

// Texts.
constexpr qint32 CaptionText = 118005;
constexpr qint32 NameHeaderText = 118006;
constexpr qint32 DescriptionHeaderText = 118007;
constexpr qint32 DateHeaderText = 118008;
constexpr qint32 IncrementalText = 118010;
constexpr qint32 WorkingPlaneText = 118011;
constexpr qint32 FirstPlaneText = 118012;
constexpr qint32 CalibrateText = 118068;
constexpr qint32 NoProbeFileMessage = 118078;
constexpr qint32 GetPositionText = 118086;
constexpr qint32 MotionFrameText = 118087;
constexpr qint32 MoveFrameText = 118091;
constexpr qint32 OkText = 110004;
constexpr qint32 CancelText = 110005;
constexpr qint32 HelpText = 110008;
// The motion options in the order of optMotion(0..3).
constexpr qint32 MotionOptionTexts[MotionOptions] = {118092, 118088, 118089, 118090};

constexpr qint32 HelpTopic = 21009;

enum Column { NameColumn = 0, DescriptionColumn = 1, DateColumn = 2 };

const QString ProbesRoot = QStringLiteral("Probes\\");

// Sorts the list as text without regard to case, as the registry treats tip names; the date
// column too, so an operator sorting by it sees the texts in order, whatever dates they hold.
class TipItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const int order = text(column).compare(other.text(column), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text(column) < other.text(column);
    }
};

// A host value read as text; Null and Empty (the property is not set) read as empty.
QString textOf(const Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return QString();
    return value.toString();
}

// The locale's short date and time, with a four-digit year and the seconds, so the shown text
// keeps everything the stored value says.
QString displayFormat(const QLocale &locale, bool withTime)
{
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    if (!withTime)
        return date;
    QString time = locale.timeFormat(QLocale::ShortFormat);
    if (!time.contains(QLatin1String("ss")))
        time.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return date + QLatin1Char(' ') + time;
}

// The stored date and time as the locale writes it, or empty when the text is no date. Probe
// data written elsewhere holds ISO dates or the United States form ("3/14/2025 2:05:00 PM");
// data written here may hold this locale's own form. A time of exactly midnight is shown as the
// date alone, as a value that holds no time of day.
QString dateText(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return QString();
    const QLocale locale;
    QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    static const char *const fixedFormats[] = {
        "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss",
        "M/d/yyyy H:mm",       "M/d/yyyy",         "yyyy-MM-dd H:mm:ss",
        "yyyy-MM-dd H:mm",     "yyyy-MM-dd",       "d.M.yyyy H:mm:ss",
        "d.M.yyyy H:mm",       "d.M.yyyy"};
    for (const char *format : fixedFormats) {
        if (when.isValid())
            break;
        when = QLocale::c().toDateTime(text, QLatin1String(format));
    }
    const QString localeFormats[] = {displayFormat(locale, true),
                                     displayFormat(locale, false),
                                     locale.dateTimeFormat(QLocale::ShortFormat),
                                     locale.dateTimeFormat(QLocale::LongFormat),
                                     locale.dateFormat(QLocale::ShortFormat),
                                     locale.dateFormat(QLocale::LongFormat)};
    for (const QString &format : localeFormats) {
        if (when.isValid())
            break;
        when = locale.toDateTime(text, format);
    }
    if (!when.isValid())
        return QString();
    const bool withTime = when.time() != QTime(0, 0);
    return locale.toString(when, displayFormat(locale, withTime));
}

QString source(const char *operation)
{
    return names::form + QLatin1Char('.') + QLatin1String(operation);
}

} // namespace

FormSelectTip::FormSelectTip(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(names::form);
    // A fixed dialog: a close box, but neither minimize nor maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(LoadText(CaptionText));
    createControls();
    loadForm();
}

FormSelectTip::~FormSelectTip() = default;

void FormSelectTip::createControls()
{
    m_lvProbes = new QTreeWidget(this);
    m_lvProbes->setObjectName(names::lvProbes);
    ui::placeInTwips(m_lvProbes, ListArea);
    m_lvProbes->setColumnCount(3);
    m_lvProbes->setRootIsDecorated(false);
    m_lvProbes->setItemsExpandable(false);
    m_lvProbes->setUniformRowHeights(true);
    m_lvProbes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvProbes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvProbes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvProbes->header()->setSectionsClickable(true);
    m_lvProbes->header()->setSortIndicatorShown(true);
    m_lvProbes->header()->setStretchLastSection(false);

    m_fraMotion = new QGroupBox(this);
    m_fraMotion->setObjectName(names::fraMotion);
    ui::placeInTwips(m_fraMotion, MotionFrameArea);
    for (int i = 0; i < MotionOptions; ++i) {
        m_optMotion[i] = new QRadioButton(m_fraMotion);
        m_optMotion[i]->setObjectName(ControlName(names::optMotion, i));
        ui::placeInTwips(m_optMotion[i], MotionOptionLeft, MotionOptionTop + i * MotionOptionPitch,
                         MotionOptionWidth, MotionOptionPitch);
    }

    m_fraMove = new QGroupBox(this);
    m_fraMove->setObjectName(names::fraMove);
    ui::placeInTwips(m_fraMove, MoveFrameArea);
    static const char *const axisLetters[Axes] = {"X", "Y", "Z"};
    for (int i = 0; i < Axes; ++i) {
        const int top = AxisRowTop + i * AxisRowPitch;
        m_lblAxisMove[i] = new QLabel(QLatin1String(axisLetters[i]), m_fraMove);
        m_lblAxisMove[i]->setObjectName(ControlName(names::lblAxisMove, i));
        ui::placeInTwips(m_lblAxisMove[i], AxisLabelArea.translated(0, top));
        m_txtAxesMove[i] = new QLineEdit(m_fraMove);
        m_txtAxesMove[i]->setObjectName(ControlName(names::txtAxesMove, i));
        ui::placeInTwips(m_txtAxesMove[i], AxisTextArea.translated(0, top));
        m_lblAxisMove[i]->setBuddy(m_txtAxesMove[i]);
        m_chkIncremental[i] = new QCheckBox(m_fraMove);
        m_chkIncremental[i]->setObjectName(ControlName(names::chkIncremental, i));
        ui::placeInTwips(m_chkIncremental[i], IncrementalArea.translated(0, top));
    }
    m_cmdGetPosition = new QPushButton(m_fraMove);
    m_cmdGetPosition->setObjectName(names::cmdGetPosition);
    ui::placeInTwips(m_cmdGetPosition, GetPositionArea);

    m_fraWorkingPlane = new QGroupBox(this);
    m_fraWorkingPlane->setObjectName(names::fraWorkingPlane);
    ui::placeInTwips(m_fraWorkingPlane, PlaneFrameArea);
    for (int i = 0; i < Planes; ++i) {
        m_optPlane[i] = new QRadioButton(m_fraWorkingPlane);
        m_optPlane[i]->setObjectName(ControlName(names::optPlane, i));
        ui::placeInTwips(m_optPlane[i], PlaneOptionArea.translated(0, i * AxisRowPitch));
    }

    m_cmdCalibrate = new QPushButton(this);
    m_cmdCalibrate->setObjectName(names::cmdCalibrate);
    m_cmdOk = new QPushButton(this);
    m_cmdOk->setObjectName(names::cmdOk);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(names::cmdCancel);
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(names::cmdHelp);
    m_cmdOk->setDefault(true);
    for (QPushButton *button : {m_cmdCalibrate, m_cmdCancel, m_cmdHelp, m_cmdGetPosition})
        button->setAutoDefault(false);

    connect(m_lvProbes, &QTreeWidget::itemSelectionChanged, this, &FormSelectTip::selectionChanged);
    connect(m_lvProbes, &QTreeWidget::itemDoubleClicked, this, &FormSelectTip::itemDoubleClicked);
    connect(m_lvProbes->header(), &QHeaderView::sectionClicked, this, &FormSelectTip::headerClicked);
    connect(m_cmdOk, &QPushButton::clicked, this, &FormSelectTip::okClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormSelectTip::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, &FormSelectTip::helpClicked);
}

void FormSelectTip::loadForm()
{
    loadCaptions();
    applyScreenSizes();

    const int width = ListArea.width();
    m_lvProbes->setColumnWidth(NameColumn, ui::toPixelsX(width * 3 / 14));
    m_lvProbes->setColumnWidth(DescriptionColumn, ui::toPixelsX(width * 6 / 14 - 350));
    m_lvProbes->setColumnWidth(DateColumn, ui::toPixelsX(width * 3 / 14 + 100));

    // Moving before the selection is not offered until a motion option asks for it.
    m_optMotion[0]->setChecked(true);
    m_fraMove->setEnabled(false);
    for (int i = 0; i < Axes; ++i) {
        m_txtAxesMove[i]->setEnabled(false);
        m_chkIncremental[i]->setEnabled(false);
    }
    m_cmdGetPosition->setEnabled(false);
    m_optPlane[0]->setChecked(true);
}

void FormSelectTip::loadCaptions()
{
    m_lvProbes->setHeaderLabels(
        {LoadText(NameHeaderText), LoadText(DescriptionHeaderText), LoadText(DateHeaderText)});
    m_fraMotion->setTitle(LoadText(MotionFrameText));
    for (int i = 0; i < MotionOptions; ++i)
        m_optMotion[i]->setText(LoadText(MotionOptionTexts[i]));
    m_fraMove->setTitle(LoadText(MoveFrameText));
    for (QCheckBox *incremental : m_chkIncremental)
        incremental->setText(LoadText(IncrementalText));
    m_cmdGetPosition->setText(LoadText(GetPositionText));
    m_fraWorkingPlane->setTitle(LoadText(WorkingPlaneText));
    for (int i = 0; i < Planes; ++i)
        m_optPlane[i]->setText(LoadText(FirstPlaneText + i));
    m_cmdCalibrate->setText(LoadText(CalibrateText));
    m_cmdOk->setText(LoadText(OkText));
    m_cmdCancel->setText(LoadText(CancelText));
    m_cmdHelp->setText(LoadText(HelpText));
}

void FormSelectTip::applyScreenSizes()
{
    // The caller's large-format flag picks finger-sized buttons and fonts; without it the dialog
    // has the ordinary desktop sizes.
    ScreenRes sizes;
    sizes.InitializeForScreen();
    sizes.setTouchScreen(m_largeFormat);
    sizes.SetAllLabels(this);
    sizes.SetLabel(m_lvProbes);
    sizes.SetAllCommands(this);
    modUtilities::ApplyFormFont(this);
    // The Get X Y Z button sits in its frame at its own size.
    ui::placeInTwips(m_cmdGetPosition, GetPositionArea);
    layoutButtons();
}

void FormSelectTip::layoutButtons()
{
    // Twips. The buttons stand right to left below the frames, [Help] ending with the
    // working-plane frame, whether or not that frame is shown.
    const int width = ui::toTwipsX(m_cmdOk->width());
    const int height = ui::toTwipsY(m_cmdOk->height());
    const int calibrateWidth = m_cmdCalibrate->font().pointSizeF() > WideCalibrateFontPoints
                                   ? int(width * WideCalibrateFactor)
                                   : width;
    const int top = PlaneFrameArea.y() + PlaneFrameArea.height() + Gap;
    ui::placeRowFromRight(
        {{m_cmdHelp, width}, {m_cmdCancel, width}, {m_cmdOk, width}, {m_cmdCalibrate, calibrateWidth}},
        PlaneFrameArea.x() + PlaneFrameArea.width(), top, height, Gap);

    setFixedSize(ui::toPixelsX(DesignWidth), ui::toPixelsY(top + height + Gap));
    modUtilities::CenterForm(this);
}

bool FormSelectTip::MeasureSelectTip(const automation::DispatchPtr &obj, QString &sCommand, bool bTouchScreen,
                                     bool bLargeFormat)
{
    m_touchScreen = bTouchScreen;
    if (bLargeFormat != m_largeFormat) {
        m_largeFormat = bLargeFormat;
        applyScreenSizes();
    }
    m_okChosen = false;
    m_cancelChosen = false;
    // Calibrating and choosing a working plane belong to a selection driven by the machine's
    // program, not to one the operator inserts.
    m_cmdCalibrate->hide();
    m_cmdCalibrate->setEnabled(false);
    m_fraWorkingPlane->hide();
    m_fraWorkingPlane->setEnabled(false);
    for (QRadioButton *plane : m_optPlane)
        plane->setEnabled(false);

    try {
        m_context = obj;
        if (!showTips()) {
            hide();
            releaseHost();
            return false;
        }
        modStringRes::MarkStringsReady();
        qint32 language = 0;
        try {
            language = automation::deref(m_context, source("MeasureSelectTip"))
                           .get(QStringLiteral("Language"))
                           .toLong();
        } catch (const automation::AutomationError &) {
            // A host that names no language gets the default one.
            language = 0;
        }
        modStringRes::SetLanguage(language);
        loadCaptions();
        setWindowTitle(LoadText(CaptionText) + QLatin1Char(' ') + m_cmmName + QLatin1Char('\\') +
                       m_probeFile);
        modUtilities::FindHelpFile(language, modUtilities::HelpBaseName);

        m_cmdOk->setEnabled(false);
        m_optMotion[SelectWithoutMove]->setChecked(true);
        for (int i = 0; i < MotionOptions; ++i)
            m_optMotion[i]->setEnabled(i == SelectWithoutMove);
        m_fraMove->setEnabled(false);

        // A selection the owner ended before the dialog came up stays ended.
        if (m_context)
            exec();
    } catch (const automation::AutomationError &error) {
        // The operator learns why no tip list came up; nothing is selected.
        m_okChosen = false;
        ui::ScreenPointerGuard normal(ui::ScreenPointer::Default);
        modMessageBox::ShowErrorMessage(error, LoadText(CaptionText));
    } catch (const std::exception &) {
        m_okChosen = false;
    }
    hide();
    releaseHost();
    if (!m_okChosen)
        return false;
    sCommand = QStringLiteral("GT ") + m_tipName;
    return true;
}

bool FormSelectTip::selectTip(const automation::DispatchPtr &context, QString &sCommand, bool touchScreen,
                              bool largeFont)
{
    const auto dialog = std::make_unique<FormSelectTip>();
    return dialog->MeasureSelectTip(context, sCommand, touchScreen, largeFont);
}

bool FormSelectTip::showTips()
{
    m_noProbeFile = false;
    m_tipName.clear();
    m_cmmName.clear();
    m_lvProbes->clear();

    automation::Dispatch &context = automation::deref(m_context, source("ShowTips"));
    const QString probesKeyValue =
        textOf(context.call(QStringLiteral("MachineProperty"), {Variant(QStringLiteral("PROBESKEY"))}));
    m_probeFile = probesKeyValue.mid(probesKeyValue.lastIndexOf(QLatin1Char('\\')) + 1);
    const QString machineKey = textOf(context.get(QStringLiteral("MachineKey")));

    RegEntry registry;
    if (!machineKey.isEmpty() && registry.TestKey(machineKey)) {
        registry.OpenKey(machineKey);
        m_cmmName = registry.GetString(QStringLiteral("Name"));
    }

    // Without a file name the key would be the list of probe files itself, whose names are no tips.
    const QString probesKey = ProbesRoot + m_probeFile;
    if (m_probeFile.isEmpty() || !registry.TestKey(probesKey)) {
        m_noProbeFile = true;
        ui::ScreenPointerGuard normal(ui::ScreenPointer::Default);
        modMessageBox::ShowMessageBox(LoadText(NoProbeFileMessage), modMessageBox::Exclamation,
                                      LoadText(CaptionText) + m_probeFile);
        return false;
    }

    automation::KeyedList tips;
    try {
        registry.OpenKey(probesKey);
        registry.Query(tips);
    } catch (const automation::AutomationError &) {
        // A probe file whose tips cannot be read shows none.
        tips.clear();
    }
    for (qsizetype i = 1; i <= tips.count(); ++i)
        addTip(probesKey, tips.item(i).toString());

    m_lvProbes->sortItems(NameColumn, Qt::AscendingOrder);
    if (QTreeWidgetItem *first = m_lvProbes->topLevelItem(0))
        m_tipName = first->text(NameColumn);
    m_lvProbes->clearSelection();
    return true;
}

void FormSelectTip::addTip(const QString &probesKey, const QString &tip)
{
    auto *item = new TipItem(m_lvProbes);
    item->setText(NameColumn, tip);
    item->setData(NameColumn, Qt::UserRole, m_probeFile + tip);
    // Each cell on its own: a value that cannot be read leaves its cell empty and the others
    // are still shown.
    const QString tipKey = probesKey + QLatin1Char('\\') + tip;
    RegEntry registry;
    try {
        if (!registry.TestKey(tipKey))
            return;
        registry.OpenKey(tipKey);
    } catch (const automation::AutomationError &) {
        return;
    }
    try {
        item->setText(DescriptionColumn, registry.GetString(QStringLiteral("Description")));
    } catch (const automation::AutomationError &) {
    }
    try {
        item->setText(DateColumn, dateText(registry.GetString(QStringLiteral("DateTime"))));
    } catch (const automation::AutomationError &) {
    }
}

void FormSelectTip::selectionChanged()
{
    // A click on a tip (or choosing one with the keys) makes it the tip OK selects.
    const QList<QTreeWidgetItem *> selected = m_lvProbes->selectedItems();
    if (selected.isEmpty())
        return;
    m_tipName = selected.first()->text(NameColumn);
    m_cmdOk->setEnabled(true);
}

void FormSelectTip::itemDoubleClicked(QTreeWidgetItem *item)
{
    // Only a double click on a tip selects: one on the empty part of the list would otherwise
    // select whatever tip was chosen before, or the first one without any click.
    if (!item)
        return;
    m_tipName = item->text(NameColumn);
    okClicked();
}

void FormSelectTip::headerClicked(int column)
{
    m_lvProbes->sortItems(column, Qt::AscendingOrder);
}

void FormSelectTip::okClicked()
{
    m_okChosen = true;
    m_cancelChosen = false;
    done(QDialog::Accepted);
}

void FormSelectTip::reject()
{
    m_cancelChosen = true;
    m_okChosen = false;
    QDialog::reject();
}

void FormSelectTip::helpClicked()
{
    modUtilities::ShowHelpTopic(this, HelpTopic);
}

void FormSelectTip::ShowSelf()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

void FormSelectTip::Terminate()
{
    releaseHost();
    if (isVisible())
        reject();
}

void FormSelectTip::releaseHost()
{
    m_context.reset();
}
