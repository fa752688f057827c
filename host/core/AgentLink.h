#pragma once

#include "platform/automation/Variant.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace host {

class BusAgents;
class Transcript;

// The agent a host drives, from its creation by ProgID to its Terminate: linked into this program,
// or in the agents' server on the session bus (BusAgents), which the host then offers its own
// classes to. What the agent reports back through the context (that it completed, the
// part-program lines, its monitor events) is kept here and written to the transcript.
class AgentLink : public QObject
{
    Q_OBJECT
public:
    enum class Home { InProcess, Bus };

    // What the link needs of its host.
    struct Links
    {
        // The host's own classes, which an agent in the agents' server creates from the host.
        QStringList hostProgIds;
        // Called before each agent is created in the agents' server.
        std::function<void()> beforeBusAgent;
        // Called as an agent is let go, before its Terminate: what it waited for is dropped.
        std::function<void()> lettingGo;
    };

    AgentLink(Transcript &transcript, Links links, QObject *parent = nullptr);
    ~AgentLink() override;

    Home home() const { return m_home; }
    // Applies to the next start (a script's Host.Agents).
    void setHome(Home home) { m_home = home; }

    // Creates the agent by ProgID and calls its Initialize(context, commandLine); returns what
    // Initialize returned. An agent still alive is terminated first. Errors of CreateObject and
    // Initialize reach the caller; an agent whose Initialize failed is kept, to be terminated.
    bool start(const QString &progId, const QString &commandLine, const automation::DispatchPtr &context);
    // Calls the agent's Terminate, as a host does at the end of a job, and lets it go. The link
    // keeps a reference until it ends: the agent's run may still be on the call stack.
    void terminate();
    automation::DispatchPtr agent() const { return m_agent; }
    QString progId() const { return m_progId; }

    // Tells the agent that the command has completed (nothing without an agent). An error it
    // raises is written to the transcript: the completion comes from the event loop, and nobody
    // above could handle it.
    void commandComplete(qint32 id);

    // What the agent reports through the context.
    void complete(bool cancelled);
    void receiveInstructions(const automation::Variant &lines);
    void monitorEvent(const automation::Variant &kind, const automation::Variant &event);
    bool isCompleted() const { return m_completed; }
    bool wasCancelled() const { return m_cancelled; }
    // Every part-program line the agents handed over, in order.
    automation::VariantArray instructions() const { return m_instructions; }

Q_SIGNALS:
    void started(const QString &progId, bool initialized);
    void terminated();
    void completed(bool cancelled);
    void instructionsReceived(const automation::VariantArray &lines);

private:
    Transcript &m_transcript;
    Links m_links;
    Home m_home = Home::InProcess;
    // Declared before the agents: their proxies go first.
    std::unique_ptr<BusAgents> m_busAgents;
    automation::DispatchPtr m_agent;
    QString m_progId;
    QList<automation::DispatchPtr> m_retired;
    bool m_completed = false;
    bool m_cancelled = false;
    automation::VariantArray m_instructions;
};

} // namespace host
