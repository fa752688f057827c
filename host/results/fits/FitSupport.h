#pragma once

#include "FeatureFit.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <functional>
#include <vector>

// Pieces the fits share.
namespace host::fits::support {

// The centroid of the points and their spread about it: the axes of the scatter matrix (columns,
// least spread first) and the root-mean-square extent along each. False for no points.
struct Spread
{
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    Eigen::Matrix3d axes = Eigen::Matrix3d::Identity();
    Eigen::Vector3d extent = Eigen::Vector3d::Zero();
};
bool spreadOf(const Points &points, Spread &spread);

// Why points cannot carry a surface (sphere, cylinder, cone): they coincide, lie on a line or in
// one plane; empty when they span space. what names the surface for the message.
QString flatnessError(const Spread &spread, const QString &what);

// The best plane through the points (orthogonal regression): origin at the centroid, n the
// direction of least spread turned by the hint, u from the hint's first axis. Fails with a reason
// for fewer than three points or points that do not span a plane.
bool bestPlane(const Points &points, const Hint &hint, Frame &frame, Eigen::Vector3d &spread, QString &error);

// The points in their best plane (bestPlane), as in-plane coordinates about the centroid divided
// by scale, which brings their spread to about one: a curve fitted to them is well conditioned
// whatever the part's size. Lengths found in these coordinates are multiplied by scale again.
bool planarCoordinates(const Points &points, const Hint &hint, Frame &frame, std::vector<Eigen::Vector2d> &q,
                       double &scale, QString &error);

// An in-plane axis pair for normal n: u from the preferred axis when it is not along n, else from
// the world axis least along n.
void completeFrame(Frame &frame, const Eigen::Vector3d &preferredU);

// Turns a unit vector to agree with the reference; without one, so that its largest component
// is positive.
Eigen::Vector3d oriented(const Eigen::Vector3d &direction, const Eigen::Vector3d &reference);

// Residuals and Jacobian at the parameters; false when they cannot be evaluated there.
using Model = std::function<bool(const Eigen::VectorXd &parameters, Eigen::VectorXd &residuals,
                                 Eigen::MatrixXd &jacobian)>;

// Levenberg-Marquardt on the sum of squared residuals, from the given start; the parameters
// end at the best point found. Returns the number of iterations, or -1 when the model cannot be
// evaluated at the start.
int levenbergMarquardt(const Model &model, Eigen::VectorXd &parameters, int maxIterations = 500);

void finishResiduals(FitResult &result);

// The normal equations of a least-squares problem of N parameters summed point by point: the
// surface fits accumulate them in one pass over the points instead of building a Jacobian, so a
// million points cost no allocation and little memory traffic.
template<int N>
struct NormalEquations
{
    using Vector = Eigen::Matrix<double, N, 1>;
    using Matrix = Eigen::Matrix<double, N, N>;

    Matrix jtj = Matrix::Zero(); // lower triangle while summing; whole after finish()
    Vector jtr = Vector::Zero();
    double cost = 0.0; // sum of squared residuals
    std::size_t count = 0;

