#include "DataOutputPage.h"

#include "DataOutputPageNames.h"
#include "DataOutputVariant.h"
#include "WizardAgent.h"
#include "WizardControlNames.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "WizardVariant.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "support/CommandText.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cmath>
#include <limits>

namespace names = DataOutputPageNames;
using modStringRes::LoadText;

namespace {

// How the points of a fitted feature can be compensated for the probe radius.
enum class CompensationKind {
    InsideOutside, // "int" or "ext"
    PlaneAxes,     // the two directions of each axis of the working plane
    AllAxes,       // the two directions of every axis
};

struct FeatureChoice
{
    const char *designText;
    const char *bestFitType; // the feature object's name of the fit
    qint16 featureType;
    CompensationKind compensation;
};

// In list order; the position decides the feature.
constexpr std::array<FeatureChoice, 7> FeatureChoices{{
    {"Circle", "bc", 5, CompensationKind::InsideOutside},
    {"Cone", "bk", 14, CompensationKind::InsideOutside},
    {"Cylinder", "bi", 11, CompensationKind::InsideOutside},
    {"Ellipse", "bd", 17, CompensationKind::InsideOutside},
    {"Line", "b2", 3, CompensationKind::PlaneAxes},
    {"Plane", "bp", 2, CompensationKind::AllAxes},
    {"Sphere", "bs", 8, CompensationKind::InsideOutside},
}};
constexpr qint32 FirstFeatureText = 124101;

constexpr qint32 SaveAsTitle = 124069;
// Why Next waits on this page.
constexpr qint32 NoDestinationReason = 124295;
constexpr qint32 NoFeatureTypeReason = 124296;
constexpr qint32 NoCompensationReason = 124297;
constexpr qint32 QDataRefusedReason = 124298;
constexpr qint32 AdditionalInformationCaption = 124076;
constexpr qint32 QDataInformationCaption = 124078;
constexpr qint32 FirstQDataLabel = 124079; // PART, PIECE, R

const QString TempScanDataName = QStringLiteral("tmpScanData.csv");

QCheckBox *makeCheckBox(QWidget *parent, QLatin1String name, const QString &designText)
{
    auto *box = new QCheckBox(designText, parent);
    box->setObjectName(name);
    return box;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &designText)
{
    auto *label = new QLabel(designText, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The axis letters of a working plane, or none for a plane the feature object does not know.
QString planeAxes(const QString &activePlane)
{
    const QString plane = activePlane.trimmed().toUpper();
    if (plane == QLatin1String("XY") || plane == QLatin1String("YZ"))
        return plane;
    if (plane == QLatin1String("ZX"))
        return QStringLiteral("XZ");
    return QString();
}

} // namespace

DataOutputPage::DataOutputPage(WizardPageHost &host, int pageIndex, QWidget *parent)
    : WizardPage(host, pageIndex, parent)
    , m_variant(dataOutputVariant(host.variant().kind))
{
    // The dialog of this platform names its filters "description (patterns)" with the patterns
    // apart by blanks; the pattern list written into a filter's title is replaced by the one that
    // filters.
    const QStringList parts = QString(m_variant.saveAsFilter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const qsizetype patternsAt = description.lastIndexOf(QLatin1String(" ("));
        if (patternsAt > 0 && description.endsWith(QLatin1Char(')')))
            description.truncate(patternsAt);
        const QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        m_nameFilters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                             QLatin1Char(')'));
        m_filterPatterns.append(patterns);
    }

    m_lblHeading = new QLabel(
        QStringLiteral(
            "[Select file name and type.  Prior to building a new feature, clear summation array.  "
            "Send Points to Summation Array allows for building features with multiple scans.]"),
        this);
    m_lblHeading->setObjectName(ControlName(WizardControlNames::lblHeading, 2));
    m_lblHeading->setWordWrap(true);
    m_lblHeading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeInTwips(m_lblHeading, 240, 120, 7725, 780);

    createOutputFrame();
    createFeatureFrame();
    createAdditionalInfoFrame();
}

void DataOutputPage::createOutputFrame()
{
    m_fraDataOutput = new QGroupBox(QStringLiteral("[Data Output]"), this);
    m_fraDataOutput->setObjectName(names::fraDataOutput);
    ui::placeInTwips(m_fraDataOutput, 240, 1020, 7725, 2220);

    m_lblFileName = makeLabel(m_fraDataOutput, names::lblFileName, QStringLiteral("[File &Name]"));
    ui::placeInTwips(m_lblFileName, 240, 390, 1200, 255);
    // The name is chosen through Save As only; the box shows it without its folder.
    m_txtFileName = new QLineEdit(m_fraDataOutput);
    m_txtFileName->setObjectName(names::txtFileName);
    m_txtFileName->setEnabled(false);
    ui::placeInTwips(m_txtFileName, 1500, 360, 3600, 315);
    m_lblFileName->setBuddy(m_txtFileName);

    m_cmdSave = new QPushButton(QStringLiteral("[Save As]"), m_fraDataOutput);
    m_cmdSave->setObjectName(names::cmdSave);
    ui::placeInTwips(m_cmdSave, 5220, 345, 1125, 345);
    connect(m_cmdSave, &QPushButton::clicked, this, &DataOutputPage::cmdSaveClicked);

    if (m_variant.clearButton) {
        m_cmdClear = new QPushButton(QStringLiteral("[Clear]"), m_fraDataOutput);
        m_cmdClear->setObjectName(names::cmdClear);
        ui::placeInTwips(m_cmdClear, 6435, 345, 1125, 345);
        connect(m_cmdClear, &QPushButton::clicked, this, &DataOutputPage::cmdClearClicked);
    }

    // Nothing to append to until a file has been chosen.
    m_chkAppendData =
        makeCheckBox(m_fraDataOutput, names::chkAppendData, QStringLiteral("[Append Data to File]"));
    ui::placeInTwips(m_chkAppendData, 240, 900, 3600, 300);
    m_chkAppendData->setEnabled(false);
    connect(m_chkAppendData, &QCheckBox::toggled, this, &DataOutputPage::chkAppendDataToggled);

    m_chkClearBuffer =
        makeCheckBox(m_fraDataOutput, names::chkClearBuffer, QStringLiteral("[Clear Summation Array]"));
    ui::placeInTwips(m_chkClearBuffer, 240, 1290, 3600, 300);
    connect(m_chkClearBuffer, &QCheckBox::toggled, this, &DataOutputPage::chkClearBufferToggled);

    m_chkBufferMove = makeCheckBox(m_fraDataOutput, names::chkBufferMove,
                                   QStringLiteral("[Send Points to Summation Array]"));
    ui::placeInTwips(m_chkBufferMove, 240, 1680, 3840, 300);
    connect(m_chkBufferMove, &QCheckBox::toggled, this, &DataOutputPage::chkBufferMoveToggled);

    m_chkPlotPoints = makeCheckBox(m_fraDataOutput, names::chkPlotPoints, QStringLiteral("[Plot Points]"));
    ui::placeInTwips(m_chkPlotPoints, 4200, 900, 3300, 300);
    if (m_variant.plotPoints)
        connect(m_chkPlotPoints, &QCheckBox::toggled, this, &DataOutputPage::chkPlotPointsToggled);
    else
        m_chkPlotPoints->setEnabled(false);
}

void DataOutputPage::createFeatureFrame()
{
    // A feature is fitted to the points of the summation array, so it waits for them to go there.
    m_fraFeature = new QGroupBox(QStringLiteral("[Feature]"), this);
    m_fraFeature->setObjectName(names::fraFeature);
    ui::placeInTwips(m_fraFeature, 240, 3420, 3765, 1680);
    m_fraFeature->setEnabled(false);

    m_chkBestFit = makeCheckBox(m_fraFeature, names::chkBestFit, QStringLiteral("[Build Feature]"));
    ui::placeInTwips(m_chkBestFit, 240, 390, 3300, 300);
    m_chkBestFit->setEnabled(false);
    connect(m_chkBestFit, &QCheckBox::toggled, this, &DataOutputPage::chkBestFitToggled);

    m_cboFeatureType = new QComboBox(m_fraFeature);
    m_cboFeatureType->setObjectName(names::cboFeatureType);
    for (const FeatureChoice &choice : FeatureChoices)
        m_cboFeatureType->addItem(QString::fromLatin1(choice.designText));
    m_cboFeatureType->setCurrentIndex(-1);
    ui::placeInTwips(m_cboFeatureType, 240, 900, 1710, 315);
    m_cboFeatureType->setEnabled(false);
    connect(m_cboFeatureType, &QComboBox::activated, this,
            [this] { HandlerErrors::Run([this] { featureTypeChosen(); }); });

    m_cboCompType = new QComboBox(m_fraFeature);
    m_cboCompType->setObjectName(names::cboCompType);
    ui::placeInTwips(m_cboCompType, 2070, 900, 1455, 315);
    m_cboCompType->setEnabled(false);
    connect(m_cboCompType, &QComboBox::activated, this,
            [this] { HandlerErrors::Run([this] { compTypeChosen(); }); });
}

void DataOutputPage::createAdditionalInfoFrame()
{
    m_fraAddInfo = new QGroupBox(QStringLiteral("[Additional Information]"), this);
    m_fraAddInfo->setObjectName(names::fraAddInfo);
    ui::placeInTwips(m_fraAddInfo, 4200, 3420, 3765, 1680);

    const std::array<QString, 3> designTexts{QStringLiteral("[PART =]"), QStringLiteral("[PIECE =]"),
                                             QStringLiteral("[R =]")};
    for (int i = 0; i < 3; ++i) {
        m_lblQData[i] = makeLabel(m_fraAddInfo, ControlName(names::lblQData, i), designTexts[i]);
        ui::placeInTwips(m_lblQData[i], 240, 390 + i * 390, 1020, 255);
        m_txtQData[i] = new QLineEdit(m_fraAddInfo);
        m_txtQData[i]->setObjectName(ControlName(names::txtQData, i));
        ui::placeInTwips(m_txtQData[i], 1320, 360 + i * 390, 2205, 315);
        m_txtQData[i]->installEventFilter(this);
        // Applied as typed, not only when the box is left: Next pressed by keyboard while the
        // caret is still in the box must take the text the operator sees, or wait for a good one.
        connect(m_txtQData[i], &QLineEdit::textEdited, this,
                [this, i] { HandlerErrors::Run([this, i] { qDataEdited(i); }); });
    }

    if (m_variant.igesBox) {
        // Room for the details of an IGES file; the wizard keeps it out of sight.
        m_txtIGES = new QPlainTextEdit(m_fraAddInfo);
        m_txtIGES->setObjectName(names::txtIGES);
        m_txtIGES->setFont(QFont(QStringLiteral("Terminal"), 9));
        m_txtIGES->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ui::placeInTwips(m_txtIGES, 120, 300, 3525, 1260);
        m_txtIGES->setEnabled(false);
        m_txtIGES->hide();
    }
}

void DataOutputPage::initPageValues()
{
    m_initialDirectory = modUtilities::TempDirectory();
}

void DataOutputPage::loadCaptions()
{
    m_lblHeading->setText(LoadText(124065));
    m_fraDataOutput->setTitle(LoadText(124057));
    m_lblFileName->setText(LoadText(124063));
    m_cmdSave->setText(LoadText(124069));
    if (m_cmdClear)
        m_cmdClear->setText(LoadText(124215));
    m_chkClearBuffer->setText(LoadText(124054));
    m_chkBufferMove->setText(LoadText(124053));
    m_chkPlotPoints->setText(LoadText(124055));
    m_fraFeature->setTitle(LoadText(124062));
    m_chkBestFit->setText(LoadText(124052));
    for (int i = 0; i < m_cboFeatureType->count(); ++i)
        m_cboFeatureType->setItemText(i, LoadText(FirstFeatureText + i));
    m_fraAddInfo->setTitle(LoadText(AdditionalInformationCaption));
    for (int i = 0; i < 3; ++i)
        m_lblQData[i]->setText(LoadText(FirstQDataLabel + i) + QStringLiteral(" ="));
}

QWidget *DataOutputPage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    HideQDataBoxes();
    m_chkAppendData->setText(LoadText(124100));
    if (host().FMC().get(QStringLiteral("AppendScanData")).toBool())
        m_chkAppendData->setChecked(true);
    if (m_variant.plotPoints && shared().PlotPointsEnabled)
        m_chkPlotPoints->setChecked(true);
    return m_cmdSave;
}

