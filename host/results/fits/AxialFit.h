#pragma once

#include "FeatureFit.h"

// The one engine behind the cylinder and the cone fit: a cylinder is the cone of half-angle zero,
// and both are found the same way (a search for the axis, then the geometric refinement).
namespace host::fits::support {

enum class AxialShape { Cylinder, Cone };

// Fits the shape to points that have been counted already. Fills position (the centroid's foot
// on the axis), direction (turned by the hint's normal), radius and diameter there, halfAngle
// (the cone's, positive: the radius grows along the axis away from the apex, which the caller
// finds at radius / tan(halfAngle) before position, against that sense), frame, residuals,
// formError and iterations; fails with a reason for degenerate points. axisOpensAlong receives
// the unit axis along which the cone opens (for a cylinder, the same as direction).
bool fitAxial(const Points &points, const Hint &hint, AxialShape shape, FitResult &result,
              Eigen::Vector3d &axisOpensAlong);

} // namespace host::fits::support
