// Reference tests of the host's fits, made the way reference software for coordinate metrology
// is tested (ISO 10360-6): points generated on known shapes in general position (a random
// rotation, offsets of 500 to 1000 mm), on full and partial arcs, sectors and caps down to 30
// degrees, with deviations of 1e-4 and 1e-3 of the feature's size (100 mm).
//
// Two kinds of data set:
// - Reference sets. Each point is moved along the shape's normal at its foot by a deviation
//   chosen orthogonal to every column of the Jacobian of the distances at the true parameters.
//   The derivative of a point's distance by a parameter is the same anywhere on the normal
//   through its foot, so the true parameters stay exactly the least-squares solution, whatever
//   the deviations' size: the fit must return them within the tolerances of reference software,
//   0.1 um for positions and sizes and 1 urad for directions and angles, and each point's
//   residual must be its deviation.
// - Noisy sets. Each point gets independent normal noise of standard deviation sigma along its
//   normal(s). To first order the least-squares estimate then deviates from the truth by a normal
//   vector of covariance sigma^2 (J^T J)^-1 (J the Jacobian above), so each parameter must lie
//   within five of its standard errors (a bound exceeded with probability 6e-7 per check; the
//   sets come from fixed seeds) plus the reference tolerance for the arithmetic. The bias of the
//   estimate is of order sigma^2 / radius, far below that bound here.
//
// Parameters are the shape's own measurands in the frame of its true placement (axis along z),
// lengths in mm and angles in radians, so the tolerances apply to them as they stand.
#include "host/results/fits/FeatureFit.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using Eigen::MatrixXd;
using Eigen::Vector2d;
using Eigen::Vector3d;
using Eigen::VectorXd;
using host::fits::FitResult;
using host::fits::Hint;
using host::fits::Points;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double kLengthTolerance = 1e-4; // mm
constexpr double kAngleTolerance = 1e-6;  // rad
constexpr double kSize = 100.0;           // mm, every shape's size
constexpr double kStandardErrors = 5.0;

double degrees(double d)
{
    return d * Pi / 180.0;
}

// The unit axis (a, b, 1) / |(a, b, 1)| and two unit vectors across it, smooth in a and b:
// the tilt parameters of every axis and normal below.
struct Tilted
{
    Vector3d n, e1, e2;
};

Tilted tilted(double a, double b)
{
    Tilted t;
    t.n = Vector3d(a, b, 1.0).normalized();
    t.e1 = (Vector3d::UnitX() - t.n.x() * t.n).normalized();
    t.e2 = t.n.cross(t.e1);
    return t;
}

// Where a shape stands: world = origin + rotation * local.
struct Placement
{
    Eigen::Matrix3d rotation;
    Vector3d origin;

    Vector3d toWorld(const Vector3d &local) const { return origin + rotation * local; }
    Vector3d pointToLocal(const Vector3d &world) const { return rotation.transpose() * (world - origin); }
    Vector3d directionToLocal(const Vector3d &world) const { return rotation.transpose() * world; }
};

Placement randomPlacement(std::mt19937 &random)
{
    std::normal_distribution<double> gauss;
    std::uniform_real_distribution<double> distance(500.0, 1000.0);
    const Eigen::Quaterniond q(gauss(random), gauss(random), gauss(random), gauss(random));
    const Vector3d way = Vector3d(gauss(random), gauss(random), gauss(random)).normalized();
    return {q.normalized().toRotationMatrix(), distance(random) * way};
}

// A shape in its local frame: the true parameters, which of them are angles, the point of the
// surface at surface coordinates s for any parameters, the unit directions the points deviate
// along there (the normal; across a curve in space, the normal of its plane and its normal in
// the plane), and the parameters read from a fit.
struct Shape
{
    VectorXd truth;
    std::vector<bool> isAngle;
    std::function<Vector3d(const VectorXd &, const Vector2d &)> surface;
    std::function<std::vector<Vector3d>(const VectorXd &, const Vector2d &)> across;
    std::function<VectorXd(const FitResult &, const Placement &)> read;
    std::function<FitResult(const Points &, const Hint &)> fit;
    std::vector<Vector2d> samples;
    // The deviation direction whose size a point's residual is (-1: none has a fixed sign).
    int residualDirection = 0;
};

