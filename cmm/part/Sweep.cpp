/*
 * Tools for a sphere whose centre moves along start + t·direction for t in [0, length]: a stable
 * quadratic solver, the ray's span inside a widened box, exact first touches with a point or a
 * segment's interior, a segment's nearest point, and firstRoot for a general distance function.
 * The closed-form touches solve |centre − feature| = radius as a quadratic in t and take the
 * smaller root; firstRoot mixes sphere-tracing steps with Newton steps accepted only when they do
 * not pass the root.
 */
#include "cmm/part/Sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cmm::part::sweep {

namespace {
// Newton's steps finish a root when the distance is within this of the probe radius.
constexpr double rootTolerance = 1e-12;
// Cap on firstRoot's iterations; running out counts as no contact.
constexpr int maxSteps = 300;
} // namespace

// Solves a·t² + 2h·t + c = 0, h being half the linear coefficient, returning the roots in
// ascending order.
std::optional<std::pair<double, double>> quadraticRoots(double a, double h, double c)
{
    // Negating all three coefficients keeps the roots and makes a non-negative.
    if (a < 0.0) {
        a = -a;
        h = -h;
        c = -c;
    }
    if (a <= 1e-300) {
        // A line: one root, or none when the equation does not depend on t.
        if (std::abs(h) <= 1e-300)
            return std::nullopt;
        const double root = -c / (2.0 * h);
        return std::make_pair(root, root);
    }
    const double discriminant = h * h - a * c;
    if (discriminant < 0.0)
        return std::nullopt;
    // q takes the sign of h so the sum never cancels; the roots are q/a and c/q. Example: a = 1, h
    // = −3, c = 5 gives discriminant 4, q = 5, roots 5 and 1, swapped to (1, 5).
    const double q = -(h + std::copysign(std::sqrt(discriminant), h));
    // With a > 0 this needs h and c both zero: a double root at 0, where c/q would divide by zero.
    if (q == 0.0)
        return std::make_pair(0.0, 0.0);
    double t1 = q / a;
    double t2 = c / q;
    if (t1 > t2)
        std::swap(t1, t2);
    return std::make_pair(t1, t2);
}

std::optional<std::pair<double, double>> boxSpan(const Sweep &sweep, const Eigen::Vector3d &boxMin,
                                                 const Eigen::Vector3d &boxMax, double margin)
{
    double enter = 0.0;
    double leave = sweep.length;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = boxMin[axis] - margin;
        const double hi = boxMax[axis] + margin;
        const double s = sweep.start[axis];
        const double d = sweep.direction[axis];
        // Moving parallel to this axis's slabs, the ray is either always inside them or never.
        if (std::abs(d) < 1e-300) {
            if (s < lo || s > hi)
                return std::nullopt;
            continue;
        }
        double t0 = (lo - s) / d;
        double t1 = (hi - s) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return std::nullopt;
    }
    return std::make_pair(enter, leave);
}

std::optional<Touch> touchPoint(const Sweep &sweep, const Eigen::Vector3d &point)
{
    const Eigen::Vector3d q = sweep.start - point;
    // With q = start − point and a unit direction, |q + t·d|² = r² is t² + 2(q·d)t + |q|² − r² =
    // 0.
    const auto roots =
        quadraticRoots(1.0, q.dot(sweep.direction), q.squaredNorm() - sweep.radius * sweep.radius);
    // The sphere enters the point's ball at the smaller root; a start inside it is an overlap,
    // which the caller finds before any sweep.
    if (!roots || roots->first < 0.0 || roots->first > sweep.length || sweep.radius <= 0.0)
        return std::nullopt;
    Touch touch;
    touch.travel = roots->first;
    touch.centre = sweep.at(touch.travel);
    touch.surfacePoint = point;
    touch.normal = (touch.centre - point) / sweep.radius;
    return touch;
}

