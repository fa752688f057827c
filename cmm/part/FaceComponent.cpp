#include "cmm/part/FaceComponent.h"

#include "cmm/part/EdgeComponent.h"
#include "cmm/part/OcctConvert.h"

#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <ElSLib.hxx>
#include <Extrema_GenExtPS.hxx>
#include <Precision.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <cmath>
#include <limits>

namespace cmm::part {

namespace {
using Kind = PartModel::FaceFeature::Kind;

// Whether a cone's foot point lies on the cone itself (not on its offset's other nappe).
constexpr double onSurfaceTolerance = 1e-7;
// Samples per parameter of the grid the projection onto a free-form face starts from.
constexpr int projectionGrid = 32;

Eigen::Vector3d radialOf(const Eigen::Vector3d &relative, const Eigen::Vector3d &axis)
{
    return relative - relative.dot(axis) * axis;
}

Eigen::Vector3d anyPerpendicular(const Eigen::Vector3d &axis)
{
    return axis.unitOrthogonal();
}
} // namespace

FaceComponent::FaceComponent(const TopoDS_Face &face, int index)
    : m_index(index)
    , m_face(face)
    , m_surface(std::make_unique<BRepAdaptor_Surface>(face))
    , m_type(m_surface->GetType())
    , m_classifier(std::make_unique<BRepTopAdaptor_FClass2d>(face, Precision::Confusion()))
    , m_reversed(face.Orientation() == TopAbs_REVERSED)
{
    double umin, umax, vmin, vmax;
    BRepTools::UVBounds(face, umin, umax, vmin, vmax);
    const double uMid = 0.5 * (umin + umax);
    const double vMid = 0.5 * (vmin + vmax);
    const Eigen::Vector3d sample = toEigen(m_surface->Value(uMid, vMid));
    const Eigen::Vector3d outward = outwardNormalAt(uMid, vMid);
    auto senseOf = [&](const Eigen::Vector3d &awayFromAxis) {
        return outward.dot(awayFromAxis) >= 0.0 ? 1.0 : -1.0;
    };

    switch (m_type) {
    case GeomAbs_Plane: {
        const gp_Pln plane = m_surface->Plane();
        m_origin = toEigen(plane.Location());
        m_axis = toEigen(plane.Axis().Direction());
        if (m_axis.dot(outward) < 0.0)
            m_axis = -m_axis;
        m_feature.kind = Kind::Plane;
        break;
    }
    case GeomAbs_Cylinder: {
        const gp_Cylinder cylinder = m_surface->Cylinder();
        m_origin = toEigen(cylinder.Location());
        m_axis = toEigen(cylinder.Axis().Direction());
        m_radius = cylinder.Radius();
        m_sense = senseOf(radialOf(sample - m_origin, m_axis));
        m_feature.kind = Kind::Cylinder;
        break;
    }
    case GeomAbs_Sphere: {
        const gp_Sphere sphere = m_surface->Sphere();
        m_origin = toEigen(sphere.Location());
        m_axis = toEigen(sphere.Position().Direction());
        m_radius = sphere.Radius();
        m_sense = senseOf(sample - m_origin);
        m_feature.kind = Kind::Sphere;
        break;
    }
    case GeomAbs_Cone: {
        const gp_Cone cone = m_surface->Cone();
        m_origin = toEigen(cone.Apex());
        m_axis = toEigen(cone.Axis().Direction());
        m_halfAngle = cone.SemiAngle();
        // Our axis points where the cone opens, whatever the sign of the kernel's semi-angle.
        if (m_halfAngle < 0.0) {
            m_axis = -m_axis;
            m_halfAngle = -m_halfAngle;
        }
        const Eigen::Vector3d radial = radialOf(sample - m_origin, m_axis).normalized();
        m_sense = senseOf(std::cos(m_halfAngle) * radial - std::sin(m_halfAngle) * m_axis);
        m_feature.kind = Kind::Cone;
        break;
    }
    case GeomAbs_Torus: {
        const gp_Torus torus = m_surface->Torus();
        m_origin = toEigen(torus.Location());
        m_axis = toEigen(torus.Axis().Direction());
        m_radius = torus.MajorRadius();
        m_feature.kind = Kind::Torus;
        break;
    }
    default:
        break;
    }
    m_feature.origin = m_origin;
    m_feature.axis = m_axis;
    m_feature.radius = m_radius;
    m_feature.halfAngle = m_halfAngle;
    m_feature.internal = m_feature.kind != Kind::Plane && m_feature.kind != Kind::Torus && m_sense < 0.0;
    if (m_feature.kind == Kind::Other || m_feature.kind == Kind::Torus) {
        // The general projection samples the face once on a grid and keeps it, so that each of the
        // many projections of a search starts from the grid point nearest to the point.
        m_extrema = std::make_unique<Extrema_GenExtPS>();
        m_extrema->SetFlag(Extrema_ExtFlag_MIN);
        m_extrema->SetAlgo(Extrema_ExtAlgo_Tree);
        m_extrema->Initialize(*m_surface, projectionGrid, projectionGrid, umin, umax, vmin, vmax, 1e-10,
                              1e-10);
    }

    Bnd_Box bounds;
    BRepBndLib::AddOptimal(face, bounds, false, false);
    m_box = toEigen(bounds);
}

FaceComponent::~FaceComponent() = default;
FaceComponent::FaceComponent(FaceComponent &&) noexcept = default;

bool FaceComponent::insideUV(double u, double v) const
{
    const TopAbs_State state = m_classifier->Perform(gp_Pnt2d(u, v));
    return state == TopAbs_IN || state == TopAbs_ON;
}

bool FaceComponent::insideAt(const Eigen::Vector3d &foot) const
{
    const gp_Pnt p = toPoint(foot);
    double u = 0.0;
    double v = 0.0;
    switch (m_type) {
    case GeomAbs_Plane:
        ElSLib::Parameters(m_surface->Plane(), p, u, v);
        break;
    case GeomAbs_Cylinder:
        ElSLib::Parameters(m_surface->Cylinder(), p, u, v);
        break;
    case GeomAbs_Sphere:
        ElSLib::Parameters(m_surface->Sphere(), p, u, v);
        break;
    case GeomAbs_Cone:
        ElSLib::Parameters(m_surface->Cone(), p, u, v);
        break;
    default:
        return false;
    }
    return insideUV(u, v);
}

Eigen::Vector3d FaceComponent::outwardNormalAt(double u, double v) const
{
    gp_Pnt p;
    gp_Vec du;
    gp_Vec dv;
    m_surface->D1(u, v, p, du, dv);
    Eigen::Vector3d n = toEigen(du).cross(toEigen(dv));
    const double length = n.norm();
    if (length <= 0.0)
        return Eigen::Vector3d::Zero();
    n /= length;
    return m_reversed ? Eigen::Vector3d(-n) : n;
}

std::optional<Touch> FaceComponent::touch(const Sweep &sweep) const
{
    switch (m_type) {
    case GeomAbs_Plane:
        return touchPlane(sweep);
    case GeomAbs_Cylinder:
    case GeomAbs_Sphere:
        return touchRevolved(sweep);
    case GeomAbs_Cone:
        return touchCone(sweep);
    default:
        return touchNumeric(sweep);
    }
}

// Every closed form below rests on one fact: at the first contact the probe centre is outside the
// material, at the probe radius from the face, so a contact inside the face's boundary has its
// centre on the face's offset surface on the outer side (plane moved by r, cylinder and sphere of
// radius R +/- r, a cone with its apex moved along the axis), reached while moving against the
// outward normal. The foot is the centre moved back by r along that normal.
std::optional<Touch> FaceComponent::acceptFoot(const Sweep &sweep, double travel,
                                               const Eigen::Vector3d &normal) const
{
    Touch touch;
    touch.travel = travel;
    touch.centre = sweep.at(travel);
    touch.normal = normal;
    touch.surfacePoint = touch.centre - sweep.radius * normal;
    touch.face = m_index;
    if (!insideAt(touch.surfacePoint))
        return std::nullopt;
    return touch;
}

std::optional<Touch> FaceComponent::touchPlane(const Sweep &sweep) const
{
    const double height = (sweep.start - m_origin).dot(m_axis);
    const double approach = sweep.direction.dot(m_axis);
    if (approach >= 0.0)
        return std::nullopt;
    const double travel = (sweep.radius - height) / approach;
    if (travel < 0.0 || travel > sweep.length)
        return std::nullopt;
    return acceptFoot(sweep, travel, m_axis);
}

std::optional<Touch> FaceComponent::touchRevolved(const Sweep &sweep) const
{
    const double offset = m_radius + m_sense * sweep.radius;
    if (offset <= 0.0) // a probe larger than the bore meets only its rims
        return std::nullopt;
    const bool cylinder = m_type == GeomAbs_Cylinder;
    const Eigen::Vector3d q = sweep.start - m_origin;
    const Eigen::Vector3d qr = cylinder ? radialOf(q, m_axis) : q;
    const Eigen::Vector3d dr = cylinder ? radialOf(sweep.direction, m_axis) : sweep.direction;
    const auto roots =
        sweep::quadraticRoots(dr.squaredNorm(), qr.dot(dr), qr.squaredNorm() - offset * offset);
    if (!roots)
        return std::nullopt;
    for (const double travel : {roots->first, roots->second}) {
        if (travel < 0.0 || travel > sweep.length)
            continue;
        const Eigen::Vector3d relative = sweep.at(travel) - m_origin;
        const Eigen::Vector3d radial = cylinder ? radialOf(relative, m_axis) : relative;
        const double length = radial.norm();
        if (length <= 0.0)
            continue;
        const Eigen::Vector3d normal = m_sense * radial / length;
        if (sweep.direction.dot(normal) >= 0.0)
            continue;
        if (auto touch = acceptFoot(sweep, travel, normal))
            return touch;
    }
    return std::nullopt;
}

std::optional<Touch> FaceComponent::touchCone(const Sweep &sweep) const
{
    const double cosA = std::cos(m_halfAngle);
    const double sinA = std::sin(m_halfAngle);
    // The offset of the cone by r on its outer side is the same cone with the apex moved along the axis.
    const Eigen::Vector3d apex = m_origin - (m_sense * sweep.radius / sinA) * m_axis;
    const Eigen::Vector3d q = sweep.start - apex;
    const double qw = q.dot(m_axis);
    const double dw = sweep.direction.dot(m_axis);
    const double cos2 = cosA * cosA;
    const auto roots = sweep::quadraticRoots(cos2 - dw * dw, cos2 * q.dot(sweep.direction) - qw * dw,
                                             cos2 * q.squaredNorm() - qw * qw);
    if (!roots)
        return std::nullopt;
    for (const double travel : {roots->first, roots->second}) {
        if (travel < 0.0 || travel > sweep.length)
            continue;
        const Eigen::Vector3d radial = radialOf(sweep.at(travel) - m_origin, m_axis);
        const double length = radial.norm();
        if (length <= 0.0)
            continue;
        const Eigen::Vector3d normal = m_sense * (cosA * radial / length - sinA * m_axis);
        if (sweep.direction.dot(normal) >= 0.0)
            continue;
        const Eigen::Vector3d foot = sweep.at(travel) - sweep.radius * normal;
        const Eigen::Vector3d fromApex = foot - m_origin;
        const double along = fromApex.dot(m_axis);
        if (along <= 0.0 ||
            std::abs(radialOf(fromApex, m_axis).norm() * cosA - along * sinA) > onSurfaceTolerance)
            continue;
        if (auto touch = acceptFoot(sweep, travel, normal))
            return touch;
    }
    return std::nullopt;
}

// Surfaces without a closed form: sphere tracing on the true distance to the face, the smaller of
// the distance to the nearest perpendicular foot inside its boundary and the distances to its
// boundary edges (1-Lipschitz along the path, so no step passes the contact). When the root found
// lies on the boundary, that contact belongs to the edge, which reports it itself; any touch of the
// face's interior further on comes later and cannot be the first.
std::optional<Touch> FaceComponent::touchNumeric(const Sweep &sweep) const
{
    const auto span = sweep::boxSpan(sweep, m_box.min(), m_box.max(), sweep.radius);
    if (!span || m_box.isEmpty())
        return std::nullopt;
    bool interior = false;
    Foot nearest;
    auto distanceAt = [&](double travel) {
        const Eigen::Vector3d centre = sweep.at(travel);
        sweep::DistanceSample sample;
        sample.bound = std::numeric_limits<double>::infinity();
        if (const auto foot = numericFoot(centre)) {
            sample.bound = foot->distance;
            nearest = *foot;
            interior = true;
        }
        for (const EdgeComponent *edge : m_boundary) {
            if (edge->box().exteriorDistance(centre) >= sample.bound)
                continue;
            const Foot foot = edge->foot(centre);
            if (foot.distance < sample.bound) {
                sample.bound = foot.distance;
                nearest = foot;
                interior = false;
            }
        }
        if (!std::isfinite(sample.bound)) {
            sample.bound = m_box.exteriorDistance(centre);
            return sample;
        }
        sample.exact = true;
        const Eigen::Vector3d away = centre - nearest.point;
        const double length = away.norm();
        sample.slope = length > 0.0 ? sweep.direction.dot(away) / length : -1.0;
        return sample;
    };
    const auto travel = sweep::firstRoot(span->first, span->second, sweep.radius, distanceAt);
    if (!travel)
        return std::nullopt;
    distanceAt(*travel);
    if (!interior || sweep.direction.dot(nearest.normal) >= 0.0)
        return std::nullopt;
    Touch touch;
    touch.travel = *travel;
    touch.centre = sweep.at(*travel);
    touch.surfacePoint = nearest.point;
    touch.normal = nearest.normal;
    touch.face = m_index;
    // The centre must be on the outer side: coming from the inside is not a first contact.
    if ((touch.centre - touch.surfacePoint).dot(touch.normal) < -onSurfaceTolerance)
        return std::nullopt;
    return touch;
}

std::optional<Foot> FaceComponent::numericFoot(const Eigen::Vector3d &p) const
{
    m_extrema->Perform(toPoint(p));
    if (!m_extrema->IsDone())
        return std::nullopt;
    std::optional<Foot> best;
    for (int i = 1; i <= m_extrema->NbExt(); ++i) {
        const double squared = m_extrema->SquareDistance(i);
        if (best && squared >= best->distance * best->distance)
            continue;
        double u = 0.0;
        double v = 0.0;
        m_extrema->Point(i).Parameter(u, v);
        if (!insideUV(u, v))
            continue;
        Foot foot;
        foot.distance = std::sqrt(squared);
        foot.point = toEigen(m_extrema->Point(i).Value());
        foot.normal = outwardNormalAt(u, v);
        foot.face = m_index;
        best = foot;
    }
    return best;
}

std::optional<Foot> FaceComponent::interiorFoot(const Eigen::Vector3d &p) const
{
    Foot foot;
    foot.face = m_index;
    switch (m_type) {
    case GeomAbs_Plane: {
        const double height = (p - m_origin).dot(m_axis);
        foot.point = p - height * m_axis;
        foot.normal = m_axis;
        foot.distance = std::abs(height);
        break;
    }
    case GeomAbs_Cylinder:
    case GeomAbs_Sphere: {
        const Eigen::Vector3d relative = p - m_origin;
        const Eigen::Vector3d radial = m_type == GeomAbs_Cylinder ? radialOf(relative, m_axis) : relative;
        const double length = radial.norm();
        // On the axis (or at the centre) every direction is as near; one square to the axis stands for all.
        const Eigen::Vector3d unit =
            length > 1e-12 ? Eigen::Vector3d(radial / length) : anyPerpendicular(m_axis);
        foot.point = p + (m_radius - length) * unit;
        foot.normal = m_sense * unit;
        foot.distance = std::abs(length - m_radius);
        break;
    }
    case GeomAbs_Cone: {
        const Eigen::Vector3d relative = p - m_origin;
        const Eigen::Vector3d radial = radialOf(relative, m_axis);
        const double length = radial.norm();
        const Eigen::Vector3d unit =
            length > 1e-12 ? Eigen::Vector3d(radial / length) : anyPerpendicular(m_axis);
        const Eigen::Vector3d generator = std::cos(m_halfAngle) * m_axis + std::sin(m_halfAngle) * unit;
        const double along = relative.dot(generator);
        if (along <= 0.0)
            return std::nullopt;
        const Eigen::Vector3d away = std::cos(m_halfAngle) * unit - std::sin(m_halfAngle) * m_axis;
        foot.point = m_origin + along * generator;
        foot.normal = m_sense * away;
        foot.distance = std::abs(relative.dot(away));
        break;
    }
    default:
        return numericFoot(p);
    }
    if (!insideAt(foot.point))
        return std::nullopt;
    return foot;
}

} // namespace cmm::part
