#pragma once

#include "ObjectRef.h"
#include "platform/automation/Variant.h"

namespace bus {

// How object references cross one connection: a local object handed to a peer becomes a
// reference the peer can call, and a reference that arrives becomes an object to call.
class ObjectMapper
{
public:
    virtual ~ObjectMapper() = default;

    // The reference under which the peer (a unique bus name) reaches the object.
    virtual ObjectRef referenceFor(const automation::DispatchPtr &object, const QString &peer) = 0;
    // The object a reference that arrived names: our own object for one of ours, else a proxy.
    // A counted reference is one the peer counted when handing it over (see referenceFor); its
    // proxy releases it. A bare object path from a generic client is not counted.
    virtual automation::DispatchPtr objectFor(const ObjectRef &ref, bool counted) = 0;
};

} // namespace bus
