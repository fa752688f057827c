#include "frmUnknownPlot.h"

#include "PlotPictureBox.h"
#include "ScanDisplayAgent.h"
#include "UnknownPlotPicture.h"
#include "UnknownPlotPrinter.h"
#include "frmUnknownPlotNames.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <exception>

namespace names = frmUnknownPlotNames;
using automation::AutomationError;
using automation::Variant;
using modStringRes::LoadText;

namespace {

// Design of the dialog, in twips.
constexpr int ClientWidth = 10410;
constexpr int ClientHeight = 6960;
constexpr QRect PlotArea(120, 120, 8820, 5820);
constexpr int ButtonLeft = 9075;
constexpr int ButtonWidth = 1215;
constexpr int ButtonHeight = 375;
constexpr int OkTop = 120;
constexpr int CancelTop = 600;
constexpr int PrintTop = 1080;
constexpr int HelpTop = 1560;
constexpr QRect FileLabelArea(120, 6120, 1335, 255);
constexpr QRect FileNameArea(1500, 6075, 2655, 315);
constexpr QRect ViewLabelArea(120, 6540, 1335, 255);
constexpr QRect ViewListArea(1500, 6495, 2655, 315);
constexpr QRect OutputFrameArea(4320, 5985, 4620, 825);
constexpr QRect ReportWindowArea(150, 345, 2160, 315); // inside the frame
constexpr QRect PrintSpoolerArea(2370, 345, 2160, 315);

constexpr int ViewCount = 8;
constexpr qint16 ViewXY = 1;
constexpr qint16 ViewZX = 2;
constexpr qint16 ViewYZ = 5;
constexpr qint16 ViewWithoutPlane = 7;

// Texts.
constexpr qint32 CaptionText = 124277;
constexpr qint32 FileLabelText = 124202;
constexpr qint32 ViewLabelText = 124203;
constexpr qint32 FirstViewName = 124015;
constexpr qint32 OutputFrameText = 124204;
constexpr qint32 ReportWindowText = 124205;
constexpr qint32 PrintSpoolerText = 124206;
constexpr qint32 OkText = 110004;
constexpr qint32 CancelText = 110005;
constexpr qint32 PrintText = 124207;
constexpr qint32 HelpText = 110008;
constexpr qint32 MessageTitle = 121049;
constexpr qint32 NoInformationFileMessage = 121059;
constexpr qint32 AppendFailedMessage = 121060;
constexpr qint32 PrintedToFileMessage = 124278;

constexpr qint32 HelpTopic = 27014;

constexpr qint16 OutputReportWindow = 1;
constexpr qint16 OutputPrinter = 2;
constexpr qint32 AppendFlags = 1;

const QString ScanFileName = QStringLiteral("tmpScanData.csv");
const QString PictureFileName = QStringLiteral("tmpEmfFile.emf");

QString source(const char *operation)
{
    return names::form + QLatin1Char('.') + QLatin1String(operation);
}

QString temporaryFile(const QString &name)
{
    return modUtilities::TempDirectory() + QLatin1Char('/') + name;
}

QPushButton *makeButton(QWidget *parent, QLatin1String name, int top)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    ui::placeInTwips(button, QRect(ButtonLeft, top, ButtonWidth, ButtonHeight));
    return button;
}

// The view that looks onto the working plane; a plane the display has no view for, or none at
// all, gets the isometric view.
qint16 viewOfPlane(const Variant &plane)
{
    if (plane.isNull() || plane.isEmpty())
        return ViewWithoutPlane;
    const QString name = plane.toString();
    if (name.compare(QLatin1String("XY"), Qt::CaseInsensitive) == 0)
        return ViewXY;
    if (name.compare(QLatin1String("YZ"), Qt::CaseInsensitive) == 0)
        return ViewYZ;
    if (name.compare(QLatin1String("ZX"), Qt::CaseInsensitive) == 0)
        return ViewZX;
    return ViewWithoutPlane;
}

// The scan display tells a host error as "<number>-<description>" under the error's source.
constexpr HandlerErrors::Style ErrorStyle{HandlerErrors::Text::NumberedCompact};
// Drawing a view: any other failure has nothing more to tell than the empty picture shows.
constexpr HandlerErrors::Style DrawingErrorStyle{HandlerErrors::Text::NumberedCompact, 0, true};

} // namespace

frmUnknownPlot::frmUnknownPlot(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(names::form);
    // A fixed dialog: a close box, but neither minimize nor maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::toPixelsX(ClientWidth), ui::toPixelsY(ClientHeight));
    createControls();
    loadForm();
}

frmUnknownPlot::~frmUnknownPlot() = default;

void frmUnknownPlot::setPrinterForTesting(QPrinter *printer)
{
    UnknownPlotPrinter::setPrinterForTesting(printer);
}

