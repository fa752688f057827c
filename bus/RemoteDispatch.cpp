#include "RemoteDispatch.h"

#include "BusErrors.h"
#include "Endpoint.h"
#include "VariantCodec.h"

#include "platform/automation/RemoteCalls.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QXmlStreamReader>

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

    // The proxy lives until its call returns, as a proxy of any object model does: a call served
    // during the wait may drop the caller's last reference to it (Terminate releasing the host's
    // objects while a page still talks to one of them), and its Release then follows the reply.
    const std::shared_ptr<RemoteDispatch> self = weak_from_this().lock();
    Outcome outcome;
    QDBusPendingCall pending = m_connection.asyncCall(call, kNoTimeout);
    if (pending.isFinished()) {
        outcome = readReply(pending.reply());
    } else {
        // Every event is served while we wait, user input included: the wait stands for a call
        // into an object of our own process, during which the program stays as responsive as
        // a nested call lets it be. The reply is read the moment it arrives, even when this wait
        // cannot end yet because a later call waits further down the stack: a Release the callee
        // sends right after its reply must not end an export of ours that the reply names.
        const automation::RemoteCallScope waiting;
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        bool done = false;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
            outcome = readReply(watcher.reply());
            done = true;
            loop.quit();
        });
        if (!done)
            loop.exec();
    }
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    for (qsizetype i = 0; i < std::min(args.size(), outcome.args.size()); ++i)
        args[i] = outcome.args.at(i);
    return outcome.result;
}

void RemoteDispatch::invokeAsync(const QString &member, CallKind kind, const Args &args, Completion done)
{
    if (!m_endpoint || !m_connection.isConnected()) {
        done(Variant(), args,
             std::make_exception_ptr(
                 disconnectedError(target(), QStringLiteral("our connection to the bus is closed"))));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, QLatin1String(kDispatchInterface),
                                                       QStringLiteral("Invoke"));
    call << member << kindName(kind) << QVariant(VariantCodec(*m_endpoint, m_service).encodeList(args));
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, kNoTimeout));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [self = shared_from_this(), watcher, args, done = std::move(done)] {
                         watcher->deleteLater();
                         const Outcome outcome = self->readReply(watcher->reply());
                         Args written = args;
                         for (qsizetype i = 0; i < std::min(written.size(), outcome.args.size()); ++i)
                             written[i] = outcome.args.at(i);
                         done(outcome.result, written, outcome.error);
                     });
}

QStringList RemoteDispatch::memberList() const
{
    if (m_members)
        return *m_members;
    QStringList members;
    const QDBusMessage reply = m_connection.call(QDBusMessage::createMethodCall(
        m_service, m_path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return members; // not cached: the object may answer later
    QXmlStreamReader xml(reply.arguments().constFirst().toString());
    bool typed = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.attributes().value(QLatin1String("name")).toString();
        if (xml.name() == QLatin1String("interface")) {
            typed = !name.startsWith(QLatin1String("org.freedesktop.DBus.")) &&
                    name != QLatin1String(kDispatchInterface);
        } else if (typed && xml.name() == QLatin1String("method")) {
            members << name;
        } else if (typed && xml.name() == QLatin1String("property")) {
            const auto access = xml.attributes().value(QLatin1String("access"));
            if (access.startsWith(QLatin1String("read")))
                members << name + QStringLiteral(" [get]");
            if (access.endsWith(QLatin1String("write")))
                members << name + QStringLiteral(" [put]");
        }
    }
    m_members = members;
    return members;
}

RemoteDispatch::Outcome RemoteDispatch::readReply(const QDBusMessage &reply) const
{
    Outcome outcome;
    try {
        if (reply.type() == QDBusMessage::ErrorMessage)
            throw errorFromReply(reply, target());
        if (!m_endpoint)
            throw disconnectedError(target(),
                                    QStringLiteral("our side of the connection ended during the call"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("vav"))
            throw automation::AutomationError(
                ErrUnspecified, QLatin1String(kDispatchInterface),
                QStringLiteral("%1 answered Invoke with \"%2\" instead of (v result, av args)")
                    .arg(target(), reply.signature()));
        const QList<QVariant> out = reply.arguments();
        const VariantCodec codec(*m_endpoint, m_service);
        outcome.result = codec.decode(out.at(0));
        outcome.args = codec.decodeList(out.at(1));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

QString RemoteDispatch::target() const
{
    return m_service + m_path;
}

} // namespace bus
