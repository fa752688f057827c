#include "Agent.h"
#include "CommandRecord.h"

#include "reports/modFeatureTypes.h"
#include "reports/modRptResults.h"
#include "support/CommandNumber.h"
#include "support/CommandText.h"
#include "support/SharedVariables.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"
#include "wizards/WizardForm.h"

#include "platform/automation/ClassFactory.h"

#include <QWidget>

#include <optional>

using automation::Args;
using automation::Variant;

namespace {

constexpr qint16 ResultCancel = 2;
constexpr qint16 ResultRepeat = 4;
constexpr qint16 ResultRemeasure = 5;

// The feature type of a scan that is not fitted to a feature: its default names are "_UNK<n>".
constexpr qint16 UnknownScanType = 30;

constexpr qint32 MsgAppendFailed = 121060;
constexpr qint32 MsgTitle = 121049;
// The names of the Q-Data fields on the data output page.
constexpr qint32 QDataPartLabel = 124079;
constexpr qint32 QDataPieceLabel = 124080;

// Output file types as the data output pages set them.
enum OutputType : qint16 { Csv = 1, Cadl, Dxf, Iges, Ncc, IqAscii, Target };
// The measure wizard numbers its own types.
enum MeasureOutputType : qint16 { MeasureCsv = 1, MeasureDxf, MeasureIges, MeasureQData, MeasureCadl };

constexpr qint32 MsgRNotANumber = 121075;
constexpr qint32 MsgMagnificationNotANumber = 121076;

// Numbers in part-program lines: the shortest text that reads back as the same value, "." as point
// whatever the locale. None for a value that is not finite; the caller tells the operator.
std::optional<QString> generalNumber(double value)
{
    return CommandNumber::text(value, CommandNumber::Notation::General);
}

// Releases the feature's plot component however the finish page ends.
struct FeaturePlotterRelease
{
    ~FeaturePlotterRelease() { shared().FeaturePlotter.reset(); }
};

} // namespace

bool Agent::runFinishPage()
{
    if (m_variant.finishPageEndsWhenTerminating && m_run.terminating)
        return false;

    SharedVariables &vars = shared();
    automation::deref(FMC(), m_variant.progId).put(QStringLiteral("AutoMode"), AutoMode());
    m_cursor.moveToEnd();

    const FeaturePlotterRelease releasePlotter;
    QString featureName;
    qint16 result = 0;
    if (vars.BuildFeatureEnabled) {
        wizardForm().window()->hide();
        if (const auto plot = modFeatureTypes::FeaturePlotOf(vars.BestFitFeatureType))
            vars.FeaturePlotter = automation::CreateObject(plot->progId);
        result = currentAgentDialogs().inspectionReport(*this, featureName);
        if (m_run.terminating)
            return false;
        if (result == ResultRemeasure) {
            showWizardAgain();
            return false;
        }
        if (result == ResultCancel) {
            m_run.cancel = true;
            return false;
        }
    } else {
        if (vars.PlotPointsEnabled && m_variant.showsScanDisplay) {
            wizardForm().window()->hide();
            result = currentAgentDialogs().scanDisplay(*this);
            if (result == ResultRemeasure) {
                showWizardAgain();
                return false;
            }
            if (result == ResultCancel) {
                m_run.cancel = true;
                return false;
            }
        }
        const QString informationFile = getFrom(Context(), "ProgramInformationFile").toString();
        featureName = modRptResults::NextDefaultFeatureName(informationFile, UnknownScanType, true);
    }

    // What the dialogs appended goes to the machine now, before the list is closed.
    sendRecordsBeyondCursor();
    automation::deref(FMC(), m_variant.progId).call(QStringLiteral("FinishCommandList"));
    sendAfterFinishingList();

    if (!m_fileName.isEmpty() && outputTextsCarried())
        appendCommand(outputCommand());
    if (vars.IncludeFeatureForm) {
        const QString plot = plotCommand();
        if (!plot.isEmpty())
            appendCommand(plot);
    }

    const bool noCode = m_variant.honoursNoCode && vars.NoCodeMode;
    if (!noCode && !m_run.terminating)
        handOverInstructions(featureName);

    if (result == ResultRepeat) {
        showWizardAgain();
        return false;
    }
    return true;
}

void Agent::showWizardAgain()
{
    wizardForm().window()->show();
    m_currentPage = 1;
}

void Agent::sendRecordsBeyondCursor()
{
    CommandRecord record;
    while (m_cursor.next(record)) {
        if (record.liveWith(FLAG_SEND) || record.liveWith(FLAG_STEP))
            InternalSendCommand(record.text);
    }
}

void Agent::sendAfterFinishingList()
{
    if (m_variant.resetsAnalogProbeAfterList && getFrom(MLB(), "MpOnLine").toBool())
        resetAnalogProbe();
    if (shared().SoftProbeDefault) {
        for (const QString &command : m_variant.commandsAfterListWithSoftProbe)
            InternalSendCommand(command);
    }
}

// Puts the analog probe back into its normal state; only while the machine is on line.
void Agent::resetAnalogProbe()
{
    InternalSendCommand(QStringLiteral("KA"));
    if (getFrom(MLB(), "s7").toDouble() == 1.0)
        InternalSendCommand(QStringLiteral("AD"));
}

