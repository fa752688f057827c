#include "ClassFactory.h"

#include "AutomationError.h"

#include <QHash>

namespace automation {

namespace {

QHash<QString, ClassFactory> &registry()
{
    static QHash<QString, ClassFactory> factories;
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
    registry().insert(progId.toLower(), std::move(factory));
}

void unregisterClass(const QString &progId)
{
    registry().remove(progId.toLower());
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
        object = (*it)();
    else if (fallback())
        object = fallback()(progId);
    if (!object)
        throw AutomationError::standard(ErrCannotCreateObject, progId);
    return object;
}

} // namespace automation
