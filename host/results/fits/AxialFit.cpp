#include "AxialFit.h"
#include "FitSupport.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace host::fits::support {

namespace {

using Eigen::Vector3d;

// Points searched for the axis: enough to tell the candidates apart, few enough that trying a few
// hundred axes costs nothing next to the refinement.
constexpr std::size_t kSearchPoints = 2000;
// Points of the refinement before it takes the whole scan.
constexpr std::size_t kRefinePoints = 20000;
// Axis directions tried on the half sphere: about 7 degrees apart.
constexpr int kSearchDirections = 400;
// Grid directions refined besides the hint's normal and the principal directions.
constexpr std::size_t kRefinedDirections = 6;
// A half-angle beyond this (about 86 degrees) makes the cone a plane.
constexpr double kLargestHalfAngle = 1.5;

// The surface in the fit's scaled coordinates: a point on the axis, the unit axis, the radius in
// the plane through that point square to the axis, and the half-angle (0 for a cylinder; its
// sign says which way the radius grows along the axis).
struct Axial
{
    Vector3d point = Vector3d::Zero();
    Vector3d axis = Vector3d::UnitZ();
    double radius = 0.0;
    double halfAngle = 0.0;
};

// Two unit vectors square to the axis and to each other.
void crossAxes(const Vector3d &axis, Vector3d &e1, Vector3d &e2)
{
    Eigen::Index least = 0;
    axis.cwiseAbs().minCoeff(&least);
    e1 = (Vector3d::Unit(least) - axis(least) * axis).normalized();
    e2 = axis.cross(e1);
}

// The points about their centroid in units of their spread: every parameter of the fit is then
// of the order of one, whatever the part's size and place.
struct Scaled
{
    const Points &points;
    Vector3d origin;
    double scale;

