#pragma once

#include "wizards/WizardForm.h"

#include <QString>
#include <QStringList>

#include <optional>

// The agents by identity; also the index of each agent's published member table.
enum class AgentKind { TouchScan, SoftScan, Measure };

// How the agent learns whether the soft-probe options may be offered when it starts.
enum class SoftProbeOptionsSource {
    Untouched,       // left as the shared state holds it
    AskOnlineProbe,  // asked of the probe ("PB") when the machine is on line, which also puts the
                     // probe into its normal state ("KA", "AD"); off line they are offered
    AlwaysAvailable, // offered; the operator's probe choice decides what runs
};

// The part-program line that writes the scan's output file.
enum class OutputCommandStyle {
    FennickOutputTo, // "AG Fennick.OutputTo <scan data file> [/I|/M],<file>"
    QuillerWrite,    // "AG Quiller.Write <targets>,<type>,<axes>,<file>[,<Q-Data>]"
};

// What sets the three agents apart. Everything else they do alike, in one implementation; every
// difference is a named field here, with the reason next to its value in AgentVariant.cpp.
struct AgentVariant
{
    AgentKind kind;
    QString progId; // and the source of the agent's own errors
    QString name;   // the Name property
    WizardKind wizard;

    // Run loop.
    bool honoursNoCode; // "/NOCODE" on the command line
    // The shared AnalogScanActive and the feature object's AnalogMode set when the run starts;
    // none leaves both to the wizard.
    std::optional<bool> analogScanActive;
    SoftProbeOptionsSource softProbeOptions;
    // The analog probe is put back into its normal state ("KA", and "AD" for a probe that needs
    // it) after the command list is finished, while on line.
    bool resetsAnalogProbeAfterList;

    // Command channel.
    QString agentCallMarker; // an agent call whose abort by the host sets HostAborted; empty: none
    bool stopAbortsSend;     // the motion edit page's Stop aborts a command being sent

    // Command list replay.
    bool analogProbe;             // soft probe: no probe points to record, "AD" resets it after an abort
    bool motionUnitsReportErrors; // the report flag of the list's motion units
    qint16 commandListFeature;    // NewFeature type of the list; 0: by the shared soft-probe choice

    // Finish page.
    bool finishPageEndsWhenTerminating;         // nothing of the finish page runs after Terminate
    bool showsScanDisplay;                      // plotted points are shown before the lines are handed over
    QStringList commandsAfterListWithSoftProbe; // sent after FinishCommandList with a soft probe
    OutputCommandStyle outputCommand;
    bool targetsFromScanData; // the Target output is written from the scan data file
    QString instructionWord;  // heads the handed-over lines; empty: by the feature's AnalogMode

    // Published interface.
    bool scanAgentMembers;       // AutoFeatureMode, ScanMode, Touch, Large, touch input, plot, ShowSelf
    bool publishesProbeRadius;   // ProbeRadius
    bool publishesReportCircles; // ReportCircles, cleared by Initialize

    static const AgentVariant &touchScan();
    static const AgentVariant &softScan();
    static const AgentVariant &measure();
    // The variant of a ProgID (not case-sensitive); nullptr for none of ours.
    static const AgentVariant *byProgId(const QString &progId);

    // Page numbers (iStep, from 1) of the run loop, taken from the wizard's page table so that
    // the agent and its wizard cannot disagree.
    qint16 dataOutputPage() const;
    qint16 commandListPage() const; // the motion edit page, the last page before the finish
    qint16 finishPage() const;      // one past the wizard's last main page; no page is shown
    // Whether the host's aborts of agent calls are watched while a command is sent.
    bool watchesHostAborts() const { return !agentCallMarker.isEmpty(); }
};
