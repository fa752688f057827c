/*
 * Given a successful fit and the points it came from, finds the single CAD face every point lies
 * on and, when that face's kind accepts the fit's type, returns a copy of the fit with the face's
 * geometry put in. commonFace turns each probe centre into a surface point and asks the part which
 * face holds it. alike turns the face axis to agree with the fitted direction, and footOnAxis
 * places the position on the face axis. Anything the face does not give stays as fitted.
 */
#include "CadNominal.h"

#include "cmm/part/PartModel.h"

#include <Eigen/Geometry>

#include <cmath>

namespace host {

namespace {

using Face = cmm::part::PartModel::FaceFeature;

// The axis turned the way the fit turned its own, so the nominal and the actual agree in sense.
Eigen::Vector3d alike(const Eigen::Vector3d &axis, const Eigen::Vector3d &actual)
{
    // For example axis (0,0,1) against fitted (0,0,-0.99) gives (0,0,-1); a perpendicular fit
    // keeps the axis as it is.
    return axis.dot(actual) < 0 ? Eigen::Vector3d(-axis) : axis;
}

Eigen::Vector3d footOnAxis(const Eigen::Vector3d &point, const Eigen::Vector3d &origin,
                           const Eigen::Vector3d &axis)
{
    // This is the foot of the perpendicular only for a unit axis: with origin 0 and axis z,
    // (3,4,5) gives (0,0,5).
    return origin + (point - origin).dot(axis) * axis;
}

// The face every point lies on, or -1.
int commonFace(const cmm::part::PartModel &part, const QList<ScanPoint> &points, double probeRadius)
{
    int face = -1;
    for (const ScanPoint &p : points) {
        const Eigen::Vector3d centre(p.x, p.y, p.z);
        const Eigen::Vector3d normal(p.i, p.j, p.k);
        // A normal shorter than 0.5 counts as none; for example centre (10,0,0), normal (1,0,0)
        // and radius 2 give (8,0,0).
        const Eigen::Vector3d surface = normal.norm() > 0.5
                                            ? Eigen::Vector3d(centre - probeRadius * normal.normalized())
                                            : part.nearest(centre).point;
        const int here = part.faceAt(surface, CadNominal::OnFaceTolerance);
        // The first point off every face, or on a face other than the earlier points', ends the
        // search.
        if (here < 0 || (face >= 0 && here != face))
            return -1;
        face = here;
    }
    return face;
}

} // namespace

std::optional<fits::FitResult> CadNominal::of(const cmm::part::PartModel &part, int type,
                                              const fits::FitResult &actual, const QList<ScanPoint> &points,
                                              double probeRadius)
{
    if (!actual.ok || points.isEmpty())
        return std::nullopt;
    const int face = commonFace(part, points, probeRadius);
    if (face < 0)
        return std::nullopt;
    const Face &f = part.faceFeature(face);
    fits::FitResult nominal = actual;
    switch (f.kind) {
    case Face::Kind::Cylinder:
        // Each face kind accepts only the fit types it lists; any other type on that face has no
        // nominal.
        if (type != 5 && type != 11)
            return std::nullopt;
        nominal.direction = alike(f.axis, actual.direction);
        // The position keeps its height along the axis and moves onto the axis itself.
        nominal.position = footOnAxis(actual.position, f.origin, f.axis);
        nominal.radius = f.radius;
        break;
    case Face::Kind::Cone: {
        if (type != 5 && type != 14)
            return std::nullopt;
        nominal.direction = alike(f.axis, actual.direction);
        nominal.position = footOnAxis(actual.position, f.origin, f.axis);
        nominal.apex = f.origin;
        nominal.halfAngle = f.halfAngle;
        nominal.apexAngle = 2 * f.halfAngle;
        // The radius is taken at the actual's distance from the apex along the axis: 10 at a half
        // angle of 0.1 radians gives about 1.003.
        nominal.radius = std::abs((nominal.position - f.origin).dot(f.axis)) * std::tan(f.halfAngle);
        break;
    }
    case Face::Kind::Sphere:
        if (type != 8)
            return std::nullopt;
        // Only the centre and radius change; the fitted direction is kept.
        nominal.position = f.origin;
        nominal.radius = f.radius;
        break;
    case Face::Kind::Plane:
        if (type != 2)
            return std::nullopt;
        nominal.direction = alike(f.axis, actual.direction);
        // The actual's position is projected onto the face plane along its normal: origin at z 0
        // and actual (1,2,0.03) give (1,2,0).
        nominal.position = actual.position - (actual.position - f.origin).dot(f.axis) * f.axis;
        break;
    default:
        return std::nullopt;
    }
    // The diameter follows the radius for every kind, so for a plane it stays twice the fitted
    // radius. The form error is zero because the nominal is the ideal shape.
    nominal.diameter = 2 * nominal.radius;
    nominal.formError = 0.0;
    return nominal;
}

} // namespace host
