#pragma once

#include "platform/automation/Variant.h"

#include <QDBusVariant>

namespace host {

// How the operator's desk crosses the bus (org.tramiq.Operator): the values of a script line and
// of a control's property in the automation wire form of docs/BUS.md. A script never names an
// object, so a value holding one is refused as a type mismatch.
namespace DeskWire {

inline constexpr char kPath[] = "/org/tramiq/Operator";
inline constexpr char kInterface[] = "org.tramiq.Operator";

QDBusVariant encode(const automation::Variant &value);
// Raises type mismatch (13) for what is no plain automation value.
automation::Variant decode(const QDBusVariant &value);

} // namespace DeskWire

} // namespace host
