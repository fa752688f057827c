/*
 * Builds automation errors: the constructor stores number, source and description and precomputes
 * the UTF-8 text that what() returns, so that pointer lives as long as the error. standard()
 * supplies descriptions for the platform's own error numbers.
 */
#include "AutomationError.h"

namespace automation {

AutomationError::AutomationError(qint32 number, QString source, QString description)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(std::move(description))
    , m_what(QStringLiteral("%1 (%2): %3").arg(m_number).arg(m_source, m_description).toUtf8())
{}

AutomationError AutomationError::standard(qint32 number, const QString &source)
{
    // These are the platform's own descriptions, not texts of the system: they never reach
    // an operator directly, only the host's error log or a developer.
    QString description;
    switch (number) {
    case ErrOverflow:
        description = QStringLiteral("Overflow");
        break;
    case ErrSubscriptOutOfRange:
        description = QStringLiteral("Subscript out of range");
        break;
    case ErrTypeMismatch:
        description = QStringLiteral("Type mismatch");
        break;
    case ErrInvalidUseOfNull:
        description = QStringLiteral("Invalid use of Null");
        break;
    case ErrCannotCreateObject:
        description = QStringLiteral("ActiveX component can't create object");
        break;
    case ErrMemberNotFound:
        description = QStringLiteral("Object doesn't support this property or method");
        break;
    case ErrWrongArgumentCount:
        description = QStringLiteral("Wrong number of arguments or invalid property assignment");
        break;
    // Numbers without a text still get one naming them: 5 gives "Automation error 5".
    default:
        description = QStringLiteral("Automation error %1").arg(number);
        break;
    }
    // An empty source becomes "Automation", the same default deref uses.
    return AutomationError(number, source.isEmpty() ? QStringLiteral("Automation") : source, description);
}

} // namespace automation
