#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <cmath>

namespace host::fits {

namespace {

// The algebraic (Kasa) circle through centred points: linear, so it always has an answer when
// the points span the plane; biased on short noisy arcs, which the geometric refinement removes.
bool algebraicCircle(const std::vector<Eigen::Vector2d> &q, Eigen::Vector3d &circle)
{
    Eigen::MatrixXd a(Eigen::Index(q.size()), 3);
    Eigen::VectorXd b(Eigen::Index(q.size()));
    for (Eigen::Index i = 0; i < a.rows(); ++i) {
        const Eigen::Vector2d &p = q[std::size_t(i)];
        a.row(i) << p.x(), p.y(), 1.0;
        b(i) = -p.squaredNorm();
    }
    const Eigen::Vector3d c = a.colPivHouseholderQr().solve(b);
    const Eigen::Vector2d centre(-c(0) / 2.0, -c(1) / 2.0);
    const double squared = centre.squaredNorm() - c(2);
    if (!c.allFinite() || squared <= 0.0)
        return false;
    circle << centre, std::sqrt(squared);
    return true;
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
    Eigen::Vector3d start;
    if (!algebraicCircle(q, start)) {
        result.error = QStringLiteral("the points fit no circle");
        return result;
    }

    const support::Model model = [&q](const Eigen::VectorXd &c, Eigen::VectorXd &r, Eigen::MatrixXd &j) {
        r.resize(Eigen::Index(q.size()));
        j.resize(Eigen::Index(q.size()), 3);
        for (Eigen::Index i = 0; i < r.size(); ++i) {
            const Eigen::Vector2d d = q[std::size_t(i)] - c.head<2>();
            const double distance = d.norm();
            r(i) = distance - c(2);
            if (distance > 0.0)
                j.row(i) << -d.x() / distance, -d.y() / distance, -1.0;
            else
                j.row(i) << 0.0, 0.0, -1.0;
        }
        return r.allFinite();
    };
    Eigen::VectorXd circle = start;
    result.iterations = support::levenbergMarquardt(model, circle);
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
