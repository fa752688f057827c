#include "SurfaceTracker.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace cmm {

namespace {

using Vector = SurfaceTracker::Vector;

// The increment must span at least this many of a coordinate's rounding steps, so that every
// step moves the probe by the increment, not by whatever the rounding leaves of it.
constexpr double kLeastRoundingStepsPerIncrement = 1e6;
// How closely a point found on a rising or falling surface lies at the increment from the last;
// a larger miss means the surface steps there.
constexpr double kChordTolerance = 1e-6;

double dot(const Vector &a, const Vector &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double distance(const Vector &a, const Vector &b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

double roundingStep(double value)
{
    const double magnitude = std::abs(value);
    return std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
}

} // namespace

SurfaceTracker::Surface SurfaceTracker::bossSurface(const Boss &boss)
{
    return [boss](const Vector &base, const Vector &n) -> std::optional<SurfacePoint> {
        const double a = n[0] * n[0] + n[1] * n[1];
        if (boss.radius > 0 && a > 1e-12) {
            const double px = base[0] - boss.x;
            const double py = base[1] - boss.y;
            const double b = 2 * (px * n[0] + py * n[1]);
            const double c = px * px + py * py - boss.radius * boss.radius;
            const double discriminant = b * b - 4 * a * c;
            if (discriminant >= 0) {
                const double t = (-b + std::sqrt(discriminant)) / (2 * a);
                // The boss counts where it stands out of the plane; behind it, the plane hides it.
                if (t >= 0) {
                    const Vector hit{base[0] + t * n[0], base[1] + t * n[1], base[2] + t * n[2]};
                    return SurfacePoint{
                        hit, {(hit[0] - boss.x) / boss.radius, (hit[1] - boss.y) / boss.radius, 0.0}};
                }
            }
        }
        return SurfacePoint{base, n};
    };
}

void SurfaceTracker::start(const Vector &position, const Vector &direction)
{
    const double length = std::hypot(direction[0], direction[1], direction[2]);
    m_tracking = true;
    m_origin = position;
    m_direction = {direction[0] / length, direction[1] / length, direction[2] / length};
    m_lastNormal = m_direction;
}

SurfaceTracker::Segment SurfaceTracker::follow(const Surface &surface, const Vector &from,
                                               const Vector &target, double increment,
                                               const std::array<bool, 3> &held)
{
    Segment segment;
    segment.end = from;
    auto refuse = [&segment](const QString &reason) {
        segment.outcome = Outcome::Refused;
        segment.reason = reason;
        return segment;
    };
    Vector n = m_direction;
    for (int axis = 0; axis < 3; ++axis) {
        if (held[std::size_t(axis)])
            n[std::size_t(axis)] = 0.0;
    }
    const double nLength = std::hypot(n[0], n[1], n[2]);
    if (!(nLength > 1e-9))
        return refuse(QStringLiteral("the tracking direction runs along the held axis"));
    for (double &c : n)
        c /= nLength;

    // The drive runs on the plane, square to the tracking direction.
    const Vector offset{from[0] - m_origin[0], from[1] - m_origin[1], from[2] - m_origin[2]};
    const double height = dot(offset, n);
    const Vector base{from[0] - height * n[0], from[1] - height * n[1], from[2] - height * n[2]};
    Vector drive{target[0] - from[0], target[1] - from[1], target[2] - from[2]};
    const double along = dot(drive, n);
    for (int axis = 0; axis < 3; ++axis)
        drive[std::size_t(axis)] -= along * n[std::size_t(axis)];
    const double length = std::hypot(drive[0], drive[1], drive[2]);
    if (length / increment > MostPointsPerSegment)
        return refuse(QStringLiteral("the increment gives more than %L1 points on this segment")
                          .arg(qint64(MostPointsPerSegment)));
    double largest = 0.0;
    for (const Vector *p : {&from, &target})
        for (double c : *p)
            largest = std::max(largest, std::abs(c));
    if (increment < kLeastRoundingStepsPerIncrement * roundingStep(largest))
        return refuse(
            QStringLiteral("the increment is too small to move the probe this far from the origin"));

    const double steepest = std::cos(SteepestFlankDegrees * std::numbers::pi / 180.0);
    const std::optional<SurfacePoint> first = surface(base, n);
    if (!first)
        return refuse(QStringLiteral("the probe finds no surface along the tracking direction here"));
    SurfacePoint last = *first;
    const auto lose = [&segment](const Vector &where, const QString &reason) {
        segment.outcome = Outcome::Lost;
        segment.lostAt = where;
        segment.reason = reason;
    };
    if (length > 0) {
        const Vector d{drive[0] / length, drive[1] / length, drive[2] / length};
        auto baseAt = [&](double u) {
            return Vector{base[0] + u * d[0], base[1] + u * d[1], base[2] + u * d[2]};
        };
        // How far the surface point at u lies beyond the increment from the last point; past the
        // part's end (no surface) counts as beyond.
        auto excessAt = [&](double u) {
            const std::optional<SurfacePoint> p = surface(baseAt(u), n);
            return p ? distance(p->point, last.point) - increment : std::numeric_limits<double>::infinity();
        };
        segment.points.reserve(qsizetype(std::ceil(length / increment)) + 1);
        double u = 0.0;
        while (u < length) {
            double next = u + increment;
            // The end, also where the rounding of the steps leaves it a hair beyond the last one.
            if (next > length - 1e-9 * increment)
                next = length;
            std::optional<SurfacePoint> here = surface(baseAt(next), n);
            if (!here || distance(here->point, last.point) > increment * (1 + kChordTolerance)) {
                // The surface rises or falls (or ends): the point at the increment lies nearer on
                // the drive. Regula falsi (Illinois) on the chord's excess over the increment: a
                // few steps on a smooth surface; where the surface steps, the bracket closes on the
                // step. Past the part's end the excess is unknown: the bracket halves.
                double low = u;
                double high = next;
                double lowExcess = -increment;
                double highExcess = here ? distance(here->point, last.point) - increment
                                         : std::numeric_limits<double>::infinity();
                int kept = 0;
                for (int step = 0; step < 200 && high - low > 1e-12 * increment; ++step) {
                    double middle = std::isfinite(highExcess)
                                        ? high - highExcess * (high - low) / (highExcess - lowExcess)
                                        : low + (high - low) / 2;
                    if (!(middle > low && middle < high))
                        middle = low + (high - low) / 2;
                    // Nothing lies between the two any more: the bracket is as close as it gets.
                    if (!(middle > low && middle < high))
                        break;
                    const double excess = excessAt(middle);
                    if (std::abs(excess) <= 1e-12 * increment) {
                        high = middle;
                        break;
                    }
                    if (excess < 0) {
                        low = middle;
                        lowExcess = excess;
                        if (kept == -1 && std::isfinite(highExcess))
                            highExcess /= 2;
                        kept = -1;
                    } else {
                        high = middle;
                        highExcess = excess;
                        if (kept == 1)
                            lowExcess /= 2;
                        kept = 1;
                    }
                }
                next = high;
                here = surface(baseAt(next), n);
                if (!here) {
                    lose(baseAt(next), QStringLiteral("the probe ran off the part"));
                    break;
                }
                if (std::abs(distance(here->point, last.point) - increment) > increment * kChordTolerance) {
                    lose(here->point, QStringLiteral("the surface steps away from the tracking direction"));
                    break;
                }
            }
            if (dot(here->normal, n) < steepest) {
                lose(here->point,
                     QStringLiteral("the surface turns more than %1 degrees from the tracking direction")
                         .arg(SteepestFlankDegrees));
                break;
            }
            segment.points.append({here->point[0], here->point[1], here->point[2], here->normal[0],
                                   here->normal[1], here->normal[2]});
            last = *here;
            u = next;
        }
    }
    segment.end = last.point;
    m_lastNormal = last.normal;
    if (segment.outcome == Outcome::Lost)
        m_tracking = false;
    return segment;
}

} // namespace cmm