    void add(const Vector &gradient, double residual)
    {
        for (int i = 0; i < N; ++i)
            for (int j = 0; j <= i; ++j)
                jtj(i, j) += gradient(i) * gradient(j);
        jtr += residual * gradient;
        cost += residual * residual;
        ++count;
    }
    void finish()
    {
        for (int i = 0; i < N; ++i)
            for (int j = i + 1; j < N; ++j)
                jtj(i, j) = jtj(j, i);
    }
};

// Levenberg-Marquardt in normal-equation form. evaluate(state, equations) sums the equations at a
// state (and calls finish()), false when the model cannot be evaluated there; advance(state,
// step) is the state moved by a step of the N parameters, which lets a fit re-centre its local
// parametrisation after every step. Parameters are expected in units of about one (the fits work
// in coordinates scaled to the points' spread). The state ends at the best point found; returns
// the number of iterations, or -1 when the start cannot be evaluated.
template<int N, class State, class Evaluate, class Advance>
int levenbergMarquardt(State &state, const Evaluate &evaluate, const Advance &advance,
                       int maxIterations = 200)
{
    using Equations = NormalEquations<N>;
    Equations current;
    if (!evaluate(state, current) || !std::isfinite(current.cost))
        return -1;
    double lambda = 1e-3;
    int iteration = 0;
    for (; iteration < maxIterations; ++iteration) {
        bool improved = false;
        while (!improved) {
            typename Equations::Matrix damped = current.jtj;
            const double floor = 1e-12 * std::max(current.jtj.diagonal().maxCoeff(), 1e-300);
            damped.diagonal() += lambda * current.jtj.diagonal().cwiseMax(floor);
            const typename Equations::Vector step = damped.ldlt().solve(-current.jtr);
            if (!step.allFinite()) {
                lambda *= 10.0;
                if (lambda > 1e30)
                    return iteration;
                continue;
            }
            // What the step would gain on the local quadratic model: once that is down to the
            // rounding of the sum, no step can do better, and trying would only cost passes.
            const double predicted = -step.dot(current.jtr) - 0.5 * step.dot(current.jtj * step);
            if (predicted <= 1e-15 * current.cost + 1e-30 * double(current.count) || step.norm() <= 1e-14)
                return iteration;
            const State trial = advance(state, step);
            Equations next;
            if (evaluate(trial, next) && next.cost < current.cost) {
                state = trial;
                current = next;
                lambda = std::max(lambda / 10.0, 1e-12);
                improved = true;
            } else {
                lambda *= 10.0;
                if (lambda > 1e30)
                    return iteration;
            }
        }
    }
    return iteration;
}

// Every stride-th point: the fits converge on a subsample of a large scan first and take the
// whole scan for the last steps only.
inline std::size_t strideFor(std::size_t count, std::size_t most)
{
    return count > most ? (count + most - 1) / most : 1;
}

// The algebraic (Kasa) circle (D = 2) or sphere (D = 3) |q|^2 + a.q + b = 0 through count points,
// at(i) giving point i in coordinates about their centroid scaled to about one: linear in a and
// b, from normal equations summed in one pass, so it always has an answer when the points span
// the plane or space. Exact on exact data; biased on a short noisy arc or a small cap, which the
// geometric refinement removes. round receives the centre and then the radius; false when no
// circle or sphere fits.
template<int D, class At>
bool algebraicRound(std::size_t count, const At &at, Eigen::Matrix<double, D + 1, 1> &round)
{
    using Row = Eigen::Matrix<double, D + 1, 1>;
    Eigen::Matrix<double, D + 1, D + 1> ata = Eigen::Matrix<double, D + 1, D + 1>::Zero();
    Row atb = Row::Zero();
    for (std::size_t i = 0; i < count; ++i) {
        const Eigen::Matrix<double, D, 1> q = at(i);
        Row row;
        row << q, 1.0;
        ata.noalias() += row * row.transpose();
        atb += -q.squaredNorm() * row;
    }
    const Row c = ata.ldlt().solve(atb);
    const Eigen::Matrix<double, D, 1> centre = -c.template head<D>() / 2.0;
    const double squared = centre.squaredNorm() - c(D);
    if (!c.allFinite() || squared <= 0.0)
        return false;
    round << centre, std::sqrt(squared);
    return true;
}

// The geometric circle (D = 2) or sphere (D = 3) through count points, at(i) giving point i in
// coordinates scaled to about one: round holds the centre and then the radius, from the start
// given to the best found. The residual of a point is its distance from the centre less the
// radius. Converges on a subsample of a large scan first. Returns the number of iterations, or
// -1 when the model cannot be evaluated.
template<int D, class At>
int refineRound(std::size_t count, const At &at, Eigen::Matrix<double, D + 1, 1> &round)
{
    constexpr int N = D + 1;
    using Parameters = Eigen::Matrix<double, N, 1>;
    const auto equations = [count, &at](std::size_t stride) {
        return [count, &at, stride](const Parameters &r, NormalEquations<N> &e) {
            for (std::size_t i = 0; i < count; i += stride) {
                const Eigen::Matrix<double, D, 1> d = at(i) - r.template head<D>();
                const double distance = d.norm();
                Parameters gradient = Parameters::Zero();
                gradient(D) = -1.0;
                // A point at the centre pulls on the radius alone.
                if (distance > 0.0)
                    gradient.template head<D>() = -d / distance;
                e.add(gradient, distance - r(D));
            }
            e.finish();
            return std::isfinite(e.cost);
        };
    };
    const auto advance = [](const Parameters &r, const Parameters &step) -> Parameters { return r + step; };
    const std::size_t stride = strideFor(count, 20000);
    int iterations = 0;
    if (stride > 1)
        iterations = levenbergMarquardt<N>(round, equations(stride), advance);
    const int last = levenbergMarquardt<N>(round, equations(1), advance);
    return iterations < 0 || last < 0 ? -1 : iterations + last;
}

} // namespace host::fits::support
