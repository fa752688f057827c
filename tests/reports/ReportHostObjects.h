#pragma once

#include "FakeDispatch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// What the fakes of the report dialogs' hosts share: the host objects are the scaffold's one
// fake, and these read and write them as the host keeps its data.
namespace reporttest {

std::shared_ptr<testsupport::FakeDispatch> hostObject(const QString &progId);

// The result array s(DA, column) of the core-data object; a cell never written reads as 0.
double resultValue(const testsupport::FakeDispatch &coreData, qint16 da, qint16 column);
void setResultValue(testsupport::FakeDispatch &coreData, qint16 da, qint16 column, double value);

// The commands the dialog appended to the feature's command list, and their flags, in order.
QStringList appendedCommands(const testsupport::FakeDispatch &feature);
QList<qint32> appendedFlags(const testsupport::FakeDispatch &feature);

// The picture file a plot component writes into the temporary directory.
QString picturePath();

// The host objects behind a report dialog's agent: the feature, the core data and the context.
class HostObjects
{
public:
    QStringList appendedCommands() const { return reporttest::appendedCommands(*feature); }
    QList<qint32> appendedFlags() const { return reporttest::appendedFlags(*feature); }

    std::shared_ptr<testsupport::FakeDispatch> feature = hostObject(QStringLiteral("Harnix.Harnix"));
    std::shared_ptr<testsupport::FakeDispatch> coreData = hostObject(QStringLiteral("Stenrow.Stenrow"));
    std::shared_ptr<testsupport::FakeDispatch> context = hostObject(QStringLiteral("Context"));
};

} // namespace reporttest
