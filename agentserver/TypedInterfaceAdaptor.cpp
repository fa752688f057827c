/*
 * Answers bus messages on an exported agent's path: handleMessage routes calls on the typed
 * interface to callMethod, Properties Get, Set and GetAll to their handlers and anything else to
 * an error reply, and sends the reply after its try block. Each handler converts incoming values
 * with fromBus by the declared value kind, invokes the object by name through object(), which
 * locks the weak pointer for the call, and converts results back with toBus. Plain kinds convert
 * directly; all other kinds go through bus::VariantCodec bound to the endpoint and the calling
 * peer, so they fail once the endpoint is gone. Automation errors and standard exceptions thrown
 * in a handler become error replies.
 */
#include "TypedInterfaceAdaptor.h"

#include "bus/BusErrors.h"
#include "bus/VariantCodec.h"

#include <QDBusError>
#include <QDBusVariant>

using automation::CallKind;
using automation::ValueKind;
using automation::Variant;

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

TypedInterfaceAdaptor::TypedInterfaceAdaptor(const DispatchInterface &interface, bus::Endpoint *endpoint,
                                             std::weak_ptr<automation::Dispatch> object)
    : m_interface(interface)
    , m_endpoint(endpoint)
    , m_object(std::move(object))
{}

void TypedInterfaceAdaptor::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    QDBusConnection replyTo = connection;
    QDBusMessage reply;
    try {
        // Compared with the typed interface's name, such as org.tramiq.TouchScan; an unknown
        // member of it gets UnknownMethod.
        if (message.interface() == m_interface.name()) {
            const DispatchInterface::Member *method = m_interface.method(message.member());
            reply = method
                        ? callMethod(message, *method)
                        : message.createErrorReply(
                              QDBusError::UnknownMethod,
                              QStringLiteral("No method %1 in %2").arg(message.member(), m_interface.name()));
        } else if (message.interface() == kPropertiesInterface) {
            // The signature is checked exactly, so the handlers may index the arguments: Get has
            // two strings, Set two strings and a variant, GetAll one string.
            if (message.member() == QLatin1String("Get") && message.signature() == QLatin1String("ss"))
                reply = getProperty(message);
            else if (message.member() == QLatin1String("Set") && message.signature() == QLatin1String("ssv"))
                reply = setProperty(message);
            else if (message.member() == QLatin1String("GetAll") && message.signature() == QLatin1String("s"))
                reply = getAllProperties(message);
            else
                reply = message.createErrorReply(
                    QDBusError::UnknownMethod,
                    QStringLiteral("No method %1 with signature \"%2\" in %3")
                        .arg(message.member(), message.signature(), kPropertiesInterface));
        } else {
            reply = message.createErrorReply(
                QDBusError::UnknownInterface,
                QStringLiteral("No interface %1 at %2").arg(message.interface(), message.path()));
        }
    } catch (const automation::AutomationError &error) {
        reply = bus::errorReply(message, error);
    } catch (const std::exception &error) {
        // Any other standard exception is reported as unspecified, with its text as the
        // description.
        reply = bus::errorReply(message, automation::AutomationError(bus::ErrUnspecified, m_interface.name(),
                                                                     QString::fromLocal8Bit(error.what())));
    }
    // Sent after the try block, so each routed or caught case is answered once.
    replyTo.send(reply);
}

QDBusMessage TypedInterfaceAdaptor::callMethod(const QDBusMessage &message,
                                               const DispatchInterface::Member &method)
{
    const QString signature = DispatchInterface::inSignature(method);
    // The exact match also fixes the argument count, so the loop below can index method.parameters
    // for each argument; a (Long, String) method called with "ss" gets "Name takes (is), not
    // (ss)".
    if (message.signature() != signature) {
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), not (%3)").arg(method.name, signature, message.signature()));
    }
    // The caller's unique name, passed to the codec so objects are encoded and decoded for that
    // peer.
    const QString peer = message.service();
    const QList<QVariant> in = message.arguments();
    automation::Args args;
    for (qsizetype i = 0; i < in.size(); ++i)
        args.append(fromBus(in.at(i), method.parameters.at(i).type, peer));
    // By-reference values are read back from args after the call.
    const Variant result = object()->invoke(method.name, CallKind::Method, args);
    // The call may have run event loops in which our side of the connection went away.
    if (!m_endpoint)
        throw bus::disconnectedError(message.path(), QStringLiteral("the server's connection is closed"));
    QDBusMessage reply = message.createReply();
    // Result first, then each by-reference argument in parameter order, matching the out args of
    // the introspection.
    if (method.result != ValueKind::None)
        reply << toBus(result, method.result, peer);
    for (qsizetype i = 0; i < method.parameters.size(); ++i) {
        if (method.parameters.at(i).byRef)
            reply << toBus(args.value(i), method.parameters.at(i).type, peer);
    }
    return reply;
}

