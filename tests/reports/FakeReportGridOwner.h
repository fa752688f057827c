#pragma once

#include "reports/ReportGridOwner.h"

#include "platform/automation/Dispatch.h"

#include <QMap>
#include <QPair>
#include <QStringList>

#include <memory>

// The core-data object as the report grid uses it: the result array s(DA, column) and the
// tolerancing switches. Recompute plays the host's answer to "DT n".
class FakeGridCoreData : public automation::DispatchObject<FakeGridCoreData>
{
public:
    static const automation::DispatchTable<FakeGridCoreData> &dispatchTable();

    double s(qint16 da, qint16 column) const { return values.value({da, column}, 0.0); }
    void setS(qint16 da, qint16 column, double value) { values.insert({da, column}, value); }

    // Deviation and out-of-tolerance of row da; for DA 9 the position tolerance from X, Y, Z and,
    // with MMC, the diameter's bonus.
    void recompute(qint16 da);

    QMap<QPair<qint16, qint16>, double> values;
    qint32 status = 0; // S0 after a "DT"
    bool limitTolerancing = false;
    bool mmcTolerancing = false;
    double positionTolerance = 0.1; // the drawing's position tolerance before any bonus
};

class FakeGridFeature : public automation::DispatchObject<FakeGridFeature>
{
public:
    static const automation::DispatchTable<FakeGridFeature> &dispatchTable();

    QString activePlane = QStringLiteral("XY");
};

// The report dialog around the grid: records every command and lets the core data answer "DT n".
class FakeReportGridOwner : public ReportGridOwner
{
public:
    QString reportFormatFlags() const override { return flags; }
    void sendCommand(const QString &command) override;
    automation::DispatchPtr mlb() const override { return coreData; }
    automation::DispatchPtr fmc() const override { return feature; }
    void repaintGraph() override { ++repaints; }
    bool cancelPressed() const override { return cancel; }
    bool touchScreen() const override { return touch; }

    // The "DT" commands only, in their order.
    QStringList recomputeCommands() const;

    std::shared_ptr<FakeGridCoreData> coreData = std::make_shared<FakeGridCoreData>();
    std::shared_ptr<FakeGridFeature> feature = std::make_shared<FakeGridFeature>();
    QString flags;
    QStringList commands;
    bool touch = false;
    int repaints = 0;
    bool cancel = false;
};
