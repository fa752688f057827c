// The agents' server: creates the scan agents for hosts in other processes on the D-Bus session
// bus (org.tramiq.Agents), usually started by the bus itself when a host first calls that name.
#include "AgentServer.h"
#include "AgentServerProgram.h"

#include "host/desk/OperatorEndpoint.h"

namespace {

// A test's scripted operator drives the agents' windows through this endpoint; only the owners
// of an agent here may call it.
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
    // The product offers nothing of the kind unless its environment asks for it.
    if (qEnvironmentVariable("TRAMIQ_OPERATOR_ENDPOINT") == QLatin1String("1"))
        return runAgentServer(argc, argv, addOperatorEndpoint);
    return runAgentServer(argc, argv);
}
