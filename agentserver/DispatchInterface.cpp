/*
 * Builds the bus form of a dispatch table: the constructor splits the members into methods and
 * properties, merging a get and a put of one name into a single property, and records every name
 * in first-seen order. method and property look names up linearly, and xml walks that order to
 * write the introspection, mapping value kinds to D-Bus signatures through typeOf.
 */
#include "DispatchInterface.h"

using automation::CallKind;
using automation::ValueKind;

DispatchInterface::DispatchInterface(QString name, const QList<Member> &members)
    : m_name(std::move(name))
{
    for (const Member &member : members) {
        if (member.kind == CallKind::Method) {
            m_methods.append(member);
            m_order.append(member.name);
            continue;
        }
        // A get with indices or a put with more than its value is no D-Bus property: such members
        // are reached through org.tramiq.Dispatch.Invoke only.
        const bool get = member.kind == CallKind::PropertyGet;
        // A get qualifies with no parameters, a put with exactly one, its value; a put taking an
        // index and a value has two and is skipped.
        if (get ? !member.parameters.isEmpty() : member.parameters.size() != 1)
            continue;
        Property *property = nullptr;
        for (Property &known : m_properties) {
            if (known.name == member.name)
                property = &known;
        }
        if (!property) {
            m_properties.append(Property{member.name});
            m_order.append(member.name);
            // The pointer into m_properties is used only before the next append, which may move
            // the list's items.
            property = &m_properties.last();
        }
        if (get) {
            property->readable = true;
            // The get's result gives the type whatever the order: a put sets it only while no get
            // has been seen, and a later get overwrites it.
            property->type = member.result;
        } else {
            property->writable = true;
            if (!property->readable)
                property->type = member.parameters.first().type;
        }
    }
}

const DispatchInterface::Member *DispatchInterface::method(const QString &name) const
{
    for (const Member &member : m_methods) {
        if (member.name == name)
            return &member;
    }
    return nullptr;
}

const DispatchInterface::Property *DispatchInterface::property(const QString &name) const
{
    for (const Property &property : m_properties) {
        if (property.name == name)
            return &property;
    }
    return nullptr;
}

QString DispatchInterface::typeOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Boolean:
        return QStringLiteral("b");
    case ValueKind::Integer:
        // Integer is a 16-bit "n" and Long a 32-bit "i", matching the narrowing in the adaptor's
        // fromBus.
        return QStringLiteral("n");
    case ValueKind::Long:
        return QStringLiteral("i");
    case ValueKind::Double:
        return QStringLiteral("d");
    case ValueKind::String:
        return QStringLiteral("s");
    default:
        // Objects, arrays, Any and every other kind travel as a variant.
        return QStringLiteral("v");
    }
}

QString DispatchInterface::inSignature(const Member &method)
{
    QString signature;
    // For example, parameters Long then String give "is"; no parameters give the empty signature.
    for (const automation::ParameterInfo &parameter : method.parameters)
        signature += typeOf(parameter.type);
    return signature;
}

QString DispatchInterface::xml() const
{
    QString text = QStringLiteral("  <interface name=\"%1\">\n").arg(m_name);
    for (const QString &name : m_order) {
        // A name held by both a method and a property is written as the method only.
        if (const Member *member = method(name)) {
            if (member->parameters.isEmpty() && member->result == ValueKind::None) {
                text += QStringLiteral("    <method name=\"%1\"/>\n").arg(name);
                continue;
            }
            text += QStringLiteral("    <method name=\"%1\">\n").arg(name);
            for (qsizetype i = 0; i < member->parameters.size(); ++i) {
                text += QStringLiteral("      <arg name=\"arg%1\" type=\"%2\" direction=\"in\"/>\n")
                            .arg(i)
                            .arg(typeOf(member->parameters.at(i).type));
            }
            // With a Boolean result and a by-reference String second parameter, the out args are
            // the result, then arg1, the order callMethod builds its reply in.
            if (member->result != ValueKind::None) {
                text += QStringLiteral("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n")
                            .arg(typeOf(member->result));
            }
            // By-reference arguments come back, as the callee left them, after the result.
            for (qsizetype i = 0; i < member->parameters.size(); ++i) {
                if (member->parameters.at(i).byRef) {
                    text += QStringLiteral("      <arg name=\"arg%1\" type=\"%2\" direction=\"out\"/>\n")
                                .arg(i)
                                .arg(typeOf(member->parameters.at(i).type));
                }
            }
            text += QStringLiteral("    </method>\n");
        } else if (const Property *p = property(name)) {
            // A property exists only once readable or writable, so the last case means write-only.
            const QString access = p->readable && p->writable ? QStringLiteral("readwrite")
                                   : p->readable              ? QStringLiteral("read")
                                                              : QStringLiteral("write");
            text += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                        .arg(name, typeOf(p->type), access);
        }
    }
    text += QStringLiteral("  </interface>\n");
    return text;
}
