#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace bus {

// Interfaces an exported object answers beside org.tramiq.Dispatch: for example its own typed
// interface and its properties. The export checks the caller first: only calls of its owner
// reach these; introspection is answered for everyone.
class ExtraInterfaces
{
public:
    virtual ~ExtraInterfaces() = default;

    // The <interface> elements added to the export's introspection data.
    virtual QString introspect() const = 0;
    // Answers a call of an interface other than org.tramiq.Dispatch (a reply or an error is sent).
    // The call may run event loops in which the export ends; the export holds this object
    // until the call returns.
    virtual void handleMessage(const QDBusMessage &message, const QDBusConnection &connection) = 0;
};

} // namespace bus
