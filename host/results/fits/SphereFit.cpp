#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <cmath>

namespace host::fits {

namespace {

using Sphere = Eigen::Vector4d; // centre, radius

// The algebraic sphere |q|^2 + a.q + b = 0, linear in a and b, from normal equations summed in
// one pass over the points (centred and scaled, so the system is well conditioned). Exact on
// exact data; its bias on a small noisy cap is what the geometric refinement removes.
bool algebraicSphere(const Points &points, const Eigen::Vector3d &origin, double scale, Sphere &sphere)
{
    Eigen::Matrix4d ata = Eigen::Matrix4d::Zero();
    Eigen::Vector4d atb = Eigen::Vector4d::Zero();
    for (const Eigen::Vector3d &p : points) {
        const Eigen::Vector3d q = (p - origin) / scale;
        const Eigen::Vector4d row(q.x(), q.y(), q.z(), 1.0);
        ata.noalias() += row * row.transpose();
        atb += -q.squaredNorm() * row;
    }
    const Eigen::Vector4d c = ata.ldlt().solve(atb);
    const Eigen::Vector3d centre = -c.head<3>() / 2.0;
    const double squared = centre.squaredNorm() - c(3);
    if (!c.allFinite() || squared <= 0.0)
        return false;
    sphere << centre, std::sqrt(squared);
    return true;
}

bool sphereEquations(const Points &points, const Eigen::Vector3d &origin, double scale, std::size_t stride,
                     const Sphere &s, support::NormalEquations<4> &equations)
{
    const Eigen::Vector3d centre = s.head<3>();
    for (std::size_t i = 0; i < points.size(); i += stride) {
        const Eigen::Vector3d d = (points[i] - origin) / scale - centre;
        const double distance = d.norm();
        Eigen::Vector4d gradient(0.0, 0.0, 0.0, -1.0);
        if (distance > 0.0)
            gradient.head<3>() = -d / distance;
        equations.add(gradient, distance - s(3));
    }
    equations.finish();
    return std::isfinite(equations.cost);
}

} // namespace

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
    const double scale = spread.extent(2);
    Sphere sphere;
    if (!algebraicSphere(points, origin, scale, sphere)) {
        result.error = QStringLiteral("the points fit no sphere");
        return result;
    }
    const auto advance = [](const Sphere &s, const Sphere &step) -> Sphere { return s + step; };
    const std::size_t stride = support::strideFor(points.size(), 20000);
    int iterations = 0;
    if (stride > 1)
        iterations = support::levenbergMarquardt<4>(
            sphere,
            [&, stride](const Sphere &s, support::NormalEquations<4> &e) {
                return sphereEquations(points, origin, scale, stride, s, e);
            },
            advance);
    const int last = support::levenbergMarquardt<4>(
        sphere,
        [&](const Sphere &s, support::NormalEquations<4> &e) {
            return sphereEquations(points, origin, scale, 1, s, e);
        },
        advance);
    result.iterations = iterations < 0 || last < 0 ? -1 : iterations + last;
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
