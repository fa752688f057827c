#include "FakeWizardAgent.h"

FakeHostObject::FakeHostObject(QString source)
    : m_source(std::move(source))
{}

automation::Variant FakeHostObject::invoke(const QString &member, automation::CallKind kind,
                                           automation::Args &args)
{
    switch (kind) {
    case automation::CallKind::Method:
        calls.append(member);
        break;
    case automation::CallKind::PropertyGet:
        calls.append(member + QStringLiteral(" [get]"));
        break;
    case automation::CallKind::PropertyPut:
        calls.append(member + QStringLiteral(" [put]"));
        break;
    }
    if (failingMembers.contains(member, Qt::CaseInsensitive))
        throw automation::AutomationError(5000, m_source, member + QStringLiteral(" failed"));
    if (kind == automation::CallKind::PropertyPut && !args.isEmpty()) {
        m_properties[member.toLower()] = args.last();
        return automation::Variant();
    }
    if (kind == automation::CallKind::PropertyGet)
        return m_properties.value(member.toLower());
    return automation::Variant();
}

FakeWizardAgent::FakeWizardAgent()
    : fmc(std::make_shared<FakeHostObject>(QStringLiteral("Harnix.Harnix")))
    , mlb(std::make_shared<FakeHostObject>(QStringLiteral("Stenrow.Stenrow")))
{
    // A machine working in the XY plane.
    mlb->setValue(QStringLiteral("s1"), qint16(2));
    mlb->setValue(QStringLiteral("s2"), qint16(3));
    mlb->setValue(QStringLiteral("s3"), qint16(4));
}

void FakeWizardAgent::setMode(qint16 value)
{
    mode = value;
    modeWrites.append(value);
}

void FakeWizardAgent::InternalSendCommand(const automation::Variant &v, const automation::Variant &vError)
{
    Q_UNUSED(vError)
    sentCommands.append(v);
}
