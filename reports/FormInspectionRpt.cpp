/*
 * Builds and drives the inspection report dialog: a tab strip over a client frame, pages placed in
 * twips, and a row of buttons below them. The constructor creates the results, then the controls,
 * then the connections, then texts and sizes. That order matters because the grid needs the
 * results, and the layout measures captions that only exist once they are loaded. Activation is
 * put off from showEvent to the event loop. An event filter on a few watched controls handles the
 * touch keypads, numeric key filtering, the focus hand-over to the grid and the Cancel press flag.
 * Handlers that reach the host run through guarded, which shows a host error under the report's
 * title.
 */
#include "FormInspectionRpt.h"

#include "FormInspectionRptNames.h"
#include "PlotPictureBox.h"
#include "ReportDialogAgent.h"
#include "ResultGrid.h"
#include "RptResults.h"
#include "UnknownPlotPicture.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/ScreenRes.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modTouchInput.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace names = FormInspectionRptNames;
using modStringRes::LoadText;

namespace {

// Design of the dialog, in twips; controls on a page are placed relative to the page.
constexpr int DesignWidth = 9300;
constexpr int DesignHeight = 7965;
// Tab strip with its client frame. The buttons go one Gap below its bottom, and the dialog's size
// is derived from it.
constexpr QRect TabArea(120, 120, 9060, 7230);
constexpr int TabHeaderHeight = 420;
// Every page widget is placed at this origin and size in the dialog, below the tab header.
constexpr QPoint PageOrigin(210, 630);
constexpr QSize PageSize(8880, 6630);
constexpr int Gap = 120;
constexpr int ButtonWidth = 1215;
constexpr int ButtonHeight = 375;
// Extra twips added to the Re-measure button's width once the button font is larger than
// LargeButtonFontPoints.
constexpr int WideRemeasure = 500;
constexpr double LargeButtonFontPoints = 10.0;

// Format page: check boxes in a column at x=120, with their fields from x=2040; fitFormatCaptions
// moves the fields right when a caption needs more room.
constexpr QRect FeatureNameCheckArea(120, 120, 1800, 315);
constexpr QRect FeatureNameArea(2040, 90, 2400, 315);
constexpr QRect SeqNumCheckArea(120, 540, 1800, 315);
constexpr QRect SeqNumArea(2040, 570, 1200, 255);
constexpr QRect FeatureTypeCheckArea(120, 960, 1800, 315);
constexpr QRect FeatureTypeArea(2040, 990, 3000, 255);
constexpr QRect IDDataCheckArea(120, 1380, 1800, 315);
constexpr QRect IDDataListArea(2040, 1350, 3600, 315);
// Room left for the list's drop-down button when the ID text box is laid over the combo box.
constexpr int ListButtonWidth = 270;
constexpr QRect CharClassCheckArea(120, 1800, 1800, 315);
constexpr QRect CharClassListArea(2040, 1770, 2400, 315);
constexpr QRect CharClassLabelArea(120, 2190, 1800, 255);
constexpr QRect ShowValuesArea(5880, 120, 2880, 315);
constexpr QRect ColHeadArea(5880, 480, 2880, 315);
constexpr QRect ShowGraphArea(5880, 840, 2880, 315);
constexpr QRect ShowFormArea(5880, 1200, 2880, 315);
constexpr QRect GraphicArea(5880, 1560, 2880, 900);
constexpr QRect HeadingArea(120, 120, 8640, 495);
constexpr QRect MagnificationLabelArea(120, 150, 1500, 255);
constexpr QRect MagnificationArea(1680, 120, 1200, 315);
constexpr QRect FormPlotArea(120, 555, 8640, 5955);

// Texts.
constexpr qint32 CaptionText = 121001;
// The title of the report's error messages.
constexpr qint32 MessageTitle = 121049;
// Text resource numbers passed to LoadText.
constexpr qint32 FormatTabText = 121072;
constexpr qint32 NominalsTabText = 121073;
constexpr qint32 HeadingText = 121074;
constexpr qint32 MagnificationText = 124014;
constexpr qint32 FeatureNameText = 121002;
constexpr qint32 SeqNumText = 121004;
constexpr qint32 FeatureTypeText = 121003;
constexpr qint32 IDDataText = 121005;
constexpr qint32 CharClassLabelText = 110156;
// The class names are consecutive resources starting at FirstCharClass; index 2 is selected at
// first.
constexpr qint32 FirstCharClass = 110157;
constexpr int CharClassCount = 5;
constexpr int DefaultCharClass = 2;
constexpr qint32 ShowValuesText = 121070;
constexpr qint32 ColHeadText = 121011;
constexpr qint32 ShowGraphText = 121071;
constexpr qint32 ShowFormText = 124013;
constexpr qint32 OkText = 121016;
constexpr qint32 CancelText = 121017;
constexpr qint32 HelpText = 110008;
constexpr qint32 RepeatText = 110012;
constexpr qint32 RemeasureText = 121014;
constexpr qint32 EmptySlotText = 121012;
// Maximum length of the typed identification.
constexpr int IdentificationLength = 75;

// Creates a child control, gives it its object name and places it in twips relative to parent.
template<class T>
T *make(QWidget *parent, QLatin1String name, const QRect &twips)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    // Placed so that a caption a translation makes longer widens its control.
    ui::placeInTwips(control, twips);
    return control;
}

