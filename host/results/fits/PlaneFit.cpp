/*
 * Fits a plane by orthogonal regression through support::bestPlane and reports each point's offset
 * from it; it also maps an integer feature type to the plane, line, circle, sphere, cylinder, cone
 * or ellipse fit. canFit and fitFeature must list the same codes, since a code canFit accepts but
 * fitFeature lacks falls to the default error.
 */
#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

namespace host::fits {

FitResult fitPlane(const Points &points, const Hint &hint)
{
    FitResult result;
    Eigen::Vector3d spread;
    if (!support::bestPlane(points, hint, result.frame, spread, result.error))
        return result;
    // Orthogonal regression is already the geometric least-squares plane: no refinement needed.
    result.position = result.frame.origin;
    result.direction = result.frame.n;
    result.residuals.reserve(points.size());
    for (const Eigen::Vector3d &p : points)
        result.residuals.push_back((p - result.frame.origin).dot(result.frame.n));
    support::finishResiduals(result);
    result.ok = true;
    return result;
}

bool canFit(int type)
{
    return type == 2 || type == 3 || type == 5 || type == 8 || type == 11 || type == 14 || type == 17;
}

FitResult fitFeature(int type, const Points &points, const Hint &hint)
{
    switch (type) {
    case 2:
        return fitPlane(points, hint);
    case 3:
        return fitLine(points, hint);
    case 5:
        return fitCircle(points, hint);
    case 8:
        return fitSphere(points, hint);
    case 11:
        return fitCylinder(points, hint);
    case 14:
        return fitCone(points, hint);
    case 17:
        return fitEllipse(points, hint);
    // Any other code returns a default result that carries only the error text naming the code.
    default: {
        FitResult result;
        result.error = QStringLiteral("feature type %1 has no fit").arg(type);
        return result;
    }
    }
}

} // namespace host::fits
