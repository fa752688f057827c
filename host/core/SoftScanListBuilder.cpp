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
        const bool onlyThisAxis = std::abs(along) == 1.0 && direction[std::size_t((axis + 1) % 3)] == 0.0 &&
                                  direction[std::size_t((axis + 2) % 3)] == 0.0;
        if (onlyThisAxis)
            return QStringLiteral("AK ") + QLatin1Char(along > 0 ? '+' : '-') +
                   QLatin1Char(kAxisLetters[axis]);
    }
    return QStringLiteral("AK ") + ScanListBuilder::pointText(direction);
}

QList<std::pair<qint32, QString>> SoftScanListBuilder::build(const Definition &d)
{
    const ScanListBuilder::Definition &scan = d.scan;
    const double unit = scan.inchMode ? 1.0 / kMillimetresPerInch : 1.0;
    const ScanListBuilder::Path path = ScanListBuilder::pathOf(scan);
    const double length =
        std::hypot(path.end[0] - path.start[0], path.end[1] - path.start[1], path.end[2] - path.start[2]);
    const bool scans = length > 0 && scan.increment > 0 && std::isfinite(scan.increment);

    QList<std::pair<qint32, QString>> records;
    records.append({CommandList::FlagSend | CommandList::FlagInternal, QStringLiteral("SU INTERNAL")});
    records.append({CommandList::FlagSend,
                    ScanListBuilder::moveAbove(path.start, path.normal, scan.clearanceMm * unit)});
    records.append({CommandList::FlagSend | CommandList::FlagStep,
                    QStringLiteral("VT ") + ScanListBuilder::pointText(path.start) + QLatin1Char(',') +
                        ScanListBuilder::pointText(path.normal)});
    records.append({CommandList::FlagSend, trackingCommand(path.normal)});
    if (scans) {
        QStringList axes;
        for (int axis = 0; axis < 3; ++axis) {
            if (d.lockAxis && axis == path.normalAxis)
                continue;
            axes << QLatin1Char(kAxisLetters[axis]) + ScanListBuilder::number(path.end[std::size_t(axis)]);
        }
        records.append({CommandList::FlagSend | CommandList::FlagStep,
                        QStringLiteral("AG Soravin.ScanSegment ") + ScanListBuilder::number(scan.increment) +
                            QStringLiteral(",WM ") + axes.join(QLatin1Char(','))});
    }
    records.append(
        {CommandList::FlagSend, d.disableTracking ? QStringLiteral("AD") : QStringLiteral("AD 0")});
    records.append({CommandList::FlagSend, QStringLiteral("UM INTERNAL")});
    records.append({CommandList::FlagSolve, QStringLiteral("SOLVE")});
    return records;
}

} // namespace host
