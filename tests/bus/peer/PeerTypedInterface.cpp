/*
 * Offers a typed interface only for introspection. It describes org.tramiq.Probe with two methods,
 * plus the standard Properties interface, and answers every message routed to it with a
 * NotSupported error reply.
 */
#include "PeerTypedInterface.h"

// Only interface elements are returned, with no enclosing node element. The Name, Secret and
// Tolerance properties give one property each of read, write and readwrite access.
QString PeerTypedInterface::introspect() const
{
    // The standard Properties interface is listed too, as for an agent: the proxy must skip it.
    return QStringLiteral("  <interface name=\"org.tramiq.Probe\">\n"
                          "    <method name=\"Initialize\"><arg type=\"v\" direction=\"in\"/></method>\n"
                          "    <method name=\"Terminate\"/>\n"
                          "    <property name=\"Name\" type=\"s\" access=\"read\"/>\n"
                          "    <property name=\"Secret\" type=\"s\" access=\"write\"/>\n"
                          "    <property name=\"Tolerance\" type=\"d\" access=\"readwrite\"/>\n"
                          "  </interface>\n"
                          "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
                          "    <method name=\"Get\"><arg type=\"s\" direction=\"in\"/>"
                          "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>\n"
                          "  </interface>\n");
}

void PeerTypedInterface::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // The connection is copied because send cannot be called through the const reference it
    // arrives as.
    QDBusConnection(connection)
        .send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                       QStringLiteral("introspection only")));
}