// Check boxes start checked with a placeholder caption, which loadForm replaces from the string
// resources.
QCheckBox *makeCheck(QWidget *parent, QLatin1String name, const QRect &twips, const char *placeholder)
{
    auto *box = make<QCheckBox>(parent, name, twips);
    box->setText(QLatin1String(placeholder));
    box->setChecked(true);
    return box;
}

// The on-screen keyboard edits a text box through the object it is handed, as the host's
// controls are edited: by its "Text" property, and not while it is "Locked".
class TextBoxObject : public automation::DispatchObject<TextBoxObject>
{
public:
    // Holds the box through a QPointer: once the box is destroyed, reads give an empty text and
    // Locked, and writes do nothing.
    explicit TextBoxObject(QLineEdit *box)
        : m_box(box)
    {}

    static const automation::DispatchTable<TextBoxObject> &dispatchTable()
    {
        // Built once, on first use: Text can be read and written, Locked can only be read.
        static const automation::DispatchTable<TextBoxObject> table = [] {
            automation::DispatchTable<TextBoxObject> t(QStringLiteral("TextBox"));
            t.property("Text", &TextBoxObject::text, &TextBoxObject::setText);
            t.get("Locked", &TextBoxObject::locked);
            return t;
        }();
        return table;
    }

    QString text() const { return m_box ? m_box->text() : QString(); }
    // A read-only box and a disabled box both count as locked.
    bool locked() const { return !m_box || m_box->isReadOnly() || !m_box->isEnabled(); }
    void setText(const QString &text)
    {
        if (m_box)
            m_box->setText(text);
    }

private:
    QPointer<QLineEdit> m_box;
};

} // namespace

FormInspectionRpt::FormInspectionRpt(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(names::form);
    // No close box: the report ends through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(ui::toPixelsX(DesignWidth), ui::toPixelsY(DesignHeight));
    // Made before the controls, because the grid created in createControls is handed a reference
    // to the results.
    m_results = std::make_unique<RptResults>();
    createControls();
    connectControls();
    loadForm();
}

FormInspectionRpt::~FormInspectionRpt() = default;

