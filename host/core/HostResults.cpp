/*
 * Records the scan points of features into their scan data files, keeps a summation buffer of
 * finished scans, and carries out the report and plot commands the host receives. Per feature,
 * beginScan, recordPoints and finishScan are called in that order; m_scanRevision counts every
 * change, so a solver can tell when a scan is new. run sends the report mnemonics FM, RP, SF and
 * ID to report handling, and "AG <component> <arguments>" to the output writers or the plotters.
 * Reports are drawn from the session's core-data array. Every failure is both returned and kept
 * through fail, and drawn plots are remembered and emitted through plotDrawn.
 */
#include "HostResults.h"

#include "CoreData.h"
#include "FeatureObject.h"
#include "FeatureResults.h"
#include "HostSession.h"

#include "cmm/machine/MachineText.h"

#include "host/results/FeaturePlot.h"
#include "host/results/OutputCommands.h"
#include "host/results/ReportSheet.h"
#include "host/results/ScanPlot.h"

#include <QDir>
#include <QFileInfo>

namespace host {

namespace {

QString textProperty(const FeatureObject &feature, const char *name)
{
    return feature.property(QString::fromLatin1(name)).toString();
}

bool flagProperty(const FeatureObject &feature, const char *name)
{
    return feature.property(QString::fromLatin1(name)).toBool();
}

// Compares absolute paths, so "a.txt" and "./a.txt" in the current directory count as the same
// file.
bool samePath(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

using cmm::machinetext::mnemonicOf;

} // namespace

// Without a HostSession parent, m_registers stays empty, and every later RP or FM fails with "no
// result array".
HostResults::HostResults(const QString &temporaryDirectory, QObject *parent)
    : QObject(parent)
    , m_temporaryDirectory(temporaryDirectory)
{
    // The report is drawn from the result array of the host this object belongs to.
    if (const auto *session = qobject_cast<const HostSession *>(parent))
        m_registers = session->coreData();
}

HostResults::~HostResults() = default;

// Only records the message; the caller decides whether to go on.
void HostResults::fail(const QString &message)
{
    m_lastError = message;
}

// Resets the scan and the report labels set by SF and ID, then prepares the scan file. With
// AppendScanData, the old file's points are copied into the new file; otherwise the file is
// rewritten empty.
void HostResults::beginScan(FeatureObject &feature)
{
    m_currentScan.clear();
    m_scanPoints = 0;
    // The revision moves even before any point arrives, so a solve keyed to it sees that a new
    // scan began.
    ++m_scanRevision;
    m_featureName.clear();
    m_characteristicClass = -1;
    m_identification.clear();
    if (flagProperty(feature, "ClearBuffer"))
        m_summation.clear();
    const QString path = textProperty(feature, "tmpScanDataFile");
    if (path.isEmpty())
        return;
    QString error;
    if (flagProperty(feature, "AppendScanData")) {
        const QString old = textProperty(feature, "OldScanDataFile");
        // No copy is made when no old file is named, when it is the new file itself, or when it
        // does not exist; the new file is then left as it is.
        if (old.isEmpty() || samePath(old, path) || !QFileInfo::exists(old))
            return;
        QList<ScanPoint> points;
        // A failed read skips the write. Either message goes to the last error, and the scan still
        // goes on.
        if (!ScanDataFile::read(old, points, &error) || !ScanDataFile::write(path, points, &error))
            fail(error);
        return;
    }
    if (!ScanDataFile::write(path, {}, &error))
        fail(error);
}

void HostResults::recordPoint(FeatureObject &feature, const ScanPoint &point)
{
    recordPoints(feature, {point});
}

void HostResults::recordPoints(FeatureObject &feature, const QList<ScanPoint> &points)
{
    // Outside scan mode, points are dropped: not written, not counted, and the revision is
    // unchanged.
    if (!flagProperty(feature, "ScanMode"))
        return;
    const QString path = textProperty(feature, "tmpScanDataFile");
    if (path.isEmpty())
        return;
    QString error;
    // On a failed append the points are not kept, so m_currentScan and m_scanPoints hold only
    // points the file accepted.
    if (!ScanDataFile::append(path, points, &error)) {
        fail(error);
        return;
    }
    m_currentScan.append(points);
    m_scanPoints += int(points.size());
    ++m_scanRevision;
}

// The current scan joins the summation only when BufferMove is set. It is cleared either way, so a
// second finishScan adds nothing.
void HostResults::finishScan(FeatureObject &feature)
{
    if (flagProperty(feature, "BufferMove"))
        m_summation.append(m_currentScan);
    m_currentScan.clear();
}

bool HostResults::isResultCall(const QString &command)
{
    const QString text = command.trimmed().toUpper();
    // The text is trimmed and upper-cased, so case does not matter. The trailing blank after
    // OUTPUTTO and WRITE demands arguments, while "AG LOVATT.PLOT" matches every plot command.
    return text.startsWith(QLatin1String("AG FENNICK.OUTPUTTO ")) ||
           text.startsWith(QLatin1String("AG QUILLER.WRITE ")) ||
           text.startsWith(QLatin1String("AG LOVATT.PLOT")) || isReportCommand(command);
}

bool HostResults::isReportCommand(const QString &command)
{
    const QString mnemonic = mnemonicOf(command);
    return mnemonic == QLatin1String("FM") || mnemonic == QLatin1String("RP") ||
           mnemonic == QLatin1String("SF") || mnemonic == QLatin1String("ID");
}

HostResults::Outcome HostResults::run(const QString &command, const FeatureObject *feature, bool inches)
{
    if (isReportCommand(command)) {
        const QString trimmed = command.trimmed();
        const QString mnemonic = mnemonicOf(trimmed);
        QString arguments = trimmed.mid(mnemonic.size());
        // One blank separates the mnemonic; what follows is the operator's text as typed.
        if (arguments.startsWith(QLatin1Char(' ')))
            arguments.remove(0, 1);
        const Outcome outcome = runReportCommand(mnemonic, arguments, inches);
        if (!outcome.ok)
            fail(outcome.message);
        return outcome;
    }
    // Removes the "AG " prefix that isResultCall requires: "AG Quiller.Write a b" gives the
    // component "Quiller.Write" and the arguments "a b".
    const QString text = command.trimmed().mid(3);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString component = text.left(blank < 0 ? text.size() : blank);
    const QString arguments = blank < 0 ? QString() : text.mid(blank + 1);
    const QString name = component.toUpper();

    Outcome outcome;
    if (name == QLatin1String("FENNICK.OUTPUTTO")) {
        const AgentCallOutcome written = runFennickOutputTo(arguments);
        outcome = {written.ok, written.message};
    } else if (name == QLatin1String("QUILLER.WRITE")) {
        const QString source = feature ? textProperty(*feature, "tmpScanDataFile") : QString();
        const AgentCallOutcome written = runQuillerWrite(arguments, source, inches);
        outcome = {written.ok, written.message};
    } else if (name == QLatin1String("LOVATT.PLOTUNKNOWN")) {
        outcome = plotUnknown(arguments);
    } else if (name.startsWith(QLatin1String("LOVATT.PLOT"))) {
        outcome = plotFeature(component, arguments, feature, inches);
    } else {
        outcome.message = QStringLiteral("%1 is no component of this host").arg(component);
    }
    if (!outcome.ok)
        fail(outcome.message);
    return outcome;
}

HostResults::Outcome HostResults::runReportCommand(const QString &mnemonic, const QString &arguments,
                                                   bool inches)
{
    if (mnemonic == QLatin1String("SF")) {
        // The class follows the last comma; a name without one has no class.
        const qsizetype comma = arguments.lastIndexOf(QLatin1Char(','));
        bool numeric = false;
        // "Bore 1, 2" gives the name "Bore 1" and class 2. "A,B" has a comma, but "B" is not a
        // number, so the whole text "A,B" is the name and the class is -1.
        const int characteristicClass = comma < 0 ? -1 : arguments.mid(comma + 1).trimmed().toInt(&numeric);
        m_featureName = (numeric ? arguments.left(comma) : arguments).trimmed();
        m_characteristicClass = numeric ? characteristicClass : -1;
        return {true,
                QStringLiteral("SF feature %1, class %2").arg(m_featureName).arg(m_characteristicClass)};
    }
    if (mnemonic == QLatin1String("ID")) {
        m_identification = arguments;
        return {true, QStringLiteral("ID %1").arg(m_identification)};
    }
    if (mnemonic == QLatin1String("RP"))
        return drawReport(arguments.trimmed(), false, inches);
    // "FM <mode>,<format>": the format holds commas, the mode never does.
    const qsizetype comma = arguments.indexOf(QLatin1Char(','));
    bool numeric = false;
    if (comma >= 0)
        arguments.left(comma).trimmed().toInt(&numeric);
    if (!numeric)
        return {false, QStringLiteral("FM needs <mode>,<report format>: %1").arg(arguments)};
    return drawReport(arguments.mid(comma + 1).trimmed(), true, inches);
}

HostResults::Outcome HostResults::drawReport(const QString &formatText, bool preview, bool inches)
{
    const QString mnemonic = preview ? QStringLiteral("FM") : QStringLiteral("RP");
    QString error;
    const std::optional<ReportSheet::Format> format = ReportSheet::parse(formatText, &error);
    if (!format)
        return {false, QStringLiteral("%1: %2").arg(mnemonic, error)};
    if (!m_registers)
        return {false, QStringLiteral("%1: this host has no result array to report").arg(mnemonic)};

    ReportSheet::Content content;
    content.featureName = m_featureName;
    content.featureType = int(m_registers->S4());
    // The sheet's sequence is one more than S6A(0), so a stored 0 appears as 1.
    content.sequence = m_registers->S6A(0) + 1;
    content.characteristicClass = m_characteristicClass;
    content.identification = m_identification;
    content.inches = inches;
    content.limitTolerancing = m_registers->limitTolerancing();
    content.linearDecimals = m_registers->S6A(1);
    content.angularDecimals = m_registers->S6A(2);
    // Copies a block of ArrayRows by ArrayColumns cells from s(da, column), so the register array
    // must hold at least that many.
    for (int da = 0; da < ReportSheet::ArrayRows; ++da) {
        for (int column = 0; column < ReportSheet::ArrayColumns; ++column)
            content.values[std::size_t(da)][std::size_t(column)] = m_registers->s(qint16(da), qint16(column));
    }
    QString title = preview ? QStringLiteral("Report preview") : QStringLiteral("Report");
    if (!m_featureName.isEmpty())
        title += QStringLiteral(" ") + m_featureName;
    // A report always goes to the report view and never to the printer PDF.
    return showPlot(ReportSheet::svg(*format, content), title + QStringLiteral(" (%1)").arg(formatText), true,
                    false);
}

HostResults::Outcome HostResults::plotUnknown(const QString &arguments)
{
    // "<source> /M,<view>,<output>": the source may hold commas, the two numbers never do.
    const qsizetype lastComma = arguments.lastIndexOf(QLatin1Char(','));
    // lastComma > 0 is tested first because lastIndexOf starting from -1 would search from the end
    // again.
    const qsizetype viewComma = lastComma > 0 ? arguments.lastIndexOf(QLatin1Char(','), lastComma - 1) : -1;
    bool viewOk = false;
    bool outputOk = false;
    // "f.txt /M,2,3" gives the view 2, the output 3 and the source "f.txt /M". Because both
    // numbers are taken from the right, commas in the source do no harm. Text with fewer than two
    // commas fails, since viewOk stays false.
    const int view =
        viewComma < 0 ? 0 : arguments.mid(viewComma + 1, lastComma - viewComma - 1).trimmed().toInt(&viewOk);
    const int output = lastComma < 0 ? 0 : arguments.mid(lastComma + 1).trimmed().toInt(&outputOk);
    if (!viewOk || !outputOk || output < 1 || output > 3)
        return {false, QStringLiteral("Lovatt.PlotUnknown needs <scan file> /I|/M,<view>,<output 1 to 3>: %1")
                           .arg(arguments)};
    QByteArray svg;
    QString error;
    if (!ScanPlot::svgOfFile(arguments.left(viewComma), view, ScanPlot::defaultPixels(), svg, &error))
        return {false, error};
    // The output is read as bits: 1 shows the report view, 2 prints to PDF, and 3 does both.
    return showPlot(svg, QStringLiteral("Scan, view %1").arg(view), output & 1, output & 2);
}

HostResults::Outcome HostResults::plotFeature(const QString &component, const QString &arguments,
                                              const FeatureObject *feature, bool inches)
{
    // "<magnification>,[<mode>,]<data kind>": the mode only for lines and circles, as the agent
    // writes it. The mode changes nothing in this host's drawing; a partial arc shows as the
    // part of the circle its points cover.
    const int type = FeaturePlot::featureTypeOf(component);
    const QStringList parts = arguments.split(QLatin1Char(','));
    const qsizetype expected = FeaturePlot::takesMode(type) ? 3 : 2;
    bool numberOk = false;
    double magnification = parts.isEmpty() ? 0.0 : parts.first().trimmed().toDouble(&numberOk);
    // Type 0 means FeaturePlot knows no such component. A circle takes "5,1,<kind>" (three parts);
    // types without a mode take two. The first part must be a number and the last a data kind.
    if (type == 0 || parts.size() != expected || !numberOk || !FeaturePlot::isDataKind(parts.last()))
        return {false,
                QStringLiteral("%1 needs <magnification>,%2<data kind>: %3")
                    .arg(component, FeaturePlot::takesMode(type) ? QStringLiteral("<mode>,") : QString(),
                         arguments)};
    if (!feature)
        return {false, QStringLiteral("%1 has no feature to plot").arg(component)};
    // The unit switch is appended to the scan file path, the same source form that PlotUnknown
    // takes.
    const QString source =
        textProperty(*feature, "tmpScanDataFile") + (inches ? QStringLiteral(" /I") : QStringLiteral(" /M"));
    // The fit is the session's, found when it is needed: the session makes its results after
    // this object.
    FittedFeature fitted;
    // Without a HostSession parent, fitted stays default-constructed and FeaturePlot gets no
    // session fit.
    if (const auto *session = qobject_cast<const HostSession *>(parent()))
        fitted = {int(session->coreData()->S4()), &session->featureResults().lastFit()};
    QByteArray svg;
    QString error;
    if (!FeaturePlot::draw(type, fitted, source, textProperty(*feature, "ActivePlane"),
                           ScanPlot::defaultPixels(), magnification, svg, &error))
        return {false, error};
    return showPlot(svg, QStringLiteral("%1 %2").arg(component, arguments), true, false);
}

// The report view and the printer are separate targets, and the message lists each one reached,
// for example "T drawn to report view, <dir>/printed-plot-1.pdf".
HostResults::Outcome HostResults::showPlot(const QByteArray &svg, const QString &title, bool toReport,
                                           bool toPrinter)
{
    QStringList done;
    if (toReport) {
        m_lastPlot = svg;
        m_lastPlotTitle = title;
        Q_EMIT plotDrawn(svg, title);
        done << QStringLiteral("report view");
    }
    if (toPrinter) {
        // This host has no printer of its own: what it would print goes into a PDF file.
        const QString pdf =
            QDir(m_temporaryDirectory).filePath(QStringLiteral("printed-plot-%1.pdf").arg(++m_printed));
        QString error;
        if (!ScanPlot::printToPdf(svg, pdf, &error))
            return {false, error};
        done << pdf;
    }
    return {true, QStringLiteral("%1 drawn to %2").arg(title, done.join(QStringLiteral(", ")))};
}

} // namespace host
