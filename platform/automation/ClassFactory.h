#pragma once

#include "Variant.h"

#include <functional>

namespace automation {

using ClassFactory = std::function<DispatchPtr()>;

// Registers the class that CreateObject creates for a ProgID (not case-sensitive). Registering
// a ProgID again replaces its factory.
void registerClass(const QString &progId, ClassFactory factory);
void unregisterClass(const QString &progId);
// The same for a class that an owner serves while it lives: the owner's unregisterClass removes
// the ProgID only while its own registration is the current one, so a newer owner's stays.
void registerClass(const QString &progId, ClassFactory factory, const void *owner);
void unregisterClass(const QString &progId, const void *owner);
bool isClassRegistered(const QString &progId);

// Where CreateObject turns for a ProgID no class of this process is registered under: a process
// whose host lives in another process asks that host (it returns nullptr when it does not serve
// the ProgID, or raises). One per process; an empty function removes it.
using ClassFallback = std::function<DispatchPtr(const QString &progId)>;
void setClassFallback(ClassFallback fallback);

// Creates an object by ProgID; raises 429 when no class is registered under it and the fallback,
// if any, has none either.
DispatchPtr CreateObject(const QString &progId);

} // namespace automation
