#include "BusAgents.h"

#include "HostClassFactory.h"

#include "bus/BusErrors.h"
#include "bus/Endpoint.h"
#include "bus/RemoteDispatch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace host {

namespace {

constexpr char kConnectionName[] = "tramiq-host-agents";
constexpr char kRegistryVariable[] = "TRAMIQ_REGISTRY";

QString target(const char *service)
{
    return QString::fromLatin1(service);
}

} // namespace

BusAgents::BusAgents(QStringList hostProgIds, QObject *parent)
    : QObject(parent)
    , m_hostProgIds(std::move(hostProgIds))
{}

BusAgents::~BusAgents()
{
    if (!m_endpoint)
        return;
    QDBusConnection connection = m_endpoint->connection();
    m_endpoint.reset();
    // The store we handed over may be a temporary workspace's that is about to go: the bus gets
    // back the one this program had before (the session has restored it by now), or none, which
    // leaves a server started later with the user's own store.
    if (m_handedOverRegistry)
        updateActivationEnvironment(connection, qEnvironmentVariable(kRegistryVariable));
    if (m_ownsClassesName && connection.interface())
        connection.interface()->unregisterService(target(kClassesService));
    QDBusConnection::disconnectFromBus(QLatin1String(kConnectionName));
}

QDBusConnection BusAgents::busConnection()
{
    // A connection of our own rather than the program's default one: what the server accepts
    // from us is tied to this connection's name.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QLatin1String(kConnectionName));
}

void BusAgents::connectToBus()
{
    if (m_endpoint && m_endpoint->connection().isConnected())
        return;
    m_endpoint.reset();
    const QDBusConnection connection = busConnection();
    if (!connection.isConnected())
        throw bus::disconnectedError(
            target(kAgentsService),
            QStringLiteral("no session bus: %1").arg(connection.lastError().message()));
    m_endpoint = std::make_unique<bus::Endpoint>(connection);
    m_ownsClassesName = false;
}

void BusAgents::updateActivationEnvironment(QDBusConnection connection, const QString &registryStore)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> environment;
    environment.insert(QLatin1String(kRegistryVariable), registryStore);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    call << QVariant::fromValue(environment);
    // A bus that refuses it still starts the server, with the user's own store.
    connection.call(call);
}

void BusAgents::handOverEnvironment()
{
    if (!qEnvironmentVariableIsSet(kRegistryVariable))
        return;
    updateActivationEnvironment(m_endpoint->connection(), qEnvironmentVariable(kRegistryVariable));
    m_handedOverRegistry = true;
}

void BusAgents::offerClasses(const QString &server)
{
    QDBusConnection connection = m_endpoint->connection();
    if (!m_ownsClassesName) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            connection.interface()->registerService(target(kClassesService),
                                                    QDBusConnectionInterface::DontQueueService,
                                                    QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
            throw automation::AutomationError(
                bus::ErrUnspecified, target(kClassesService),
                reply.isValid()
                    ? QStringLiteral("Another host offers its classes on this bus; its agents would "
                                     "create that host's objects")
                    : reply.error().message());
        m_ownsClassesName = true;
    }
    const QString path = target(kClassesPath);
    if (server == m_server && m_endpoint->isExported(path))
        return;
    m_endpoint->unexportObject(path);
    if (!m_endpoint->exportObject(path, std::make_shared<HostClassFactory>(m_hostProgIds), server))
        throw automation::AutomationError(bus::ErrUnspecified, target(kClassesService),
                                          QStringLiteral("Cannot export the host's classes at %1").arg(path));
    m_server = server;
}

automation::DispatchPtr BusAgents::create(const QString &progId)
{
    connectToBus();
    handOverEnvironment();
    // The agent and every call of it go to the one process that owns the name now; the classes
    // are offered to that process before it can ask for them.
    const automation::DispatchPtr factory =
        m_endpoint->remoteObject(target(kAgentsService), target(kFactoryPath));
    const QString server = static_cast<const bus::RemoteDispatch &>(*factory).service();
    offerClasses(server);

    QDBusMessage call = QDBusMessage::createMethodCall(server, target(kFactoryPath),
                                                       target(kFactoryInterface), QStringLiteral("Create"));
    call << progId;
    const QDBusMessage reply = m_endpoint->connection().call(call, QDBus::Block);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw bus::errorFromReply(reply, server + target(kFactoryPath));
    const QDBusObjectPath path = reply.arguments().isEmpty()
                                     ? QDBusObjectPath()
                                     : reply.arguments().constFirst().value<QDBusObjectPath>();
    if (path.path().isEmpty())
        throw automation::AutomationError(bus::ErrUnspecified, target(kAgentsService),
                                          QStringLiteral("Create answered without an object path"));
    auto agent = std::make_shared<bus::RemoteDispatch>(m_endpoint.get(), server, path.path(), true);
    // Read now, while the new agent cannot be calling us: a script checks members before calls.
    agent->memberList();
    return agent;
}

} // namespace host
