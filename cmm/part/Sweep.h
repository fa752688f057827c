#pragma once

#include <Eigen/Core>

#include <functional>
#include <optional>

namespace cmm::part {

// A sphere of `radius` whose centre moves from `start` along the unit `direction` for at most `length`.
struct Sweep
{
    Eigen::Vector3d start;
    Eigen::Vector3d direction;
    double length = 0.0;
    double radius = 0.0;

    Eigen::Vector3d at(double travel) const { return start + travel * direction; }
};

// Where a sweep meets one piece of the part: the travel, the probe centre there, the point of the
// piece it touches and the unit normal from that point to the centre.
struct Touch
{
    double travel = 0.0;
    Eigen::Vector3d centre;
    Eigen::Vector3d normal;
    Eigen::Vector3d surfacePoint;
    int face = -1;
};

// The closest point of one piece of the part to a point.
struct Foot
{
    double distance = 0.0;
    Eigen::Vector3d point;
    Eigen::Vector3d normal; // outward surface normal at the point (pieces without one: towards the point)
    int face = -1;
    int edge = -1; // a B-rep edge's index when the point lies on it
};

namespace sweep {

// Real roots of a t^2 + 2 h t + c = 0 in rising order, computed without cancellation (a zero a
// gives the linear root twice); none when there is none.
std::optional<std::pair<double, double>> quadraticRoots(double a, double h, double c);

// The travels over which the line's centre stays inside the box inflated by `margin`, clipped to
// [0, length]; empty when it never enters.
std::optional<std::pair<double, double>> boxSpan(const Sweep &sweep, const Eigen::Vector3d &boxMin,
                                                 const Eigen::Vector3d &boxMax, double margin);

// The sweep against a point: the first travel at which the centre is `sweep.radius` from it.
std::optional<Touch> touchPoint(const Sweep &sweep, const Eigen::Vector3d &point);

// The sweep against the straight segment a-b, where the closest point lies strictly between the
// ends (the ends are points of their own).
std::optional<Touch> touchSegment(const Sweep &sweep, const Eigen::Vector3d &a, const Eigen::Vector3d &b);

// Distance from p to the segment a-b and its closest point.
Foot segmentFoot(const Eigen::Vector3d &p, const Eigen::Vector3d &a, const Eigen::Vector3d &b);

// What a numeric piece tells the root search at one travel: a lower bound of the distance from
// the centre to the piece, and, where it is the exact distance to a smooth point of the piece, its
// rate of change along the path for Newton's steps.
struct DistanceSample
{
    double bound = 0.0;
    bool exact = false;
    double slope = 0.0;
};

// The first travel in [from, to] at which the distance reaches the probe radius. The distance to
// a set of points changes by at most the travel moved, so stepping by (bound - radius) can never
// step over that travel (sphere tracing); near it Newton's steps, each checked, finish the
// root to about 1e-12 mm. A path that only grazes the piece within 1e-12 mm after many steps is
// taken as a miss.
std::optional<double> firstRoot(double from, double to, double radius,
                                const std::function<DistanceSample(double)> &distanceAt);

} // namespace sweep
} // namespace cmm::part
