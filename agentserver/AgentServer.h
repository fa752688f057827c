#pragma once

#include "DispatchInterface.h"

#include "bus/Endpoint.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>

struct AgentVariant;

// The agents' server on the session bus: the factory object /org/tramiq/Agents creates an agent
// per Create call, exports it for the caller alone at /org/tramiq/Agents/<n> (org.tramiq.Dispatch
// and the agent's typed interface), and ends it when the caller releases it or leaves the bus.
// With no agent left and no new Create for the linger time, the server is done (finished()).
class AgentServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tramiq.AgentFactory")

public:
    static constexpr char kServiceName[] = "org.tramiq.Agents";
    static constexpr char kFactoryPath[] = "/org/tramiq/Agents";
    // Where a host offers the objects its agents create by ProgID (docs/BUS.md).
    static constexpr char kHostClassesService[] = "org.tramiq.HostClasses";
    static constexpr char kHostClassesPath[] = "/org/tramiq/HostClasses";

    AgentServer(const QDBusConnection &connection, int lingerMs, QObject *parent = nullptr);
    ~AgentServer() override;

    // Exports the factory object and takes the well-known name; false (with the reason) when
    // either fails, for example when another server owns the name.
    bool start(QString *error);

    int agentCount() const { return int(m_agents.size()); }
    // Whether the connection (a unique bus name) owns one of our agents.
    bool ownsAgent(const QString &peer) const;

    // The typed interface of the agent of that variant ("org.tramiq.TouchScan", ...).
    static const DispatchInterface &interfaceOf(const AgentVariant &variant);

public Q_SLOTS:
    QDBusObjectPath Create(const QString &progId);

Q_SIGNALS:
    void finished();

private:
    struct Running
    {
        automation::DispatchPtr agent;
        QString owner;
    };

    // The host's object for a ProgID the server does not serve; nullptr without a host.
    automation::DispatchPtr createHostObject(const QString &progId);
    void endAgent(const QString &path);
    void onPeerGone(const QString &peer);
    void scheduleEnd();

    bus::Endpoint m_endpoint;
    QHash<QString, Running> m_agents;
    QTimer m_linger;
    quint64 m_nextAgent = 1;
};
