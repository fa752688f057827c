/*
 * Implements the fake DCC agent. The constructor seeds the core-data fake so that MpOnLine is true
 * and s7 is 2. Each command call only records its arguments. A sent command also runs the
 * behaviour a test registered for that exact text.
 */
#include "FakeDccAgent.h"

using automation::Variant;

FakeDccAgent::FakeDccAgent()
    : context(std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Context")))
    , coreData(std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Stenrow")))
{
    coreData->setValue(QStringLiteral("MpOnLine"), true);
    coreData->setValue(QStringLiteral("s7"), qint16(2));
}

void FakeDccAgent::setCancel(bool value)
{
    cancel = value;
    // Every change is kept in order, so a test can see that Cancel was set for a wait and put back
    // afterwards.
    cancelValues << value;
}

void FakeDccAgent::InternalInsertCommand(const QString &sKey, const QString &sCmd, qint16 iType)
{
    inserted << Insertion{sKey, sCmd, iType};
}

void FakeDccAgent::InternalSendCommand(const Variant &v, const Variant &)
{
    const QString command = v.toString();
    sent << command;
    // Commands without a registered behaviour are only recorded.
    if (const auto behaviour = onSend.value(command))
        behaviour();
}

void FakeDccAgent::InternalPostPriority(const Variant &v)
{
    posted << v.toString();
}
