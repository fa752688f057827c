/*
 * Every desk call goes through current(). It returns the host's own desk unless the session's
 * agents live on the bus; in that case it returns a RemoteDesk that is built on first use and kept
 * for this object's lifetime. The forwarding methods add nothing: each returns whatever the chosen
 * desk returns.
 */
#include "AgentsDesk.h"

#include "RemoteDesk.h"

#include "host/core/BusAgents.h"
#include "host/core/HostSession.h"

namespace host {

AgentsDesk::AgentsDesk(HostSession *session, OperatorDesk *localDesk, QObject *parent)
    : OperatorDesk(parent)
    , m_session(session)
    , m_local(localDesk)
{}

AgentsDesk::~AgentsDesk() = default;

OperatorDesk &AgentsDesk::current()
{
    if (m_session->agentHome() != HostSession::AgentHome::Bus)
        return *m_local;
    // The remote desk is built only once. Later bus-mode calls reuse it, so the two signal
    // connections below are made a single time and never doubled.
    if (!m_remote) {
        // The connection the session's agents call back on, so that the server's page and
        // message lines keep their order with those calls.
        m_remote = std::make_unique<RemoteDesk>(BusAgents::busConnection(),
                                                QLatin1String(BusAgents::kAgentsService));
        connect(m_remote.get(), &OperatorDesk::transcriptLine, this, &OperatorDesk::transcriptLine);
        connect(m_remote.get(), &OperatorDesk::actionFailed, this, &OperatorDesk::actionFailed);
    }
    return *m_remote;
}

DeskAnswer AgentsDesk::attempt(const ScriptLine &line, bool first)
{
    return current().attempt(line, first);
}

DeskState AgentsDesk::state()
{
    return current().state();
}

void AgentsDesk::rescan()
{
    current().rescan();
}

void AgentsDesk::cancelActions()
{
    current().cancelActions();
}

void AgentsDesk::closeModalWindows()
{
    current().closeModalWindows();
}

} // namespace host