void FormInspectionRpt::createControls()
{
    // The tab bar draws only the headers; this frame beneath it is the panel the pages appear on.
    m_tabClient = make<QFrame>(this, QLatin1String("fraTabClient"),
                               QRect(TabArea.x(), TabArea.y() + TabHeaderHeight, TabArea.width(),
                                     TabArea.height() - TabHeaderHeight));
    m_tabClient->setFrameShape(QFrame::StyledPanel);
    m_tabReport = make<QTabBar>(this, names::tabReport,
                                QRect(TabArea.topLeft(), QSize(TabArea.width(), TabHeaderHeight)));
    m_tabReport->setExpanding(false);
    m_tabReport->setDrawBase(false);
    m_tabReport->addTab(QStringLiteral("[Format]"));
    // Each tab carries its page's name as data, which does not change with its translated text.
    m_tabReport->setTabData(0, QString(names::formatTab));
    m_tabReport->addTab(QStringLiteral("[Nominals/Tolerances]"));
    m_tabReport->setTabData(1, QString(names::nominalsTab));

    // The pages all share one place in the dialog and start hidden.
    for (int page = 0; page < int(m_picAgent.size()); ++page) {
        m_picAgent[page] = make<QWidget>(this, QLatin1String(), QRect(PageOrigin, PageSize));
        m_picAgent[page]->setObjectName(ControlName(names::picAgent, page));
        m_picAgent[page]->hide();
    }
    createFormatPage();
    m_lblHeading = make<QLabel>(m_picAgent[NominalsPage], names::lblHeading, HeadingArea);
    m_lblHeading->setWordWrap(true);
    createPlotPage();
    createButtons();

    // The grid sits on the format page and works on the dialog, the results and m_values.
    m_grid = new ResultGrid(*this, *m_results, m_values, m_picAgent[FormatPage]);
    m_plotBox = std::make_shared<PlotPictureBox>(m_picFormPlot);
    // m_idBox is the automation wrapper that the host's touch keyboard edits the ID through.
    m_idBox = std::make_shared<TextBoxObject>(m_txtID);
}

void FormInspectionRpt::createFormatPage()
{
    QWidget *page = m_picAgent[FormatPage];
    m_chkFeatureName = makeCheck(page, names::chkFeatureName, FeatureNameCheckArea, "[Feature Name]");
    m_txtFeatureName = make<QLineEdit>(page, names::txtFeatureName, FeatureNameArea);
    m_chkSeqNum = makeCheck(page, names::chkSeqNum, SeqNumCheckArea, "[Sequence Number]");
    m_lblSeqNum = make<QLabel>(page, names::lblSeqNum, SeqNumArea);
    m_chkFeatureType = makeCheck(page, names::chkFeatureType, FeatureTypeCheckArea, "[Feature Type]");
    m_lblFeatureType = make<QLabel>(page, names::lblFeatureType, FeatureTypeArea);
    m_chkIDData = makeCheck(page, names::chkIDData, IDDataCheckArea, "[I.D. Data]");
    m_cboIDData = make<QComboBox>(page, names::cboIDData, IDDataListArea);
    // Editable, so the list shows an edit field, but typed text is never added as a new item.
    m_cboIDData->setEditable(true);
    m_cboIDData->setInsertPolicy(QComboBox::NoInsert);
    // The text field lies over the list's edit part, so that typing goes to one field only.
    m_txtID =
        make<QLineEdit>(page, names::txtID,
                        QRect(IDDataListArea.x() + 30, IDDataListArea.y() + 30,
                              IDDataListArea.width() - 60 - ListButtonWidth, IDDataListArea.height() - 60));
    m_txtID->setFrame(false);
    m_txtID->setMaxLength(IdentificationLength);
    // Raised so it stays above the combo box created just before it.
    m_txtID->raise();
    m_chkCharClass = makeCheck(page, names::chkCharClass, CharClassCheckArea, "Characteristic Class");
    // Unlike the other check boxes, this one starts unchecked.
    m_chkCharClass->setChecked(false);
    m_cboCharClass = make<QComboBox>(page, names::cboCharClass, CharClassListArea);
    m_lblCharClass = make<QLabel>(page, names::lblCharClass, CharClassLabelArea);
    // The label stays hidden; loadForm uses its text as the check box's caption.
    m_lblCharClass->hide();
    m_chkShowValues = makeCheck(page, names::chkShowValues, ShowValuesArea, "[Include Values]");
    m_chkColHead = makeCheck(page, names::chkColHead, ColHeadArea, "[Include Column Headings]");
    m_chkShowGraph = makeCheck(page, names::chkShowGraph, ShowGraphArea, "[Include Graph]");
    m_chkShowForm = makeCheck(page, names::chkShowForm, ShowFormArea, "[Include Feature Form]");
    m_picGraphic = make<QFrame>(page, names::picGraphic, GraphicArea);
    m_picGraphic->setFrameShape(QFrame::StyledPanel);
    // The box's content is drawn from the event filter, on the box's own paint event.
    m_picGraphic->setAutoFillBackground(true);
}

