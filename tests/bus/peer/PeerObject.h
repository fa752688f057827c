#pragma once

#include "platform/automation/Dispatch.h"

// The object the peer process exports: it greets, calls back into an object it is handed, and
// ends its process in the middle of a call, as a server that crashes does.
class PeerObject : public automation::Dispatch
{
public:
    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;
};
