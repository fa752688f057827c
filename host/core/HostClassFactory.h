#pragma once

#include "platform/automation/Dispatch.h"

#include <QStringList>

namespace host {

// The host's classes offered to agents in another process: CreateObject(progId) creates one of
// the host's objects as CreateObject in the host's own process does, for the ProgIDs the host
// serves and no others (the agents themselves are never created through it).
class HostClassFactory : public automation::DispatchObject<HostClassFactory>
{
public:
    explicit HostClassFactory(QStringList progIds);

    static const automation::DispatchTable<HostClassFactory> &dispatchTable();

    automation::DispatchPtr CreateObject(const QString &progId);

private:
    QStringList m_progIds;
};

} // namespace host