void FormInspectionRpt::createPlotPage()
{
    QWidget *page = m_picAgent[FormPlotPage];
    m_lblMagnification = make<QLabel>(page, names::lblMagnification, MagnificationLabelArea);
    m_txtMagnification = make<QLineEdit>(page, names::txtMagnification, MagnificationArea);
    m_txtMagnification->setText(QStringLiteral("0.000"));
    // The label's mnemonic moves the focus to the magnification box.
    m_lblMagnification->setBuddy(m_txtMagnification);
    m_picFormPlot = make<UnknownPlotPicture>(page, names::picFormPlot, FormPlotArea);
}

void FormInspectionRpt::createButtons()
{
    // All five buttons are made at the origin and placed by layoutForm. Auto-default is off, so
    // only OK is the default while another button has the focus.
    for (auto [button, name] :
         {std::pair{&m_cmdOK, names::cmdOK}, std::pair{&m_cmdCancel, names::cmdCancel},
          std::pair{&m_cmdHelp, names::cmdHelp}, std::pair{&m_cmdRepeat, names::cmdRepeat},
          std::pair{&m_cmdRemeasure, names::cmdRemeasure}}) {
        *button = make<QPushButton>(this, name, QRect(0, 0, ButtonWidth, ButtonHeight));
        (*button)->setAutoDefault(false);
    }
    m_cmdOK->setDefault(true);
    // A click on Cancel must not take the focus from the field being edited: leaving a field
    // sends its value to the host, which Cancel is about to undo. The keyboard still reaches it.
    m_cmdCancel->setFocusPolicy(Qt::TabFocus);
    // Repeat and Re-measure start hidden.
    m_cmdRepeat->hide();
    m_cmdRemeasure->hide();
}

