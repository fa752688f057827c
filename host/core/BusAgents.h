#pragma once

#include "platform/automation/Dispatch.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <memory>

namespace bus {
class Endpoint;
}

namespace host {

// The agents' server seen from the host: agents are created in the server process
// (org.tramiq.Agents, started by the bus when needed) and called through proxies, and the host's
// own classes are offered on the bus (org.tramiq.HostClasses) to that server alone, so that the
// agents can create the host's objects by ProgID as they do in one process (docs/BUS.md).
class BusAgents : public QObject
{
    Q_OBJECT
public:
    // hostProgIds: the classes the host serves to its agents.
    explicit BusAgents(QStringList hostProgIds, QObject *parent = nullptr);
    ~BusAgents() override;

    // Creates the agent in the server; the proxy releases it, and the server ends it, when the
    // last reference here goes. Raises the server's error (429 for an unknown ProgID) or, when
    // the bus or the server cannot be reached, the disconnected error with the reason.
    automation::DispatchPtr create(const QString &progId);

    // The host's own connection to the session bus for its agents (made when first asked): the
    // agents' calls come in on it, and whatever else the host asks of the agents' server goes
    // out on it too, so that the server sees one peer.
    static QDBusConnection busConnection();
    // The unique bus name of the server the last agent came from; empty before the first.
    QString serverName() const { return m_server; }

    static constexpr char kAgentsService[] = "org.tramiq.Agents";
    static constexpr char kFactoryPath[] = "/org/tramiq/Agents";
    static constexpr char kFactoryInterface[] = "org.tramiq.AgentFactory";
    static constexpr char kClassesService[] = "org.tramiq.HostClasses";
    static constexpr char kClassesPath[] = "/org/tramiq/HostClasses";

private:
    void connectToBus();
    // The server starts with the host's registry store, as it would share one per user.
    void handOverEnvironment();
    static void updateActivationEnvironment(QDBusConnection connection, const QString &registryStore);
    // (Re-)exports the class factory for the server that now owns the agents' name.
    void offerClasses(const QString &server);

    QStringList m_hostProgIds;
    std::unique_ptr<bus::Endpoint> m_endpoint;
    QString m_server;
    bool m_ownsClassesName = false;
    bool m_handedOverRegistry = false;
};

} // namespace host
