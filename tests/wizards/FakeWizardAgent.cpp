/*
 * Builds the fake agent on two fake dispatch objects with the machine's axis registers preset,
 * then records each mode write and each sent command.
 */
#include "FakeWizardAgent.h"

FakeWizardAgent::FakeWizardAgent()
    : fmc(std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Harnix.Harnix")))
    , mlb(std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Stenrow.Stenrow")))
{
    // A machine working in the XY plane.
    mlb->setValue(QStringLiteral("s1"), qint16(2));
    mlb->setValue(QStringLiteral("s2"), qint16(3));
    mlb->setValue(QStringLiteral("s3"), qint16(4));
}

void FakeWizardAgent::setMode(qint16 value)
{
    mode = value;
    // Keeps every write in call order, repeats included.
    modeWrites.append(value);
}

void FakeWizardAgent::InternalSendCommand(const automation::Variant &v, const automation::Variant &vError)
{
    Q_UNUSED(vError)
    sentCommands.append(v);
}
