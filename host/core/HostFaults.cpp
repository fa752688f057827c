/*
 * Holds one simulated fault: setFailingMember splits "Object.Member" into two names, and check
 * raises an automation error with the stored number whenever it is called with that pair. An empty
 * text turns the fault off.
 */
#include "HostFaults.h"

#include "platform/automation/AutomationError.h"

namespace host {

void HostFaults::setFailingMember(const QString &objectAndMember)
{
    const QString text = objectAndMember.trimmed();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (text.isEmpty()) {
        m_object.clear();
        m_member.clear();
        return;
    }
    // The dot must lie between two non-empty names: ".Member" (dot 0) and "Object." (dot at the
    // last index) are rejected with error 380, while "A.B.C" splits at the first dot into "A" and
    // "B.C".
    if (dot <= 0 || dot == text.size() - 1)
        throw automation::AutomationError(
            380, QStringLiteral("Host"),
            QStringLiteral("Host.FailMember needs \"Object.Member\", not \"%1\"").arg(text));
    m_object = text.left(dot);
    m_member = text.mid(dot + 1);
}

QString HostFaults::failingMember() const
{
    return m_object.isEmpty() ? QString() : m_object + QLatin1Char('.') + m_member;
}

void HostFaults::check(const QString &object, const QString &member) const
{
    // An empty object name means no fault is set, so every check returns at once.
    if (m_object.isEmpty())
        return;
    if (object.compare(m_object, Qt::CaseInsensitive) == 0 &&
        member.compare(m_member, Qt::CaseInsensitive) == 0)
        throw automation::AutomationError(m_number, QStringLiteral("Host"),
                                          QStringLiteral("Simulated failure of %1.%2").arg(object, member));
}

} // namespace host
