/*
 * Drives one agent at a time through Initialize, CommandComplete and Terminate, creating it in
 * this process with CreateObject or through a BusAgents made on first need, as the home set before
 * start decides. A terminated agent moves to a retired list instead of being released. Reports
 * from the agent set the completion flags or append part-program lines, and each report writes a
 * transcript line; completion and instructions also emit signals, monitor events do not.
 */
#include "AgentLink.h"

#include "BusAgents.h"
#include "Transcript.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"

namespace host {

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::Variant;

AgentLink::AgentLink(Transcript &transcript, Links links, QObject *parent)
    : QObject(parent)
    , m_transcript(transcript)
    , m_links(std::move(links))
{}

AgentLink::~AgentLink() = default;

bool AgentLink::start(const QString &progId, const QString &commandLine,
                      const automation::DispatchPtr &context)
{
    // If the old agent's Terminate throws, the error leaves start before any state here is reset.
    if (m_agent)
        terminate();
    // Only the completion flags start afresh: part-program lines keep accumulating across agents.
    m_completed = false;
    m_cancelled = false;
    if (m_home == Home::Bus) {
        // Made once, on the first start with the bus home; later bus starts reuse it with the
        // ProgIDs given at construction.
        if (!m_busAgents)
            m_busAgents = std::make_unique<BusAgents>(m_links.hostProgIds);
        if (m_links.beforeBusAgent)
            m_links.beforeBusAgent();
        // A failed create leaves m_agent null, since terminate has already cleared it.
        m_agent = m_busAgents->create(progId);
    } else {
        m_agent = automation::CreateObject(progId);
    }
    m_progId = progId;
    Args args{Variant(context), Variant(commandLine)};
    // When Initialize throws, m_agent and m_progId are already set, so no transcript line or
    // started signal follows but terminate can still reach the agent.
    const bool initialized = m_agent->invoke(QStringLiteral("Initialize"), CallKind::Method, args).toBool();
    // For example a successful start writes initialize true.
    m_transcript.add(QStringLiteral("initialize ") + Transcript::format(Variant(initialized)));
    Q_EMIT started(progId, initialized);
    return initialized;
}

void AgentLink::terminate()
{
    if (!m_agent)
        return;
    // The agent is cleared before Terminate runs, so a call that comes back in meanwhile finds no
    // agent: commandComplete does nothing and agent() is null.
    const automation::DispatchPtr agent = m_agent;
    m_agent.reset();
    // Holds a reference to every terminated agent for as long as the link lives.
    m_retired.append(agent);
    if (m_links.lettingGo)
        m_links.lettingGo();
    Args none;
    // terminated is emitted whether Terminate returns or throws; a thrown error still reaches the
    // caller.
    try {
        agent->invoke(QStringLiteral("Terminate"), CallKind::Method, none);
    } catch (...) {
        Q_EMIT terminated();
        throw;
    }
    Q_EMIT terminated();
}

void AgentLink::commandComplete(qint32 id)
{
    if (!m_agent)
        return;
    Args args{Variant(id)};
    // Only automation errors are caught; any other exception leaves this method.
    try {
        m_agent->invoke(QStringLiteral("CommandComplete"), CallKind::Method, args);
    } catch (const AutomationError &error) {
        m_transcript.add(Transcript::errorLine(error));
    }
}

void AgentLink::complete(bool cancelled)
{
    m_completed = true;
    m_cancelled = cancelled;
    // For example a cancelled run writes agent-complete true.
    m_transcript.add(QStringLiteral("agent-complete ") + Transcript::format(Variant(cancelled)));
    Q_EMIT completed(cancelled);
}

void AgentLink::receiveInstructions(const Variant &lines)
{
    automation::VariantArray received;
    // A single text counts as a one-line array; any other value raises a type mismatch before
    // anything is recorded.
    if (lines.isArray())
        received = lines.toArray();
    else if (lines.isString())
        received = {lines};
    else
        throw AutomationError(automation::ErrTypeMismatch, QStringLiteral("Context.InstructionAccumulator"),
                              QStringLiteral("Part-program lines are an array of texts, not %1")
                                  .arg(Transcript::format(lines)));
    m_instructions.append(received);
    m_transcript.add(QStringLiteral("instructions ") + Transcript::format(Variant(received)));
    Q_EMIT instructionsReceived(received);
}

void AgentLink::monitorEvent(const Variant &kind, const Variant &event)
{
    Q_UNUSED(kind) // the agents report errors only
    automation::VariantArray parts;
    // A value that is not an array is taken as the only part.
    if (event.isArray())
        parts = event.toArray();
    else
        parts = {event};
    // Parts beyond the third are left out, and missing ones fall back to QList::value's
    // default-constructed value.
    m_transcript.add(QStringLiteral("monitor %1 %2 %3")
                         .arg(Transcript::format(parts.value(0)), Transcript::format(parts.value(1)),
                              Transcript::format(parts.value(2))));
}

} // namespace host
