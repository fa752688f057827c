// The tests' agents' server: the product's server, started the same way, with the operator
// endpoint always on, so that a test's scripted operator can drive the agents' windows. Only the
// tests build and start it (through the service file in <build>/test-share); the product has no
// such endpoint and does not link the operator's desk.
#include "OperatorEndpoint.h"

#include "agentserver/AgentServer.h"
#include "agentserver/AgentServerProgram.h"

namespace {

// Only a host with an agent here may drive the windows: another host on the same bus sees
// nothing of ours.
std::unique_ptr<QObject> addOperatorEndpoint(AgentServer &server, const QDBusConnection &connection,
                                             QString *error)
{
    auto endpoint = std::make_unique<host::OperatorEndpoint>(
        connection, [&server](const QString &peer) { return server.ownsAgent(peer); });
    if (!endpoint->start(error))
        return nullptr;
    return endpoint;
}

} // namespace

int main(int argc, char **argv)
{
    return runAgentServer(argc, argv, addOperatorEndpoint);
}
