#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace host::fits {

FitResult fitLine(const Points &points, const Hint &hint)
{
    FitResult result;
    if (points.size() < 2) {
        result.error = QStringLiteral("a line needs at least 2 points, got %1").arg(points.size());
        return result;
    }
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d &p : points)
        centroid += p;
    centroid /= double(points.size());
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (const Eigen::Vector3d &p : points)
        scatter += (p - centroid) * (p - centroid).transpose();
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(scatter);
    const Eigen::Vector3d spread = solver.eigenvalues().cwiseMax(0.0).cwiseSqrt();
    if (solver.info() != Eigen::Success || spread(2) == 0.0) {
        result.error = QStringLiteral("all points coincide");
        return result;
    }
    // The direction of greatest spread is the orthogonal-regression line; it runs the way the
    // points were taken.
    Eigen::Vector3d direction = solver.eigenvectors().col(2).normalized();
    if ((points.back() - points.front()).dot(direction) < 0)
        direction = -direction;

    // Deviations are measured across the line in the working plane when there is one, else along
    // the points' second direction of spread.
    Frame &frame = result.frame;
    frame.u = direction;
    Eigen::Vector3d across =
        hint.normal.norm() > 1e-12 ? hint.normal.normalized().cross(direction) : Eigen::Vector3d::Zero();
    if (across.norm() < 1e-6)
        across = solver.eigenvectors().col(1);
    frame.v = (across - across.dot(direction) * direction).normalized();
    frame.n = frame.u.cross(frame.v);

    result.position = centroid + (points.front() - centroid).dot(direction) * direction;
    frame.origin = result.position;
    result.direction = direction;
    double first = 0.0;
    double last = 0.0;
    result.residuals.reserve(points.size());
    for (const Eigen::Vector3d &p : points) {
        const Eigen::Vector3d d = p - result.position;
        result.residuals.push_back(d.dot(frame.v));
        first = std::min(first, d.dot(direction));
        last = std::max(last, d.dot(direction));
    }
    result.length = last - first;

    // The angle of the line in the working plane, from its first axis.
    Frame plane;
    if (hint.normal.norm() > 1e-12) {
        plane.n = hint.normal.normalized();
        support::completeFrame(plane, hint.firstAxis);
        result.angle = std::atan2(direction.dot(plane.v), direction.dot(plane.u));
    }
    support::finishResiduals(result);
    result.ok = true;
    return result;
}

} // namespace host::fits
