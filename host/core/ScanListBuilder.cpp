/*
 * Turns a stored scan definition into command records. pathOf() resolves the definition into a
 * start, an end and a unit normal by applying the altitude on the plane's normal axis, reversing
 * against the initial direction and falling back to a default normal. stepPoints() spaces the
 * touch points along that path, and build() puts a "VT" record for each point between opening()
 * and closing(). number(), pointText() and moveAbove() format every coordinate the same way, and
 * the soft and spatial builders reuse these pieces.
 */
#include "ScanListBuilder.h"

#include "CommandList.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The axis (0, 1, 2) of the normal of a working plane, or -1 for no plane.
int normalAxisOf(const QString &plane)
{
    // Case and surrounding spaces are ignored; only these three spellings name a plane, so "XZ" or
    // "ZY" give -1.
    const QString p = plane.trimmed().toUpper();
    if (p == QLatin1String("XY"))
        return 2;
    if (p == QLatin1String("YZ"))
        return 0;
    if (p == QLatin1String("ZX"))
        return 1;
    return -1;
}

double lengthOf(const ScanListBuilder::Vector &v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The signed axis direction of a text such as "+X", "-Y" or "Z-"; all zero when it names none.
ScanListBuilder::Vector directionOf(const QString &text)
{
    ScanListBuilder::Vector direction{};
    const QString t = text.trimmed().toUpper();
    const qsizetype axis = t.indexOf(QRegularExpression(QStringLiteral("[XYZ]")));
    if (axis < 0)
        return direction;
    // The letter's offset from 'X' is the axis index ('Z' - 'X' = 2). A minus anywhere makes it
    // negative, so "Z-" gives (0, 0, -1), and only the first letter counts.
    direction[std::size_t(t.at(axis).unicode() - 'X')] = t.contains(QLatin1Char('-')) ? -1.0 : 1.0;
    return direction;
}

} // namespace

QString ScanListBuilder::number(double value)
{
    // The comparison is also true for -0.0, which is how "-0" is avoided; NaN and infinities are
    // written as 0.
    if (value == 0.0 || !std::isfinite(value))
        value = 0.0;
    return QString::number(value, 'g', 15);
}

QString ScanListBuilder::pointText(const Vector &p)
{
    return number(p[0]) + QLatin1Char(',') + number(p[1]) + QLatin1Char(',') + number(p[2]);
}

QString ScanListBuilder::moveAbove(const Vector &point, const Vector &normal, double distance)
{
    const Vector above{point[0] + normal[0] * distance, point[1] + normal[1] * distance,
                       point[2] + normal[2] * distance};
    return QStringLiteral("AM X%1,Y%2,Z%3").arg(number(above[0]), number(above[1]), number(above[2]));
}

ScanListBuilder::Path ScanListBuilder::pathOf(const Definition &d)
{
    // Converts the millimetre fields to the feature's unit: an altitude of 25.4 mm in inch mode
    // puts the normal coordinate at 1.
    const double unit = d.inchMode ? 1.0 / kMillimetresPerInch : 1.0;
    Path path;
    path.start = d.first;
    path.end = d.second;
    path.normalAxis = normalAxisOf(d.plane);
    if (path.normalAxis >= 0) {
        path.start[std::size_t(path.normalAxis)] = d.altitudeMm * unit;
        path.end[std::size_t(path.normalAxis)] = d.altitudeMm * unit;
    }
    const Vector initial = directionOf(d.initialDirection);
    // Dot product of the path with the initial direction; an empty or unreadable direction gives 0
    // and no swap. Example: start x=10, end x=0 with "+X" gives along = -10, so the ends swap and
    // the scan runs from 0 to 10.
    const double along = (path.end[0] - path.start[0]) * initial[0] +
                         (path.end[1] - path.start[1]) * initial[1] +
                         (path.end[2] - path.start[2]) * initial[2];
    if (along < 0)
        std::swap(path.start, path.end);

    path.normal = d.surfaceNormal;
    const double normalLength = lengthOf(path.normal);
    if (normalLength > 0) {
        for (double &c : path.normal)
            c /= normalLength;
    } else {
        // Without a surface normal the probe comes down along the plane's normal.
        path.normal = {0.0, 0.0, 0.0};
        // With no working plane either, the probe comes down along +Z.
        path.normal[std::size_t(path.normalAxis >= 0 ? path.normalAxis : 2)] = 1.0;
    }
    return path;
}

QList<ScanListBuilder::Vector> ScanListBuilder::stepPoints(const Vector &start, const Vector &end,
                                                           double increment)
{
    const Vector path{end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    const double length = lengthOf(path);
    qsizetype count = 1;
    if (length > 0 && increment > 0 && std::isfinite(increment)) {
        // The points at the increment, plus the end when the last one falls short of it.
        const double intervals = std::floor(length / increment + 1e-9);
        // Example: length 10, increment 3 gives intervals = 3; since 9 < 10 the end is added, so
        // there are 5 points at t = 0, 0.3, 0.6, 0.9, 1. With length 9 there are 4 points. The
        // 1e-9 keeps rounding from adding a near-duplicate end or dropping an interval.
        const double points = intervals + (intervals * increment < length - 1e-9 ? 2.0 : 1.0);
        // Clamped while still a double, so a tiny increment cannot overflow the count.
        count = points > double(MaxStepPoints) ? MaxStepPoints : qsizetype(points);
    }
    const bool evenly = count == MaxStepPoints;
    QList<Vector> points;
    points.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        double t = 0.0;
        if (count > 1)
            t = evenly ? double(i) / double(count - 1) : std::min(1.0, double(i) * increment / length);
        points.append({start[0] + path[0] * t, start[1] + path[1] * t, start[2] + path[2] * t});
    }
    return points;
}

QList<std::pair<qint32, QString>> ScanListBuilder::opening(const Vector &start, const Vector &normal,
                                                           double clearance)
{
    return {{CommandList::FlagSend | CommandList::FlagInternal, QStringLiteral("SU INTERNAL")},
            {CommandList::FlagSend, moveAbove(start, normal, clearance)}};
}

QList<std::pair<qint32, QString>> ScanListBuilder::closing()
{
    return {{CommandList::FlagSend, QStringLiteral("UM INTERNAL")},
            {CommandList::FlagSolve, QStringLiteral("SOLVE")}};
}

QString ScanListBuilder::vectorTouch(const Vector &point, const Vector &normal)
{
    return QStringLiteral("VT ") + pointText(point) + QLatin1Char(',') + pointText(normal);
}

QList<std::pair<qint32, QString>> ScanListBuilder::build(const Definition &d)
{
    const double unit = d.inchMode ? 1.0 / kMillimetresPerInch : 1.0;
    const Path resolved = pathOf(d);
    // The clearance is converted like the altitude, then applied along the resolved normal.
    QList<std::pair<qint32, QString>> records =
        opening(resolved.start, resolved.normal, d.clearanceMm * unit);
    for (const Vector &p : stepPoints(resolved.start, resolved.end, d.increment))
        records.append({CommandList::FlagSend | CommandList::FlagStep, vectorTouch(p, resolved.normal)});
    records.append(closing());
    return records;
}

} // namespace host
