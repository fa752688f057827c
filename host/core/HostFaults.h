#pragma once

#include <QString>

namespace host {

// A fault the host can be told to simulate: every call of one member of one host object raises
// an automation error, so that the agents' handling of a failing host can be driven on purpose.
class HostFaults
{
public:
    // "Object.Member" (for example "Context.CommandPost"); an empty text simulates nothing.
    // Names are not case-sensitive, as automation member names are not.
    void setFailingMember(const QString &objectAndMember);
    QString failingMember() const;

    qint32 errorNumber() const { return m_number; }
    void setErrorNumber(qint32 number) { m_number = number; }

    // Raises the simulated error when the member is the failing one.
    void check(const QString &object, const QString &member) const;

private:
    QString m_object;
    QString m_member;
    qint32 m_number = 1004; // "application-defined error", what a host raises for its own failures
};

} // namespace host