void Agent::appendCommand(const QString &command)
{
    // An output type the agent has no command for (the data output page leaves 0 or -1 for a
    // file it does not know) would put an empty line into the part program and write no file
    // while the operator believes it written: the operator is told instead.
    if (command.isEmpty()) {
        modMessageBox::ShowMessageBox(modStringRes::LoadText(MsgAppendFailed), 0,
                                      modStringRes::LoadText(MsgTitle));
        return;
    }
    m_cursor.moveToEnd();
    Args args{Variant(qint32(1)), Variant(command)};
    const Variant key =
        automation::deref(FMC(), m_variant.progId).callByRef(QStringLiteral("AppendRecord"), args);
    if (key.toLong() == 0)
        modMessageBox::ShowMessageBox(modStringRes::LoadText(MsgAppendFailed), 0,
                                      modStringRes::LoadText(MsgTitle));
    sendRecordsBeyondCursor();
}

QString Agent::outputCommand()
{
    const qint16 type = shared().OutputFileType;
    const QString file = m_fileName;
    if (m_variant.outputCommand == OutputCommandStyle::QuillerWrite) {
        const SharedVariables &vars = shared();
        const qint32 targets = vars.SoftProbeDefault ? getFrom(FMC(), "NoTargets").toLong() : 0;
        const QString head = QStringLiteral("AG Quiller.Write %1,%2,%3,%4")
                                 .arg(targets)
                                 .arg(type)
                                 .arg(getFrom(FMC(), "DepIndAxis").toString(), file);
        switch (type) {
        case MeasureCsv:
        case MeasureDxf:
        case MeasureIges:
        case MeasureCadl:
            return head;
        case MeasureQData:
            return head +
                   QStringLiteral(",%1,%2,%3")
                       .arg(vars.QDataInfo.Part, vars.QDataInfo.Piece, *generalNumber(vars.QDataInfo.R));
        default:
            return QString();
        }
    }

    const QString folder = modUtilities::TempDirectory() + QLatin1Char('/');
    const QString unit = getFrom(MLB(), "Inches").toBool() ? QStringLiteral(" /I") : QStringLiteral(" /M");
    const QString head = QStringLiteral("AG Fennick.OutputTo ") + folder;
    switch (type) {
    case Csv:
    case Cadl:
    case Dxf:
    case Ncc:
    case IqAscii:
        return head + QStringLiteral("tmpScanData.csv") + unit + QLatin1Char(',') + file;
    case Iges:
        return head + QStringLiteral("tmpScanData.csv") + QLatin1Char(',') + file;
    case Target:
        if (m_variant.targetsFromScanData)
            return head + QStringLiteral("tmpScanData.csv") + unit + QLatin1Char(',') + file;
        return head + QStringLiteral("tmpScanData.trg") + QLatin1Char(',') + file;
    default:
        return QString();
    }
}

// The data output page refuses what the output command cannot carry; this is the last guard,
// for a name a host put into FileName and for whatever reached the shared Q-Data fields (an R
// that is no finite number among them). A text the command cannot carry is never posted: the
// operator is told and no output is written.
bool Agent::outputTextsCarried()
{
    const QString title = modStringRes::LoadText(MsgTitle);
    if (!CommandText::carried(CommandText::Kind::FileArgument, m_fileName, title))
        return false;
    if (m_variant.outputCommand != OutputCommandStyle::QuillerWrite ||
        shared().OutputFileType != MeasureQData)
        return true;
    const QDataRecord &info = shared().QDataInfo;
    if (!generalNumber(info.R)) {
        modMessageBox::ShowMessageBox(modStringRes::FormatText(MsgRNotANumber, QString::number(info.R)),
                                      modMessageBox::Exclamation, title);
        return false;
    }
    return CommandText::carried(CommandText::Kind::QDataField, info.Part, title,
                                modStringRes::LoadText(QDataPartLabel)) &&
           CommandText::carried(CommandText::Kind::QDataField, info.Piece, title,
                                modStringRes::LoadText(QDataPieceLabel));
}

QString Agent::plotCommand()
{
    const SharedVariables &vars = shared();
    const auto plot = modFeatureTypes::FeaturePlotOf(vars.BestFitFeatureType);
    // A feature type without a form plot has nothing to draw.
    if (!plot)
        return QString();
    const std::optional<QString> written = generalNumber(vars.PlotMagnification);
    if (!written) {
        modMessageBox::ShowMessageBox(
            modStringRes::FormatText(MsgMagnificationNotANumber, QString::number(vars.PlotMagnification)),
            modMessageBox::Exclamation, modStringRes::LoadText(MsgTitle));
        return QString();
    }
    const QString magnification = *written;
    const QString name = plot->commandName;
    switch (vars.BestFitFeatureType) {
    case 3:
        return name + magnification + QLatin1Char(',') + getFrom(FMC(), "ProbeCompType").toString() +
               QStringLiteral(",SCANDATA");
    case 5:
        return name + magnification + QStringLiteral(", PartialArc, SCANDATA");
    default:
        return name + magnification + QStringLiteral(",SCANDATA");
    }
}

void Agent::handOverInstructions(const QString &featureName)
{
    QString word = m_variant.instructionWord;
    if (word.isEmpty())
        word = getFrom(FMC(), "AnalogMode").toBool() ? QStringLiteral("AnalogScan")
                                                     : QStringLiteral("TouchScan");
    automation::VariantArray lines{Variant(QStringLiteral("3")), Variant(word + featureName)};
    m_cursor.reset();
    CommandRecord record;
    while (m_cursor.next(record)) {
        if (record.liveWith(FLAG_SEND) || record.liveWith(FLAG_STEP))
            lines.append(Variant(record.text));
    }
    automation::deref(Context(), m_variant.progId)
        .put(QStringLiteral("InstructionAccumulator"), Variant(lines));
}
