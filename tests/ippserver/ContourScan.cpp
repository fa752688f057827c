#include "ContourScan.h"

#include "cmm/part/PartModel.h"

#include <algorithm>
#include <cmath>

namespace ippserver {

namespace {

constexpr double Pi = 3.14159265358979323846;
// The sweep around the last centre looks every 10 degrees: fine enough for any feature wider than
// a sixth of the step, coarse enough to keep a step at a few dozen queries of the part.
constexpr double SweepAngle = Pi / 18.0;
// The bracket of the next centre is narrowed to this chord before the exact touch settles it.
constexpr double BracketChord = 1e-7;

} // namespace

ContourScan::ContourScan(const cmm::part::PartModel &part, double probeRadius)
    : m_part(part)
    , m_radius(probeRadius)
{}

bool ContourScan::overlaps(const Eigen::Vector3d &centre) const
{
    // A touch that does not move reports whether the sphere already overlaps the part or lies in it.
    return m_part.firstContact(centre, Eigen::Vector3d::UnitZ(), 0.0, m_radius).hit;
}

std::optional<ContourScan::Point> ContourScan::roll(const Eigen::Vector3d &centre,
                                                    const Eigen::Vector3d &forward,
                                                    const Eigen::Vector3d &outward, double chord) const
{
    const auto at = [&](double angle) {
        return Eigen::Vector3d(centre + chord * (std::cos(angle) * forward + std::sin(angle) * outward));
    };
    // Straight away from the part is free unless the path runs into a pinch; then the free side is
    // found turning back towards where the probe came from.
    double free = Pi / 2.0;
    while (overlaps(at(free))) {
        free += SweepAngle;
        if (free > Pi - SweepAngle / 2.0)
            return std::nullopt;
    }
    // From the free side forward and on into the part: the first overlap brackets the next centre.
    std::optional<double> blocked;
    for (double angle = free - SweepAngle; angle > -Pi + SweepAngle / 2.0; angle -= SweepAngle) {
        if (overlaps(at(angle))) {
            blocked = angle;
            break;
        }
        free = angle;
    }
    // Nothing of the part within a step of the probe: it has lost the surface.
    if (!blocked)
        return std::nullopt;
    while ((free - *blocked) * chord > BracketChord) {
        const double middle = 0.5 * (free + *blocked);
        if (overlaps(at(middle)))
            blocked = middle;
        else
            free = middle;
    }
    const Eigen::Vector3d from = at(free);
    const Eigen::Vector3d across = at(*blocked) - from;
    const double length = across.norm();
    if (length > 0.0) {
        const cmm::part::PartModel::Contact contact =
            m_part.firstContact(from, across / length, 2.0 * length, m_radius);
        if (contact.hit && contact.travel > 0.0)
            return Point{contact.centre, contact.normal};
    }
    // Already touching within the part's tolerance: the centre stays, the normal points from the
    // nearest point of the part to it.
    const cmm::part::PartModel::Nearest nearest = m_part.nearest(from);
    const Eigen::Vector3d away = from - nearest.point;
    if (away.norm() < 1e-12)
        return std::nullopt;
    return Point{from, away.normalized()};
}

ContourScan::End ContourScan::run(const Plan &plan, QList<Point> *points) const
{
    const Eigen::Vector3d planeNormal = plan.planeNormal.normalized();
    const auto inPlane = [&](const Eigen::Vector3d &v) {
        return Eigen::Vector3d(v - planeNormal.dot(v) * planeNormal);
    };
    const Eigen::Vector3d origin = plan.start.centre;
    // Centres are kept in the plane through the start, so that rounding does not drift out of it.
    const auto onPlane = [&](const Eigen::Vector3d &p) {
        return Eigen::Vector3d(p - planeNormal.dot(p - origin) * planeNormal);
    };

    Eigen::Vector3d outward = inPlane(plan.start.normal);
    if (outward.norm() < 1e-6)
        return End::BadPlane;
    outward.normalize();
    // The way round the contour is chosen once, towards the direction point, and kept.
    const Eigen::Vector3d towards = inPlane(plan.towards);
    const double sense = planeNormal.cross(outward).dot(towards);
    if (std::abs(sense) < 1e-9 * std::max(1.0, towards.norm()))
        return End::BadPlane;
    const double way = sense > 0.0 ? 1.0 : -1.0;
    Eigen::Vector3d forward = way * planeNormal.cross(outward);

    const Eigen::Vector3d stopNormal = plan.stopNormal.normalized();
    const auto side = [&](const Eigen::Vector3d &p) { return stopNormal.dot(p - plan.stopPoint); };

    Point current{origin, plan.start.normal};
    points->append(current);
    int crossed = 0;
    bool armed = false;
    // A closed contour comes back to the start; twice round without passing the stop plane means
    // it never will (the first round may have passed it before the check began).
    bool awayFromStart = false;
    int rounds = 0;
    for (;;) {
        if (points->size() >= plan.maximumPoints)
            return End::TooManyPoints;
        std::optional<Point> next = roll(current.centre, forward, outward, plan.step);
        if (!next)
            return End::Lost;
        next->centre = onPlane(next->centre);
        Eigen::Vector3d nextOutward = inPlane(next->normal);
        if (nextOutward.norm() < 1e-6)
            return End::Lost;
        nextOutward.normalize();
        const double turn = std::acos(std::clamp(outward.dot(nextOutward), -1.0, 1.0));
        // The normal tilting forward means the surface falls away ahead: a convex turn.
        if (turn > MaximumConvexTurn && nextOutward.dot(forward) > 0.0)
            return End::Lost;

        const double fromStart = (next->centre - origin).norm();
        armed = armed || fromStart > plan.armDistance;
        if (armed) {
            const double before = side(current.centre);
            const double after = side(next->centre);
            // A centre exactly on the plane counts as beyond it, so each pass is counted once.
            if ((before < 0.0) != (after < 0.0) && ++crossed == plan.crossings) {
                points->append(onStopPlane(current, forward, outward, *next, plan.stopPoint, stopNormal));
                return End::Stopped;
            }
        }
        points->append(*next);

        if (fromStart > 2.0 * plan.step) {
            awayFromStart = true;
        } else if (awayFromStart && fromStart < plan.step) {
            awayFromStart = false;
            if (++rounds >= 2 && crossed == 0)
                return End::NeverStops;
        }
        current = *next;
        outward = nextOutward;
        forward = way * planeNormal.cross(outward);
    }
}

ContourScan::Point ContourScan::onStopPlane(const Point &before, const Eigen::Vector3d &forward,
                                            const Eigen::Vector3d &outward, const Point &after,
                                            const Eigen::Vector3d &stopPoint,
                                            const Eigen::Vector3d &stopNormal) const
{
    const auto side = [&](const Eigen::Vector3d &p) { return stopNormal.dot(p - stopPoint); };
    // The chord from the point before the plane that ends on it, by regula falsi (Illinois) on the
    // chord's length: the side of the plane changes almost linearly with it.
    double low = 0.0;
    double high = (after.centre - before.centre).norm();
    double lowValue = side(before.centre);
    double highValue = side(after.centre);
    if (highValue == 0.0)
        return after;
    Point best = after;
    int kept = 0;
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double chord = (low * highValue - high * lowValue) / (highValue - lowValue);
        const std::optional<Point> point = roll(before.centre, forward, outward, chord);
        if (!point)
            break;
        best = *point;
        const double value = side(point->centre);
        if (std::abs(value) < 1e-12 || high - low < 1e-12)
            return best;
        if ((value < 0.0) == (lowValue < 0.0)) {
            low = chord;
            lowValue = value;
            if (kept == -1)
                highValue /= 2.0;
            kept = -1;
        } else {
            high = chord;
            highValue = value;
            if (kept == 1)
                lowValue /= 2.0;
            kept = 1;
        }
    }
    if (std::abs(side(best.centre)) < 1e-9)
        return best;
    // The contour would not settle on the plane: the crossing of the straight chord stands in.
    const double share = side(before.centre) / (side(before.centre) - side(after.centre));
    return Point{before.centre + share * (after.centre - before.centre),
                 (before.normal + share * (after.normal - before.normal)).normalized()};
}

} // namespace ippserver