    Vector3d at(std::size_t i) const { return (points[i] - origin) / scale; }
};

// The local parametrisation (Forbes' for geometric elements): at each state the points are seen
// in the frame of its axis, and the parameters are the axis point's shift across the axis (2), the
// axis' tilt (2), the radius and, for a cone, the half-angle. Their derivatives there are simple
// and exact; advance() turns a step back into a state.
template<int N>
bool axialEquations(const Scaled &s, std::size_t stride, const Axial &a, NormalEquations<N> &equations)
{
    constexpr bool cone = N == 6;
    if (!(std::abs(a.halfAngle) < kLargestHalfAngle) || !std::isfinite(a.radius) || !a.point.allFinite())
        return false;
    Vector3d e1, e2;
    crossAxes(a.axis, e1, e2);
    const double c = std::cos(a.halfAngle);
    const double sn = std::sin(a.halfAngle);
    Eigen::Matrix<double, N, 1> gradient;
    for (std::size_t i = 0; i < s.points.size(); i += stride) {
        const Vector3d w = s.at(i) - a.point;
        const double x = w.dot(e1), y = w.dot(e2), z = w.dot(a.axis);
        const double rho = std::hypot(x, y);
        // A point on the axis has no direction across it; it pulls on the radius alone.
        const double ux = rho > 0.0 ? x / rho : 0.0;
        const double uy = rho > 0.0 ? y / rho : 0.0;
        if constexpr (cone) {
            const double lever = c * z + sn * rho;
            gradient << -c * ux, -c * uy, -ux * lever, -uy * lever, -c, -rho * sn - z * c + a.radius * sn;
            equations.add(gradient, (rho - a.radius) * c - z * sn);
        } else {
            gradient << -ux, -uy, -ux * z, -uy * z, -1.0;
            equations.add(gradient, rho - a.radius);
        }
    }
    equations.finish();
    return std::isfinite(equations.cost);
}

// The state after a step, moved along its new axis to the foot of the centroid (the origin of
// the scaled coordinates), so that the radius is always taken among the points.
template<int N>
Axial advanceAxial(const Axial &a, const Eigen::Matrix<double, N, 1> &step)
{
    Vector3d e1, e2;
    crossAxes(a.axis, e1, e2);
    Axial next;
    next.point = a.point + step(0) * e1 + step(1) * e2;
    next.axis = (a.axis + step(2) * e1 + step(3) * e2).normalized();
    next.radius = a.radius + step(4);
    if constexpr (N == 6)
        next.halfAngle = a.halfAngle + step(5);
    const double along = -next.point.dot(next.axis);
    next.point += along * next.axis;
    next.radius += along * std::tan(next.halfAngle);
    return next;
}

// The algebraic start for one axis direction, in the coordinates of that axis about the
// centroid: a circle x^2 + y^2 = a x + b y + e for a cylinder, and for a cone circles whose radius
// r0 + t z grows along the axis, x^2 + y^2 = a x + b y + t^2 z^2 + 2 r0 t z + e (both linear in
// their unknowns), with its geometric cost. False when no such surface fits.
bool algebraicStart(const Scaled &s, std::size_t stride, const Vector3d &axis, bool cone, Axial &start,
                    double &cost)
{
    Vector3d e1, e2;
    crossAxes(axis, e1, e2);
    Eigen::Matrix<double, 5, 5> ata = Eigen::Matrix<double, 5, 5>::Zero();
    Eigen::Matrix<double, 5, 1> atb = Eigen::Matrix<double, 5, 1>::Zero();
    const int unknowns = cone ? 5 : 3;
    for (std::size_t i = 0; i < s.points.size(); i += stride) {
        const Vector3d q = s.at(i);
        const double x = q.dot(e1), y = q.dot(e2), z = q.dot(axis);
        Eigen::Matrix<double, 5, 1> row;
        if (cone)
            row << x, y, 1.0, z * z, z;
        else
            row << x, y, 1.0, 0.0, 0.0;
        ata.noalias() += row * row.transpose();
        atb += (x * x + y * y) * row;
    }
    const Eigen::VectorXd solution = ata.topLeftCorner(unknowns, unknowns).ldlt().solve(atb.head(unknowns));
    if (!solution.allFinite())
        return false;
    const double cx = solution(0) / 2.0, cy = solution(1) / 2.0;
    const double squared = solution(2) + cx * cx + cy * cy;
    if (!(squared > 0.0))
        return false;
    start.radius = std::sqrt(squared);
    double slope = 0.0;
    if (cone && solution(3) > 0.0)
        slope = std::copysign(std::sqrt(solution(3)), solution(4));
    start.halfAngle = std::atan(slope);
    start.axis = axis;
    start.point = cx * e1 + cy * e2;
    cost = 0.0;
    const double c = std::cos(start.halfAngle);
    for (std::size_t i = 0; i < s.points.size(); i += stride) {
        const Vector3d q = s.at(i);
        const double rho = std::hypot(q.dot(e1) - cx, q.dot(e2) - cy);
        const double d = (rho - start.radius - slope * q.dot(axis)) * c;
        cost += d * d;
    }
    return std::isfinite(cost);
}

// Directions spread evenly over the half sphere (a Fibonacci lattice): an axis and its opposite
// are the same axis.
std::vector<Vector3d> halfSphere(int count)
{
    std::vector<Vector3d> directions;
    directions.reserve(std::size_t(count));
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int k = 0; k < count; ++k) {
        const double z = 1.0 - (k + 0.5) / count;
        const double r = std::sqrt(1.0 - z * z);
        directions.emplace_back(r * std::cos(golden * k), r * std::sin(golden * k), z);
    }
    return directions;
}

template<int N>
struct Refinement
{
    static int run(const Scaled &s, std::size_t stride, Axial &state, int maxIterations)
    {
        return levenbergMarquardt<N>(
            state,
            [&s, stride](const Axial &a, NormalEquations<N> &e) {
                return axialEquations<N>(s, stride, a, e);
            },
            [](const Axial &a, const Eigen::Matrix<double, N, 1> &step) { return advanceAxial<N>(a, step); },
            maxIterations);
    }
    static double cost(const Scaled &s, std::size_t stride, const Axial &state)
    {
        NormalEquations<N> e;
        return axialEquations<N>(s, stride, state, e) ? e.cost : std::numeric_limits<double>::infinity();
    }
};

