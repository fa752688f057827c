/*
 * Fits a sphere in two stages: an algebraic (Kasa) sphere gives a start, then refineRound's
 * Levenberg-Marquardt minimises the radial distances. The points are first checked for count and
 * for spanning space, then mapped to coordinates about their centroid divided by their largest
 * root-mean-square extent, so the solvers work in units of about one; centre and radius are scaled
 * back to part units afterwards.
 */
#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <cmath>

namespace host::fits {

FitResult fitSphere(const Points &points, const Hint &hint)
{
    FitResult result;
    if (points.size() < 4) {
        result.error = QStringLiteral("a sphere needs at least 4 points, got %1").arg(points.size());
        return result;
    }
    support::Spread spread;
    if (!support::spreadOf(points, spread)) {
        result.error = QStringLiteral("the points' spread could not be analysed");
        return result;
    }
    result.error = support::flatnessError(spread, QStringLiteral("sphere"));
    if (!result.error.isEmpty())
        return result;
    // Coordinates about the centroid in units of the points' largest extent.
    const Eigen::Vector3d origin = spread.centroid;
    // extent(2) is the largest extent, since the axes run from least spread; flatnessError has
    // already rejected coincident points.
    const double scale = spread.extent(2);
    const auto at = [&](std::size_t i) -> Eigen::Vector3d { return (points[i] - origin) / scale; };
    Eigen::Vector4d sphere; // centre, radius
    if (!support::algebraicRound<3>(points.size(), at, sphere)) {
        result.error = QStringLiteral("the points fit no sphere");
        return result;
    }
    result.iterations = support::refineRound<3>(points.size(), at, sphere);
    // The magnitude is taken so the reported radius and diameter are never negative.
    const double radius = std::abs(sphere(3)) * scale;
    if (result.iterations < 0 || !sphere.allFinite() || radius == 0.0) {
        result.error = QStringLiteral("the sphere fit did not converge");
        return result;
    }
    result.position = origin + sphere.head<3>() * scale;
    result.radius = radius;
    result.diameter = 2.0 * radius;
    // The great circle a form plot shows lies in the working plane.
    result.frame.origin = result.position;
    // Without a usable working-plane normal the frame uses the world z axis; completeFrame then
    // takes u from the hint's first axis.
    result.frame.n =
        hint.normal.norm() > 1e-12 ? Eigen::Vector3d(hint.normal.normalized()) : Eigen::Vector3d::UnitZ();
    support::completeFrame(result.frame, hint.firstAxis);
    result.residuals.reserve(points.size());
    for (const Eigen::Vector3d &p : points)
        result.residuals.push_back((p - result.position).norm() - radius);
    support::finishResiduals(result);
    result.ok = true;
    return result;
}

} // namespace host::fits
