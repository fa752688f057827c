#pragma once

#include <Eigen/Core>

#include <QString>

#include <vector>

// Least-squares fits of the host's features to scanned points, on the geometric (orthogonal)
// distance of each point from the feature. Lengths are in the points' unit.
namespace host::fits {

using Points = std::vector<Eigen::Vector3d>;

// What the caller knows of the setting, so that the results come out in a stable sense: the
// working plane's normal (a fitted normal is turned to agree with it, and a line's deviations
// are measured across it in that plane) and its first axis (in-plane angles are measured from
// it). A zero vector means nothing is known.
struct Hint
{
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    Eigen::Vector3d firstAxis = Eigen::Vector3d::Zero();
};

// A right-handed frame: origin, two in-plane axes u, v and the normal n = u x v.
struct Frame
{
    Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    Eigen::Vector3d u = Eigen::Vector3d::UnitX();
    Eigen::Vector3d v = Eigen::Vector3d::UnitY();
    Eigen::Vector3d n = Eigen::Vector3d::UnitZ();
};

struct FitResult
{
    bool ok = false;
    QString error; // why the fit failed

    // Plane: the centroid; line: the first point's foot on the line; circle and ellipse: centre;
    // sphere: centre; cylinder and cone: the point of the axis nearest the points' centroid (the
    // centroid's foot on the axis), where the rows of a host report an axial feature.
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    // Plane, circle, ellipse: the unit normal; line: the unit direction, from first to last point;
    // cylinder and cone: the unit axis, turned toward the hint's normal; sphere: zero (no axis).
    Eigen::Vector3d direction = Eigen::Vector3d::Zero();
    // Circle, sphere, cylinder; ellipse: the major axis; cone: at position (the centroid's foot).
    double diameter = 0.0;
    double radius = 0.0;        // half the diameter (ellipse: the semi-major axis)
    double minorDiameter = 0.0; // ellipse
    // Ellipse: the major axis's angle in radians from frame.u toward frame.v, in [0, pi);
    // line: the angle of its direction from frame.u (the hint's first axis in the plane).
    double angle = 0.0;
    Eigen::Vector3d majorAxis = Eigen::Vector3d::Zero(); // ellipse
    double length = 0.0;                                 // line: extent of the points along it
    // Cone: the apex, half the angle between opposite generators (in (0, pi/2), radians) and the
    // full apex angle, twice that. The cone opens from the apex through position; direction is
    // turned by the hint alone, so it may point either way from the apex.
    Eigen::Vector3d apex = Eigen::Vector3d::Zero();
    double halfAngle = 0.0;
    double apexAngle = 0.0;
    // The plane of the fit: plane, circle and ellipse in their plane, the line with u along it
    // and v across it; cylinder and cone: origin at position, n along direction, u from the
    // hint's first axis (the section seen along the axis); sphere: origin at the centre, n the
    // hint's normal (the great circle of the working plane).
    Frame frame;
    // Signed distance of each point from the feature, in input order: above the plane, outside
    // the circle, ellipse, sphere, cylinder or cone (away from its axis), to the v side of the
    // line.
    std::vector<double> residuals;
    double formError = 0.0; // largest minus smallest residual
    int iterations = 0;     // of the geometric refinement
};

FitResult fitPlane(const Points &points, const Hint &hint = {});
FitResult fitLine(const Points &points, const Hint &hint = {});
FitResult fitCircle(const Points &points, const Hint &hint = {});
FitResult fitEllipse(const Points &points, const Hint &hint = {});
// At least 4 points not all in one plane.
FitResult fitSphere(const Points &points, const Hint &hint = {});
// At least 5 points, not all in one plane. The axis is searched for, so the hint only orients it.
FitResult fitCylinder(const Points &points, const Hint &hint = {});
// At least 6 points, not all in one plane, on a cone whose apex lies within a million times the
// points' spread (points on a cylinder have none).
FitResult fitCone(const Points &points, const Hint &hint = {});

// The fit of a feature type code (2 plane, 3 line, 5 circle, 8 sphere, 11 cylinder, 14 cone,
// 17 ellipse); other codes fail.
FitResult fitFeature(int type, const Points &points, const Hint &hint = {});
bool canFit(int type);

} // namespace host::fits
