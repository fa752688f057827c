#pragma once

#include "platform/automation/Variant.h"

#include <QString>

// The errors the host session raises to whoever calls it by name (a script, the host window, an
// agent through the context), shared by the files the session is split into.
namespace host::sessionerrors {

// The source every one of these errors names.
QString source();

// 438: the object has no such member.
[[noreturn]] void notFound(const QString &object, const QString &member);
// 380: the value cannot be taken, and why.
[[noreturn]] void invalidValue(const QString &what, const QString &why);
// A command is one text or a unit of texts; anything else is refused when it is posted (13), so
// the machine never meets it.
void checkCommand(const automation::Variant &command, const char *member);

} // namespace host::sessionerrors
