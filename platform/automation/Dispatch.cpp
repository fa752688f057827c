/*
 * Dereferences a possibly null object pointer, raising error 91 with source defaulting to
 * "Automation" when null.
 */
#include "Dispatch.h"

namespace automation {

Dispatch &deref(const DispatchPtr &object, const QString &source)
{
    if (!object)
        throw AutomationError(ErrObjectNotSet, source.isEmpty() ? QStringLiteral("Automation") : source,
                              QStringLiteral("Object variable not set"));
    return *object;
}

} // namespace automation
