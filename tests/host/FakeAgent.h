#pragma once

#include "FakeDispatch.h"

#include <QList>
#include <QString>

#include <memory>

namespace hosttest {

// An agent as the host sees it: the shared fake automation object, whose three members the host
// calls (Initialize, CommandComplete, Terminate) keep what the host handed over. Every call is in
// the fake's log as well.
class FakeAgent : public testsupport::FakeDispatch
{
public:
    FakeAgent();

    automation::DispatchPtr context;
    QString commandLine;
    QList<qint32> completed;
    int terminated = 0;
    bool initializeResult = true;
    // CommandComplete raises error 5000 "refused", as an agent that cannot take the completion.
    bool failCompletion = false;
};

// The agent the factory of "Test.FakeAgent" hands out next.
inline std::shared_ptr<FakeAgent> nextAgent;

} // namespace hosttest
