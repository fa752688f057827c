#include "AgentVariant.h"

#include "wizards/WizardVariant.h"

namespace {

const AgentVariant TouchScanAgent{
    .kind = AgentKind::TouchScan,
    .progId = QStringLiteral("Tramiq.TouchScan"),
    .name = QStringLiteral("Tramiq"),
    .wizard = WizardKind::TouchScan,
    .honoursNoCode = true,
    // A touch scan never runs an analog scan.
    .analogScanActive = false,
    // The touch probe offers no soft-probe options to ask about.
    .softProbeOptions = SoftProbeOptionsSource::Untouched,
    .resetsAnalogProbeAfterList = false,
    // The plot components ("AG Lovatt...") are the agent calls a host may abort.
    .agentCallMarker = QStringLiteral("AG LOVATT"),
    .stopAbortsSend = true,
    .analogProbe = false,
    .motionUnitsReportErrors = false,
    .commandListFeature = 16,
    // Its dialogs may already be gone when Terminate came: nothing of the finish page runs.
    .finishPageEndsWhenTerminating = true,
    .showsScanDisplay = true,
    .commandsAfterListWithSoftProbe = {},
    .outputCommand = OutputCommandStyle::FennickOutputTo,
    // Targets are the touch points the host keeps in its own target file.
    .targetsFromScanData = false,
    .instructionWord = QStringLiteral("TouchScan"),
    .scanAgentMembers = true,
    .publishesProbeRadius = false,
    .publishesReportCircles = false,
};

const AgentVariant SoftScanAgent{
    .kind = AgentKind::SoftScan,
    .progId = QStringLiteral("Tramiq.SoftScan"),
    .name = QStringLiteral("Tramiq"),
    .wizard = WizardKind::SoftScan,
    .honoursNoCode = true,
    .analogScanActive = true,
    // Whether the probe has the options is known only to the probe on line; off line they are
    // offered, so that a program can be written for them.
    .softProbeOptions = SoftProbeOptionsSource::AskOnlineProbe,
    .resetsAnalogProbeAfterList = true,
    // Its scan segments ("AG Soravin...") are the agent calls a host may abort.
    .agentCallMarker = QStringLiteral("AG SORAVIN"),
    .stopAbortsSend = true,
    // A soft probe scans: there are no probe points to record, and after an abort "AD" puts it
    // back into its normal state.
    .analogProbe = true,
    // The analog scan's motion units fail visibly: the machine reports their errors.
    .motionUnitsReportErrors = true,
    .commandListFeature = 17,
    .finishPageEndsWhenTerminating = false,
    .showsScanDisplay = true,
    .commandsAfterListWithSoftProbe = {},
    .outputCommand = OutputCommandStyle::FennickOutputTo,
    // The scanned points are the targets: they are written from the scan data like a CSV file.
    .targetsFromScanData = true,
    .instructionWord = QStringLiteral("AnalogScan"),
    .scanAgentMembers = true,
    // The soft scan pages need the probe radius to offset taught points.
    .publishesProbeRadius = true,
    .publishesReportCircles = false,
};

const AgentVariant MeasureAgent{
    .kind = AgentKind::Measure,
    .progId = QStringLiteral("Tramiq.Measure"),
    .name = QStringLiteral("Wolvane"),
    .wizard = WizardKind::Unknown,
    // The unknown scan always writes its part-program lines.
    .honoursNoCode = false,
    // The unknown scan wizard sets AnalogMode from the operator's soft-probe choice.
    .analogScanActive = std::nullopt,
    // Touch or soft probe is the operator's choice on the wizard's own pages.
    .softProbeOptions = SoftProbeOptionsSource::AlwaysAvailable,
    .resetsAnalogProbeAfterList = false,
    // No agent calls of its own to watch: the host's aborts are not watched.
    .agentCallMarker = QString(),
    .stopAbortsSend = false,
    .analogProbe = false,
    .motionUnitsReportErrors = false,
    // The list follows the probe the operator chose (16 touch, 17 soft).
    .commandListFeature = 0,
    .finishPageEndsWhenTerminating = false,
    // The unknown scan has no scan display; its points go to the output file only.
    .showsScanDisplay = false,
    // After a soft-probe scan the probe leaves its scanning mode.
    .commandsAfterListWithSoftProbe = {QStringLiteral("AK"), QStringLiteral("BF")},
    // Its writer also takes the soft probe's targets, the axes and the Q-Data fields.
    .outputCommand = OutputCommandStyle::QuillerWrite,
    .targetsFromScanData = false,
    // The word follows the probe the scan ran with.
    .instructionWord = QString(),
    .scanAgentMembers = false,
    .publishesProbeRadius = false,
    // Whether the report shows circles is the host's choice for this agent only.
    .publishesReportCircles = true,
};

} // namespace

const AgentVariant &AgentVariant::touchScan()
{
    return TouchScanAgent;
}

const AgentVariant &AgentVariant::softScan()
{
    return SoftScanAgent;
}

const AgentVariant &AgentVariant::measure()
{
    return MeasureAgent;
}

const AgentVariant *AgentVariant::byProgId(const QString &progId)
{
    for (const AgentVariant *variant : {&TouchScanAgent, &SoftScanAgent, &MeasureAgent}) {
        if (variant->progId.compare(progId, Qt::CaseInsensitive) == 0)
            return variant;
    }
    return nullptr;
}

qint16 AgentVariant::dataOutputPage() const
{
    return qint16(wizardVariant(wizard).pageIndexOf(PageType::DataOutput) + 1);
}

qint16 AgentVariant::commandListPage() const
{
    return qint16(wizardVariant(wizard).pageIndexOf(PageType::MotionEdit) + 1);
}

qint16 AgentVariant::finishPage() const
{
    return qint16(wizardVariant(wizard).mainPageCount() + 1);
}
