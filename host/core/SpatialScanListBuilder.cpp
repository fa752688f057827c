/*
 * Builds the records of a scan in space. pathOf() projects the second position onto the direction
 * line through the first. build() then emits either touch-scan step points along that path, or,
 * for an analog probe, a start touch, a tracking command, one segment per target from targets()
 * and the tracking-off command. Both branches open with ScanListBuilder::opening and end with
 * closing. isFinite() is a separate check that build does not call.
 */
#include "SpatialScanListBuilder.h"

#include "CommandList.h"
#include "SoftScanListBuilder.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kMillimetresPerInch = 25.4;

using Vector = SpatialScanListBuilder::Vector;

double lengthOf(const Vector &v)
{
    return std::hypot(v[0], v[1], v[2]);
}

Vector difference(const Vector &a, const Vector &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The vector scaled to unit length; all zero when it has no usable length.
Vector unit(const Vector &v)
{
    const double length = lengthOf(v);
    // The negated test catches zero and NaN; the finiteness test catches a length that overflowed.
    if (!(length > 0) || !std::isfinite(length))
        return {0.0, 0.0, 0.0};
    return {v[0] / length, v[1] / length, v[2] / length};
}

} // namespace

SpatialScanListBuilder::Path SpatialScanListBuilder::pathOf(const Definition &d)
{
    Path path;
    path.start = d.first;
    const Vector towardEnd = difference(d.second, d.first);
    Vector direction = unit(d.direction);
    // An exact comparison is enough because unit() returns exact zeros when it fails.
    if (direction == Vector{0.0, 0.0, 0.0})
        direction = unit(towardEnd);
    // Projection example: first (0,0,0), second (10,5,0), direction (1,0,0) give along = 10 and
    // end (10,0,0), dropping the 5 across. Direction (-1,0,0) gives along = -10 and the same end,
    // which is how a reversed direction is turned round.
    double along = towardEnd[0] * direction[0] + towardEnd[1] * direction[1] + towardEnd[2] * direction[2];
    // Infinite inputs can make this NaN; then the end is the start and the path has no length.
    if (!std::isfinite(along))
        along = 0.0;
    path.end = {d.first[0] + along * direction[0], d.first[1] + along * direction[1],
                d.first[2] + along * direction[2]};
    path.normal = unit(d.surfaceNormal);
    // Without a surface normal the probe comes down along Z, as onto a table.
    if (path.normal == Vector{0.0, 0.0, 0.0})
        path.normal = {0.0, 0.0, 1.0};
    return path;
}

bool SpatialScanListBuilder::isFinite(const Definition &d)
{
    for (const Vector *v : {&d.first, &d.second, &d.surfaceNormal, &d.direction}) {
        if (!std::all_of(v->cbegin(), v->cend(), [](double c) { return std::isfinite(c); }))
            return false;
    }
    return std::isfinite(d.clearanceMm);
}

QList<Vector> SpatialScanListBuilder::targets(const Path &path, qint64 count)
{
    // Example: count 4 over a path from 0 to 8 gives targets 2, 4, 6, 8; the start is never a
    // target, since the start touch covers it.
    count = std::clamp<qint64>(count, 1, ScanListBuilder::MaxStepPoints);
    const Vector span = difference(path.end, path.start);
    QList<Vector> points;
    points.reserve(count);
    for (qint64 i = 1; i <= count; ++i) {
        const double t = double(i) / double(count);
        // The last target is the end itself rather than start + span, so rounding cannot leave the
        // scan short of it.
        points.append(i == count ? path.end
                                 : Vector{path.start[0] + span[0] * t, path.start[1] + span[1] * t,
                                          path.start[2] + span[2] * t});
    }
    return points;
}

QList<std::pair<qint32, QString>> SpatialScanListBuilder::build(const Definition &d)
{
    const double unitFactor = d.inchMode ? 1.0 / kMillimetresPerInch : 1.0;
    const Path path = pathOf(d);
    QList<std::pair<qint32, QString>> records =
        ScanListBuilder::opening(path.start, path.normal, d.clearanceMm * unitFactor);
    constexpr qint32 step = CommandList::FlagSend | CommandList::FlagStep;
    if (!d.analog) {
        // An increment of 0 or less, or a path of no length, yields just the start here.
        for (const Vector &p : ScanListBuilder::stepPoints(path.start, path.end, d.increment))
            records.append({step, ScanListBuilder::vectorTouch(p, path.normal)});
        records.append(ScanListBuilder::closing());
        return records;
    }

    records.append({step, ScanListBuilder::vectorTouch(path.start, path.normal)});
    static const QStringList axisWords{QStringLiteral("+X"), QStringLiteral("-X"), QStringLiteral("+Y"),
                                       QStringLiteral("-Y"), QStringLiteral("+Z"), QStringLiteral("-Z")};
    const QString word = d.trackingDirection.trimmed().toUpper();
    // The word is trimmed and uppercased, so " +x" is accepted, while a bare "X" is not in the
    // list and falls back to the normal.
    records.append({CommandList::FlagSend, axisWords.contains(word)
                                               ? QStringLiteral("AK ") + word
                                               : SoftScanListBuilder::trackingCommand(path.normal)});
    const bool scans =
        lengthOf(difference(path.end, path.start)) > 0 && d.increment > 0 && std::isfinite(d.increment);
    if (scans) {
        for (const Vector &target : targets(path, d.targets))
            records.append({step, SoftScanListBuilder::scanSegment(d.increment, target)});
    }
    records.append(
        {CommandList::FlagSend, d.disableTracking ? QStringLiteral("AD") : QStringLiteral("AD 0")});
    records.append(ScanListBuilder::closing());
    return records;
}

} // namespace host
