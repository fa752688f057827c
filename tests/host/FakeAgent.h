#pragma once

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/IdleWait.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// What the host tests share: an agent as the host sees it, and a bounded wait.
namespace hosttest {

// An agent as the host sees it: it records what the host calls on it.
class FakeAgent : public automation::DispatchObject<FakeAgent>
{
public:
    static const automation::DispatchTable<FakeAgent> &dispatchTable()
    {
        static const automation::DispatchTable<FakeAgent> table = [] {
            automation::DispatchTable<FakeAgent> t(QStringLiteral("Test.FakeAgent"));
            t.method("Initialize", &FakeAgent::Initialize)
                .method("CommandComplete", &FakeAgent::CommandComplete)
                .method("Terminate", &FakeAgent::Terminate);
            return t;
        }();
        return table;
    }

    bool Initialize(const automation::DispatchPtr &obj, const QString &sCmd)
    {
        context = obj;
        commandLine = sCmd;
        return initializeResult;
    }
    void CommandComplete(qint32 id)
    {
        if (failCompletion)
            throw automation::AutomationError(5000, QStringLiteral("Test.FakeAgent"),
                                              QStringLiteral("refused"));
        completed.append(id);
    }
    void Terminate() { ++terminated; }

    automation::DispatchPtr context;
    QString commandLine;
    QList<qint32> completed;
    int terminated = 0;
    bool initializeResult = true;
    bool failCompletion = false;
};

// The agent the factory of "Test.FakeAgent" hands out next.
inline std::shared_ptr<FakeAgent> nextAgent;

// Waits in the event loop, as the agents do, but gives up after a while so that a broken host
// fails the test instead of hanging it.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000)
{
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] { timedOut = true; });
    guard.start(timeoutMs);
    ui::waitUntil([&] { return done() || timedOut; });
    return done();
}

} // namespace hosttest
