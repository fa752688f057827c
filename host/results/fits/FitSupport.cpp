/*
 * Shared steps of the fits. spreadOf finds the points' principal axes. bestPlane builds a frame on
 * the axis of least spread, and planarCoordinates maps points into that frame divided by a scale.
 * oriented and completeFrame give directions a stable sign and in-plane axes. levenbergMarquardt
 * refines the parameters of any model, and finishResiduals derives formError.
 */
#include "FitSupport.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace host::fits::support {

// Each extent is the RMS distance along one principal axis. For example, (0,0,0) and (2,0,0) give
// centroid (1,0,0), scatter diag(2,0,0) and extent(2) = sqrt(2/2) = 1.
bool spreadOf(const Points &points, Spread &spread)
{
    if (points.empty())
        return false;
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d &p : points)
        centroid += p;
    centroid /= double(points.size());
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (const Eigen::Vector3d &p : points) {
        const Eigen::Vector3d d = p - centroid;
        scatter.noalias() += d * d.transpose();
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(scatter);
    if (solver.info() != Eigen::Success)
        return false;
    spread.centroid = centroid;
    spread.axes = solver.eigenvectors();
    // Eigenvalues come in ascending order: extent(0) is the least.
    spread.extent = (solver.eigenvalues().cwiseMax(0.0) / double(points.size())).cwiseSqrt();
    return true;
}

// Returns an empty string when the points span all three dimensions, judged by each extent's ratio
// to the largest.
QString flatnessError(const Spread &spread, const QString &what)
{
    // The bound sits well above rounding noise of coordinates of any size.
    const Eigen::Vector3d &e = spread.extent;
    if (e(2) == 0.0)
        return QStringLiteral("all points coincide");
    if (e(1) <= 1e-7 * e(2))
        return QStringLiteral("the points lie on a line and fit no %1").arg(what);
    if (e(0) <= 1e-7 * e(2))
        return QStringLiteral("the points lie in one plane and fit no %1").arg(what);
    return {};
}

bool bestPlane(const Points &points, const Hint &hint, Frame &frame, Eigen::Vector3d &spread, QString &error)
{
    Spread s;
    if (points.size() < 3) {
        error = QStringLiteral("a plane needs at least 3 points, got %1").arg(points.size());
        return false;
    }
    if (!spreadOf(points, s)) {
        error = QStringLiteral("the points' spread could not be analysed");
        return false;
    }
    // The callers scale by the square root of the scatter's eigenvalues.
    spread = s.extent * std::sqrt(double(points.size()));
    // Collinear or coincident points leave the in-plane direction undetermined; the bound sits
    // well above rounding noise of coordinates of any size.
    if (spread(2) == 0.0 || spread(1) <= 1e-7 * spread(2)) {
        error = spread(2) == 0.0 ? QStringLiteral("all points coincide")
                                 : QStringLiteral("the points lie on a line and span no plane");
        return false;
    }
    frame.origin = s.centroid;
    // Column 0 is the axis of least spread, so it serves as the plane's normal.
    frame.n = oriented(s.axes.col(0).normalized(), hint.normal);
    completeFrame(frame, hint.firstAxis);
    return true;
}

bool planarCoordinates(const Points &points, const Hint &hint, Frame &frame, std::vector<Eigen::Vector2d> &q,
                       double &scale, QString &error)
{
    Eigen::Vector3d spread;
    if (!bestPlane(points, hint, frame, spread, error))
        return false;
    // scale equals extent(2), the RMS spread along the widest axis, so q stays near unit size. For
    // example, (±1,0,0) and (0,±1,0) give spread(2) = sqrt(2) and scale = sqrt(2)/2 ≈ 0.707.
    scale = spread(2) / std::sqrt(double(points.size()));
    q.clear();
    q.reserve(points.size());
    for (const Eigen::Vector3d &p : points) {
        const Eigen::Vector3d d = p - frame.origin;
        q.emplace_back(d.dot(frame.u) / scale, d.dot(frame.v) / scale);
    }
    return true;
}

