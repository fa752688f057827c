/*
 * Serves the agent factory: Create makes an agent by ProgID, exports it on the endpoint at a
 * numbered path for the calling connection and records it with that owner in m_agents. endAgent
 * removes an agent, unexporting it before calling Terminate; it is reached when the owner releases
 * the agent or leaves the bus, and when the server is destroyed. Whenever the table may have
 * emptied, scheduleEnd starts the single-shot linger timer, whose timeout emits finished only if
 * no agent runs, and each Create stops it. Create is reachable on the bus only after start has
 * exported the factory.
 */
#include "AgentServer.h"

#include "TypedInterfaceAdaptor.h"

#include "bus/BusErrors.h"
#include "server/Agent.h"
#include "server/AgentRegistration.h"

#include "platform/automation/ClassFactory.h"

#include <QDBusConnectionInterface>

#include <algorithm>
#include <array>

AgentServer::AgentServer(const QDBusConnection &connection, int lingerMs, QObject *parent)
    : QObject(parent)
    , m_endpoint(connection)
{
    registerAgentClasses();
    // The agents create their host's objects (core data, feature object, plots) by ProgID; here
    // the host is another process, which offers them on the bus.
    automation::setClassFallback([this](const QString &progId) { return createHostObject(progId); });
    m_linger.setSingleShot(true);
    m_linger.setInterval(lingerMs);
    // Checked again at the timeout, so finished is never emitted while an agent runs.
    connect(&m_linger, &QTimer::timeout, this, [this] {
        if (m_agents.isEmpty())
            Q_EMIT finished();
    });
    connect(&m_endpoint, &bus::Endpoint::peerGone, this, &AgentServer::onPeerGone);
    // endAgent unexports the object, so it runs on a later turn of the event loop, not inside the
    // endpoint's signal.
    connect(&m_endpoint, &bus::Endpoint::released, this, [this](const QString &path) {
        // The caller let go of its agent without ending it: ended here as it would have been.
        if (m_agents.contains(path))
            QTimer::singleShot(0, this, [this, path] { endAgent(path); });
    });
}

AgentServer::~AgentServer()
{
    // Cleared first, so no CreateObject calls into this object while it is torn down.
    automation::setClassFallback({});
    m_endpoint.connection().unregisterObject(QLatin1String(kFactoryPath));
    // A copy of the keys: endAgent erases from m_agents while the loop runs.
    const QStringList paths = m_agents.keys();
    for (const QString &path : paths)
        endAgent(path);
}

bool AgentServer::start(QString *error)
{
    QDBusConnection connection = m_endpoint.connection();
    if (!connection.registerObject(QLatin1String(kFactoryPath), this, QDBusConnection::ExportAllSlots)) {
        *error = QStringLiteral("cannot export %1: %2")
                     .arg(QLatin1String(kFactoryPath), connection.lastError().message());
        return false;
    }
    QDBusConnectionInterface *daemon = connection.interface();
    // Neither queued nor replaceable: with another owner the request fails at once, and no later
    // server can take the name from this one.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        daemon
            ? daemon->registerService(QLatin1String(kServiceName), QDBusConnectionInterface::DontQueueService,
                                      QDBusConnectionInterface::DontAllowReplacement)
            : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
    // Any result but ServiceRegistered means another connection holds the name, and is reported
    // so.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        *error = reply.isValid() ? QStringLiteral("%1 has another owner").arg(QLatin1String(kServiceName))
                                 : reply.error().message();
        return false;
    }
    // A server started by activation whose caller never comes does not stay.
    scheduleEnd();
    return true;
}

const DispatchInterface &AgentServer::interfaceOf(const AgentVariant &variant)
{
    // Built once, on the first call, and indexed by the variant's kind, so its order must follow
    // the kinds' numeric values.
    static const std::array<DispatchInterface, 3> interfaces{
        DispatchInterface::fromTable(QStringLiteral("org.tramiq.TouchScan"),
                                     Agent::dispatchTable(AgentVariant::touchScan())),
        DispatchInterface::fromTable(QStringLiteral("org.tramiq.SoftScan"),
                                     Agent::dispatchTable(AgentVariant::softScan())),
        DispatchInterface::fromTable(QStringLiteral("org.tramiq.Measure"),
                                     Agent::dispatchTable(AgentVariant::measure()))};
    return interfaces[std::size_t(variant.kind)];
}

