#pragma once

#include "Variant.h"

#include <functional>

namespace automation {

using ClassFactory = std::function<DispatchPtr()>;

// Registers the class that CreateObject creates for a ProgID (not case-sensitive). Registering
// a ProgID again replaces its factory.
void registerClass(const QString &progId, ClassFactory factory);
void unregisterClass(const QString &progId);
bool isClassRegistered(const QString &progId);

// Creates an object by ProgID; raises 429 when no class is registered under it.
DispatchPtr CreateObject(const QString &progId);

} // namespace automation
