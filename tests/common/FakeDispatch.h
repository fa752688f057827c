#pragma once

#include "platform/automation/Dispatch.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// The one stand-in for an object called by name (a host object, a plot component, a picture
// box): it keeps what is put into it, logs every call, raises on request and lets a test give a
// member a behaviour of its own. Member and property names are not case-sensitive, as in
// automation.
//
// Reading: a property get or a method call answers the member's behaviour when it has one, else
// the value stored under the name with its arguments ("S6A(1)"), else the value stored under the
// plain name (automation reads a property by a method call too). A property put stores its value
// under the name, with the indices when it has any ("s(2,1)"). Every member exists unless a test
// names it missing.
class FakeDispatch : public automation::Dispatch
{
public:
    using Behaviour = std::function<automation::Variant(automation::Args &)>;

    struct Call
    {
        QString member;
        automation::CallKind kind;
        automation::Args args; // as the caller passed them, before the member wrote any back

        // "Member(args)" for a method or get, "Member=args" for a put; texts JSON-quoted.
        QString text() const;
    };

    explicit FakeDispatch(QString source = QString());

    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;

    automation::Variant value(const QString &name) const { return m_values.value(name.toLower()); }
    void setValue(const QString &name, const automation::Variant &value) { m_values[name.toLower()] = value; }
    // Everything stored, by lower-case name, to compare before and after.
    QMap<QString, automation::Variant> values() const;

    // The member answers method calls and property gets with the behaviour.
    void on(const QString &member, Behaviour behaviour);

    // Texts of the log in call order.
    QStringList calls() const;
    // Method calls of a member (of any member when empty) in the log.
    qsizetype count(const QString &member = QString()) const;
    // Arguments of the last method call of a member; empty when it was never called.
    automation::Args lastArgs(const QString &member) const;
    // Arguments of every method call of a member, in call order.
    QList<automation::Args> argsOf(const QString &member) const;

    QString source() const { return m_source; }

    QList<Call> log;
    // Members named here raise error 5000 "<member> failed" with this object's source, after the
    // call is logged.
    QStringList failingMembers;
    // Members named here raise error 438, as on an object that does not have them (a control
    // without a scale size, a box without "Locked"), after the call is logged.
    QStringList missingMembers;

private:
    QString m_source;
    QHash<QString, automation::Variant> m_values;
    QHash<QString, Behaviour> m_behaviours;
};

} // namespace testsupport
