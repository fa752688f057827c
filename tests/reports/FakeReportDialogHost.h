#pragma once

#include "ReportHostObjects.h"

#include "reports/ReportDialogAgent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

// The agent behind the feature report, with the host objects the report reads: the feature
// (mode, the nominal geometry of the scan, the command list), the core data (registers and the
// result array s(DA, column), which "DT n" recomputes) and the context. The host objects are the
// scaffold's fake, seeded with a circle's data; tests change their values by name.
class FakeReportAgent : public ReportDialogAgent, public reporttest::HostObjects
{
public:
    struct KeyboardCall
    {
        QString prompt;
        QString text;
    };

    FakeReportAgent();

    automation::DispatchPtr FMC() override { return feature; }
    automation::DispatchPtr MLB() override { return coreData; }
    automation::DispatchPtr Context() override { return context; }
    automation::DispatchPtr agentObject() override { return self; }
    // "DT n" recomputes row n (and "DT 9" the position tolerance); S0 tells the dialog whether
    // the host managed.
    void InternalSendCommand(const automation::Variant &v, const automation::Variant &vError) override;
    QString LinearFormat() override { return QStringLiteral("0.0000"); }
    void TouchKeyboard(const QString &sPrompt, const automation::DispatchPtr &ctrl) override;

    // A context as the host has one: the user's key and the version of the report graphics.
    static std::shared_ptr<testsupport::FakeDispatch> makeContext();
    // A feature-plot component: picks a magnification when asked to (0) and writes a picture
    // into the temporary directory; its log keeps each Plot call's arguments.
    static std::shared_ptr<testsupport::FakeDispatch> makeFeaturePlotter();

    double s(qint16 da, qint16 column) const { return reporttest::resultValue(*coreData, da, column); }
    void setRow(qint16 da, const std::array<double, 6> &row);
    // The whole result array, rows 0 to 17, to compare before and after.
    using ResultArray = std::array<std::array<double, 6>, 18>;
    ResultArray resultArray() const;

    automation::DispatchPtr self = reporttest::hostObject(QStringLiteral("Agent"));

    QStringList sent;
    // Called with each command before the host takes it: a test looks at the dialog while the
    // host works.
    std::function<void(const QString &)> onCommand;
    QList<KeyboardCall> keyboardCalls;

private:
    void recompute(qint16 da);
};
