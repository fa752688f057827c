#include "FeatureFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <cmath>
#include <numbers>
#include <utility>

namespace host::fits {

namespace {

// Ellipse parameters in the plane: centre, semi-axes a (along the angle) and b, angle.
struct Ellipse2
{
    Eigen::Vector2d centre = Eigen::Vector2d::Zero();
    double a = 0.0;
    double b = 0.0;
    double angle = 0.0;
};

// The direct least-squares ellipse of Fitzgibbon, Pilu and Fisher in the numerically stable form
// of Halir and Flusser: the conic with 4AC - B^2 = 1 closest to the points algebraically.
bool algebraicEllipse(const std::vector<Eigen::Vector2d> &q, Ellipse2 &ellipse)
{
    const Eigen::Index n = Eigen::Index(q.size());
    Eigen::MatrixXd d1(n, 3);
    Eigen::MatrixXd d2(n, 3);
    for (Eigen::Index i = 0; i < n; ++i) {
        const Eigen::Vector2d &p = q[std::size_t(i)];
        d1.row(i) << p.x() * p.x(), p.x() * p.y(), p.y() * p.y();
        d2.row(i) << p.x(), p.y(), 1.0;
    }
    const Eigen::Matrix3d s1 = d1.transpose() * d1;
    const Eigen::Matrix3d s2 = d1.transpose() * d2;
    const Eigen::Matrix3d s3 = d2.transpose() * d2;
    const Eigen::FullPivLU<Eigen::Matrix3d> lu(s3);
    if (!lu.isInvertible())
        return false;
    const Eigen::Matrix3d t = -lu.solve(s2.transpose());
    const Eigen::Matrix3d m = s1 + s2 * t;
    Eigen::Matrix3d reduced;
    reduced.row(0) = m.row(2) / 2.0;
    reduced.row(1) = -m.row(1);
    reduced.row(2) = m.row(0) / 2.0;
    const Eigen::EigenSolver<Eigen::Matrix3d> solver(reduced);
    if (solver.info() != Eigen::Success)
        return false;
    int chosen = -1;
    for (int k = 0; k < 3; ++k) {
        const Eigen::Vector3d v = solver.eigenvectors().col(k).real();
        if (4.0 * v(0) * v(2) - v(1) * v(1) > 0.0)
            chosen = k;
    }
    if (chosen < 0)
        return false;
    const Eigen::Vector3d quadratic = solver.eigenvectors().col(chosen).real();
    const Eigen::Vector3d linear = t * quadratic;
    const double A = quadratic(0), B = quadratic(1), C = quadratic(2);
    const double D = linear(0), E = linear(1), F = linear(2);

    Eigen::Matrix2d form;
    form << 2.0 * A, B, B, 2.0 * C;
    const Eigen::Vector2d centre = form.lu().solve(Eigen::Vector2d(-D, -E));
    const double atCentre = F + (D * centre.x() + E * centre.y()) / 2.0;
    Eigen::Matrix2d quadraticForm;
    quadraticForm << A, B / 2.0, B / 2.0, C;
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> axes(quadraticForm);
    const Eigen::Vector2d lambda = axes.eigenvalues();
    if (!centre.allFinite() || lambda(0) * atCentre >= 0.0 || lambda(1) * atCentre >= 0.0)
        return false;
    // The smaller eigenvalue belongs to the longer axis.
    ellipse.centre = centre;
    ellipse.a = std::sqrt(-atCentre / lambda(0));
    ellipse.b = std::sqrt(-atCentre / lambda(1));
    if (ellipse.a < ellipse.b)
        std::swap(ellipse.a, ellipse.b);
    const Eigen::Vector2d major =
        std::abs(lambda(0)) <= std::abs(lambda(1)) ? axes.eigenvectors().col(0) : axes.eigenvectors().col(1);
    ellipse.angle = std::atan2(major.y(), major.x());
    return std::isfinite(ellipse.a) && std::isfinite(ellipse.b);
}

// The root of the distance equation by bisection; it cannot fail to converge.
double distanceRoot(double r0, double z0, double z1, double g)
{
    const double n0 = r0 * z0;
    double s0 = z1 - 1.0;
    double s1 = g < 0.0 ? 0.0 : std::hypot(n0, z1) - 1.0;
    double s = 0.0;
    for (int i = 0; i < 2000; ++i) {
        s = (s0 + s1) / 2.0;
        if (s == s0 || s == s1)
            break;
        const double ratio0 = n0 / (s + r0);
        const double ratio1 = z1 / (s + 1.0);
        const double value = ratio0 * ratio0 + ratio1 * ratio1 - 1.0;
        if (value > 0.0)
            s0 = s;
        else if (value < 0.0)
            s1 = s;
        else
            break;
    }
    return s;
}

// The point of the axis-aligned ellipse x^2/e0^2 + y^2/e1^2 = 1 (e0 >= e1 > 0) nearest to (y0, y1)
// in the first quadrant, after Eberly's robust method for the distance from a point to an ellipse.
Eigen::Vector2d nearestInQuadrant(double e0, double e1, double y0, double y1)
{
    if (y1 > 0.0) {
        if (y0 > 0.0) {
            const double z0 = y0 / e0;
            const double z1 = y1 / e1;
            const double g = z0 * z0 + z1 * z1 - 1.0;
            if (g == 0.0)
                return {y0, y1};
            const double r0 = (e0 / e1) * (e0 / e1);
            const double s = distanceRoot(r0, z0, z1, g);
            return {r0 * y0 / (s + r0), y1 / (s + 1.0)};
        }
        return {0.0, e1};
    }
    const double numerator = e0 * y0;
    const double denominator = e0 * e0 - e1 * e1;
    if (numerator < denominator) {
        const double ratio = numerator / denominator;
        return {e0 * ratio, e1 * std::sqrt(std::max(0.0, 1.0 - ratio * ratio))};
    }
    return {e0, 0.0};
}

// The nearest point on the ellipse with semi-axes a along x and b along y, for any point.
Eigen::Vector2d nearestOnEllipse(double a, double b, const Eigen::Vector2d &p)
{
    const bool swapped = a < b;
    const double e0 = swapped ? b : a;
    const double e1 = swapped ? a : b;
    const double y0 = std::abs(swapped ? p.y() : p.x());
    const double y1 = std::abs(swapped ? p.x() : p.y());
    Eigen::Vector2d foot = nearestInQuadrant(e0, e1, y0, y1);
    if (swapped)
        foot = Eigen::Vector2d(foot.y(), foot.x());
    return {std::copysign(foot.x(), p.x()), std::copysign(foot.y(), p.y())};
}

Eigen::Matrix2d rotation(double angle)
{
    return Eigen::Rotation2Dd(angle).toRotationMatrix();
}

// The signed distance of a point from the ellipse (positive outside) and its derivatives by the
// parameters: at the nearest point the distance changes only by the ellipse's motion along its
// normal there.
double signedDistance(const Eigen::Matrix<double, 5, 1> &e, const Eigen::Vector2d &p,
                      Eigen::Matrix<double, 1, 5> *derivative)
{
    const double a = e(2), b = e(3);
    const Eigen::Matrix2d turn = rotation(e(4));
    const Eigen::Vector2d local = turn.transpose() * (p - e.head<2>());
    const Eigen::Vector2d foot = nearestOnEllipse(a, b, local);
    Eigen::Vector2d normal(foot.x() / (a * a), foot.y() / (b * b));
    normal.normalize();
    const double distance = normal.dot(local - foot);
    if (derivative) {
        const Eigen::Vector2d worldNormal = turn * normal;
        const double cosT = foot.x() / a;
        const double sinT = foot.y() / b;
        (*derivative) << -worldNormal.x(), -worldNormal.y(), -normal.x() * cosT, -normal.y() * sinT,
            -(-normal.x() * foot.y() + normal.y() * foot.x());
    }
    return distance;
}

} // namespace

FitResult fitEllipse(const Points &points, const Hint &hint)
{
    FitResult result;
    if (points.size() < 5) {
        result.error = QStringLiteral("an ellipse needs at least 5 points, got %1").arg(points.size());
        return result;
    }
    std::vector<Eigen::Vector2d> q;
    double scale = 1.0;
    if (!support::planarCoordinates(points, hint, result.frame, q, scale, result.error))
        return result;
    const Frame &frame = result.frame;

    // Start from the algebraic ellipse; points that fit none (a short, nearly straight arc) start
    // from their circle.
    Ellipse2 start;
    if (!algebraicEllipse(q, start)) {
        Points scaled;
        scaled.reserve(q.size());
        for (const Eigen::Vector2d &p : q)
            scaled.emplace_back(p.x(), p.y(), 0.0);
        const FitResult circle = fitCircle(scaled, {Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitX()});
        if (!circle.ok) {
            result.error = QStringLiteral("the points fit no ellipse");
            return result;
        }
        start.centre = circle.position.head<2>();
        start.a = start.b = circle.radius;
    }

    const support::Model model = [&q](const Eigen::VectorXd &e, Eigen::VectorXd &r, Eigen::MatrixXd &j) {
        if (!(e(2) > 0.0) || !(e(3) > 0.0))
            return false;
        r.resize(Eigen::Index(q.size()));
        j.resize(Eigen::Index(q.size()), 5);
        const Eigen::Matrix<double, 5, 1> fixed = e;
        for (Eigen::Index i = 0; i < r.size(); ++i) {
            Eigen::Matrix<double, 1, 5> row;
            r(i) = signedDistance(fixed, q[std::size_t(i)], &row);
            j.row(i) = row;
        }
        return r.allFinite() && j.allFinite();
    };
    Eigen::VectorXd e(5);
    e << start.centre, start.a, start.b, start.angle;
    result.iterations = support::levenbergMarquardt(model, e);
    if (result.iterations < 0 || !e.allFinite()) {
        result.error = QStringLiteral("the ellipse fit did not converge");
        return result;
    }
    // Name the longer axis the major one and keep its angle in [0, pi).
    double a = e(2), b = e(3), angle = e(4);
    if (a < b) {
        std::swap(a, b);
        angle += std::numbers::pi / 2.0;
    }
    angle = std::fmod(angle, std::numbers::pi);
    if (angle < 0.0)
        angle += std::numbers::pi;
    e(2) = a;
    e(3) = b;
    e(4) = angle;

    const Eigen::Vector2d centre = e.head<2>() * scale;
    result.position = frame.origin + centre.x() * frame.u + centre.y() * frame.v;
    result.direction = frame.n;
    result.radius = a * scale;
    result.diameter = 2.0 * a * scale;
    result.minorDiameter = 2.0 * b * scale;
    result.angle = angle;
    result.majorAxis = std::cos(angle) * frame.u + std::sin(angle) * frame.v;
    const Eigen::Matrix<double, 5, 1> fitted = e;
    result.residuals.reserve(points.size());
    for (const Eigen::Vector2d &p : q)
        result.residuals.push_back(signedDistance(fitted, p, nullptr) * scale);
    support::finishResiduals(result);
    result.ok = true;
    return result;
}

} // namespace host::fits
