/*
 * Builds desk answers from one default, so done changes only the value while waiting and failed
 * also set the status and the text.
 */
#include "OperatorDesk.h"

#include "platform/automation/AutomationError.h"

namespace host {

DeskAnswer DeskAnswer::done(const automation::Variant &value)
{
    DeskAnswer answer;
    answer.value = value;
    return answer;
}

DeskAnswer DeskAnswer::waiting(const QString &reason, bool absent)
{
    DeskAnswer answer;
    answer.status = Status::Waiting;
    answer.text = reason;
    answer.absent = absent;
    return answer;
}

DeskAnswer DeskAnswer::failed(const QString &message)
{
    DeskAnswer answer;
    answer.status = Status::Failed;
    answer.text = message;
    return answer;
}

QString OperatorDesk::describeError(const automation::AutomationError &error)
{
    // Example: number 5, source Agent and description Bad step give "error 5 (Agent): Bad step".
    return QStringLiteral("error %1 (%2): %3").arg(error.number()).arg(error.source(), error.description());
}

} // namespace host