// An axis read from a fit, in the local frame, turned to local +z (or +x).
Vector3d localAxis(const Vector3d &world, const Placement &place, int along = 2)
{
    Vector3d d = place.directionToLocal(world).normalized();
    return d(along) < 0 ? Vector3d(-d) : d;
}

// Samples of a curve: evenly along an arc from a random start.
std::vector<Vector2d> arcSamples(std::mt19937 &random, double span, int count)
{
    std::uniform_real_distribution<double> start(0.0, 2 * Pi);
    const double from = start(random);
    const bool closed = span >= 2 * Pi;
    std::vector<Vector2d> s;
    for (int i = 0; i < count; ++i)
        s.emplace_back(from + span * i / (closed ? count : count - 1), 0.0);
    return s;
}

// Samples of a surface: uniform in the first coordinate over [a0, a0 + a], the second over [b0, b1].
std::vector<Vector2d> patchSamples(std::mt19937 &random, double a0, double a, double b0, double b1, int count)
{
    std::uniform_real_distribution<double> first(a0, a0 + a);
    std::uniform_real_distribution<double> second(b0, b1);
    std::vector<Vector2d> s;
    for (int i = 0; i < count; ++i) {
        const double u = first(random);
        s.emplace_back(u, second(random));
    }
    return s;
}

Shape planeShape(std::mt19937 &random, double, double)
{
    Shape s;
    s.truth = VectorXd::Zero(3); // height at the origin, slopes along x and y
    s.isAngle = {false, true, true};
    s.surface = [](const VectorXd &p, const Vector2d &at) {
        return Vector3d(at.x(), at.y(), p(0) + p(1) * at.x() + p(2) * at.y());
    };
    s.across = [](const VectorXd &, const Vector2d &) { return std::vector<Vector3d>{Vector3d::UnitZ()}; };
    s.read = [](const FitResult &f, const Placement &place) {
        const Vector3d d = localAxis(f.direction, place);
        const Vector3d at = place.pointToLocal(f.position);
        VectorXd p(3);
        p << at.z() + (d.x() * at.x() + d.y() * at.y()) / d.z(), -d.x() / d.z(), -d.y() / d.z();
        return p;
    };
    s.fit = host::fits::fitPlane;
    s.samples = patchSamples(random, -kSize / 2, kSize, -kSize / 2, kSize / 2, 200);
    s.residualDirection = -1; // above or below depends on the normal's sense
    return s;
}

Shape lineShape(std::mt19937 &, double, double)
{
    Shape s;
    s.truth = VectorXd::Zero(4); // y and z where it crosses x = 0, slopes of y and z along x
    s.isAngle = {false, false, true, true};
    s.surface = [](const VectorXd &p, const Vector2d &at) {
        return Vector3d(at.x(), p(0) + p(2) * at.x(), p(1) + p(3) * at.x());
    };
    s.across = [](const VectorXd &, const Vector2d &) {
        return std::vector<Vector3d>{Vector3d::UnitY(), Vector3d::UnitZ()};
    };
    s.read = [](const FitResult &f, const Placement &place) {
        const Vector3d d = localAxis(f.direction, place, 0);
        const Vector3d at = place.pointToLocal(f.position);
        const Vector3d cross = at - at.x() / d.x() * d;
        VectorXd p(4);
        p << cross.y(), cross.z(), d.y() / d.x(), d.z() / d.x();
        return p;
    };
    s.fit = host::fits::fitLine;
    for (int i = 0; i < 100; ++i)
        s.samples.emplace_back(-kSize / 2 + kSize * i / 99, 0.0);
    s.residualDirection = -1;
    return s;
}

