/*
 * Stands in for the wizard agent. Each getter returns a public field that a test can preset, and
 * each call the form makes either stores its argument in a list or counts itself. The two dispatch
 * objects are shared fakes, so tests read and preset their values directly, and the context object
 * is always null. MainThread counts its calls and runs an optional hook, so a test can act from
 * inside that call.
 */
#pragma once

#include "FakeDispatch.h"

#include "wizards/WizardAgent.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// The agent side of a wizard form: flags the form sets, and a record of the calls it makes.
class FakeWizardAgent : public WizardAgent
{
public:
    FakeWizardAgent();

    automation::DispatchPtr FMC() override { return fmc; }
    automation::DispatchPtr MLB() override { return mlb; }
    automation::DispatchPtr Context() override { return nullptr; }

    qint16 Resolution() override { return resolution; }
    double Altitude() override { return altitude; }
    void setAltitude(double value) override { altitude = value; }
    bool DCCAvailable() override { return dccAvailable; }
    bool TeachMode() override { return false; }

    qint16 Mode() override { return mode; }
    void setMode(qint16 value) override;
    bool OkToBack() override { return okToBack; }
    void AddHistory(qint16 iValue) override { history.append(iValue); }

    bool Advance() override { return advance; }
    void setAdvance(bool value) override { advance = value; }
    bool bAck() override { return back; }
    void setBack(bool value) override { back = value; }
    bool Cancel() override { return cancel; }
    void setCancel(bool value) override { cancel = value; }

    QString FileName() override { return fileName; }
    void setFileName(const QString &value) override { fileName = value; }

    void MainThread() override
    {
        ++mainThreadCalls;
        // An empty hook is skipped, because calling an empty std::function would throw
        // bad_function_call.
        if (duringMainThread)
            duringMainThread();
    }

    void InternalSendCommand(const automation::Variant &v, const automation::Variant &vError) override;
    void MELoadCommandList() override {}
    void MESetCommand(const QString &sKey) override { editCommands.append(sKey); }

    std::shared_ptr<testsupport::FakeDispatch> fmc;
    std::shared_ptr<testsupport::FakeDispatch> mlb;
    qint16 resolution = 4;
    double altitude = 0.0;
    bool dccAvailable = true;
    bool okToBack = false;
    qint16 mode = 0;
    QList<qint16> modeWrites;
    QList<qint16> history;
    bool advance = false;
    bool back = false;
    bool cancel = false;
    QString fileName;
    int mainThreadCalls = 0;
    // Set by a test to run code from inside each MainThread call.
    std::function<void()> duringMainThread;
    // Every command passed to InternalSendCommand, in order; the error argument is dropped.
    QList<automation::Variant> sentCommands;
    QStringList editCommands;
};
