/*
 * Offers other processes one automation method, CreateObject, which creates a host object only
 * when its ProgID is among those given at construction. The dispatch table is built once and
 * shared by every instance.
 */
#include "HostClassFactory.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"

namespace host {

HostClassFactory::HostClassFactory(QStringList progIds)
    : m_progIds(std::move(progIds))
{}

const automation::DispatchTable<HostClassFactory> &HostClassFactory::dispatchTable()
{
    static const automation::DispatchTable<HostClassFactory> table = [] {
        automation::DispatchTable<HostClassFactory> t(QStringLiteral("HostClasses"));
        t.method("CreateObject", &HostClassFactory::CreateObject);
        return t;
    }();
    return table;
}

automation::DispatchPtr HostClassFactory::CreateObject(const QString &progId)
{
    // The ProgID is matched without regard to case; one outside the list raises the standard
    // cannot-create error before any object is made.
    if (!m_progIds.contains(progId, Qt::CaseInsensitive))
        throw automation::AutomationError::standard(automation::ErrCannotCreateObject, progId);
    return automation::CreateObject(progId);
}

} // namespace host
