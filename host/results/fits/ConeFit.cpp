#include "AxialFit.h"
#include "FeatureFit.h"

#include <algorithm>
#include <cmath>

namespace host::fits {

FitResult fitCone(const Points &points, const Hint &hint)
{
    FitResult result;
    if (points.size() < 6) {
        result.error = QStringLiteral("a cone needs at least 6 points, got %1").arg(points.size());
        return result;
    }
    Eigen::Vector3d opens;
    if (!support::fitAxial(points, hint, support::AxialShape::Cone, result, opens))
        return result;
    // The apex lies where the radius shrinks to nothing. Points on a cylinder put it out of reach
    // (a half-angle of rounding noise); a cone that far is no cone a machine measures.
    const double toApex = result.radius / std::tan(result.halfAngle);
    double extent = 0.0;
    for (const Eigen::Vector3d &p : points)
        extent = std::max(extent, (p - result.position).norm());
    if (!(toApex < 1e6 * extent)) {
        result.error = QStringLiteral("the points lie on a cylinder: the cone's apex is out of reach");
        result.residuals.clear();
        result.formError = 0.0;
        return result;
    }
    result.apex = result.position - toApex * opens;
    result.apexAngle = 2.0 * result.halfAngle;
    result.ok = true;
    return result;
}

} // namespace host::fits