QDBusObjectPath AgentServer::Create(const QString &progId)
{
    // Stopped so the server cannot finish while a caller is served; failure restarts it through
    // scheduleEnd.
    m_linger.stop();
    // The caller's unique bus name, the agent's owner from here on.
    const QString owner = message().service();
    try {
        // Only our agents: another ProgID must not reach the host's classes through us.
        if (!AgentVariant::byProgId(progId))
            throw automation::AutomationError::standard(automation::ErrCannotCreateObject, progId);
        automation::DispatchPtr object = automation::CreateObject(progId);
        const auto agent = std::dynamic_pointer_cast<Agent>(object);
        if (!agent)
            throw automation::AutomationError::standard(automation::ErrCannotCreateObject, progId);
        // The first agent gets /org/tramiq/Agents/1; the counter only grows, so no path is used
        // twice.
        const QString path = QStringLiteral("%1/%2").arg(QLatin1String(kFactoryPath)).arg(m_nextAgent++);
        // The adaptor holds the agent weakly, so it does not keep an ended agent alive; its calls
        // then fail.
        auto adaptor = std::make_shared<TypedInterfaceAdaptor>(interfaceOf(agent->variant()), &m_endpoint,
                                                               std::weak_ptr<automation::Dispatch>(object));
        if (!m_endpoint.exportObject(path, object, owner, std::move(adaptor)))
            throw automation::AutomationError(bus::ErrUnspecified, QLatin1String(kServiceName),
                                              QStringLiteral("Cannot export an agent at %1").arg(path));
        // The caller holds one reference, which it gives back with Release when done.
        m_endpoint.referenceFor(object, owner);
        m_agents.insert(path, Running{object, owner});
        return QDBusObjectPath(path);
    } catch (const automation::AutomationError &error) {
        // sendErrorReply answers the call, so the empty path returned below is not sent.
        sendErrorReply(bus::errorName(error.number()),
                       error.source() + QStringLiteral(": ") + error.description());
        scheduleEnd();
        return {};
    }
}

automation::DispatchPtr AgentServer::createHostObject(const QString &progId)
{
    automation::DispatchPtr classes;
    try {
        classes =
            m_endpoint.remoteObject(QLatin1String(kHostClassesService), QLatin1String(kHostClassesPath));
    } catch (const automation::AutomationError &) {
        // No host offers classes: the agent sees the unknown class, as in a process without them.
        return nullptr;
    }
    automation::Args args{automation::Variant(progId)};
    // Errors of the host's CreateObject are not caught here and reach the agent that asked for the
    // object.
    return classes->invoke(QStringLiteral("CreateObject"), automation::CallKind::Method, args).toObject();
}

void AgentServer::endAgent(const QString &path)
{
    const auto it = m_agents.constFind(path);
    if (it == m_agents.cend())
        return;
    const automation::DispatchPtr agent = it->agent;
    // The agent pointer was copied above, so it lives through Terminate; erasing and unexporting
    // first makes a second endAgent for this path return at once.
    m_agents.erase(it);
    m_endpoint.unexportObject(path);
    // Ended cleanly, as a host ends it: no window of the agent stays behind.
    try {
        automation::Args none;
        agent->invoke(QStringLiteral("Terminate"), automation::CallKind::Method, none);
    } catch (...) {
        // Terminate always completes; nobody is there to hear about a failure.
    }
    scheduleEnd();
}

bool AgentServer::ownsAgent(const QString &peer) const
{
    return std::any_of(m_agents.cbegin(), m_agents.cend(),
                       [&peer](const Running &running) { return running.owner == peer; });
}

void AgentServer::onPeerGone(const QString &peer)
{
    // Paths are collected first because endAgent erases from m_agents.
    QStringList owned;
    for (auto it = m_agents.cbegin(); it != m_agents.cend(); ++it) {
        if (it->owner == peer)
            owned << it.key();
    }
    for (const QString &path : std::as_const(owned))
        endAgent(path);
}

void AgentServer::scheduleEnd()
{
    // Starting a running timer restarts its interval, so the linger counts from the last agent to
    // end.
    if (m_agents.isEmpty())
        m_linger.start();
}
