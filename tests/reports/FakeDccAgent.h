#pragma once

#include "FakeDispatch.h"

#include "reports/DccDialogAgent.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The agent behind the insert DCC command dialog. Its core data is the scaffold's fake, whose
// values a test sets by name ("MpOnLine", "s7", "s(2,0)"); a sent command runs the behaviour a test
// gives it (a changed machine state, a press on Cancel while the host works) before it returns.
class FakeDccAgent : public DccDialogAgent
{
public:
    struct Insertion
    {
        QString key;
        QString command;
        qint16 type = 0;
    };

    FakeDccAgent();

    QString LinearFormat() override { return linearFormat; }
    qint16 ScanMode() const override { return scanMode; }
    bool RotaryTable() override { return rotaryTable; }
    QString ActivePlane() const override { return activePlane; }
    automation::DispatchPtr Context() override { return context; }
    automation::DispatchPtr MLB() override { return coreData; }
    bool Cancel() override { return cancel; }
    void setCancel(bool value) override;
    void InternalInsertCommand(const QString &sKey, const QString &sCmd, qint16 iType) override;
    void InternalSendCommand(const automation::Variant &v, const automation::Variant &vError) override;
    void InternalPostPriority(const automation::Variant &v) override;

    QString linearFormat = QStringLiteral("0.000");
    qint16 scanMode = 1;
    bool rotaryTable = false;
    QString activePlane = QStringLiteral("XY");
    bool cancel = false;

    std::shared_ptr<testsupport::FakeDispatch> context;
    std::shared_ptr<testsupport::FakeDispatch> coreData;

    // Runs when the command of that text is sent, before the call returns.
    QHash<QString, std::function<void()>> onSend;

    QList<Insertion> inserted;
    QStringList sent;
    QStringList posted;
    QList<bool> cancelValues;
};
