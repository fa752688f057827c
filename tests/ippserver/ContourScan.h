#pragma once

#include <Eigen/Core>

#include <QList>
#include <QtGlobal>

#include <optional>

namespace cmm::part {
class PartModel;
}

namespace ippserver {

// A scan of an unknown contour in a plane: the probe sphere's centre rolls along the part's offset
// surface (every centre at the probe radius from the part) within the scanning plane, one point
// every step (the straight distance between consecutive centres), until the path has passed a stop
// plane often enough. Millimetres, machine coordinates.
//
// How a step is found: around the last centre, in the scanning plane, the circle of the step's
// radius is swept from the outward side (away from the part) towards the part; the first angle
// where the sphere would overlap the part brackets the next centre, which bisection narrows and a
// short exact touch along the bracket's chord settles. Every candidate lies on that circle, so the
// step is exact whatever the surface does: a flat face, a curved one, a concave corner where the
// path climbs a wall. A sharp convex edge is the one thing a real scanning probe does not follow at
// a coarse step: it falls off. We take that as a turn of the surface normal by more than
// MaximumConvexTurn in one step where the surface falls away, and end the scan there.
class ContourScan
{
public:
    struct Point
    {
        Eigen::Vector3d centre = Eigen::Vector3d::Zero();
        Eigen::Vector3d normal = Eigen::Vector3d::Zero(); // unit, from the part to the centre
    };

    struct Plan
    {
        // Where the first touch left the probe.
        Point start;
        // The scanning plane's normal; the plane runs through start.centre.
        Eigen::Vector3d planeNormal = Eigen::Vector3d::Zero();
        // The first step goes this way round the contour (direction point - start point).
        Eigen::Vector3d towards = Eigen::Vector3d::Zero();
        // The stop plane counts once the path has been this far from the start.
        double armDistance = 0.0;
        // The straight distance between consecutive centres, > 0.
        double step = 0.0;
        Eigen::Vector3d stopPoint = Eigen::Vector3d::Zero();
        Eigen::Vector3d stopNormal = Eigen::Vector3d::Zero();
        // How often the path passes the stop plane; the last pass ends the scan.
        int crossings = 1;
        qsizetype maximumPoints = 1000000;
    };

    enum class End {
        Stopped,       // the last point lies on the stop plane
        Lost,          // no surface within the step, or a convex turn the probe cannot follow
        TooManyPoints, // the path would need more than maximumPoints
        NeverStops,    // the path closed on itself without passing the stop plane
        BadPlane,      // the scanning plane lies on the surface, or gives no way towards the direction
    };

    // Half a right angle: a smooth curve scanned in sensible steps turns far less, a sharp edge at a
    // step near the probe radius turns more.
    static constexpr double MaximumConvexTurn = 0.25 * 3.14159265358979323846;

    ContourScan(const cmm::part::PartModel &part, double probeRadius);

    // The points from the start on, the last one on the stop plane when the scan ends Stopped.
    End run(const Plan &plan, QList<Point> *points) const;

private:
    // The next centre a chord of the given length ahead of the centre, whose outward in-plane
    // normal is outward and whose forward direction is forward.
    std::optional<Point> roll(const Eigen::Vector3d &centre, const Eigen::Vector3d &forward,
                              const Eigen::Vector3d &outward, double chord) const;
    bool overlaps(const Eigen::Vector3d &centre) const;
    // The point of the contour on the stop plane, between the points before and after it.
    Point onStopPlane(const Point &before, const Eigen::Vector3d &forward, const Eigen::Vector3d &outward,
                      const Point &after, const Eigen::Vector3d &stopPoint,
                      const Eigen::Vector3d &stopNormal) const;

    const cmm::part::PartModel &m_part;
    double m_radius = 0.0;
};

} // namespace ippserver
