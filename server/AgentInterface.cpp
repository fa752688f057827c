/*
 * Exposes an agent's members to automation hosts by name: a dispatch table maps each published
 * name to a getter, a getter/setter pair or a method of Agent. The agent's variant picks which
 * table answers. Tables for the three variants are built once and shared by every agent of that
 * variant, so invoke, dispatchTable and memberList only look one up and forward to it.
 */
#include "Agent.h"

#include <array>

using automation::DispatchTable;

namespace {

// The published interface of an agent, in interface order. The three agents share it; the
// touch and soft scan agents have the touch-screen and display members, the soft scan agent
// also ProbeRadius, and Measure ReportCircles instead.
DispatchTable<Agent> buildTable(const AgentVariant &variant)
{
    // One flag gates AutoFeatureMode, ScanMode and the closing touch-screen block, each registered
    // at its own place so that the member order stays the interface order.
    const bool scanAgent = variant.scanAgentMembers;
    DispatchTable<Agent> t(variant.progId);
    t.method("Initialize", &Agent::Initialize);
    if (scanAgent)
        t.get("AutoFeatureMode", &Agent::AutoFeatureMode);
    t.get("TeachMode", &Agent::TeachMode);
    if (scanAgent)
        t.property("ScanMode", &Agent::ScanMode, &Agent::setScanMode);
    t.get("SkipMode", &Agent::SkipMode)
        .method("Terminate", &Agent::Terminate)
        .method("PostEnable", &Agent::PostEnable)
        .method("PostDisable", &Agent::PostDisable)
        .method("CommandComplete", &Agent::CommandComplete)
        .get("Name", &Agent::Name)
        .method("InternalSendCommand", &Agent::InternalSendCommand)
        .method("InternalPostPriority", &Agent::InternalPostPriority)
        .get("Context", &Agent::Context)
        .get("FMC", &Agent::FMC)
        .get("MLB", &Agent::MLB)
        .get("DCCAvailable", &Agent::DCCAvailable)
        .method("AddHistory", &Agent::AddHistory)
        .method("MainThread", &Agent::MainThread)
        .property("Cancel", &Agent::Cancel, &Agent::setCancel)
        .property("bAck", &Agent::bAck, &Agent::setBack)
        .property("Advance", &Agent::Advance, &Agent::setAdvance)
        .property("Mode", &Agent::Mode, &Agent::setMode)
        .get("AutoMode", &Agent::AutoMode)
        .get("FeatureInternal", &Agent::FeatureInternal)
        .get("ActivePlane", &Agent::ActivePlane)
        .method("SetActivePlane", &Agent::SetActivePlane)
        .method("AxisCount", &Agent::AxisCount)
        .method("SetOrder", &Agent::SetOrder)
        .property("PointsNeeded", &Agent::PointsNeeded, &Agent::setPointsNeeded)
        .property("Altitude", &Agent::Altitude, &Agent::setAltitude)
        .get("OkToBack", &Agent::OkToBack);
    // Registered between the chained runs rather than at the end, which keeps ProbeRadius between
    // OkToBack and ProbeCompType in the interface order.
    if (variant.publishesProbeRadius)
        t.get("ProbeRadius", &Agent::ProbeRadius);
    t.get("ProbeCompType", &Agent::ProbeCompType)
        .get("Resolution", &Agent::Resolution)
        .method("SetProbeCompType", &Agent::SetProbeCompType)
        .get("Title", &Agent::Title)
        .method("SetTolerance", &Agent::SetTolerance);
    // ReportCircles, a read-write property, sits between SetTolerance and LinearFormat, only for
    // variants that publish it.
    if (variant.publishesReportCircles)
        t.property("ReportCircles", &Agent::ReportCircles, &Agent::setReportCircles);
    t.get("LinearFormat", &Agent::LinearFormat)
        .get("AngularFormat", &Agent::AngularFormat)
        .property("FileName", &Agent::FileName, &Agent::setFileName)
        .method("CallbackSendCommand", &Agent::CallbackSendCommand)
        .get("CallbackCommon", &Agent::CallbackCommon)
        .method("MELoadCommandList", &Agent::MELoadCommandList)
        .method("MESetCommand", &Agent::MESetCommand)
        .get("RotaryTable", &Agent::RotaryTable)
        .method("InternalInsertCommand", &Agent::InternalInsertCommand)
        .property("Prompt", &Agent::Prompt, &Agent::setPrompt)
        .property("Process", &Agent::Process, &Agent::setProcess);
    // These six members are registered last, and only when scanAgent is set.
    if (scanAgent) {
        t.get("Touch", &Agent::Touch)
            .get("Large", &Agent::Large)
            .method("TouchKeyboard", &Agent::TouchKeyboard)
            .method("TouchKeyPad", &Agent::TouchKeyPad)
            .method("CreateUnknownPlot", &Agent::CreateUnknownPlot)
            .method("ShowSelf", &Agent::ShowSelf);
    }
    // Returned by value; tableOf builds each table once, into its static array.
    return t;
}

const DispatchTable<Agent> &tableOf(const AgentVariant &variant)
{
    // Built on first use and kept for the life of the program. The variant's kind is the index
    // into this array, so the entries must stay in the order of the numbers the kinds of
    // touchScan, softScan and measure stand for.
    static const std::array<DispatchTable<Agent>, 3> tables{buildTable(AgentVariant::touchScan()),
                                                            buildTable(AgentVariant::softScan()),
                                                            buildTable(AgentVariant::measure())};
    return tables[std::size_t(variant.kind)];
}

} // namespace

// Looks the member up in the table of this agent's own variant and calls it on this agent with the
// given call kind and arguments.
automation::Variant Agent::invoke(const QString &member, automation::CallKind kind, automation::Args &args)
{
    return tableOf(m_variant).invoke(*this, member, kind, args);
}

const DispatchTable<Agent> &Agent::dispatchTable(const AgentVariant &variant)
{
    return tableOf(variant);
}

// Lists the names published for this agent's variant, as the same table answers them.
QStringList Agent::memberList() const
{
    return tableOf(m_variant).memberList();
}
