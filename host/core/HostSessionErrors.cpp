/*
 * Builds and throws the automation errors the host session reports: a member the object lacks, a
 * value it refuses, and a command of the wrong type. The notFound and invalidValue errors name the
 * shared source; checkCommand's error names the context member it checked.
 */
#include "HostSessionErrors.h"

#include "Transcript.h"

#include "platform/automation/AutomationError.h"

#include <algorithm>

namespace host::sessionerrors {

using automation::AutomationError;
using automation::Variant;

QString source()
{
    return QStringLiteral("Host");
}

void notFound(const QString &object, const QString &member)
{
    throw AutomationError(
        automation::ErrMemberNotFound, source(),
        QStringLiteral("Object doesn't support this property or method: %1.%2").arg(object, member));
}

void invalidValue(const QString &what, const QString &why)
{
    throw AutomationError(380, source(), QStringLiteral("Invalid value for %1: %2").arg(what, why));
}

void checkCommand(const Variant &command, const char *member)
{
    // A single text is valid. An array is valid only when it is non-empty and every element is a
    // text, so an empty array is refused.
    bool valid = command.isString();
    if (command.isArray()) {
        const automation::VariantArray elements = command.toArray();
        valid = !elements.isEmpty() && std::all_of(elements.cbegin(), elements.cend(),
                                                   [](const Variant &v) { return v.isString(); });
    }
    // The error names "Context.<member>" as its source and shows the refused value as the
    // transcript formats it.
    if (!valid)
        throw AutomationError(automation::ErrTypeMismatch,
                              QStringLiteral("Context.%1").arg(QLatin1String(member)),
                              QStringLiteral("A command is a text or an array of texts, not %1")
                                  .arg(Transcript::format(command)));
}

} // namespace host::sessionerrors
