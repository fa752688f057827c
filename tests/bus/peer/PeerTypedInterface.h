#pragma once

#include "bus/ExtraInterfaces.h"

// A typed interface beside org.tramiq.Dispatch, as the agents' server exports for an agent: two
// methods and properties of each access. The peer only offers it for introspection; calls of it
// are refused.
class PeerTypedInterface : public bus::ExtraInterfaces
{
public:
    QString introspect() const override;
    void handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
};
