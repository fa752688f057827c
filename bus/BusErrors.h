#pragma once

#include "platform/automation/AutomationError.h"

#include <QDBusMessage>
#include <QString>

namespace bus {

// The generic interface every exported object answers.
inline constexpr char kDispatchInterface[] = "org.tramiq.Dispatch";
inline constexpr char kErrorPrefix[] = "org.tramiq.Error.E";

// What a caller sees when the bus itself fails rather than the object it calls. The numbers are
// the ones automation hosts already know from local servers: the object's process is gone (or the
// object itself), access was refused, anything else.
enum BusErrorNumber : qint32 {
    ErrObjectDisconnected = -2147417848, // 0x80010108: the object invoked has disconnected
    ErrPermissionDenied = 70,
    ErrUnspecified = -2147467259, // 0x80004005
};

// "org.tramiq.Error.E5000"; a negative number is written with "_" for its sign
// ("org.tramiq.Error.E_2147417848"), since a D-Bus name cannot hold "-".
QString errorName(qint32 number);

// The error reply to a call for an automation error: the message text is "<source>: <description>".
QDBusMessage errorReply(const QDBusMessage &call, const automation::AutomationError &error);

// The automation error a caller raises for an error reply: exactly the callee's error for
// org.tramiq.Error.E<n>, else the error of a bus failure (see BusErrorNumber).
automation::AutomationError errorFromReply(const QDBusMessage &reply, const QString &target);

// The error of a call that cannot even be sent: our own connection is closed.
automation::AutomationError disconnectedError(const QString &target, const QString &why);

} // namespace bus