Shape circleShape(std::mt19937 &random, double span, double)
{
    Shape s;
    s.truth = VectorXd::Zero(6); // centre x, y, z, tilt a, b, radius
    s.truth(5) = kSize / 2;
    s.isAngle = {false, false, false, true, true, false};
    s.surface = [](const VectorXd &p, const Vector2d &at) {
        const Tilted t = tilted(p(3), p(4));
        return Vector3d(p.head<3>() + p(5) * (std::cos(at.x()) * t.e1 + std::sin(at.x()) * t.e2));
    };
    s.across = [](const VectorXd &p, const Vector2d &at) {
        const Tilted t = tilted(p(3), p(4));
        return std::vector<Vector3d>{t.n, std::cos(at.x()) * t.e1 + std::sin(at.x()) * t.e2};
    };
    s.read = [](const FitResult &f, const Placement &place) {
        const Vector3d d = localAxis(f.direction, place);
        VectorXd p(6);
        p << place.pointToLocal(f.position), d.x() / d.z(), d.y() / d.z(), f.radius;
        return p;
    };
    s.fit = host::fits::fitCircle;
    s.samples = arcSamples(random, span, 120);
    s.residualDirection = 1;
    return s;
}

Shape ellipseShape(std::mt19937 &random, double span, double)
{
    std::uniform_real_distribution<double> turn(0.0, Pi);
    Shape s;
    s.truth = VectorXd::Zero(8); // centre x, y, z, tilt a, b, semi-axes, major axis' angle
    s.truth(5) = kSize / 2;
    s.truth(6) = 0.3 * kSize;
    s.truth(7) = turn(random);
    s.isAngle = {false, false, false, true, true, false, false, true};
    s.surface = [](const VectorXd &p, const Vector2d &at) {
        const Tilted t = tilted(p(3), p(4));
        const Vector3d major = std::cos(p(7)) * t.e1 + std::sin(p(7)) * t.e2;
        const Vector3d minor = t.n.cross(major);
        return Vector3d(p.head<3>() + p(5) * std::cos(at.x()) * major + p(6) * std::sin(at.x()) * minor);
    };
    s.across = [](const VectorXd &p, const Vector2d &at) {
        const Tilted t = tilted(p(3), p(4));
        const Vector3d major = std::cos(p(7)) * t.e1 + std::sin(p(7)) * t.e2;
        const Vector3d minor = t.n.cross(major);
        return std::vector<Vector3d>{
            t.n, (p(6) * std::cos(at.x()) * major + p(5) * std::sin(at.x()) * minor).normalized()};
    };
    const double angle = s.truth(7);
    s.read = [angle](const FitResult &f, const Placement &place) {
        const Vector3d d = localAxis(f.direction, place);
        const Tilted t = tilted(d.x() / d.z(), d.y() / d.z());
        const Vector3d major = place.directionToLocal(f.majorAxis);
        double fitted = std::atan2(major.dot(t.e2), major.dot(t.e1));
        // An axis and its opposite are the same axis.
        fitted += Pi * std::round((angle - fitted) / Pi);
        VectorXd p(8);
        p << place.pointToLocal(f.position), d.x() / d.z(), d.y() / d.z(), f.diameter / 2,
            f.minorDiameter / 2, fitted;
        return p;
    };
    s.fit = host::fits::fitEllipse;
    s.samples = arcSamples(random, span, 120);
    s.residualDirection = 1;
    return s;
}

Shape sphereShape(std::mt19937 &random, double span, double)
{
    Shape s;
    s.truth = VectorXd::Zero(4); // centre, radius
    s.truth(3) = kSize / 2;
    s.isAngle = {false, false, false, false};
    s.surface = [](const VectorXd &p, const Vector2d &at) {
        const double polar = at.x(), azimuth = at.y();
        return Vector3d(p.head<3>() + p(3) * Vector3d(std::sin(polar) * std::cos(azimuth),
                                                      std::sin(polar) * std::sin(azimuth), std::cos(polar)));
    };
    s.across = [](const VectorXd &, const Vector2d &at) {
        return std::vector<Vector3d>{Vector3d(std::sin(at.x()) * std::cos(at.y()),
                                              std::sin(at.x()) * std::sin(at.y()), std::cos(at.x()))};
    };
    s.read = [](const FitResult &f, const Placement &place) {
        VectorXd p(4);
        p << place.pointToLocal(f.position), f.radius;
        return p;
    };
    s.fit = host::fits::fitSphere;
    // A cap spanning span degrees about the pole, evenly over its area.
    const double lowest = std::cos(std::min(span, 2 * Pi) / 2);
    for (const Vector2d &u : patchSamples(random, lowest, 1.0 - lowest, 0.0, 2 * Pi, 300))
        s.samples.emplace_back(std::acos(std::clamp(u.x(), -1.0, 1.0)), u.y());
    return s;
}

