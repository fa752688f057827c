/*
 * Builds the soft-scan records from the touch scan's resolved path and its shared opening and
 * closing records. Between them it places a touch at the start, a tracking command along the
 * normal, at most one scan segment to the path's end and the tracking-off command.
 * trackingCommand() and scanSegment() are also used by the spatial builder.
 */
#include "SoftScanListBuilder.h"

#include "CommandList.h"

#include <cmath>

namespace host {

namespace {

constexpr double kMillimetresPerInch = 25.4;
const char kAxisLetters[] = "XYZ";

} // namespace

QString SoftScanListBuilder::trackingCommand(const ScanListBuilder::Vector &direction)
{
    for (int axis = 0; axis < 3; ++axis) {
        const double along = direction[std::size_t(axis)];
        // The test is exact: ±1 with both other components exactly 0, so a normal such as (0, 0,
        // 0.9999999) gets the component form.
        const bool onlyThisAxis = std::abs(along) == 1.0 && direction[std::size_t((axis + 1) % 3)] == 0.0 &&
                                  direction[std::size_t((axis + 2) % 3)] == 0.0;
        if (onlyThisAxis)
            return QStringLiteral("AK ") + QLatin1Char(along > 0 ? '+' : '-') +
                   QLatin1Char(kAxisLetters[axis]);
    }
    return QStringLiteral("AK ") + ScanListBuilder::pointText(direction);
}

QString SoftScanListBuilder::scanSegment(double increment, const ScanListBuilder::Vector &target,
                                         int heldAxis)
{
    QStringList axes;
    for (int axis = 0; axis < 3; ++axis) {
        // A heldAxis of -1, or any value outside 0..2, keeps all three terms.
        if (axis != heldAxis)
            axes << QLatin1Char(kAxisLetters[axis]) + ScanListBuilder::number(target[std::size_t(axis)]);
    }
    return QStringLiteral("AG Soravin.ScanSegment ") + ScanListBuilder::number(increment) +
           QStringLiteral(",WM ") + axes.join(QLatin1Char(','));
}

QList<std::pair<qint32, QString>> SoftScanListBuilder::build(const Definition &d)
{
    const ScanListBuilder::Definition &scan = d.scan;
    const double unit = scan.inchMode ? 1.0 / kMillimetresPerInch : 1.0;
    const ScanListBuilder::Path path = ScanListBuilder::pathOf(scan);
    const double length =
        std::hypot(path.end[0] - path.start[0], path.end[1] - path.start[1], path.end[2] - path.start[2]);
    // The same length and increment test that decides whether stepPoints yields more than the
    // start; when it fails, the start touch is the only measurement.
    const bool scans = length > 0 && scan.increment > 0 && std::isfinite(scan.increment);

    QList<std::pair<qint32, QString>> records =
        ScanListBuilder::opening(path.start, path.normal, scan.clearanceMm * unit);
    records.append({CommandList::FlagSend | CommandList::FlagStep,
                    ScanListBuilder::vectorTouch(path.start, path.normal)});
    records.append({CommandList::FlagSend, trackingCommand(path.normal)});
    if (scans)
        records.append({CommandList::FlagSend | CommandList::FlagStep,
                        scanSegment(scan.increment, path.end, d.lockAxis ? path.normalAxis : -1)});
    records.append(
        {CommandList::FlagSend, d.disableTracking ? QStringLiteral("AD") : QStringLiteral("AD 0")});
    records.append(ScanListBuilder::closing());
    return records;
}

} // namespace host