QDBusMessage TypedInterfaceAdaptor::getProperty(const QDBusMessage &message)
{
    const QList<QVariant> in = message.arguments();
    const QString interface = in.at(0).toString();
    const DispatchInterface::Property *property = m_interface.property(in.at(1).toString());
    // An empty interface name matches any interface, as the Properties interface allows; a
    // write-only property is reported as unknown here.
    if ((!interface.isEmpty() && interface != m_interface.name()) || !property || !property->readable) {
        return message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
            QStringLiteral("No readable property %1 in %2").arg(in.at(1).toString(), interface));
    }
    automation::Args none;
    const Variant value = object()->invoke(property->name, CallKind::PropertyGet, none);
    QDBusMessage reply = message.createReply();
    // Get returns a variant, so the converted value is wrapped in one.
    reply << QVariant::fromValue(QDBusVariant(toBus(value, property->type, message.service())));
    return reply;
}

QDBusMessage TypedInterfaceAdaptor::setProperty(const QDBusMessage &message)
{
    const QList<QVariant> in = message.arguments();
    const QString interface = in.at(0).toString();
    const DispatchInterface::Property *property = m_interface.property(in.at(1).toString());
    if ((!interface.isEmpty() && interface != m_interface.name()) || !property) {
        return message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
            QStringLiteral("No property %1 in %2").arg(in.at(1).toString(), interface));
    }
    if (!property->writable) {
        return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                        QStringLiteral("%1 is read-only").arg(property->name));
    }
    // Set's third argument arrives wrapped in a variant and is unwrapped first.
    const QVariant value = in.at(2).value<QDBusVariant>().variant();
    // Only plain kinds are checked: the expected type is that of an empty Variant converted for
    // the kind, e.g. a qint32 for Long, so an "n" value for a Long property is refused; objects,
    // arrays and Any are left to the codec.
    if (property->type != ValueKind::Any && property->type != ValueKind::Object &&
        property->type != ValueKind::Array &&
        value.metaType() != toBus(Variant(), property->type, {}).metaType()) {
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("%1 holds a value of type \"%2\"")
                                            .arg(property->name, DispatchInterface::typeOf(property->type)));
    }
    automation::Args args{fromBus(value, property->type, message.service())};
    object()->invoke(property->name, CallKind::PropertyPut, args);
    return message.createReply();
}

QDBusMessage TypedInterfaceAdaptor::getAllProperties(const QDBusMessage &message)
{
    const QString interface = message.arguments().at(0).toString();
    QVariantMap values;
    // Another interface name gets an empty map, not an error; write-only properties are left out.
    if (interface.isEmpty() || interface == m_interface.name()) {
        for (const DispatchInterface::Property &property : m_interface.properties()) {
            if (!property.readable)
                continue;
            // A property that cannot be read now (its agent has no host yet) is left out, as
            // GetAll's callers expect of a value that is not available.
            try {
                automation::Args none;
                // Only automation errors are skipped; any other exception fails the whole GetAll.
                const Variant value = object()->invoke(property.name, CallKind::PropertyGet, none);
                values.insert(property.name, toBus(value, property.type, message.service()));
            } catch (const automation::AutomationError &) {
            }
        }
    }
    QDBusMessage reply = message.createReply();
    reply << values;
    return reply;
}

Variant TypedInterfaceAdaptor::fromBus(const QVariant &value, ValueKind kind, const QString &peer) const
{
    switch (kind) {
    case ValueKind::Boolean:
        return Variant(value.toBool());
    case ValueKind::Integer:
        // Integer narrows to 16 bits and Long to 32, the sizes of "n" and "i".
        return Variant(qint16(value.toInt()));
    case ValueKind::Long:
        return Variant(qint32(value.toInt()));
    case ValueKind::Double:
        return Variant(value.toDouble());
    case ValueKind::String:
        return Variant(value.toString());
    default:
        // m_endpoint is a QPointer and reads null once the endpoint is destroyed, so the codec is
        // never built on a gone endpoint.
        if (!m_endpoint)
            throw bus::disconnectedError(peer, QStringLiteral("the server's connection is closed"));
        return bus::VariantCodec(*m_endpoint, peer).decode(value);
    }
}

QVariant TypedInterfaceAdaptor::toBus(const Variant &value, ValueKind kind, const QString &peer) const
{
    switch (kind) {
    case ValueKind::Boolean:
        // An empty value becomes false or zero, so the reply keeps the declared signature.
        return QVariant(value.isEmpty() ? false : value.toBool());
    case ValueKind::Integer:
        return QVariant::fromValue(value.isEmpty() ? qint16(0) : value.toInteger());
    case ValueKind::Long:
        return QVariant::fromValue(value.isEmpty() ? qint32(0) : value.toLong());
    case ValueKind::Double:
        return QVariant(value.isEmpty() ? 0.0 : value.toDouble());
    case ValueKind::String:
        return QVariant(value.toString());
    default:
        if (!m_endpoint)
            throw bus::disconnectedError(peer, QStringLiteral("the server's connection is closed"));
        return QVariant::fromValue(bus::VariantCodec(*m_endpoint, peer).encodeVariant(value));
    }
}

automation::DispatchPtr TypedInterfaceAdaptor::object() const
{
    // Held by the caller for the whole call: the export may end while the call runs event loops.
    automation::DispatchPtr object = m_object.lock();
    if (!object)
        throw bus::disconnectedError(m_interface.name(), QStringLiteral("the object has ended"));
    return object;
}