// A cylinder (halfAngle 0) or cone about local z: axis point (x, y, 0), tilt a, b, the radius in
// the plane z = 0 and, for a cone, the half-angle; the radius grows along +z.
Shape axialShape(std::mt19937 &random, double span, double halfAngle)
{
    const bool cone = halfAngle > 0.0;
    Shape s;
    s.truth = VectorXd::Zero(cone ? 6 : 5);
    s.truth(4) = cone ? 0.4 * kSize : kSize / 2;
    if (cone)
        s.truth(5) = halfAngle;
    s.isAngle = {false, false, true, true, false};
    if (cone)
        s.isAngle.push_back(true);
    s.surface = [](const VectorXd &p, const Vector2d &at) {
        const Tilted t = tilted(p(2), p(3));
        const double radius = p(4) + (p.size() > 5 ? std::tan(p(5)) : 0.0) * at.y();
        return Vector3d(Vector3d(p(0), p(1), 0) + at.y() * t.n +
                        radius * (std::cos(at.x()) * t.e1 + std::sin(at.x()) * t.e2));
    };
    s.across = [halfAngle](const VectorXd &, const Vector2d &at) {
        return std::vector<Vector3d>{std::cos(halfAngle) * Vector3d(std::cos(at.x()), std::sin(at.x()), 0) -
                                     std::sin(halfAngle) * Vector3d::UnitZ()};
    };
    s.read = [cone](const FitResult &f, const Placement &place) {
        const Vector3d at = place.pointToLocal(f.position);
        // The cone opens from its apex; the cylinder's axis has no sense of its own.
        const Vector3d d = cone ? Vector3d(place.directionToLocal((f.position - f.apex).normalized()))
                                : localAxis(f.direction, place);
        const Vector3d cross = at - at.z() / d.z() * d;
        VectorXd p(cone ? 6 : 5);
        p.head<4>() << cross.x(), cross.y(), d.x() / d.z(), d.y() / d.z();
        p(4) = f.radius + (cone ? (cross - at).dot(d) * std::tan(f.halfAngle) : 0.0);
        if (cone)
            p(5) = f.halfAngle;
        return p;
    };
    s.fit = cone ? host::fits::fitCone : host::fits::fitCylinder;
    const double height = cone ? 0.4 * kSize : kSize;
    std::uniform_real_distribution<double> start(0.0, 2 * Pi);
    s.samples = patchSamples(random, start(random), std::min(span, 2 * Pi), -height / 2, height / 2, 300);
    return s;
}

// A data set drawn on a shape: the points and each point's deviation along each direction.
struct DataSet
{
    Points points;
    std::vector<std::vector<double>> deviations;
    MatrixXd jacobian; // at the truth; rows: point by direction; columns: parameters
};

// The point at surface coordinates at, moved by the deviations along the directions there, for
// parameters p.
Vector3d movedPoint(const Shape &shape, const VectorXd &p, const Vector2d &at, const std::vector<double> &e)
{
    Vector3d x = shape.surface(p, at);
    const std::vector<Vector3d> across = shape.across(p, at);
    for (std::size_t c = 0; c < e.size(); ++c)
        x += e[c] * across[c];
    return x;
}

// The derivatives of the distances along direction c of the points moved by deviations e, at
// the truth, by central differences: a distance's derivative is minus the direction's
// component of the derivative of the point the parameters carry along with the shape.
MatrixXd jacobianOf(const Shape &shape, std::size_t c, const std::vector<std::vector<double>> &e)
{
    const Eigen::Index k = shape.truth.size();
    MatrixXd j(Eigen::Index(shape.samples.size()), k);
    for (std::size_t i = 0; i < shape.samples.size(); ++i) {
        const Vector2d &at = shape.samples[i];
        const Vector3d n = shape.across(shape.truth, at)[c];
        for (Eigen::Index col = 0; col < k; ++col) {
            const double h = 1e-5;
            VectorXd up = shape.truth, down = shape.truth;
            up(col) += h;
            down(col) -= h;
            j(Eigen::Index(i), col) =
                -n.dot(movedPoint(shape, up, at, e[i]) - movedPoint(shape, down, at, e[i])) / (2 * h);
        }
    }
    return j;
}

