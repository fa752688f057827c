#pragma once

#include "FeatureFit.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <functional>
#include <vector>

// Pieces the fits share.
namespace host::fits::support {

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

} // namespace host::fits::support
