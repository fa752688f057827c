/*
 * Prepares one edge for probe queries, choosing a shape case once in the constructor and caching
 * what each case needs: both ends, the circle, or a reusable point projection for other curves.
 * touch solves straight edges in closed form and sphere traces the rest, using foot as the exact
 * distance along the path. foot dispatches on the shape; circleFoot and curveFoot fall back to
 * nearerEnd whenever no interior point of the curve is nearer. Every projection reuses the one
 * m_extrema, so its results are overwritten on each call.
 */
#include "cmm/part/EdgeComponent.h"

#include "cmm/part/OcctConvert.h"

#include <BRepBndLib.hxx>
#include <ElCLib.hxx>
#include <Extrema_ExtPC.hxx>

#include <cmath>

namespace cmm::part {

EdgeComponent::EdgeComponent(const TopoDS_Edge &edge)
    : m_curve(std::make_unique<BRepAdaptor_Curve>(edge))
{
    // The end points are evaluated once here, so nearerEnd and the straight-edge solver never
    // query the curve again.
    m_first = m_curve->FirstParameter();
    m_last = m_curve->LastParameter();
    m_start = toEigen(m_curve->Value(m_first));
    m_end = toEigen(m_curve->Value(m_last));
    switch (m_curve->GetType()) {
    case GeomAbs_Line:
        m_shape = Shape::Line;
        break;
    case GeomAbs_Circle:
        m_shape = Shape::Circle;
        m_circle = m_curve->Circle();
        break;
    default:
        m_shape = Shape::Curve;
        m_extrema = std::make_unique<Extrema_ExtPC>();
        m_extrema->Initialize(*m_curve, m_first, m_last);
        break;
    }
    Bnd_Box bounds;
    BRepBndLib::AddOptimal(edge, bounds, false, false);
    m_box = toEigen(bounds);
}

EdgeComponent::~EdgeComponent() = default;
EdgeComponent::EdgeComponent(EdgeComponent &&) noexcept = default;

std::optional<Touch> EdgeComponent::touch(const Sweep &sweep) const
{
    // A probe of radius 0 meets an edge only where it meets a face beside it too.
    if (sweep.radius <= 0.0)
        return std::nullopt;
    if (m_shape == Shape::Line)
        return sweep::touchSegment(sweep, m_start, m_end);
    const auto span = sweep::boxSpan(sweep, m_box.min(), m_box.max(), sweep.radius);
    // An empty box means the edge has no extent, so no contact is reported.
    if (!span || m_box.isEmpty())
        return std::nullopt;
    Foot nearest;
    // Besides returning the sample, this lambda overwrites nearest with the foot for the last
    // travel it was called at.
    auto distanceAt = [&](double travel) {
        const Eigen::Vector3d centre = sweep.at(travel);
        nearest = foot(centre);
        sweep::DistanceSample sample;
        sample.bound = nearest.distance;
        sample.exact = true;
        // With the normal pointing from the foot to the centre, this dot product is the distance's
        // rate of change along the path; at zero distance -1 is used.
        sample.slope = nearest.distance > 0.0 ? sweep.direction.dot(nearest.normal) : -1.0;
        return sample;
    };
    const auto travel = sweep::firstRoot(span->first, span->second, sweep.radius, distanceAt);
    if (!travel)
        return std::nullopt;
    // firstRoot may have sampled other travels last, so the call is repeated to leave nearest
    // holding the foot at the root.
    distanceAt(*travel);
    Touch touch;
    touch.travel = *travel;
    touch.centre = sweep.at(*travel);
    touch.surfacePoint = nearest.point;
    touch.normal = nearest.normal;
    return touch;
}

Foot EdgeComponent::foot(const Eigen::Vector3d &p) const
{
    switch (m_shape) {
    case Shape::Line:
        return sweep::segmentFoot(p, m_start, m_end);
    case Shape::Circle:
        return circleFoot(p);
    default:
        return curveFoot(p);
    }
}

Foot EdgeComponent::nearerEnd(const Eigen::Vector3d &p) const
{
    // On a tie the start is chosen.
    const Eigen::Vector3d &end = (p - m_start).squaredNorm() <= (p - m_end).squaredNorm() ? m_start : m_end;
    Foot foot;
    foot.point = end;
    foot.distance = (p - end).norm();
    foot.normal = foot.distance > 0.0 ? Eigen::Vector3d((p - end) / foot.distance) : Eigen::Vector3d::Zero();
    return foot;
}

Foot EdgeComponent::circleFoot(const Eigen::Vector3d &p) const
{
    const Eigen::Vector3d centre = toEigen(m_circle.Location());
    const Eigen::Vector3d axis = toEigen(m_circle.Axis().Direction());
    const Eigen::Vector3d relative = p - centre;
    const Eigen::Vector3d radial = relative - relative.dot(axis) * axis;
    if (radial.norm() <= 1e-12) // on the axis every point of a full circle is as near
        return nearerEnd(p);
    double angle = ElCLib::CircleParameter(m_circle.Position(), toPoint(p));
    // The angle is taken into [m_first, m_first + 2π); past m_last the perpendicular foot misses
    // the arc. For an arc from 0 to π/2, a point at 3π/2 gives the nearer end.
    angle = ElCLib::InPeriod(angle, m_first, m_first + 2.0 * M_PI);
    if (angle > m_last)
        return nearerEnd(p);
    Foot foot;
    // The foot is the radial direction scaled to the circle's radius, so any offset of p along the
    // axis stays in the distance.
    foot.point = centre + m_circle.Radius() * radial.normalized();
    foot.distance = (p - foot.point).norm();
    foot.normal =
        foot.distance > 0.0 ? Eigen::Vector3d((p - foot.point) / foot.distance) : Eigen::Vector3d::Zero();
    return foot;
}

Foot EdgeComponent::curveFoot(const Eigen::Vector3d &p) const
{
    // Seeding with the nearer end covers ends the projection does not report, and it is what is
    // returned if the projection fails.
    Foot best = nearerEnd(p);
    m_extrema->Perform(toPoint(p));
    if (!m_extrema->IsDone())
        return best;
    for (int i = 1; i <= m_extrema->NbExt(); ++i) {
        const double distance = std::sqrt(m_extrema->SquareDistance(i));
        // Only a strictly nearer extremum replaces the current best, so on a tie the end is kept.
        if (distance >= best.distance)
            continue;
        best.point = toEigen(m_extrema->Point(i).Value());
        best.distance = distance;
        best.normal = distance > 0.0 ? Eigen::Vector3d((p - best.point) / distance) : Eigen::Vector3d::Zero();
    }
    return best;
}

} // namespace cmm::part