enum class Deviation { None, Form, Noise, RandomNoise };

const char *nameOf(Deviation d)
{
    switch (d) {
    case Deviation::None:
        return "exact";
    case Deviation::Form:
        return "form";
    case Deviation::Noise:
        return "reference noise";
    default:
        return "random noise";
    }
}

// Form: a smooth three-lobed waviness over the surface coordinates; noise: independent normal
// deviations. Both but RandomNoise are projected orthogonal to the Jacobian's columns, then
// scaled: form to a largest deviation of level x size, noise to standard deviation level x size.
// Across a curve in space the in-plane deviations come first: the derivatives of the distances
// from the plane depend on where in the plane a point lies, so they are taken at the points
// moved in the plane.
DataSet drawDataSet(const Shape &shape, const Placement &place, Deviation kind, double level,
                    std::mt19937 &random)
{
    DataSet set;
    const std::size_t count = shape.samples.size();
    const std::size_t directions = shape.across(shape.truth, shape.samples.front()).size();
    set.deviations.assign(count, std::vector<double>(directions, 0.0));
    const std::vector<std::vector<double>> none(count, std::vector<double>(directions, 0.0));
    std::normal_distribution<double> gauss;
    std::vector<MatrixXd> blocks(directions);
    for (std::size_t c = directions; c-- > 0;) {
        blocks[c] = jacobianOf(shape, c, none);
        VectorXd e = VectorXd::Zero(Eigen::Index(count));
        for (std::size_t i = 0; i < count; ++i) {
            const Vector2d &at = shape.samples[i];
            e(Eigen::Index(i)) = kind == Deviation::Form ? std::cos(3 * at.x() + 0.5 + double(c)) *
                                                               std::cos(2 * at.y() / kSize * Pi)
                                                         : gauss(random);
        }
        if (kind == Deviation::Form || kind == Deviation::Noise) {
            const MatrixXd j = jacobianOf(shape, c, set.deviations);
            e -= j * j.colPivHouseholderQr().solve(e);
        }
        e *= level * kSize / (kind == Deviation::Form ? e.cwiseAbs().maxCoeff() : 1.0);
        for (std::size_t i = 0; i < count; ++i)
            set.deviations[i][c] = e(Eigen::Index(i));
    }
    set.jacobian.resize(Eigen::Index(count * directions), shape.truth.size());
    for (std::size_t c = 0; c < directions; ++c)
        set.jacobian.middleRows(Eigen::Index(c * count), Eigen::Index(count)) = blocks[c];
    for (std::size_t i = 0; i < count; ++i)
        set.points.push_back(
            place.toWorld(movedPoint(shape, shape.truth, shape.samples[i], set.deviations[i])));
    return set;
}

using Builder = Shape (*)(std::mt19937 &, double, double);

struct Case
{
    const char *shape;
    Builder build;
    double spanDegrees;
    double halfAngleDegrees;
};

const Case kCases[] = {
    {"plane", planeShape, 360, 0},     {"line", lineShape, 360, 0},       {"circle", circleShape, 360, 0},
    {"circle", circleShape, 180, 0},   {"circle", circleShape, 90, 0},    {"circle", circleShape, 30, 0},
    {"ellipse", ellipseShape, 360, 0}, {"ellipse", ellipseShape, 180, 0}, {"sphere", sphereShape, 360, 0},
    {"sphere", sphereShape, 180, 0},   {"sphere", sphereShape, 90, 0},    {"sphere", sphereShape, 30, 0},
    {"cylinder", axialShape, 360, 0},  {"cylinder", axialShape, 180, 0},  {"cylinder", axialShape, 90, 0},
    {"cylinder", axialShape, 30, 0},   {"cone", axialShape, 360, 30},     {"cone", axialShape, 180, 30},
    {"cone", axialShape, 30, 30},      {"cone", axialShape, 360, 8},      {"cone", axialShape, 90, 60},
};