NextVerdict DataOutputPage::nextAllowed()
{
    if (m_txtFileName->text().isEmpty() && !m_chkBufferMove->isChecked())
        return NextVerdict::refuse(LoadText(NoDestinationReason));
    if (m_chkBestFit->isChecked() && m_cboFeatureType->currentText().isEmpty())
        return NextVerdict::refuse(LoadText(NoFeatureTypeReason));
    if (m_chkBestFit->isChecked() && m_cboCompType->currentText().isEmpty())
        return NextVerdict::refuse(LoadText(NoCompensationReason));
    if (qDataRefused())
        return NextVerdict::refuse(LoadText(QDataRefusedReason));
    return NextVerdict::allow();
}

bool DataOutputPage::qDataRefused() const
{
    // The boxes count only while the file type asks for them.
    for (int i = 0; i < 2; ++i) {
        if (!m_txtQData[i]->isHidden() &&
            CommandText::firstRefused(CommandText::Kind::QDataField, m_txtQData[i]->text()).refused())
            return true;
    }
    return !m_txtQData[2]->isHidden() && !qDataRadius(m_txtQData[2]->text());
}

std::optional<double> DataOutputPage::qDataRadius(const QString &text)
{
    // Typed in the operator's own notation, so read with the locale; the output command then
    // carries it in ours. Infinity or NaN (pasted as "inf") would reach no file as a number.
    // An empty box is a radius of 0, shown as such once the box is left.
    if (text.trimmed().isEmpty())
        return 0.0;
    bool isNumber = false;
    const double value = QLocale().toDouble(text.trimmed(), &isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString DataOutputPage::NextDefaultFileName()
{
    qint64 number = 1;
    const QString informationFile =
        automation::deref(host().agent().Context()).get(QStringLiteral("ProgramInformationFile")).toString();
    if (!informationFile.trimmed().isEmpty()) {
        const QString section = QStringLiteral("LastSeqUsed");
        const QString key = QStringLiteral("UnknownScanFile");
        const QString last = modUtilities::ReadIniString(informationFile, section, key).trimmed();
        bool isNumber = false;
        const qint64 lastNumber = last.toLongLong(&isNumber);
        // A number someone spoilt in the file starts the sequence again rather than stopping
        // the operator; the dialog asks before an old file of the same name is replaced.
        if (isNumber && lastNumber >= 0 && lastNumber < std::numeric_limits<qint32>::max())
            number = lastNumber + 1;
        modUtilities::WriteIniString(informationFile, section, key, QString::number(number));
    }
    return QStringLiteral("UNKNOWN") + QString::number(number);
}

QFileDialog *DataOutputPage::saveAsDialog()
{
    if (!m_commonDialog1) {
        // The platform's own dialog in its Qt form: the same on every desktop, and answerable
        // by the scripted operator through its controls.
        m_commonDialog1 = new QFileDialog(window(), LoadText(SaveAsTitle));
        m_commonDialog1->setObjectName(names::CommonDialog1);
        m_commonDialog1->setOption(QFileDialog::DontUseNativeDialog);
        m_commonDialog1->setAcceptMode(QFileDialog::AcceptSave);
        m_commonDialog1->setFileMode(QFileDialog::AnyFile);
        connect(m_commonDialog1, &QFileDialog::filterSelected, this, &DataOutputPage::useDefaultSuffixOf);
    }
    return m_commonDialog1;
}

void DataOutputPage::useDefaultSuffixOf(const QString &nameFilter)
{
    // A name typed without an extension gets the one of the chosen type: a file of no known
    // type would never be written by the output step.
    const qsizetype index = m_nameFilters.indexOf(nameFilter);
    QString suffix;
    if (index >= 0 && !m_filterPatterns.at(index).isEmpty()) {
        suffix = m_filterPatterns.at(index).first();
        suffix.remove(0, suffix.lastIndexOf(QLatin1Char('.')) + 1);
    }
    if (m_commonDialog1)
        m_commonDialog1->setDefaultSuffix(suffix);
}

void DataOutputPage::cmdSaveClicked()
{
    HandlerErrors::Run([this] {
        QFileDialog *dialog = saveAsDialog();
        // Setting the filters selects the first; a name of no known type keeps the one the
        // operator chose last time.
        int filterIndex = int(m_nameFilters.indexOf(dialog->selectedNameFilter()));
        dialog->setNameFilters(m_nameFilters);

        if (!m_dialogFileName.isEmpty()) {
            const QString extension = QFileInfo(m_txtFileName->text()).suffix();
            const QString pattern = QStringLiteral("*.") + extension;
            for (int i = 0; !extension.isEmpty() && i < m_filterPatterns.size(); ++i) {
                if (m_filterPatterns.at(i).contains(pattern, Qt::CaseInsensitive)) {
                    filterIndex = i;
                    break;
                }
            }
        } else {
            m_dialogFileName = NextDefaultFileName();
            filterIndex = 0;
        }
        if (filterIndex >= 0 && filterIndex < m_nameFilters.size())
            dialog->selectNameFilter(m_nameFilters.at(filterIndex));
        useDefaultSuffixOf(dialog->selectedNameFilter());

        // A name chosen earlier brings the dialog back to its folder; the offered name opens in
        // the temporary-files directory.
        const QFileInfo held(m_dialogFileName);
        if (m_dialogFileName.contains(QLatin1Char('/')))
            dialog->setDirectory(held.absolutePath());
        else if (!m_initialDirectory.isEmpty())
            dialog->setDirectory(m_initialDirectory);
        dialog->selectFile(held.fileName());

        // The dialog asks before an existing file is replaced (its default for saving).
        if (dialog->exec() != QDialog::Accepted)
            return;
        const QStringList chosen = dialog->selectedFiles();
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return;
        // The path goes into the output command as it is; one the command cannot carry is
        // refused, and the page keeps the name it had until the operator chooses another.
        if (!CommandText::carried(CommandText::Kind::FileArgument, chosen.first(), LoadText(SaveAsTitle)))
            return;
        m_dialogFileName = chosen.first();
        fileChosen(m_dialogFileName);
    });
}

void DataOutputPage::fileChosen(const QString &path)
{
    // The name keeps its case: on this file system another case names another file.
    const QFileInfo file(path);
    m_txtFileName->setText(file.fileName());
    host().agent().setFileName(path);

    SharedVariables &variables = shared();
    const OutputFileKind *type = m_variant.fileType(file.suffix());
    variables.OutputFileType = type ? type->code : 0;
    if (type) {
        if (type->qDataBoxes == QDataBoxes::Show)
            ShowQDataBoxes();
        else
            HideQDataBoxes();
    }
    // After the Q-Data boxes: what they hold counts only while they are shown.
    host().UpdateNavButtons();

    if (m_variant.keepsOldScanData && file.exists()) {
        automation::Dispatch &fmc = host().FMC();
        fmc.put(QStringLiteral("OldScanDataFile"), path);
        fmc.put(QStringLiteral("tmpScanDataFile"),
                modUtilities::TempDirectory() + QLatin1Char('/') + TempScanDataName);
    }

    if (m_variant.appendData && !m_dialogFileName.isEmpty()) {
        m_chkAppendData->setEnabled(true);
        // A check mark kept from before a Clear means appending again; the feature object must
        // not overwrite a file the operator sees marked for appending.
        host().FMC().put(QStringLiteral("AppendScanData"), m_chkAppendData->isChecked());
    }
}

void DataOutputPage::cmdClearClicked()
{
    HandlerErrors::Run([this] {
        m_txtFileName->clear();
        host().agent().setFileName(QString());
        automation::Dispatch &fmc = host().FMC();
        fmc.put(QStringLiteral("OldScanDataFile"), QString());
        fmc.put(QStringLiteral("tmpScanDataFile"), QString());
        host().UpdateNavButtons();
        // The check mark stays for the next file; nothing is appended meanwhile.
        m_chkAppendData->setEnabled(!m_txtFileName->text().isEmpty());
        fmc.put(QStringLiteral("AppendScanData"),
                m_chkAppendData->isChecked() && m_chkAppendData->isEnabled());
    });
}

void DataOutputPage::chkAppendDataToggled(bool checked)
{
    HandlerErrors::Run([this, checked] { host().FMC().put(QStringLiteral("AppendScanData"), checked); });
}

void DataOutputPage::chkClearBufferToggled(bool checked)
{
    HandlerErrors::Run([this, checked] { host().FMC().put(QStringLiteral("ClearBuffer"), checked); });
}

void DataOutputPage::chkBufferMoveToggled(bool checked)
{
    HandlerErrors::Run([this, checked] {
        host().FMC().put(QStringLiteral("BufferMove"), checked);
        m_fraFeature->setEnabled(checked);
        m_chkBestFit->setEnabled(checked);
        m_cboFeatureType->setEnabled(m_chkBestFit->isChecked());
        host().UpdateNavButtons();
    });
}

void DataOutputPage::chkPlotPointsToggled(bool checked)
{
    shared().PlotPointsEnabled = checked;
}

void DataOutputPage::chkBestFitToggled(bool checked)
{
    HandlerErrors::Run([this, checked] {
        host().UpdateNavButtons();
        shared().BuildFeatureEnabled = checked;
        host().FMC().put(QStringLiteral("BestFit"), checked);
        m_cboFeatureType->setEnabled(checked);
        m_cboCompType->setEnabled(checked);
        if (m_variant.plotPoints)
            m_chkPlotPoints->setEnabled(!checked);
    });
}

void DataOutputPage::featureTypeChosen()
{
    host().UpdateNavButtons();
    const int position = m_cboFeatureType->currentIndex();
    if (position >= 0 && position < int(FeatureChoices.size())) {
        const FeatureChoice &choice = FeatureChoices.at(position);
        host().FMC().put(QStringLiteral("BestFitType"), QString::fromLatin1(choice.bestFitType));
        FillCompTypeList();
        shared().BestFitFeatureType = choice.featureType;
    }
    const int off = m_cboCompType->findText(QStringLiteral("off"), Qt::MatchFixedString);
    if (off >= 0) {
        m_cboCompType->setCurrentIndex(off);
        compTypeChosen();
    }
}

bool DataOutputPage::compensationAllowed()
{
    const bool radiusLeftToHost = !host().state().probeCompensation;
    switch (m_variant.compensationRule) {
    case CompensationRule::SoftProbeOrNoProbeCompensation:
        return shared().SoftProbeDefault || radiusLeftToHost;
    case CompensationRule::NoProbeCompensation:
        break;
    }
    return radiusLeftToHost;
}

void DataOutputPage::FillCompTypeList()
{
    m_cboCompType->clear();
    const int position = m_cboFeatureType->currentIndex();
    if (position < 0 || position >= int(FeatureChoices.size()))
        return;
    const CompensationKind kind = FeatureChoices.at(position).compensation;
    const bool allowed = compensationAllowed();
    if (kind == CompensationKind::InsideOutside) {
        m_cboCompType->addItem(QStringLiteral("off"));
        if (allowed)
            m_cboCompType->addItems({QStringLiteral("int"), QStringLiteral("ext")});
        return;
    }

    const auto inCase = [this](QString text) {
        return m_variant.lowerCaseDirections ? text.toLower() : text;
    };
    m_cboCompType->addItem(inCase(QStringLiteral("OFF")));
    if (!allowed)
        return;
    const QString axes = kind == CompensationKind::AllAxes
                             ? QStringLiteral("XYZ")
                             : planeAxes(host().FMC().get(QStringLiteral("ActivePlane")).toString());
    for (const QChar axis : axes) {
        m_cboCompType->addItem(inCase(QLatin1Char('+') + axis));
        m_cboCompType->addItem(inCase(QLatin1Char('-') + axis));
    }
}

void DataOutputPage::compTypeChosen()
{
    host().UpdateNavButtons();
    if (m_cboCompType->currentIndex() >= 0)
        host().FMC().put(QStringLiteral("ProbeCompType"), m_cboCompType->currentText().toLower());
}

void DataOutputPage::ShowQDataBoxes()
{
    for (int i = 0; i < 3; ++i) {
        m_lblQData[i]->show();
        m_txtQData[i]->show();
    }
    m_fraAddInfo->setTitle(LoadText(QDataInformationCaption));
}

void DataOutputPage::HideQDataBoxes()
{
    for (int i = 0; i < 3; ++i) {
        m_lblQData[i]->hide();
        m_txtQData[i]->hide();
    }
    m_fraAddInfo->setTitle(LoadText(AdditionalInformationCaption));
}

bool DataOutputPage::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != m_txtQData[i])
            continue;
        switch (event->type()) {
        case QEvent::FocusIn: {
            QLineEdit *box = m_txtQData[i];
            modUtilities::SelectText(box, true);
            // A click places the caret after the focus has come; the selection follows it.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, [box] { modUtilities::SelectText(box, true); });
            break;
        }
        case QEvent::FocusOut:
            HandlerErrors::Run([this, i] { qDataFocusLost(i); });
            break;
        case QEvent::KeyPress:
            return qDataKeyPress(i, static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        break;
    }
    return WizardPage::eventFilter(watched, event);
}

bool DataOutputPage::qDataKeyPress(int index, QKeyEvent *event)
{
    // Only typed characters are filtered; moving the caret, Tab, Enter and the shortcuts (paste
    // among them: what it brings is checked when the box is left) keep their use.
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace || text.isEmpty() || text.at(0).unicode() < 0x20 ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar typed = text.at(0);
    const bool letter = (typed >= QLatin1Char('a') && typed <= QLatin1Char('z')) ||
                        (typed >= QLatin1Char('A') && typed <= QLatin1Char('Z'));
    // Part and piece are names; R is a number, and a radius is never negative.
    if (letter && index != 2)
        return false;
    int keyAscii = typed.unicode();
    modUtilities::FilterNumericKey(keyAscii, m_txtQData[index], index != 2, true);
    return keyAscii == 0;
}

bool DataOutputPage::qDataApply(int index)
{
    QLineEdit *box = m_txtQData[index];
    QDataRecord &info = shared().QDataInfo;
    switch (index) {
    case 0:
    case 1:
        if (CommandText::firstRefused(CommandText::Kind::QDataField, box->text()).refused())
            return false;
        (index == 0 ? info.Part : info.Piece) = box->text();
        return true;
    default:
        if (const std::optional<double> radius = qDataRadius(box->text())) {
            info.R = *radius;
            return true;
        }
        return false;
    }
}

void DataOutputPage::qDataEdited(int index)
{
    // A text the field cannot take leaves the field as it was and holds Next; the operator hears
    // why when leaving the box.
    qDataApply(index);
    host().UpdateNavButtons();
}

void DataOutputPage::qDataFocusLost(int index)
{
    QLineEdit *box = m_txtQData[index];
    modUtilities::SelectText(box, false);
    if (index < 2) {
        // The message names the character; the text stays for the operator to correct.
        CommandText::carried(CommandText::Kind::QDataField, box->text(), LoadText(QDataInformationCaption),
                             LoadText(FirstQDataLabel + index));
    }
    // A text that is no number stays for the operator to correct; R keeps its last value.
    if (qDataApply(index) && index == 2)
        box->setText(modUtilities::FormatNumber(shared().QDataInfo.R, host().state().displayFormat));
    host().UpdateNavButtons();
}
