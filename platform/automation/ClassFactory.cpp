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

} // namespace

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
    DispatchPtr object = it == registry().cend() ? nullptr : (*it)();
    if (!object)
        throw AutomationError::standard(ErrCannotCreateObject, progId);
    return object;
}

} // namespace automation
