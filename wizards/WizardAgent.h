#pragma once

#include "platform/automation/Variant.h"

#include <QString>

// What a wizard form needs of the agent that owns it. The agent implements it; the form holds a
// pointer to it while it lives.
class WizardAgent
{
public:
    virtual ~WizardAgent() = default;

    virtual automation::DispatchPtr FMC() = 0;
    virtual automation::DispatchPtr MLB() = 0;
    virtual automation::DispatchPtr Context() = 0;

    virtual qint16 Resolution() = 0;
    virtual double Altitude() = 0;
    virtual void setAltitude(double value) = 0;
    virtual bool DCCAvailable() = 0;
    virtual bool TeachMode() = 0;

    virtual qint16 Mode() = 0;
    virtual void setMode(qint16 value) = 0;
    virtual bool OkToBack() = 0;
    virtual void AddHistory(qint16 iValue) = 0;

    virtual bool Advance() = 0;
    virtual void setAdvance(bool value) = 0;
    virtual bool bAck() = 0;
    virtual void setBack(bool value) = 0;
    virtual bool Cancel() = 0;
    virtual void setCancel(bool value) = 0;

    virtual QString FileName() = 0;
    virtual void setFileName(const QString &value) = 0;

    // Runs the whole wizard; called once by the form's start timer.
    virtual void MainThread() = 0;

    // Sends a machine command and waits for the host to complete it (vError: report flag,
    // Empty = True).
    virtual void InternalSendCommand(const automation::Variant &v,
                                     const automation::Variant &vError = automation::Variant()) = 0;
    virtual void MELoadCommandList() = 0;
    virtual void MESetCommand(const QString &sKey) = 0;
};
