#pragma once

#include "wizards/WizardForm.h"

#include <QString>

enum class AgentKind { TouchScan, SoftScan, Measure };

// What sets the three agents apart. Everything else they do alike, in one implementation.
struct AgentVariant
{
    AgentKind kind;
    QString progId; // and the source of the agent's own errors
    QString name;   // the Name property
    WizardKind wizard;
    bool honoursNoCode;      // "/NOCODE" on the command line
    QString agentCallMarker; // an agent call whose abort by the host sets HostAborted; empty: none
    bool stopAbortsSend;     // the motion edit page's Stop aborts a command being sent
    qint16 finishPage;       // the last page; the command list is the page before it
    qint16 dataOutputPage;
    // Command list replay.
    bool analogProbe;             // soft probe: no probe points to record, "AD" resets it after an abort
    bool motionUnitsReportErrors; // the report flag of the list's motion units
    qint16 commandListFeature;    // NewFeature type of the list; 0: by the shared soft-probe choice

    static const AgentVariant &touchScan();
    static const AgentVariant &softScan();
    static const AgentVariant &measure();

    qint16 commandListPage() const { return qint16(finishPage - 1); }
};
