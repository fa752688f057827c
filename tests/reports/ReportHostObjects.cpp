/*
 * Keeps the report tests' host data inside FakeDispatch objects. The result array lives as one
 * value per cell, named "s(da,column)". The appended commands and their flags are read back in
 * order from the recorded AppendRecord calls, taking argument 1 as the command and argument 0 as
 * its flag.
 */
#include "ReportHostObjects.h"

#include "support/modUtilities.h"

using automation::Args;
using automation::Variant;

namespace reporttest {

std::shared_ptr<testsupport::FakeDispatch> hostObject(const QString &progId)
{
    return std::make_shared<testsupport::FakeDispatch>(progId);
}

double resultValue(const testsupport::FakeDispatch &coreData, qint16 da, qint16 column)
{
    return coreData.value(QStringLiteral("s(%1,%2)").arg(da).arg(column)).toDouble();
}

void setResultValue(testsupport::FakeDispatch &coreData, qint16 da, qint16 column, double value)
{
    coreData.setValue(QStringLiteral("s(%1,%2)").arg(da).arg(column), value);
}

QStringList appendedCommands(const testsupport::FakeDispatch &feature)
{
    QStringList commands;
    for (const Args &args : feature.argsOf(QStringLiteral("AppendRecord")))
        commands << args.value(1).toString();
    return commands;
}

QList<qint32> appendedFlags(const testsupport::FakeDispatch &feature)
{
    QList<qint32> flags;
    for (const Args &args : feature.argsOf(QStringLiteral("AppendRecord")))
        flags << args.value(0).toLong();
    return flags;
}

QString picturePath()
{
    return modUtilities::TempDirectory() + QStringLiteral("/tmpEmfFile.emf");
}

} // namespace reporttest
