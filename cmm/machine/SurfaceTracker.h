#pragma once

#include "ScanPoint.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace cmm {

// The simulated analog probe's surface tracking: how the probe follows the simulated part while
// the machine drives it along a scan segment.
//
// The tracker asks a Surface where the probe rides: given a base point on the drive's plane (square
// to the tracking direction, through where tracking started) and the tracking direction (from the
// surface to the probe), the probe centre that meets the part along that line coming from the
// direction's side, and the surface normal there. The machine answers it from its CAD part when
// it has one. Without one, bossSurface() gives the imaginary part: a plane and a round boss. The
// plane passes through the probe's position when tracking started (after a touch, the touched
// surface). The boss is a cylinder along Z without a top face, as the touches see it, so tracking
// straight along Z meets the plane only; the probe rides on whatever lies outermost along the
// direction: the boss where it stands out of the plane, else the plane.
//
// A segment drives the probe from where it stands toward the target, square to the tracking
// direction (the tracking servo alone moves the probe along it), and records a point at every
// increment measured along the surface: the straight distance from one recorded point to the
// next is the increment ("S", the surface, is the independent axis), and the segment's end is
// recorded too. Each point carries the surface normal there. Axes held by the segment (a locked
// third axis) take no part in the tracking either: their component of the direction is dropped.
//
// The probe loses the surface where it cannot follow it along the tracking direction: where the
// surface turns more than SteepestFlankDegrees away from that direction (the flank of the boss
// seen edge-on), or where it steps up or down so abruptly that no point lies at the increment
// (the boss's side standing out of the plane), or where the surface answers that nothing lies
// along the line (the probe ran off the part). The segment then ends at the last point recorded.
class SurfaceTracker
{
public:
    using Vector = std::array<double, 3>;

    struct Boss
    {
        double x = 0.0;
        double y = 0.0;
        double radius = 0.0; // 0: no boss
    };

    struct SurfacePoint
    {
        Vector point;  // the probe centre on the surface
        Vector normal; // unit
    };
    // Where the line through base along direction (unit) meets the part, coming from the
    // direction's side; nothing when it does not.
    using Surface = std::function<std::optional<SurfacePoint>(const Vector &base, const Vector &direction)>;
    // The imaginary part: the plane through base and the boss.
    static Surface bossSurface(const Boss &boss);

    static constexpr double SteepestFlankDegrees = 70.0;
    // More points than this in one segment is an increment typed wrong, not a scan.
    static constexpr double MostPointsPerSegment = 1e7;

    bool isTracking() const { return m_tracking; }
    // Tracking on: the direction need not be of unit length but must not be zero.
    void start(const Vector &position, const Vector &direction);
    void stop() { m_tracking = false; }
    Vector direction() const { return m_direction; }
    // The surface normal where the probe stands last on the surface (the direction before the
    // first segment).
    Vector lastNormal() const { return m_lastNormal; }
    // Where a real machine's scan left the probe on the surface (its backend tracks there).
    void setLastNormal(const Vector &normal) { m_lastNormal = normal; }

    enum class Outcome { Scanned, Refused, Lost };
    struct Segment
    {
        Outcome outcome = Outcome::Scanned;
        // Why the segment was refused or where and why the probe lost the surface.
        QString reason;
        Vector lostAt{};
        // Where the probe stands afterwards (unchanged when refused).
        Vector end{};
        QList<ScanPoint> points;
    };
    // Millimetres. held[axis] true: the segment holds that axis (it keeps the start's coordinate).
    Segment follow(const Surface &surface, const Vector &from, const Vector &target, double increment,
                   const std::array<bool, 3> &held);

private:
    bool m_tracking = false;
    Vector m_origin{};
    Vector m_direction{};
    Vector m_lastNormal{};
};

} // namespace cmm
