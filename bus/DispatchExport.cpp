/*
 * Serves the D-Bus calls sent to one exported object. handleMessage lets non-calls and
 * introspection pass to QtDBus, refuses callers other than the owner, and queues every other call
 * to run later from the event loop. serve then sends Release to the endpoint's reference counting,
 * Invoke to the static invoke, and any other interface to the extra interfaces. invoke decodes the
 * arguments against the calling peer, calls the object, and replies with the result and the
 * argument list as the object left it. Errors thrown on the way become error replies.
 */
#include "DispatchExport.h"

#include "BusErrors.h"
#include "Endpoint.h"
#include "VariantCodec.h"

#include <QCoreApplication>
#include <QDBusError>

using automation::CallKind;

namespace bus {

namespace {

// Accepts only the three exact lowercase words; anything else, "Method" included, returns false
// and leaves *kind untouched.
bool parseKind(const QString &text, CallKind *kind)
{
    if (text == QLatin1String("method"))
        *kind = CallKind::Method;
    else if (text == QLatin1String("get"))
        *kind = CallKind::PropertyGet;
    else if (text == QLatin1String("put"))
        *kind = CallKind::PropertyPut;
    else
        return false;
    return true;
}

} // namespace

DispatchExport::DispatchExport(Endpoint *endpoint, QString path, automation::DispatchPtr object,
                               QString owner, bool pinned, std::shared_ptr<ExtraInterfaces> extra)
    : QDBusVirtualObject(endpoint)
    , m_endpoint(endpoint)
    , m_path(std::move(path))
    , m_object(std::move(object))
    , m_owner(std::move(owner))
    , m_pinned(pinned)
    , m_extra(std::move(extra))
{}

QString DispatchExport::interfaceXml()
{
    return QStringLiteral("  <interface name=\"org.tramiq.Dispatch\">\n"
                          "    <method name=\"Invoke\">\n"
                          "      <arg name=\"member\" type=\"s\" direction=\"in\"/>\n"
                          "      <arg name=\"kind\" type=\"s\" direction=\"in\"/>\n"
                          "      <arg name=\"args\" type=\"av\" direction=\"in\"/>\n"
                          "      <arg name=\"result\" type=\"v\" direction=\"out\"/>\n"
                          "      <arg name=\"args\" type=\"av\" direction=\"out\"/>\n"
                          "    </method>\n"
                          "    <method name=\"Release\">\n"
                          "      <annotation name=\"org.freedesktop.DBus.Method.NoReply\" value=\"true\"/>\n"
                          "    </method>\n"
                          "  </interface>\n");
}

QString DispatchExport::introspect(const QString &) const
{
    // The path argument is ignored because the endpoint registers each export as a single node.
    return m_extra ? interfaceXml() + m_extra->introspect() : interfaceXml();
}

bool DispatchExport::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Returning false leaves signals and replies that reach this path to QtDBus.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Without extra interfaces only org.tramiq.Dispatch is taken here. With them every interface
    // except Introspectable is taken, so a call with an empty interface name also reaches the
    // extra branch of serve.
    const bool dispatch = message.interface() == QLatin1String(kDispatchInterface);
    // Introspection is QtDBus' to answer, from introspect().
    if (!dispatch &&
        (!m_extra || message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")))
        return false;
    QDBusConnection replyTo = connection;
    // An empty owner lets anyone call. Otherwise the sender's unique name must match exactly, and
    // it is checked before queueing, so a refused call never costs an event.
    if (!m_owner.isEmpty() && message.service() != m_owner) {
        replyTo.send(message.createErrorReply(
            QDBusError::AccessDenied,
            QStringLiteral("%1 may only be called by the connection it was made for").arg(m_path)));
        return true;
    }
    // The call is served from an event of its own, not from inside QtDBus' delivery of it: a
    // member served in there that waited (an agent waiting for its command to complete) at times
    // left calls arriving meanwhile unanswered until it returned, the host's questions to the
    // agents' windows among them, and the scenarios run out of process hung.
    QMetaObject::invokeMethod(
        m_endpoint ? static_cast<QObject *>(m_endpoint.data()) : QCoreApplication::instance(),
        [self = QPointer<DispatchExport>(this), message, replyTo] {
            // The export may be dropped and deleted before the queued event runs; the QPointer is
            // then null and the caller gets UnknownObject rather than no reply.
            if (!self) {
                QDBusConnection(replyTo).send(
                    message.createErrorReply(QDBusError::UnknownObject,
                                             QStringLiteral("%1 is no longer exported").arg(message.path())));
                return;
            }
            self->serve(message, replyTo);
        },
        Qt::QueuedConnection);
    // True tells QtDBus the call is taken, although its reply is sent later from the queued event.
    return true;
}

void DispatchExport::serve(const QDBusMessage &message, QDBusConnection replyTo)
{
    // A call only reaches here with another interface when m_extra is set, because handleMessage
    // returned false otherwise.
    if (message.interface() != QLatin1String(kDispatchInterface)) {
        // Held here: the call may run event loops in which this export is deleted.
        const std::shared_ptr<ExtraInterfaces> extra = m_extra;
        extra->handleMessage(message, replyTo);
        return;
    }
    // A Release that carries arguments falls through to the UnknownMethod reply. The endpoint may
    // end this export inside release, but dropExport only defers deletion, so the lines after it
    // still run on a live object.
    if (message.member() == QLatin1String("Release") && message.signature().isEmpty()) {
        if (m_endpoint)
            m_endpoint->release(m_path);
        // A Release sent with no reply expected, as the proxy's destructor sends it, gets no
        // reply.
        if (message.isReplyRequired())
            replyTo.send(message.createReply());
        return;
    }
    if (message.member() == QLatin1String("Invoke")) {
        // Checking the exact signature here is what makes in.at(0), in.at(1) and in.at(2) in
        // invoke valid indexes.
        if (message.signature() != QLatin1String("ssav")) {
            replyTo.send(message.createErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("Invoke takes (s member, s kind, av args)")));
            return;
        }
        // The endpoint and object are passed by value, so the call keeps its own guard and its own
        // share of the object even if this export is deleted meanwhile.
        invoke(m_endpoint, m_object, message, replyTo);
        return;
    }
    replyTo.send(message.createErrorReply(
        QDBusError::UnknownMethod,
        QStringLiteral("No method %1 with signature \"%2\" in %3")
            .arg(message.member(), message.signature(), QLatin1String(kDispatchInterface))));
}

void DispatchExport::invoke(QPointer<Endpoint> endpoint, automation::DispatchPtr object,
                            const QDBusMessage &message, QDBusConnection connection)
{
    const QList<QVariant> in = message.arguments();
    CallKind kind;
    // For example, a kind of "Get" gets InvalidArgs naming the three accepted words.
    if (!parseKind(in.at(1).toString(), &kind)) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("The kind of a call is \"method\", \"get\" or \"put\", not \"%1\"")
                .arg(in.at(1).toString())));
        return;
    }
    // References in the arguments are decoded for this sender, and any object in the result is
    // exported to it.
    const QString peer = message.service();
    try {
        // An export can still be alive with its object cleared by dropExport, or outlive its
        // Endpoint; both cases answer with the disconnected error.
        if (!endpoint || !object)
            throw disconnectedError(message.path(), QStringLiteral("the object is gone"));
        automation::Args args = VariantCodec(*endpoint, peer).decodeList(in.at(2));
        // args is passed by reference, so the object may rewrite it; the rewritten list goes back
        // as the second out argument.
        const automation::Variant result = object->invoke(in.at(0).toString(), kind, args);
        // The call may have run event loops in which our side of the connection went away.
        if (!endpoint)
            return;
        const VariantCodec codec(*endpoint, peer);
        QDBusMessage reply = message.createReply();
        // The reply signature is "vav": the result as a variant, then the argument list, which is
        // the shape RemoteDispatch::readReply checks for.
        reply << QVariant::fromValue(codec.encodeVariant(result)) << QVariant(codec.encodeList(args));
        connection.send(reply);
    } catch (const automation::AutomationError &error) {
        connection.send(errorReply(message, error));
    } catch (const std::exception &error) {
        connection.send(
            errorReply(message, automation::AutomationError(ErrUnspecified, QLatin1String(kDispatchInterface),
                                                            QString::fromLocal8Bit(error.what()))));
    }
}

} // namespace bus
