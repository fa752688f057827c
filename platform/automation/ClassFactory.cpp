/*
 * Keeps a process-wide table from lowercased ProgID to a factory and an optional owner, plus one
 * fallback function. CreateObject looks in the table first, then asks the fallback, and raises 429
 * when neither yields an object; each entry point lowercases the ProgID, so lookups ignore case.
 */
#include "ClassFactory.h"

#include "AutomationError.h"

#include <QHash>

namespace automation {

namespace {

struct Registration
{
    ClassFactory factory;
    const void *owner = nullptr;
};

QHash<QString, Registration> &registry()
{
    // A function-local static is built on first use, so registrations made during static
    // initialisation in other files find it ready.
    static QHash<QString, Registration> factories;
    return factories;
}

ClassFallback &fallback()
{
    static ClassFallback function;
    return function;
}

} // namespace

void setClassFallback(ClassFallback function)
{
    fallback() = std::move(function);
}

void registerClass(const QString &progId, ClassFactory factory)
{
    // Registrations without an owner carry nullptr, so an owner-based unregisterClass with a
    // non-null owner never removes them.
    registerClass(progId, std::move(factory), nullptr);
}

void unregisterClass(const QString &progId)
{
    registry().remove(progId.toLower());
}

void registerClass(const QString &progId, ClassFactory factory, const void *owner)
{
    registry().insert(progId.toLower(), Registration{std::move(factory), owner});
}

void unregisterClass(const QString &progId, const void *owner)
{
    const auto it = registry().constFind(progId.toLower());
    // Removes only while this owner's registration is current; if another owner re-registered the
    // ProgID, that entry stays.
    if (it != registry().cend() && it->owner == owner)
        registry().erase(it);
}

bool isClassRegistered(const QString &progId)
{
    return registry().contains(progId.toLower());
}

DispatchPtr CreateObject(const QString &progId)
{
    const auto it = registry().constFind(progId.toLower());
    DispatchPtr object;
    if (it != registry().cend())
        object = it->factory();
    else if (fallback())
        object = fallback()(progId);
    if (!object)
        throw AutomationError::standard(ErrCannotCreateObject, progId);
    return object;
}

} // namespace automation
