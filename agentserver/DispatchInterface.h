#pragma once

#include "platform/automation/Dispatch.h"

#include <QList>
#include <QString>

// A typed D-Bus interface made from a dispatch table, so that the published members and their bus
// form cannot drift apart: the methods and the properties (a get without arguments, a put with
// only its value) in the table's order. Plain values travel in their own D-Bus types; what D-Bus
// types cannot carry (objects, arrays, optional arguments) travels as "v" in the wire form of
// automation values.
class DispatchInterface
{
public:
    struct Member
    {
        QString name;
        automation::CallKind kind;
        QList<automation::ParameterInfo> parameters;
        automation::ValueKind result;
    };

    struct Property
    {
        QString name;
        automation::ValueKind type = automation::ValueKind::Any;
        bool readable = false;
        bool writable = false;
    };

    DispatchInterface(QString name, const QList<Member> &members);

    template<class T>
    static DispatchInterface fromTable(const QString &name, const automation::DispatchTable<T> &table)
    {
        QList<Member> members;
        for (const auto &entry : table.entries())
            members.append(Member{entry.name, entry.kind, entry.parameters, entry.result});
        return DispatchInterface(name, members);
    }

    const QString &name() const { return m_name; }
    // The methods, in interface order.
    const QList<Member> &methods() const { return m_methods; }
    const Member *method(const QString &name) const;
    const Property *property(const QString &name) const;
    const QList<Property> &properties() const { return m_properties; }
    // Method and property names in interface order (a property at its first member).
    const QStringList &memberNames() const { return m_order; }

    // The D-Bus signature of a value: "b", "n", "i", "d", "s", else "v".
    static QString typeOf(automation::ValueKind kind);
    // The in-signature of a method call.
    static QString inSignature(const Member &method);

    // The introspection data of the interface (one <interface> element).
    QString xml() const;

private:
    QString m_name;
    QList<Member> m_methods;
    QList<Property> m_properties;
    QStringList m_order;
};
