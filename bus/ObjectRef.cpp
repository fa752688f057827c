/*
 * Marshals ObjectRef to and from the D-Bus struct "(so)" and registers the type with QtDBus.
 */
#include "ObjectRef.h"

#include <QDBusMetaType>

namespace bus {

void ObjectRef::registerType()
{
    // The static's initializer runs once, and C++ makes it thread-safe.
    static const int once = (qDBusRegisterMetaType<ObjectRef>(), 0);
    Q_UNUSED(once);
}

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectRef &ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectRef &ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

} // namespace bus