void FormInspectionRpt::connectControls()
{
    connect(m_tabReport, &QTabBar::currentChanged, this, &FormInspectionRpt::tabChanged);
    connect(m_txtMagnification, &QLineEdit::textChanged, this, &FormInspectionRpt::magnificationChanged);
    connect(m_chkShowValues, &QCheckBox::toggled, this, [this] { guarded([this] { showValuesChanged(); }); });
    connect(m_chkShowGraph, &QCheckBox::toggled, this, [this] { repaintGraph(); });
    // Include Feature Form writes straight into the shared variables and does not go through the
    // host.
    connect(m_chkShowForm, &QCheckBox::toggled, this,
            [](bool checked) { shared().IncludeFeatureForm = checked; });
    // Both ID fields follow the I.D. Data check box.
    connect(m_chkIDData, &QCheckBox::toggled, this, [this](bool checked) {
        m_cboIDData->setEnabled(checked);
        m_txtID->setEnabled(checked);
    });
    connect(m_txtID, &QLineEdit::textChanged, this, &FormInspectionRpt::idTextChanged);
    connect(m_cboIDData, &QComboBox::textActivated, m_txtID, &QLineEdit::setText);
    // The list's own edit text is copied only while the list has the focus, so text set on the
    // list from code does not overwrite the ID field.
    connect(m_cboIDData, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (m_cboIDData->hasFocus())
            m_txtID->setText(text);
    });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { guarded([this] { okClicked(); }); });
    connect(m_cmdRepeat, &QPushButton::clicked, this, [this] { guarded([this] { repeatClicked(); }); });
    connect(m_cmdRemeasure, &QPushButton::clicked, this, [this] { remeasureClicked(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormInspectionRpt::cancelClicked);
    connect(m_cmdHelp, &QPushButton::clicked, this, &FormInspectionRpt::helpClicked);

    // Each of these is watched by eventFilter, for keypads, key filtering, focus or the Cancel
    // press.
    for (QWidget *watched : std::initializer_list<QWidget *>{m_txtFeatureName, m_txtMagnification, m_txtID,
                                                             m_chkFeatureName, m_cmdCancel, m_picGraphic})
        watched->installEventFilter(this);
}

void FormInspectionRpt::loadForm()
{
    // Applied before the captions are set; applyScreenSizes applies it once more after ScreenRes
    // has changed the sizes.
    modUtilities::ApplyFormFont(this);
    setWindowTitle(LoadText(CaptionText));
    m_tabReport->setTabText(0, LoadText(FormatTabText));
    m_tabReport->setTabText(1, LoadText(NominalsTabText));
    m_lblHeading->setText(LoadText(HeadingText));
    m_lblMagnification->setText(LoadText(MagnificationText));
    m_chkFeatureName->setText(LoadText(FeatureNameText));
    m_chkSeqNum->setText(LoadText(SeqNumText));
    m_chkFeatureType->setText(LoadText(FeatureTypeText));
    m_chkIDData->setText(LoadText(IDDataText));
    m_lblCharClass->setText(LoadText(CharClassLabelText));
    // The check box reuses the hidden label's text.
    m_chkCharClass->setText(m_lblCharClass->text());
    for (int i = 0; i < CharClassCount; ++i)
        m_cboCharClass->addItem(LoadText(FirstCharClass + i));
    m_cboCharClass->setCurrentIndex(DefaultCharClass);
    m_chkShowValues->setText(LoadText(ShowValuesText));
    m_chkColHead->setText(LoadText(ColHeadText));
    m_chkShowGraph->setText(LoadText(ShowGraphText));
    m_chkShowForm->setText(LoadText(ShowFormText));
    m_cmdOK->setText(LoadText(OkText));
    m_cmdCancel->setText(LoadText(CancelText));
    m_cmdHelp->setText(LoadText(HelpText));
    m_cmdRepeat->setText(LoadText(RepeatText));
    m_cmdRemeasure->setText(LoadText(RemeasureText));
    m_emptySlotText = LoadText(EmptySlotText);
    // Sizes and layout come last, once every caption is set, because fitFormatCaptions measures
    // them.
    applyScreenSizes();
}

void FormInspectionRpt::fitFormatCaptions()
{
    // A caption wider than its check box in this font (or language) would be cut off: the
    // column of fields beside the check boxes moves right as far as needed, and a field keeps
    // clear of the check boxes on the right.
    const std::array<QCheckBox *, 5> checks{m_chkFeatureName, m_chkSeqNum, m_chkFeatureType, m_chkIDData,
                                            m_chkCharClass};
    // Example: if the design width converts to 120 px and the widest caption needs 150 px, shift
    // is 30. Every check box becomes 150 px wide and each field moves 30 px to the right.
    int widest = ui::toPixelsX(FeatureNameCheckArea.width());
    for (QCheckBox *check : checks)
        widest = std::max(widest, check->sizeHint().width());
    const int shift = widest - ui::toPixelsX(FeatureNameCheckArea.width());
    const int rightLimit = ui::toPixelsX(ShowValuesArea.x() - Gap);
    for (QCheckBox *check : checks)
        check->resize(widest, check->height());
    const std::pair<QWidget *, QRect> fields[] = {{m_txtFeatureName, FeatureNameArea},
                                                  {m_lblSeqNum, SeqNumArea},
                                                  {m_lblFeatureType, FeatureTypeArea},
                                                  {m_cboIDData, IDDataListArea},
                                                  {m_cboCharClass, CharClassListArea}};
    for (const auto &[field, design] : fields) {
        QRect place = ui::toPixels(design);
        place.moveLeft(place.left() + shift);
        // A field is cut at ShowValuesArea.x() - Gap, but its right edge always stays at least one
        // pixel past its left.
        place.setRight(std::min(place.right(), std::max(rightLimit, place.left() + 1)));
        field->setGeometry(place);
    }
    // The ID text box is laid over the moved list again, inset by 30 twips and clear of the
    // drop-down button, as in createFormatPage.
    const QRect list = m_cboIDData->geometry();
    m_txtID->setGeometry(list.x() + ui::toPixelsX(30), list.y() + ui::toPixelsY(30),
                         list.width() - ui::toPixelsX(60 + ListButtonWidth),
                         list.height() - ui::toPixelsY(60));
}

void FormInspectionRpt::applyScreenSizes()
{
    // The caller's large-format flag picks finger-sized buttons and fonts; without it the dialog
    // has the ordinary desktop sizes.
    ScreenRes sizes;
    // ScreenRes measures the screen, then sets the label and button sizes on the dialog's controls
    // for large or normal mode.
    sizes.InitializeForScreen();
    sizes.setTouchScreen(m_largeFont);
    sizes.SetAllLabels(this);
    sizes.SetAllCommands(this);
    // The desktop sizes are smaller than the least size some languages' characters need; the
    // system font raises those again.
    modUtilities::ApplyFormFont(this);
    m_buttonSize = QSize(sizes.CmdButtonWidth(), sizes.CmdButtonHeight());
    layoutForm();
}

void FormInspectionRpt::layoutForm()
{
    fitFormatCaptions();
    // Twips; a larger button font needs a wider Re-measure button.
    const int width = m_buttonSize.width();
    const int height = m_buttonSize.height();
    // Example: with width 1215 and a button font above 10 points, Re-measure is 1715 twips wide.
    const int remeasureWidth =
        width + (m_cmdRemeasure->font().pointSizeF() > LargeButtonFontPoints ? WideRemeasure : 0);
    // TabArea.bottom() is 120 + 7230 - 1 = 7349, so with Gap 120 the buttons start at 7470 twips.
    const int top = TabArea.bottom() + 1 + Gap;
    // Help, Cancel and OK go in one row ending at the tab area's right edge.
    ui::placeRowFromRight({{m_cmdHelp, width}, {m_cmdCancel, width}, {m_cmdOK, width}}, TabArea.right() + 1,
                          top, height, Gap);
    // Placed like the form's other captions, so a translation that needs more room widens them.
    ui::placeInTwips(m_cmdRepeat, QRect(TabArea.x(), top, width, height));
    ui::placeInTwips(m_cmdRemeasure, QRect(TabArea.x() + width + Gap, top, remeasureWidth, height));

    // Width is the tab width plus a margin on each side, 9060 + 240 = 9300 twips. Height is the
    // button top plus the button height plus one Gap.
    setFixedSize(ui::toPixelsX(TabArea.width() + 2 * TabArea.x()), ui::toPixelsY(top + height + Gap));
    modUtilities::CenterForm(this);
}

void FormInspectionRpt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Activation runs from the event loop, once the dialog is on the screen: a failure there must
    // be able to close the dialog, which it cannot while it is still being shown.
    if (!m_activated && !m_activationPending) {
        m_activationPending = true;
        QTimer::singleShot(0, this, [this] {
            m_activationPending = false;
            // Nothing happens if, by the time the timer fires, the dialog was hidden, is already
            // active, or Cancel is held down.
            if (isVisible() && !m_activated && !m_cancelPressed)
                activate();
        });
    }
}