void frmUnknownPlot::createControls()
{
    m_picPlot = new UnknownPlotPicture(this);
    m_picPlot->setObjectName(names::picPlot);
    ui::placeInTwips(m_picPlot, PlotArea);
    m_plotBox = std::make_shared<PlotPictureBox>(m_picPlot);

    m_lblAutoPlot[0] = new QLabel(this);
    m_lblAutoPlot[0]->setObjectName(ControlName(names::lblAutoPlot, 0));
    ui::placeInTwips(m_lblAutoPlot[0], FileLabelArea);
    m_txtFileName = new QLineEdit(this);
    m_txtFileName->setObjectName(names::txtFileName);
    ui::placeInTwips(m_txtFileName, FileNameArea);
    m_lblAutoPlot[0]->setBuddy(m_txtFileName);

    m_lblAutoPlot[1] = new QLabel(this);
    m_lblAutoPlot[1]->setObjectName(ControlName(names::lblAutoPlot, 1));
    ui::placeInTwips(m_lblAutoPlot[1], ViewLabelArea);
    m_cboViewNo = new QComboBox(this);
    m_cboViewNo->setObjectName(names::cboViewNo);
    ui::placeInTwips(m_cboViewNo, ViewListArea);
    m_lblAutoPlot[1]->setBuddy(m_cboViewNo);

    m_fraPlotOutput = new QGroupBox(this);
    m_fraPlotOutput->setObjectName(names::fraPlotOutput);
    ui::placeInTwips(m_fraPlotOutput, OutputFrameArea);
    m_chkReportWindow = new QCheckBox(QStringLiteral("[To Report Window]"), m_fraPlotOutput);
    m_chkReportWindow->setObjectName(names::chkReportWindow);
    ui::placeInTwips(m_chkReportWindow, ReportWindowArea);
    m_chkPrintSpooler = new QCheckBox(QStringLiteral("[To Printer]"), m_fraPlotOutput);
    m_chkPrintSpooler->setObjectName(names::chkPrintSpooler);
    ui::placeInTwips(m_chkPrintSpooler, PrintSpoolerArea);

    m_cmdOK = makeButton(this, names::cmdOK, OkTop);
    m_cmdCancel = makeButton(this, names::cmdCancel, CancelTop);
    m_cmdPrint = makeButton(this, names::cmdPrint, PrintTop);
    m_cmdHelp = makeButton(this, names::cmdHelp, HelpTop);
    m_cmdOK->setDefault(true);

    connect(m_cboViewNo, &QComboBox::activated, this, &frmUnknownPlot::viewChosen);
    connect(m_chkReportWindow, &QCheckBox::clicked, this,
            [this](bool checked) { m_toReportWindow = checked; });
    connect(m_chkPrintSpooler, &QCheckBox::clicked, this, [this](bool checked) { m_toPrinter = checked; });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmUnknownPlot::okClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmUnknownPlot::reject);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmUnknownPlot::printClicked);
    connect(m_cmdHelp, &QPushButton::clicked, this, &frmUnknownPlot::helpClicked);
}

void frmUnknownPlot::loadForm()
{
    modUtilities::ApplyFormFont(this);
    modUtilities::CenterForm(this);

    setWindowTitle(LoadText(CaptionText));
    m_lblAutoPlot[0]->setText(LoadText(FileLabelText));
    m_lblAutoPlot[1]->setText(LoadText(ViewLabelText));
    m_fraPlotOutput->setTitle(LoadText(OutputFrameText));
    m_chkReportWindow->setText(LoadText(ReportWindowText));
    m_chkPrintSpooler->setText(LoadText(PrintSpoolerText));
    m_cmdOK->setText(LoadText(OkText));
    m_cmdCancel->setText(LoadText(CancelText));
    m_cmdPrint->setText(LoadText(PrintText));
    m_cmdHelp->setText(LoadText(HelpText));

    for (int view = 1; view <= ViewCount; ++view)
        m_cboViewNo->addItem(QString::number(view) + QLatin1Char('-') + LoadText(FirstViewName + view - 1));

    // The file is always the scan's temporary file: it is shown, not chosen.
    m_txtFileName->setText(ScanFileName);
    m_txtFileName->setEnabled(false);
    m_lblAutoPlot[0]->setEnabled(false);

    m_chkReportWindow->setChecked(false);
    m_chkPrintSpooler->setChecked(false);
    m_toReportWindow = false;
    m_toPrinter = false;
}

qint16 frmUnknownPlot::Invoke(ScanDisplayAgent *objNewAgent)
{
    m_result = ResultCancel;
    const auto release = qScopeGuard([this] { releaseHost(); });
    try {
        {
            ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
            if (!objNewAgent)
                throw AutomationError::standard(automation::ErrObjectNotSet, source("Invoke"));
            m_agent = objNewAgent;
            m_fmc = m_agent->FMC();
            m_mlb = m_agent->MLB();
            m_context = m_agent->Context();

            m_informationFile = automation::deref(m_context, source("Invoke"))
                                    .get(QStringLiteral("ProgramInformationFile"))
                                    .toString();
            if (m_informationFile.isEmpty()) {
                ui::ScreenPointerGuard normal(ui::ScreenPointer::Default);
                modMessageBox::ShowMessageBox(LoadText(NoInformationFileMessage), modMessageBox::Information,
                                              LoadText(MessageTitle));
            }

            m_viewNo =
                viewOfPlane(automation::deref(m_fmc, source("Invoke")).get(QStringLiteral("ActivePlane")));
        }
        ui::setScreenPointer(ui::ScreenPointer::Default);
        m_openPending = true;
        m_opened = false;
        exec();
    } catch (const AutomationError &) {
        m_result = ResultCancel;
    } catch (const std::exception &) {
        m_result = ResultCancel;
    }
    hide();
    return m_result;
}