// When preferredU is zero or nearly parallel to n, this uses the unit axis of n's smallest
// component, which cannot be parallel to a unit n. v = n × u keeps the frame right-handed.
void completeFrame(Frame &frame, const Eigen::Vector3d &preferredU)
{
    Eigen::Vector3d axis = preferredU;
    const auto alongNormal = [&frame](const Eigen::Vector3d &a) {
        return a.norm() < 1e-12 || a.normalized().cross(frame.n).norm() < 1e-6;
    };
    if (alongNormal(axis)) {
        Eigen::Index least = 0;
        frame.n.cwiseAbs().minCoeff(&least);
        axis = Eigen::Vector3d::Unit(least);
    }
    frame.u = (axis - axis.dot(frame.n) * frame.n).normalized();
    frame.v = frame.n.cross(frame.u);
}

Eigen::Vector3d oriented(const Eigen::Vector3d &direction, const Eigen::Vector3d &reference)
{
    if (reference.norm() > 1e-12) {
        const double along = direction.dot(reference);
        // A direction perpendicular to the reference falls through to the component rule below.
        if (along != 0.0)
            return along < 0 ? Eigen::Vector3d(-direction) : direction;
    }
    Eigen::Index largest = 0;
    direction.cwiseAbs().maxCoeff(&largest);
    // This makes the largest component positive, for example (0.2,-0.9,0.1) → (-0.2,0.9,-0.1).
    return direction(largest) < 0 ? Eigen::Vector3d(-direction) : direction;
}

// Returns the number of accepted steps, or -1 only when the model fails at the start. A stall with
// no cheaper step still returns a count.
int levenbergMarquardt(const Model &model, Eigen::VectorXd &parameters, int maxIterations)
{
    Eigen::VectorXd residuals;
    Eigen::MatrixXd jacobian;
    if (!model(parameters, residuals, jacobian))
        return -1;
    double cost = residuals.squaredNorm();
    double lambda = 1e-3;
    int iteration = 0;
    for (; iteration < maxIterations; ++iteration) {
        const Eigen::MatrixXd normal = jacobian.transpose() * jacobian;
        const Eigen::VectorXd gradient = jacobian.transpose() * residuals;
        if (gradient.lpNorm<Eigen::Infinity>() <= 1e-30)
            break;
        bool improved = false;
        // Raise the damping until a step lowers the cost; a step too small to matter ends it.
        while (lambda < 1e30) {
            Eigen::MatrixXd damped = normal;
            // Damping is scaled by each diagonal entry, with a floor so that flat parameters are
            // still damped.
            damped.diagonal() += lambda * normal.diagonal().cwiseMax(1e-12);
            const Eigen::VectorXd step = damped.ldlt().solve(-gradient);
            if (!step.allFinite()) {
                lambda *= 10.0;
                continue;
            }
            // A negligible step ends the search without counting this iteration.
            if (step.norm() <= 1e-15 * (1.0 + parameters.norm()))
                return iteration;
            const Eigen::VectorXd trial = parameters + step;
            Eigen::VectorXd trialResiduals;
            Eigen::MatrixXd trialJacobian;
            if (model(trial, trialResiduals, trialJacobian) && trialResiduals.squaredNorm() < cost) {
                const double gain = cost - trialResiduals.squaredNorm();
                parameters = trial;
                residuals = std::move(trialResiduals);
                jacobian = std::move(trialJacobian);
                cost = residuals.squaredNorm();
                // Damping relaxes tenfold after each success and rises tenfold after each rejected
                // trial.
                lambda = std::max(lambda / 10.0, 1e-15);
                improved = true;
                // Stops once both the cost gain and the step are negligible.
                if (gain <= 1e-28 * (1.0 + cost) && step.norm() <= 1e-12 * (1.0 + parameters.norm()))
                    return iteration + 1;
                break;
            }
            lambda *= 10.0;
        }
        if (!improved)
            break;
    }
    return iteration;
}

void finishResiduals(FitResult &result)
{
    // With no residuals, formError keeps its earlier value.
    if (result.residuals.empty())
        return;
    const auto [low, high] = std::minmax_element(result.residuals.begin(), result.residuals.end());
    result.formError = *high - *low;
}

} // namespace host::fits::support
