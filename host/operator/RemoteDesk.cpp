#include "RemoteDesk.h"

#include "host/desk/DeskWire.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace host {

namespace {

// A desk answers at once; this only guards against a server that hangs.
constexpr int kCallTimeoutMs = 30000;

// No server owns the name (none started yet, or the last one ended with its last agent): it
// shows no windows.
bool serverAbsent(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage &&
           (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"));
}

// The endpoint answers only a connection that owns one of the server's agents: before this host
// has started its agent there (the server runs for another host, or ours is not created yet)
// there is nothing of ours to see.
bool noAgentOfOurs(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage &&
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied");
}

} // namespace

RemoteDesk::RemoteDesk(const QDBusConnection &connection, const QString &service, QObject *parent)
    : OperatorDesk(parent)
    , m_connection(connection)
    , m_service(service)
{
    const QString path = QLatin1String(DeskWire::kPath);
    const QString interface = QLatin1String(DeskWire::kInterface);
    m_connection.connect(m_service, path, interface, QStringLiteral("Line"), this, SLOT(onLine(QString)));
    m_connection.connect(m_service, path, interface, QStringLiteral("ActionFailed"), this,
                         SLOT(onActionFailed(QString)));
}

RemoteDesk::~RemoteDesk()
{
    const QString path = QLatin1String(DeskWire::kPath);
    const QString interface = QLatin1String(DeskWire::kInterface);
    m_connection.disconnect(m_service, path, interface, QStringLiteral("Line"), this, SLOT(onLine(QString)));
    m_connection.disconnect(m_service, path, interface, QStringLiteral("ActionFailed"), this,
                            SLOT(onActionFailed(QString)));
}

void RemoteDesk::onLine(const QString &line)
{
    Q_EMIT transcriptLine(line);
}

void RemoteDesk::onActionFailed(const QString &message)
{
    Q_EMIT actionFailed(message);
}

QDBusMessage RemoteDesk::call(const QString &member, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, QLatin1String(DeskWire::kPath),
                                                          QLatin1String(DeskWire::kInterface), member);
    message.setArguments(arguments);
    // The server is the one our agents live in: it is never started for a desk.
    message.setAutoStartService(false);
    // Not a blocking call: the agents may be calling into this host at the same moment, and
    // QtDBus hands such a call to our thread only while it turns its event loop.
    QDBusPendingCall pending = m_connection.asyncCall(message, kCallTimeoutMs);
    if (!pending.isFinished()) {
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pending.reply();
}

QString RemoteDesk::failureText(const QDBusMessage &reply) const
{
    return QStringLiteral("the operator endpoint of %1 failed: %2 (%3)")
        .arg(m_service, reply.errorMessage(), reply.errorName());
}

void RemoteDesk::reportFailure(const QDBusMessage &reply)
{
    QMetaObject::invokeMethod(
        this, [this, message = failureText(reply)] { Q_EMIT actionFailed(message); }, Qt::QueuedConnection);
}

DeskAnswer RemoteDesk::attempt(const ScriptLine &line, bool first)
{
    QStringList texts;
    QByteArray kinds;
    automation::Args values;
    for (const ScriptArgument &argument : line.args) {
        texts << argument.text;
        kinds.append(char(argument.kind));
        values << argument.value;
    }
    const QDBusMessage reply = call(
        QStringLiteral("Attempt"),
        {line.verb, texts, kinds, QVariant::fromValue(DeskWire::encode(automation::Variant(values))), first});
    const QVariantList out = reply.arguments();
    if (serverAbsent(reply))
        return DeskAnswer::waiting(QStringLiteral("the agents' server %1 is not running").arg(m_service),
                                   true);
    if (noAgentOfOurs(reply))
        return DeskAnswer::waiting(
            QStringLiteral("no agent of this host runs in the agents' server %1").arg(m_service), true);
    if (reply.type() != QDBusMessage::ReplyMessage || out.size() != 4)
        return DeskAnswer::failed(failureText(reply));
    DeskAnswer answer;
    const uint status = out.at(0).toUInt();
    if (status > uint(DeskAnswer::Status::Failed))
        return DeskAnswer::failed(QStringLiteral("the operator endpoint of %1 answered the unknown status %2")
                                      .arg(m_service)
                                      .arg(status));
    answer.status = DeskAnswer::Status(status);
    answer.text = out.at(1).toString();
    answer.absent = out.at(2).toBool();
    try {
        answer.value = DeskWire::decode(out.at(3).value<QDBusVariant>());
    } catch (const automation::AutomationError &error) {
        return DeskAnswer::failed(error.description());
    }
    return answer;
}

DeskState RemoteDesk::state()
{
    DeskState state;
    const QDBusMessage reply = call(QStringLiteral("State"));
    const QVariantList out = reply.arguments();
    if (serverAbsent(reply) || noAgentOfOurs(reply))
        return state;
    if (reply.type() != QDBusMessage::ReplyMessage || out.size() != 8) {
        reportFailure(reply);
        return state;
    }
    state.wizardVisible = out.at(0).toBool();
    state.currentPage = out.at(1).toInt();
    state.modalOpen = out.at(2).toBool();
    state.modalName = out.at(3).toString();
    state.visibleWindows = out.at(4).toStringList();
    state.waits = out.at(5).toStringList();
    state.actionsPending = out.at(6).toInt();
    state.busy = out.at(7).toBool();
    return state;
}

void RemoteDesk::rescan()
{
    if (const QDBusMessage reply = call(QStringLiteral("Rescan"));
        reply.type() != QDBusMessage::ReplyMessage && !serverAbsent(reply) && !noAgentOfOurs(reply))
        reportFailure(reply);
}

void RemoteDesk::cancelActions()
{
    // At the end of a script the server may already have gone with its last agent: nothing to
    // cancel then.
    call(QStringLiteral("CancelActions"));
}

void RemoteDesk::closeModalWindows()
{
    call(QStringLiteral("CloseModalWindows"));
}

} // namespace host
