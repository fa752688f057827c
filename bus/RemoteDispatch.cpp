#include "RemoteDispatch.h"

#include "BusErrors.h"
#include "Endpoint.h"
#include "VariantCodec.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>

#include <limits>

using automation::Args;
using automation::CallKind;
using automation::Variant;

namespace bus {

namespace {

QString kindName(CallKind kind)
{
    switch (kind) {
    case CallKind::Method:
        break;
    case CallKind::PropertyGet:
        return QStringLiteral("get");
    case CallKind::PropertyPut:
        return QStringLiteral("put");
    }
    return QStringLiteral("method");
}

// libdbus reads the largest timeout as "no timeout at all".
constexpr int kNoTimeout = std::numeric_limits<int>::max();

} // namespace

RemoteDispatch::RemoteDispatch(Endpoint *endpoint, QString service, QString path, bool holdsReference)
    : m_endpoint(endpoint)
    , m_connection(endpoint->connection())
    , m_service(std::move(service))
    , m_path(std::move(path))
    , m_holdsReference(holdsReference)
{}

RemoteDispatch::~RemoteDispatch()
{
    if (!m_holdsReference || !m_endpoint || !m_connection.isConnected())
        return;
    // send() marks a method call as expecting no reply.
    m_connection.send(QDBusMessage::createMethodCall(m_service, m_path, QLatin1String(kDispatchInterface),
                                                     QStringLiteral("Release")));
}

Variant RemoteDispatch::invoke(const QString &member, CallKind kind, Args &args)
{
    if (!m_endpoint || !m_connection.isConnected())
        throw disconnectedError(target(), QStringLiteral("our connection to the bus is closed"));
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, QLatin1String(kDispatchInterface),
                                                       QStringLiteral("Invoke"));
    call << member << kindName(kind) << QVariant(VariantCodec(*m_endpoint, m_service).encodeList(args));

    const QDBusMessage reply = waitForReply(call);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw errorFromReply(reply, target());
    if (!m_endpoint)
        throw disconnectedError(target(), QStringLiteral("our side of the connection ended during the call"));
    const QList<QVariant> out = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("vav"))
        throw automation::AutomationError(
            ErrUnspecified, QLatin1String(kDispatchInterface),
            QStringLiteral("%1 answered Invoke with \"%2\" instead of (v result, av args)")
                .arg(target(), reply.signature()));
    const VariantCodec codec(*m_endpoint, m_service);
    const Variant result = codec.decode(out.at(0));
    const Args returned = codec.decodeList(out.at(1));
    for (qsizetype i = 0; i < std::min(args.size(), returned.size()); ++i)
        args[i] = returned.at(i);
    return result;
}

QDBusMessage RemoteDispatch::waitForReply(const QDBusMessage &call)
{
    QDBusPendingCall pending = m_connection.asyncCall(call, kNoTimeout);
    if (!pending.isFinished()) {
        // Every event is served while we wait, user input included: the wait stands for a call
        // into an object of our own process, during which the program stays as responsive as
        // a nested call lets it be.
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!watcher.isFinished())
            loop.exec();
    }
    return pending.reply();
}

QString RemoteDispatch::target() const
{
    return m_service + m_path;
}

} // namespace bus