// The axis search and the refinement: every candidate axis gets its algebraic start; the hint's
// normal, the points' principal directions and the best few of the searched directions are
// refined on the search sample, and the best of those on the whole scan. A partial scan (a
// sector of a few tens of degrees) can put a wrong axis near the top of the algebraic ranking;
// refining several keeps the right one among them.
template<int N>
int searchAndRefine(const Scaled &s, const Spread &spread, const Hint &hint, Axial &best)
{
    constexpr bool cone = N == 6;
    const std::size_t count = s.points.size();
    const std::size_t searchStride = strideFor(count, kSearchPoints);

    std::vector<Vector3d> chosen;
    if (hint.normal.norm() > 1e-12)
        chosen.push_back(hint.normal.normalized());
    for (int k = 0; k < 3; ++k)
        chosen.push_back(spread.axes.col(k));
    struct Ranked
    {
        double cost;
        Vector3d axis;
    };
    std::vector<Ranked> ranked;
    for (const Vector3d &axis : halfSphere(kSearchDirections)) {
        Axial start;
        double cost = 0.0;
        if (algebraicStart(s, searchStride, axis, cone, start, cost))
            ranked.push_back({cost, axis});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) { return a.cost < b.cost; });
    std::size_t taken = 0;
    for (const Ranked &r : ranked) {
        if (taken == kRefinedDirections)
            break;
        // Neighbours of one taken already lead to the same place.
        const bool near = std::any_of(chosen.begin(), chosen.end(), [&r](const Vector3d &a) {
            return std::abs(a.dot(r.axis)) > std::cos(0.2);
        });
        if (!near) {
            chosen.push_back(r.axis);
            ++taken;
        }
    }

    double bestCost = std::numeric_limits<double>::infinity();
    int iterations = 0;
    for (const Vector3d &axis : chosen) {
        Axial state;
        double cost = 0.0;
        if (!algebraicStart(s, searchStride, axis, cone, state, cost))
            continue;
        const int used = Refinement<N>::run(s, searchStride, state, 100);
        if (used < 0)
            continue;
        iterations += used;
        cost = Refinement<N>::cost(s, searchStride, state);
        if (cost < bestCost && state.radius > 0.0) {
            bestCost = cost;
            best = state;
        }
    }
    if (!std::isfinite(bestCost))
        return -1;
    // A large scan converges on a subsample before the whole scan takes the last steps.
    const std::size_t refineStride = strideFor(count, kRefinePoints);
    if (refineStride > 1 && refineStride != searchStride) {
        const int used = Refinement<N>::run(s, refineStride, best, 200);
        if (used < 0)
            return -1;
        iterations += used;
    }
    if (searchStride > 1) {
        const int used = Refinement<N>::run(s, 1, best, 200);
        if (used < 0)
            return -1;
        iterations += used;
    }
    return iterations;
}

} // namespace

bool fitAxial(const Points &points, const Hint &hint, AxialShape shape, FitResult &result,
              Eigen::Vector3d &axisOpensAlong)
{
    const QString what = shape == AxialShape::Cone ? QStringLiteral("cone") : QStringLiteral("cylinder");
    Spread spread;
    if (!spreadOf(points, spread)) {
        result.error = QStringLiteral("the points' spread could not be analysed");
        return false;
    }
    result.error = flatnessError(spread, what);
    if (!result.error.isEmpty())
        return false;
    const Scaled s{points, spread.centroid, spread.extent(2)};
    Axial fitted;
    result.iterations = shape == AxialShape::Cone ? searchAndRefine<6>(s, spread, hint, fitted)
                                                  : searchAndRefine<5>(s, spread, hint, fitted);
    if (result.iterations < 0 || !(fitted.radius > 0.0) || !fitted.point.allFinite() ||
        !std::isfinite(fitted.halfAngle)) {
        result.error = QStringLiteral("the %1 fit did not converge").arg(what);
        return false;
    }
    // The radius grows along the axis the cone opens to.
    Vector3d opens = fitted.axis;
    if (fitted.halfAngle < 0.0)
        opens = -opens;
    const double halfAngle = std::abs(fitted.halfAngle);
    const double radius = fitted.radius * s.scale;
    if (!(radius < 1e6 * s.scale)) {
        result.error = QStringLiteral("the points lie in one plane and fit no %1").arg(what);
        return false;
    }

    result.position = s.origin + fitted.point * s.scale;
    result.direction = oriented(fitted.axis, hint.normal);
    result.radius = radius;
    result.diameter = 2.0 * radius;
    result.halfAngle = halfAngle;
    result.frame.origin = result.position;
    result.frame.n = result.direction;
    completeFrame(result.frame, hint.firstAxis);
    axisOpensAlong = opens;

    const double c = std::cos(halfAngle);
    const double slope = std::tan(halfAngle);
    result.residuals.reserve(points.size());
    for (const Vector3d &p : points) {
        const Vector3d w = p - result.position;
        const double rho = w.cross(opens).norm();
        result.residuals.push_back((rho - radius - slope * w.dot(opens)) * c);
    }
    finishResiduals(result);
    return true;
}

} // namespace host::fits::support
