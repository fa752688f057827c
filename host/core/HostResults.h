#pragma once

#include "host/results/ScanDataFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace host {

class CoreData;
class FeatureObject;

// What the host does with a scan once the machine has taken its points: it records them into
// the feature's scan data file, keeps the summation array of several scans, and carries out the
// agent calls of the finish page that turn the file into output files and plots.
//
// Recording. A scan begins when a feature object makes its command list. The feature's
// tmpScanDataFile then starts again with the header only, unless AppendScanData is set: the
// file is then kept and the new points go after the old ones; when OldScanDataFile names an
// existing scan file of another path, its points are taken over first (the operator chose to
// add to that file). ClearBuffer empties the summation array at the start. Every vector touch
// that reaches the part while the feature is in ScanMode adds a point. When the list is
// finished, BufferMove sends the scan's points to the summation array. A feature without a
// tmpScanDataFile records nothing.
//
// Agent calls carried out here (the text after "AG "):
// - "Fennick.OutputTo <source>[ /I| /M],<file>" and "Quiller.Write N,type,axis,<file>[,...]"
//   write the output file (see host/results/OUTPUT.md);
// - "Lovatt.PlotUnknown <source> /I|/M,<view>,<output>" draws the scan in a view into the report
//   view (output 1), into a PDF in the temporary directory standing for the printer (2), or both;
// - "Lovatt.Plot<Feature> ..." draws the feature's form plot into the report view.
class HostResults : public QObject
{
    Q_OBJECT
public:
    struct Outcome
    {
        bool ok = false;
        QString message; // what was written or drawn, or why not
    };

    explicit HostResults(const QString &temporaryDirectory, QObject *parent = nullptr);
    ~HostResults() override;

    void beginScan(FeatureObject &feature);
    void recordPoint(FeatureObject &feature, const ScanPoint &point);
    // The points an analog probe streamed in one segment, written to the file at once.
    void recordPoints(FeatureObject &feature, const QList<ScanPoint> &points);
    void finishScan(FeatureObject &feature);

    QList<ScanPoint> summation() const { return m_summation; }
    int scanPointCount() const { return m_scanPoints; }
    // Counts every change of the scan (a new scan, a point recorded), so that the feature's
    // results know when to solve again.
    int scanRevision() const { return m_scanRevision; }

    // True for the agent calls and report commands this class carries out.
    static bool isResultCall(const QString &command);
    // True for "FM", "RP", "SF" and "ID".
    static bool isReportCommand(const QString &command);

    void setRegisters(std::shared_ptr<const CoreData> registers) { m_registers = std::move(registers); }
    // Carries the call out; feature gives the scan file of calls that do not name it, inches
    // the host's unit.
    Outcome run(const QString &command, const FeatureObject *feature, bool inches);

    QByteArray lastPlot() const { return m_lastPlot; }
    QString lastPlotTitle() const { return m_lastPlotTitle; }
    QString lastError() const { return m_lastError; }

    // What the last "SF" and "ID" gave; class -1 when none was given.
    QString featureName() const { return m_featureName; }
    int characteristicClass() const { return m_characteristicClass; }
    QString identification() const { return m_identification; }

Q_SIGNALS:
    void plotDrawn(const QByteArray &svg, const QString &title);

private:
    Outcome plotUnknown(const QString &arguments);
    Outcome plotFeature(const QString &component, const QString &arguments, const FeatureObject *feature,
                        bool inches);
    Outcome runReportCommand(const QString &mnemonic, const QString &arguments, bool inches);
    Outcome drawReport(const QString &format, bool preview, bool inches);
    Outcome showPlot(const QByteArray &svg, const QString &title, bool toReport, bool toPrinter);
    void fail(const QString &message);

    QString m_temporaryDirectory;
    QList<ScanPoint> m_summation;
    QList<ScanPoint> m_currentScan;
    int m_scanPoints = 0;
    int m_scanRevision = 0;
    QByteArray m_lastPlot;
    QString m_lastPlotTitle;
    QString m_lastError;
    int m_printed = 0;
    std::shared_ptr<const CoreData> m_registers;
    QString m_featureName;
    int m_characteristicClass = -1;
    QString m_identification;
};

} // namespace host
