#pragma once

#include "ReportHostObjects.h"

#include "reports/ReportGridOwner.h"

#include <QStringList>

#include <functional>

#include <memory>

// The report dialog around the grid: records every command and plays the host's answer to
// "DT n" in the core data (the scaffold's fake), whose result array s(DA, column), status S0 and
// tolerancing switches tests set by name.
class FakeReportGridOwner : public ReportGridOwner
{
public:
    FakeReportGridOwner();

    QString reportFormatFlags() const override { return flags; }
    void sendCommand(const QString &command) override;
    automation::DispatchPtr mlb() const override { return coreData; }
    automation::DispatchPtr fmc() const override { return feature; }
    void repaintGraph() override { ++repaints; }
    bool cancelPressed() const override { return cancel; }
    bool touchScreen() const override { return touch; }

    double s(qint16 da, qint16 column) const { return reporttest::resultValue(*coreData, da, column); }
    void setS(qint16 da, qint16 column, double value)
    {
        reporttest::setResultValue(*coreData, da, column, value);
    }

    // Deviation and out-of-tolerance of row da, unless S0 tells of a failure; for DA 9 the
    // position tolerance from X, Y, Z and, with MMC, the diameter's bonus.
    void recompute(qint16 da);

    // The "DT" commands only, in their order.
    QStringList recomputeCommands() const;

    std::shared_ptr<testsupport::FakeDispatch> coreData =
        reporttest::hostObject(QStringLiteral("Stenrow.Stenrow"));
    std::shared_ptr<testsupport::FakeDispatch> feature =
        reporttest::hostObject(QStringLiteral("Harnix.Harnix"));
    double positionTolerance = 0.1; // the drawing's position tolerance before any bonus
    QString flags;
    QStringList commands;
    bool touch = false;
    int repaints = 0;
    bool cancel = false;
    // Runs while a "DT" waits for the host's answer, as the operator may go on meanwhile; and how
    // many "DT" were waiting at once at most.
    std::function<void(const QString &)> whileRecomputing;
    int recomputesWaiting = 0;
    int mostRecomputesWaiting = 0;
};
