#pragma once

#include "platform/automation/Dispatch.h"

#include <functional>

// The object the peer process exports: it greets, calls back into an object it is handed, and
// ends its process in the middle of a call, as a server that crashes does, waits until another
// object of the process is called, and on request exports another object with a typed interface.
class PeerObject : public automation::Dispatch
{
public:
    using ExportTyped = std::function<bool(const QString &path)>;
    explicit PeerObject(ExportTyped exportTyped = {})
        : m_exportTyped(std::move(exportTyped))
    {}

    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;

private:
    ExportTyped m_exportTyped;
};
