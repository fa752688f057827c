#pragma once

#include "platform/automation/Variant.h"

#include <QString>

// What the insert DCC command dialog needs of the agent that opens it: the settings a command is
// written with, the host objects it reads the machine's state from, and the agent's calls that
// insert a command into its list and talk to the machine. The signatures are the agent's own, so
// the agent implements this without code of its own.
class DccDialogAgent
{
public:
    virtual ~DccDialogAgent() = default;

    // The display format of linear values ("0.000" for 3 decimals).
    virtual QString LinearFormat() = 0;
    // 0 or 1 for a touch probe, 2 for an analog probe that scans.
    virtual qint16 ScanMode() const = 0;
    virtual bool RotaryTable() = 0;
    // "XY", "YZ" or "ZX".
    virtual QString ActivePlane() const = 0;
    virtual automation::DispatchPtr Context() = 0;
    virtual automation::DispatchPtr MLB() = 0;

    // The operator's Cancel, which ends a wait for the machine.
    virtual bool Cancel() = 0;
    virtual void setCancel(bool value) = 0;

    // Inserts the command into the agent's command list at the record of that key, as a record
    // of type iType (11 a move, 75 any other machine command).
    virtual void InternalInsertCommand(const QString &sKey, const QString &sCmd, qint16 iType) = 0;
    // Sends a machine command and returns when the host has completed it or the operator
    // aborted it (vError: report flag).
    virtual void InternalSendCommand(const automation::Variant &v,
                                     const automation::Variant &vError = automation::Variant()) = 0;
    // Posts a command that the host handles ahead of the one it is working on.
    virtual void InternalPostPriority(const automation::Variant &v) = 0;
};
