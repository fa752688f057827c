#pragma once

#include "DispatchInterface.h"

#include "bus/Endpoint.h"
#include "bus/ExtraInterfaces.h"

#include <QPointer>

#include <memory>

// Answers an exported object's typed interface and its properties
// (org.freedesktop.DBus.Properties Get, Set and GetAll) by calling the object by name, so that a
// generic client calls an agent as "TouchScan.Initialize" instead of through Invoke.
class TypedInterfaceAdaptor : public bus::ExtraInterfaces
{
public:
    TypedInterfaceAdaptor(const DispatchInterface &interface, bus::Endpoint *endpoint,
                          std::weak_ptr<automation::Dispatch> object);

    QString introspect() const override { return m_interface.xml(); }
    void handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusMessage callMethod(const QDBusMessage &message, const DispatchInterface::Member &method);
    QDBusMessage getProperty(const QDBusMessage &message);
    QDBusMessage setProperty(const QDBusMessage &message);
    QDBusMessage getAllProperties(const QDBusMessage &message);

    automation::Variant fromBus(const QVariant &value, automation::ValueKind kind, const QString &peer) const;
    QVariant toBus(const automation::Variant &value, automation::ValueKind kind, const QString &peer) const;
    automation::DispatchPtr object() const;

    const DispatchInterface &m_interface;
    QPointer<bus::Endpoint> m_endpoint;
    std::weak_ptr<automation::Dispatch> m_object;
};
