/*
 * Checks that a cylinder has enough points and hands the fit to the shared axial engine, whose
 * return value sets ok.
 */
#include "AxialFit.h"
#include "FeatureFit.h"

namespace host::fits {

FitResult fitCylinder(const Points &points, const Hint &hint)
{
    FitResult result;
    if (points.size() < 5) {
        result.error = QStringLiteral("a cylinder needs at least 5 points, got %1").arg(points.size());
        return result;
    }
    // Receives the opening axis, which for a cylinder adds nothing to direction and is not used
    // here.
    Eigen::Vector3d axis;
    result.ok = support::fitAxial(points, hint, support::AxialShape::Cylinder, result, axis);
    return result;
}

} // namespace host::fits