std::optional<Touch> touchSegment(const Sweep &sweep, const Eigen::Vector3d &a, const Eigen::Vector3d &b)
{
    if (sweep.radius <= 0.0)
        return std::nullopt;
    const Eigen::Vector3d axis = b - a;
    const double length = axis.norm();
    if (length <= 0.0)
        return std::nullopt;
    const Eigen::Vector3d w = axis / length;
    const Eigen::Vector3d q = sweep.start - a;
    const Eigen::Vector3d qPerp = q - q.dot(w) * w;
    // Projecting q and the direction across w gives the quadratic of an infinite cylinder of the
    // probe radius; motion parallel to the segment makes a and h zero, so no root comes back.
    const Eigen::Vector3d dPerp = sweep.direction - sweep.direction.dot(w) * w;
    const auto roots = quadraticRoots(dPerp.squaredNorm(), qPerp.dot(dPerp),
                                      qPerp.squaredNorm() - sweep.radius * sweep.radius);
    if (!roots || roots->first < 0.0 || roots->first > sweep.length)
        return std::nullopt;
    Touch touch;
    touch.travel = roots->first;
    touch.centre = sweep.at(touch.travel);
    const double along = (touch.centre - a).dot(w);
    // A foot at or beyond either end is not reported here; there the touch is with an endpoint.
    if (along <= 0.0 || along >= length)
        return std::nullopt;
    touch.surfacePoint = a + along * w;
    touch.normal = (touch.centre - touch.surfacePoint) / sweep.radius;
    return touch;
}

Foot segmentFoot(const Eigen::Vector3d &p, const Eigen::Vector3d &a, const Eigen::Vector3d &b)
{
    const Eigen::Vector3d axis = b - a;
    const double lengthSquared = axis.squaredNorm();
    // along is the foot's share of the way from a to b, clamped to [0, 1]; a zero-length segment
    // uses a itself.
    double along = lengthSquared > 0.0 ? (p - a).dot(axis) / lengthSquared : 0.0;
    along = std::clamp(along, 0.0, 1.0);
    Foot foot;
    foot.point = a + along * axis;
    foot.distance = (p - foot.point).norm();
    foot.normal =
        foot.distance > 0.0 ? Eigen::Vector3d((p - foot.point) / foot.distance) : Eigen::Vector3d::Zero();
    return foot;
}

std::optional<double> firstRoot(double from, double to, double radius,
                                const std::function<DistanceSample(double)> &distanceAt)
{
    double t = from;
    DistanceSample sample = distanceAt(t);
    for (int step = 0; step < maxSteps; ++step) {
        const double gap = sample.bound - radius;
        if (gap <= rootTolerance) {
            // Within the tolerance of the radius, or (only possible at the search's start) closer:
            // either way the first contact is here.
            if (sample.exact || gap <= 0.0)
                return t;
        }
        double next = t + std::max(gap, 0.0);
        DistanceSample nextSample;
        bool sampled = false;
        if (sample.exact && sample.slope < 0.0) {
            // Newton's step is taken only when it lands no closer than the radius, so it never
            // passes the first root; otherwise the sphere-tracing step stands.
            const double newton = t - gap / sample.slope;
            // Example: radius 2, bound 5 at t = 0 and exact slope −0.5 give gap 3, a tracing step
            // to 3 and a Newton step to 6, taken only if the distance at 6 is still at least the
            // radius less the tolerance.
            if (newton > next && newton <= to) {
                const DistanceSample trial = distanceAt(newton);
                if (trial.bound - radius >= -rootTolerance) {
                    next = newton;
                    nextSample = trial;
                    sampled = true;
                }
            }
        }
        if (next > to)
            return std::nullopt;
        // A gap under the tolerance from an inexact sample can be too small to change t; stepping
        // to the next double keeps the loop moving.
        if (next == t && !sampled)
            next = std::nextafter(t, std::numeric_limits<double>::infinity());
        t = next;
        sample = sampled ? nextSample : distanceAt(t);
    }
    return std::nullopt;
}

} // namespace cmm::part::sweep
