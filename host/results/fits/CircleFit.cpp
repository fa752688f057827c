/*
 * Fits a circle in the points' best plane. The points become 2D coordinates divided by their
 * spread, an algebraic circle seeds the geometric refinement, and the centre and radius are scaled
 * back and placed in 3D through the frame.
 */
#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <cmath>

namespace host::fits {

FitResult fitCircle(const Points &points, const Hint &hint)
{
    FitResult result;
    std::vector<Eigen::Vector2d> q;
    double scale = 1.0;
    if (!support::planarCoordinates(points, hint, result.frame, q, scale, result.error))
        return result;
    const Frame &frame = result.frame;
    const auto at = [&q](std::size_t i) -> const Eigen::Vector2d & { return q[i]; };
    Eigen::Vector3d circle;
    if (!support::algebraicRound<2>(q.size(), at, circle)) {
        result.error = QStringLiteral("the points fit no circle");
        return result;
    }

    result.iterations = support::refineRound<2>(q.size(), at, circle);
    // The third component is the radius in scaled units. Its absolute value is taken, so a
    // negative value from the refinement still gives a positive radius.
    const double radius = std::abs(circle(2)) * scale;
    if (result.iterations < 0 || !circle.allFinite() || radius == 0.0) {
        result.error = QStringLiteral("the circle fit did not converge");
        return result;
    }
    const Eigen::Vector2d centre = circle.head<2>() * scale;
    result.position = frame.origin + centre.x() * frame.u + centre.y() * frame.v;
    result.direction = frame.n;
    result.radius = radius;
    result.diameter = 2.0 * radius;
    result.residuals.reserve(points.size());
    for (const Eigen::Vector2d &p : q)
        result.residuals.push_back((p * scale - centre).norm() - radius);
    support::finishResiduals(result);
    result.ok = true;
    return result;
}

} // namespace host::fits