bool FormInspectionRpt::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_cmdCancel) {
        // While Cancel is held down, activation, focus hand-over and the magnification's focus-out
        // work are suppressed. The flag is cleared from the event loop, after the release has been
        // handled.
        if (type == QEvent::MouseButtonPress)
            m_cancelPressed = true;
        else if (type == QEvent::MouseButtonRelease)
            // Released away from the button, nothing was cancelled: the handlers work again.
            QTimer::singleShot(0, this, [this] { m_cancelPressed = false; });
        // Returning false lets every watched control still receive its event.
        return false;
    }
    if (watched == m_picGraphic) {
        // The box's background is filled before the paint event and its frame drawn after it.
        if (type == QEvent::Paint)
            paintGraphic();
        return false;
    }
    if (watched == m_chkFeatureName) {
        // Focus arriving at the feature name check box is handed to the grid, except while Cancel
        // is held down.
        if (type == QEvent::FocusIn && !m_cancelPressed && m_grid)
            m_grid->handOverFocus();
        return false;
    }
    if (watched == m_txtFeatureName) {
        if (type == QEvent::MouseButtonPress && m_touchScreen) {
            // The keypad's number becomes the name; OK checks it like a typed one.
            modTouchInput::TouchKeyPad(m_chkFeatureName->text(), m_txtFeatureName, m_touchScreen);
            // The press is consumed, so the keypad takes the place of ordinary editing.
            return true;
        }
        if (type == QEvent::KeyPress) {
            return featureNameKey(static_cast<QKeyEvent *>(event));
        }
        if (type == QEvent::FocusIn)
            QTimer::singleShot(0, m_txtFeatureName,
                               [this] { modUtilities::SelectText(m_txtFeatureName, true); });
        else if (type == QEvent::FocusOut)
            modUtilities::SelectText(m_txtFeatureName, false);
        return false;
    }
    if (watched == m_txtMagnification) {
        if (type == QEvent::MouseButtonPress && m_touchScreen) {
            modTouchInput::TouchKeyPad(m_lblMagnification->text(), m_txtMagnification, m_touchScreen);
            return true;
        }
        if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            int keyAscii = 0;
            // Backspace maps to 8 and a printable key to its code; FilterNumericKey sets keyAscii
            // to 0 to reject a key, and a rejected key is swallowed. Any other key passes through.
            if (key->key() == Qt::Key_Backspace)
                keyAscii = 8;
            else if (!key->text().isEmpty() && key->text().at(0).isPrint())
                keyAscii = key->text().at(0).unicode();
            else
                return false;
            modUtilities::FilterNumericKey(keyAscii, m_txtMagnification, false, true);
            return keyAscii == 0;
        }
        if (type == QEvent::FocusOut && !m_cancelPressed) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus lost to another window or to a popup does not count as leaving the field, so
            // the value is handled only when the focus moves inside the dialog.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                guarded([this] { magnificationLeft(); });
        }
        return false;
    }
    if (watched == m_txtID) {
        if (type == QEvent::MouseButtonPress && m_touchScreen && m_agent) {
            // The host's keyboard edits the ID through m_idBox, not through the line edit
            // directly.
            guarded([this] { m_agent->TouchKeyboard(m_chkIDData->text(), m_idBox); });
            return true;
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

void FormInspectionRpt::guarded(const std::function<void()> &handler)
{
    // The report tells the host's error by its description alone, under the report's title. Any
    // other failure ends quietly: there is nothing more to tell than what the dialog shows.
    HandlerErrors::Run(handler, {HandlerErrors::Text::Description, MessageTitle, true});
}

// Example: feature name, sequence number and graph checked, column headings unchecked and the rest
// off gives "%#&!". Column headings add their flag when unchecked.
QString FormInspectionRpt::reportFormatFlags() const
{
    QString flags;
    if (m_chkFeatureName->isChecked())
        flags += QLatin1Char('%');
    if (m_chkFeatureType->isChecked())
        flags += QLatin1Char('?');
    if (m_chkSeqNum->isChecked())
        flags += QLatin1Char('#');
    if (!m_chkColHead->isChecked())
        flags += QLatin1Char('&');
    if (m_chkShowGraph->isChecked())
        flags += QLatin1Char('!');
    if (m_chkCharClass->isChecked())
        flags += QLatin1Char('^');
    return flags;
}

void FormInspectionRpt::sendCommand(const QString &command)
{
    // Without an agent, this throws the standard object-not-set error, named with the form's
    // object name plus ".Send".
    if (!m_agent)
        throw automation::AutomationError::standard(automation::ErrObjectNotSet,
                                                    names::form + QStringLiteral(".Send"));
    m_agent->InternalSendCommand(automation::Variant(command), automation::Variant(true));
}

void FormInspectionRpt::repaintGraph()
{
    // Only schedules a repaint; the drawing happens in paintGraphic, called from the event filter.
    m_picGraphic->update();
}
