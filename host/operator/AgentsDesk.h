#pragma once

#include "host/desk/OperatorDesk.h"

#include <memory>

namespace host {

class HostSession;
class RemoteDesk;

// The desk on the agents' windows wherever the session runs its agents now: the host's own
// desk while they run in this process, the agents' server's (RemoteDesk, made when first needed)
// while they run on the bus. A script may switch (Host.Agents) before it starts an agent, so the
// choice is made on every question. Only the remote desk's signals are passed on: the owner of
// the local desk hears that one itself.
class AgentsDesk : public OperatorDesk
{
    Q_OBJECT
public:
    AgentsDesk(HostSession *session, OperatorDesk *localDesk, QObject *parent = nullptr);
    ~AgentsDesk() override;

    DeskAnswer attempt(const ScriptLine &line, bool first) override;
    DeskState state() override;
    void rescan() override;
    void cancelActions() override;
    void closeModalWindows() override;

private:
    OperatorDesk &current();

    HostSession *m_session;
    OperatorDesk *m_local;
    std::unique_ptr<RemoteDesk> m_remote;
};

} // namespace host