void frmUnknownPlot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first plot is drawn from the event loop, once the dialog is on the screen: a failure
    // there must be able to close the dialog, which it cannot while it is still being shown.
    if (m_openPending) {
        m_openPending = false;
        QTimer::singleShot(0, this, &frmUnknownPlot::openPlot);
    }
}

void frmUnknownPlot::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_opened || !isVisible())
        return;
    if (!isActiveWindow()) {
        m_drawnForActivation = false;
        return;
    }
    // The window system may report the first activation only after the opening plot was drawn;
    // that plot already serves it.
    if (m_drawnForActivation) {
        m_drawnForActivation = false;
        return;
    }
    try {
        activate();
    } catch (const std::exception &) {
        // The picture stays empty. Telling the operator would open a message box whose closing
        // activates the dialog again, and with it the same failure.
    }
}

void frmUnknownPlot::openPlot()
{
    if (!isVisible())
        return;
    try {
        activate();
        m_opened = true;
        m_drawnForActivation = !isActiveWindow();
    } catch (const std::exception &) {
        m_result = ResultCancel;
        done(ResultCancel);
    }
}

void frmUnknownPlot::activate()
{
    ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
    m_cboViewNo->setCurrentIndex(m_viewNo - 1);
    drawPlot();
}

void frmUnknownPlot::drawPlot()
{
    const QString picturePath = temporaryFile(PictureFileName);
    // A picture left over from an earlier view must never be shown as this one: should the plot
    // component fail to write the file, the box stays empty.
    m_picPlot->clearPicture();
    QFile::remove(picturePath);
    if (!m_agent)
        throw AutomationError::standard(automation::ErrObjectNotSet, source("Activate"));
    m_agent->CreateUnknownPlot(m_plotBox, temporaryFile(ScanFileName) + unitSwitch(), m_viewNo);
    m_picPlot->loadPicture(picturePath);
}

void frmUnknownPlot::viewChosen(int index)
{
    const qint16 view = qint16(index + 1);
    if (index < 0 || view == m_viewNo)
        return;
    m_viewNo = view;
    HandlerErrors::Run(
        [this] {
            ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
            drawPlot();
        },
        DrawingErrorStyle);
}

void frmUnknownPlot::okClicked()
{
    m_result = ResultOK;
    done(ResultOK);
    if (!m_toReportWindow && !m_toPrinter)
        return;

    const qint16 output =
        qint16((m_toReportWindow ? OutputReportWindow : 0) + (m_toPrinter ? OutputPrinter : 0));
    bool appended = false;
    try {
        const QString command = QStringLiteral("AG Lovatt.PlotUnknown ") + temporaryFile(ScanFileName) +
                                unitSwitch() + QLatin1Char(',') + QString::number(m_viewNo) +
                                QLatin1Char(',') + QString::number(output);
        appended = automation::deref(m_fmc, source("OK"))
                       .call(QStringLiteral("AppendRecord"), {Variant(AppendFlags), Variant(command)})
                       .toLong() != 0;
    } catch (const std::exception &) {
        // A host that fails the call has not added the command either.
        appended = false;
    }
    if (!appended)
        modMessageBox::ShowMessageBox(LoadText(AppendFailedMessage), modMessageBox::OkOnly,
                                      LoadText(MessageTitle));
}

void frmUnknownPlot::reject()
{
    m_result = ResultCancel;
    QDialog::done(ResultCancel);
}

void frmUnknownPlot::printClicked()
{
    HandlerErrors::Run(
        [this] {
            QPrinter &printer = UnknownPlotPrinter::printer();
            UnknownPlotPrinter::printPicture(printer, *m_picPlot, source("Print"));
            // A page in a file nobody asked for would be lost: the operator learns where it is.
            if (printer.outputFormat() == QPrinter::PdfFormat)
                modMessageBox::ShowMessageBox(
                    modStringRes::FormatText(PrintedToFileMessage,
                                             QDir::toNativeSeparators(printer.outputFileName())),
                    modMessageBox::Information, windowTitle());
        },
        ErrorStyle);
}

void frmUnknownPlot::helpClicked()
{
    modUtilities::ShowHelpTopic(this, HelpTopic);
}

void frmUnknownPlot::releaseHost()
{
    m_agent = nullptr;
    m_fmc.reset();
    m_mlb.reset();
    m_context.reset();
}

QString frmUnknownPlot::unitSwitch() const
{
    const bool inches = automation::deref(m_mlb, source("Inches")).get(QStringLiteral("Inches")).toBool();
    return inches ? QStringLiteral(" /I") : QStringLiteral(" /M");
}
