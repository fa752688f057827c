#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QMetaType>
#include <QString>

namespace bus {

// An object reference as it crosses the bus: the unique bus name of the connection that exports
// the object and the object's path there (D-Bus type "(so)"). Nothing is an empty name with the
// path "/".
struct ObjectRef
{
    QString service;
    QDBusObjectPath path;

    static ObjectRef nothing() { return {QString(), QDBusObjectPath(QStringLiteral("/"))}; }
    bool isNothing() const { return service.isEmpty(); }

    // Makes the type known to QtDBus; safe to call more than once.
    static void registerType();
};

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectRef &ref);
const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectRef &ref);

} // namespace bus

Q_DECLARE_METATYPE(bus::ObjectRef)