std::string describe(const Case &c, Deviation kind, double level, int trial)
{
    return std::string(c.shape) + ", " + std::to_string(int(c.spanDegrees)) + " degrees" +
           (c.halfAngleDegrees > 0 ? ", half-angle " + std::to_string(int(c.halfAngleDegrees)) : "") + ", " +
           nameOf(kind) + " " + std::to_string(level) + ", trial " + std::to_string(trial);
}

TEST(FitReference, ReferenceSetsGiveTheirParametersWithinTheToleranceOfReferenceSoftware)
{
    std::mt19937 random(20240518);
    struct Level
    {
        Deviation kind;
        double level;
    };
    const Level levels[] = {{Deviation::None, 0.0},
                            {Deviation::Form, 1e-4},
                            {Deviation::Form, 1e-3},
                            {Deviation::Noise, 1e-4},
                            {Deviation::Noise, 1e-3}};
    for (const Case &c : kCases) {
        for (const Level &l : levels) {
            for (int trial = 0; trial < 2; ++trial) {
                const std::string what = describe(c, l.kind, l.level, trial);
                SCOPED_TRACE(what);
                const Shape shape = c.build(random, degrees(c.spanDegrees), degrees(c.halfAngleDegrees));
                const Placement place = randomPlacement(random);
                const DataSet set = drawDataSet(shape, place, l.kind, l.level, random);
                const FitResult fit = shape.fit(set.points, {});
                ASSERT_TRUE(fit.ok) << fit.error.toStdString();
                const VectorXd found = shape.read(fit, place);
                for (Eigen::Index k = 0; k < found.size(); ++k) {
                    const double tolerance =
                        shape.isAngle[std::size_t(k)] ? kAngleTolerance : kLengthTolerance;
                    EXPECT_NEAR(found(k), shape.truth(k), tolerance) << "parameter " << k;
                }
                ASSERT_EQ(fit.residuals.size(), set.points.size());
                if (shape.residualDirection < 0)
                    continue;
                // Each residual is the point's deviation along the normal: positive outside.
                double low = 0, high = 0;
                for (std::size_t i = 0; i < set.points.size(); ++i) {
                    const double d = set.deviations[i][std::size_t(shape.residualDirection)];
                    EXPECT_NEAR(fit.residuals[i], d, kLengthTolerance / 10) << "point " << i;
                    low = i == 0 ? d : std::min(low, d);
                    high = i == 0 ? d : std::max(high, d);
                }
                EXPECT_NEAR(fit.formError, high - low, kLengthTolerance / 10);
            }
        }
    }
}

TEST(FitReference, NoisyEstimatesLieWithinFiveStandardErrorsOfTheTruth)
{
    std::mt19937 random(977);
    for (const Case &c : kCases) {
        for (double level : {1e-4, 1e-3}) {
            for (int trial = 0; trial < 2; ++trial) {
                const std::string what = describe(c, Deviation::RandomNoise, level, trial);
                SCOPED_TRACE(what);
                const Shape shape = c.build(random, degrees(c.spanDegrees), degrees(c.halfAngleDegrees));
                const Placement place = randomPlacement(random);
                const DataSet set = drawDataSet(shape, place, Deviation::RandomNoise, level, random);
                const FitResult fit = shape.fit(set.points, {});
                ASSERT_TRUE(fit.ok) << fit.error.toStdString();
                const VectorXd found = shape.read(fit, place);
                const double sigma = level * kSize;
                const MatrixXd covariance =
                    sigma * sigma * (set.jacobian.transpose() * set.jacobian).inverse();
                for (Eigen::Index k = 0; k < found.size(); ++k) {
                    const double tolerance =
                        shape.isAngle[std::size_t(k)] ? kAngleTolerance : kLengthTolerance;
                    const double bound = kStandardErrors * std::sqrt(covariance(k, k)) + tolerance;
                    EXPECT_LE(std::abs(found(k) - shape.truth(k)), bound) << "parameter " << k;
                }
            }
        }
    }
}

} // namespace
