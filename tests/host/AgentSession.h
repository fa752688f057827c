#pragma once

#include "FakeAgent.h"
#include "HostTestSupport.h"

#include "host/core/HostSession.h"

#include "platform/automation/ClassFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace hosttest {

// A host session with a fake agent, as the tests of the host's services need one. A fixture
// inherits it: the agent class is registered and the session made before SetUp, and both go
// after TearDown; startAgentInReadySession() is the SetUp those fixtures share, start() starts the
// agent, post() and send() post commands as the agent does.
class AgentSession
{
public:
    AgentSession()
        : agent(std::make_shared<FakeAgent>())
    {
        nextAgent = agent;
        automation::registerClass(progId(), [] { return automation::DispatchPtr(nextAgent); });
        session = std::make_unique<host::HostSession>();
    }
    ~AgentSession()
    {
        session.reset();
        automation::unregisterClass(progId());
        nextAgent.reset();
    }
    AgentSession(const AgentSession &) = delete;
    AgentSession &operator=(const AgentSession &) = delete;

    static QString progId() { return QStringLiteral("Test.FakeAgent"); }

    // Whether the session is ready and has started the agent.
    bool start(const QString &commandLine = QString())
    {
        return session && session->isReady() && session->startAgent(progId(), commandLine);
    }

    // Fails the test when the session is not ready (saying why) or the agent does not start; a
    // fixture's SetUp calls it inside ASSERT_NO_FATAL_FAILURE.
    void startAgentInReadySession(const QString &commandLine = QString())
    {
        ASSERT_TRUE(session->isReady()) << qPrintable(session->errorString());
        ASSERT_TRUE(start(commandLine));
    }

    qint32 post(const automation::Variant &command,
                const automation::Variant &report = automation::Variant(true))
    {
        automation::Args args{command, automation::Variant(true), report};
        return agent->context->callByRef(QStringLiteral("CommandPost"), args).toLong();
    }

    // Posts and waits for the completion.
    void send(const QString &command)
    {
        const qint32 id = post(automation::Variant(command));
        ASSERT_TRUE(waitFor([&] { return agent->completed.contains(id); })) << qPrintable(command);
    }

    std::shared_ptr<FakeAgent> agent;
    std::unique_ptr<host::HostSession> session;
};

} // namespace hosttest
