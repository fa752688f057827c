#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <cmath>

namespace host::fits {

namespace {

// The algebraic (Kasa) circle through centred points: linear, so it always has an answer when
// the points span the plane; biased on short noisy arcs, which the geometric refinement removes.
// Its normal equations are summed in one pass.
bool algebraicCircle(const std::vector<Eigen::Vector2d> &q, Eigen::Vector3d &circle)
{
    Eigen::Matrix3d ata = Eigen::Matrix3d::Zero();
    Eigen::Vector3d atb = Eigen::Vector3d::Zero();
    for (const Eigen::Vector2d &p : q) {
        const Eigen::Vector3d row(p.x(), p.y(), 1.0);
        ata.noalias() += row * row.transpose();
        atb += -p.squaredNorm() * row;
    }
    const Eigen::Vector3d c = ata.ldlt().solve(atb);
    const Eigen::Vector2d centre(-c(0) / 2.0, -c(1) / 2.0);
    const double squared = centre.squaredNorm() - c(2);
    if (!c.allFinite() || squared <= 0.0)
        return false;
    circle << centre, std::sqrt(squared);
    return true;
}

// The sum of squared distances from the circle (centre, radius) over every stride-th point.
bool circleEquations(const std::vector<Eigen::Vector2d> &q, std::size_t stride, const Eigen::Vector3d &c,
                     support::NormalEquations<3> &equations)
{
    for (std::size_t i = 0; i < q.size(); i += stride) {
        const Eigen::Vector2d d = q[i] - c.head<2>();
        const double distance = d.norm();
        const Eigen::Vector3d gradient = distance > 0.0
                                             ? Eigen::Vector3d(-d.x() / distance, -d.y() / distance, -1.0)
                                             : Eigen::Vector3d(0.0, 0.0, -1.0);
        equations.add(gradient, distance - c(2));
    }
    equations.finish();
    return std::isfinite(equations.cost);
}

} // namespace

FitResult fitCircle(const Points &points, const Hint &hint)
{
    FitResult result;
    std::vector<Eigen::Vector2d> q;
    double scale = 1.0;
    if (!support::planarCoordinates(points, hint, result.frame, q, scale, result.error))
        return result;
    const Frame &frame = result.frame;
    Eigen::Vector3d circle;
    if (!algebraicCircle(q, circle)) {
        result.error = QStringLiteral("the points fit no circle");
        return result;
    }

    const auto advance = [](const Eigen::Vector3d &c, const Eigen::Vector3d &step) -> Eigen::Vector3d {
        return c + step;
    };
    // A large scan converges on a subsample first; the whole scan then needs a step or two.
    const std::size_t stride = support::strideFor(q.size(), 20000);
    int iterations = 0;
    if (stride > 1)
        iterations = support::levenbergMarquardt<3>(
            circle,
            [&q, stride](const Eigen::Vector3d &c, support::NormalEquations<3> &e) {
                return circleEquations(q, stride, c, e);
            },
            advance);
    const int last = support::levenbergMarquardt<3>(
        circle,
        [&q](const Eigen::Vector3d &c, support::NormalEquations<3> &e) {
            return circleEquations(q, 1, c, e);
        },
        advance);
    result.iterations = iterations < 0 || last < 0 ? -1 : iterations + last;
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
