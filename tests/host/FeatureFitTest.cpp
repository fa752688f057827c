/*
 * Tests the geometric fits against shapes whose answer is known. Each fit gets exact points on a
 * circle, ellipse, plane or line in a random right-handed placement and must recover position,
 * size and direction to near rounding; noisy points must give estimates within bounds set by the
 * noise's size and the point count; a published circle case checks the geometric optimum;
 * degenerate input must fail with a readable reason. Fixed seeds make every run draw the same
 * placements.
 */
#include "host/results/fits/FeatureFit.h"

#include <Eigen/Geometry>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using Eigen::Vector3d;
using host::fits::FitResult;
using host::fits::Points;

namespace {

constexpr double Pi = std::numbers::pi;

// A random right-handed frame: a random rotation of the world axes.
struct Placement
{
    Vector3d origin;
    Vector3d u;
    Vector3d v;
    Vector3d n;
};

// Four independent normal deviates, normalised, give a unit quaternion spread evenly over
// rotations; the matrix's columns are orthonormal and right-handed, and the origin lies in a cube
// 1000 wide about zero.
Placement randomPlacement(std::mt19937 &random)
{
    std::uniform_real_distribution<double> position(-500.0, 500.0);
    std::normal_distribution<double> gauss;
    const Eigen::Quaterniond q(gauss(random), gauss(random), gauss(random), gauss(random));
    const Eigen::Matrix3d r = q.normalized().toRotationMatrix();
    return {Vector3d(position(random), position(random), position(random)), r.col(0), r.col(1), r.col(2)};
}

// The same direction or its opposite.
double directionError(const Vector3d &a, const Vector3d &b)
{
    // When b is -a the sum is zero, so a direction and its opposite count as equal.
    return std::min((a - b).norm(), (a + b).norm());
}

// The angle difference of two axes (an axis and its opposite are the same).
double axisAngleError(double a, double b)
{
    // For a = 0.1 and b = π − 0.1, d is π − 0.2 and the result 0.2, the angle between the two axes
    // taken as lines.
    double d = std::fmod(std::abs(a - b), Pi);
    return std::min(d, Pi - d);
}

struct Arc
{
    double from;
    double span;
};

// A full circle and arcs of a half, a quarter and an eighth of a turn, each starting at a
// different angle.
const Arc kArcs[] = {{0.0, 2 * Pi}, {0.3, Pi}, {1.0, Pi / 2}, {-0.4, Pi / 4}};

TEST(FeatureFit, CircleRecoversKnownCirclesOnFullAndPartialArcs)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> radii(0.5, 200.0);
    for (int trial = 0; trial < 20; ++trial) {
        for (const Arc &arc : kArcs) {
            const Placement place = randomPlacement(random);
            const double radius = radii(random);
            // From 7 points in the first trial to 64 in the last.
            const int count = 7 + trial * 3;
            Points points;
            for (int i = 0; i < count; ++i) {
                // A full circle divides by count so the last point stops one step short of
                // repeating the first; a partial arc divides by count − 1 so its points reach both
                // ends, e.g. a span of π with 7 points steps by π/6 from the start to the start
                // plus π.
                const double t = arc.from + arc.span * i / (arc.span >= 2 * Pi ? count : count - 1);
                points.push_back(place.origin + radius * (std::cos(t) * place.u + std::sin(t) * place.v));
            }
            const FitResult fit = host::fits::fitCircle(points);
            ASSERT_TRUE(fit.ok) << fit.error.toStdString();
            // Exact points leave only rounding, hence 1e-6.
            EXPECT_NEAR((fit.position - place.origin).norm(), 0.0, 1e-6) << "span " << arc.span;
            EXPECT_NEAR(fit.radius, radius, 1e-6);
            EXPECT_NEAR(fit.diameter, 2 * radius, 1e-6);
            // The circle's normal may come back either way round.
            EXPECT_LT(directionError(fit.direction, place.n), 1e-6);
            EXPECT_LT(fit.formError, 1e-6);
            // One residual per input point.
            EXPECT_EQ(fit.residuals.size(), points.size());
        }
    }
}

TEST(FeatureFit, CircleWithNoiseEstimatesCloselyAndFormMatchesTheNoise)
{
    std::mt19937 random(11);
    const double sigma = 0.002;
    // The same noise moves each point across the radius and along the normal.
    std::normal_distribution<double> noise(0.0, sigma);
    const Placement place = randomPlacement(random);
    const double radius = 25.0;
    Points points;
    for (int i = 0; i < 2000; ++i) {
        const double t = 2 * Pi * i / 2000;
        points.push_back(place.origin +
                         (radius + noise(random)) * (std::cos(t) * place.u + std::sin(t) * place.v) +
                         noise(random) * place.n);
    }
    const FitResult fit = host::fits::fitCircle(points);
    ASSERT_TRUE(fit.ok);
    // With 2000 evenly spread points the centre's standard error per axis is about
    // sigma·sqrt(2/2000) = sigma/sqrt(1000), so the bound is five standard errors; the radius
    // bound below is five times sigma/sqrt(2000).
    EXPECT_NEAR((fit.position - place.origin).norm(), 0.0, 5 * sigma / std::sqrt(1000.0));
    EXPECT_NEAR(fit.radius, radius, 5 * sigma / std::sqrt(2000.0));
    // The range of 2000 normal deviations is about 7.5 standard deviations.
    EXPECT_GT(fit.formError, 6 * sigma);
    EXPECT_LT(fit.formError, 9.5 * sigma);
}

// The six points of the circle example of Gander, Golub and Strebel, "Least-squares fitting of
// circles and ellipses", BIT 34 (1994) 558-578: the algebraic fit is far off, the geometric
// best fit has centre (4.7398, 2.9835) and radius 4.7142 (four decimals as published).
TEST(FeatureFit, CircleMatchesThePublishedGeometricFitOfGanderGolubStrebel)
{
    const Points points{{1, 7, 0}, {2, 6, 0}, {5, 8, 0}, {7, 7, 0}, {9, 5, 0}, {3, 7, 0}};
    const FitResult fit = host::fits::fitCircle(points);
    ASSERT_TRUE(fit.ok);
    EXPECT_NEAR(fit.position.x(), 4.7398, 1e-4);
    EXPECT_NEAR(fit.position.y(), 2.9835, 1e-4);
    // All six points lie in z = 0, so the centre must too.
    EXPECT_NEAR(fit.position.z(), 0.0, 1e-12);
    EXPECT_NEAR(fit.radius, 4.7142, 1e-4);
    // At a least-squares optimum the residuals sum to zero (the derivative by the radius).
    double sum = 0;
    for (double r : fit.residuals)
        sum += r;
    EXPECT_NEAR(sum, 0.0, 1e-9);
}

TEST(FeatureFit, EllipseRecoversKnownEllipsesOnFullAndPartialArcs)
{
    std::mt19937 random(5);
    // The semi-major axis lies between 1 and 100 and the minor is 0.3 to 0.9 of it, so the axes
    // never swap and the ellipse is never a circle, whose axis angle would be undefined.
    std::uniform_real_distribution<double> semi(1.0, 100.0);
    std::uniform_real_distribution<double> ratio(0.3, 0.9);
    // The major axis's angle from place.u, in [0, π).
    std::uniform_real_distribution<double> turn(0.0, Pi);
    const Arc arcs[] = {{0.0, 2 * Pi}, {0.2, 1.3 * Pi}, {-0.5, 0.8 * Pi}};
    for (int trial = 0; trial < 15; ++trial) {
        for (const Arc &arc : arcs) {
            const Placement place = randomPlacement(random);
            const double a = semi(random);
            const double b = a * ratio(random);
            const double angle = turn(random);
            const Vector3d major = std::cos(angle) * place.u + std::sin(angle) * place.v;
            // n × major lies in the plane, square to the major axis.
            const Vector3d minor = place.n.cross(major);
            Points points;
            const int count = 12 + trial * 4;
            for (int i = 0; i < count; ++i) {
                // Every arc here divides by count, so a partial arc stops one step short of its
                // end.
                const double t = arc.from + arc.span * i / count;
                points.push_back(place.origin + a * std::cos(t) * major + b * std::sin(t) * minor);
            }
            // The angle is measured from the first axis given in the hint.
            const FitResult fit = host::fits::fitEllipse(points, {place.n, place.u});
            ASSERT_TRUE(fit.ok) << fit.error.toStdString();
            EXPECT_NEAR((fit.position - place.origin).norm(), 0.0, 1e-6);
            // diameter is twice the semi-major axis and radius the semi-major axis itself;
            // minorDiameter is twice the semi-minor.
            EXPECT_NEAR(fit.diameter, 2 * a, 1e-6);
            EXPECT_NEAR(fit.radius, a, 1e-6);
            EXPECT_NEAR(fit.minorDiameter, 2 * b, 1e-6);
            // The fitted angle is compared modulo π, as an axis.
            EXPECT_LT(axisAngleError(fit.angle, angle), 1e-6);
            EXPECT_LT(directionError(fit.majorAxis, major), 1e-6);
            // Unlike the circle's, the direction must match the hint's normal in sign.
            EXPECT_LT((fit.direction - place.n).norm(), 1e-6);
            EXPECT_LT(fit.formError, 1e-6);
        }
    }
}

TEST(FeatureFit, EllipseWithNoiseEstimatesClosely)
{
    std::mt19937 random(3);
    const double sigma = 0.005;
    std::normal_distribution<double> noise(0.0, sigma);
    Points points;
    for (int i = 0; i < 1500; ++i) {
        const double t = 2 * Pi * i / 1500;
        // Noise along the normal of the ellipse x^2/40^2 + y^2/25^2 = 1.
        const Eigen::Vector2d p(40 * std::cos(t), 25 * std::sin(t));
        // The gradient of x²/1600 + y²/625 is (2x/1600, 2y/625); the dropped factor 2 does not
        // change the normalised direction.
        const Eigen::Vector2d normal = Eigen::Vector2d(p.x() / 1600, p.y() / 625).normalized();
        const Eigen::Vector2d q = p + noise(random) * normal;
        // Shifted to (10, −20) in the plane z = 5.
        points.emplace_back(10 + q.x(), -20 + q.y(), 5.0);
    }
    // With Z as normal and X as first axis, a major axis along X has angle 0.
    const FitResult fit = host::fits::fitEllipse(points, {Vector3d::UnitZ(), Vector3d::UnitX()});
    ASSERT_TRUE(fit.ok);
    EXPECT_NEAR(fit.position.x(), 10, 1e-3);
    EXPECT_NEAR(fit.position.y(), -20, 1e-3);
    // 80 and 50 are twice the semi-axes 40 and 25.
    EXPECT_NEAR(fit.diameter, 80, 2e-3);
    EXPECT_NEAR(fit.minorDiameter, 50, 2e-3);
    EXPECT_LT(axisAngleError(fit.angle, 0.0), 1e-3);
    // As for the circle the form is the range of the deviations along the normal; 1500 of them
    // spread a little less than 2000, so the lower bound is set lower.
    EXPECT_GT(fit.formError, 5.5 * sigma);
    EXPECT_LT(fit.formError, 9.5 * sigma);
}

TEST(FeatureFit, PlaneRecoversKnownPlanesAndItsFormIsTheNoiseRange)
{
    std::mt19937 random(13);
    // Offsets within ±50 along u and v.
    std::uniform_real_distribution<double> spot(-50.0, 50.0);
    for (int trial = 0; trial < 20; ++trial) {
        const Placement place = randomPlacement(random);
        Points points;
        Vector3d centroid = Vector3d::Zero();
        // From 10 points in the first trial to 29 in the last.
        for (int i = 0; i < 10 + trial; ++i) {
            points.push_back(place.origin + spot(random) * place.u + spot(random) * place.v);
            centroid += points.back();
        }
        centroid /= double(points.size());
        // The hint gives the normal and no axis.
        const FitResult fit = host::fits::fitPlane(points, {place.n, {}});
        ASSERT_TRUE(fit.ok);
        // The normal must match the hint's in sign, and the position is the points' centroid.
        EXPECT_LT((fit.direction - place.n).norm(), 1e-9);
        EXPECT_LT((fit.position - centroid).norm(), 1e-9);
        EXPECT_LT(fit.formError, 1e-9);
    }
    // Heights of +0.01 and -0.01 in a checkerboard, balanced in both directions: the plane stays
    // level and the form is their range.
    Points points;
    // Column i % 8 and row i / 8 get +0.01 when their parities match: (0,0) is +0.01, (1,0) and
    // (0,1) are −0.01; each row holds four of each sign and each column two.
    for (int i = 0; i < 32; ++i)
        points.emplace_back(i % 8, i / 8, (i % 2 == 0) == ((i / 8) % 2 == 0) ? 0.01 : -0.01);
    const FitResult fit = host::fits::fitPlane(points, {Vector3d::UnitZ(), {}});
    ASSERT_TRUE(fit.ok);
    // The form is 0.01 − (−0.01) = 0.02.
    EXPECT_NEAR(fit.formError, 0.02, 1e-9);
    EXPECT_LT((fit.direction - Vector3d::UnitZ()).norm(), 1e-9);
}

TEST(FeatureFit, LineRecoversKnownLinesRunningTheWayThePointsWereTaken)
{
    std::mt19937 random(17);
    for (int trial = 0; trial < 20; ++trial) {
        const Placement place = randomPlacement(random);
        Points points;
        // Points 3 apart along u, from −7 onward, in the order taken.
        for (int i = 0; i < 5 + trial; ++i)
            points.push_back(place.origin + (3.0 * i - 7.0) * place.u);
        const FitResult fit = host::fits::fitLine(points);
        ASSERT_TRUE(fit.ok);
        // The direction runs the way the points were taken, sign included.
        EXPECT_LT((fit.direction - place.u).norm(), 1e-9);
        // The position is the first point and the length runs to the last: 5 points give 3·4 = 12.
        EXPECT_LT((fit.position - points.front()).norm(), 1e-9);
        EXPECT_NEAR(fit.length, 3.0 * (points.size() - 1), 1e-9);
        EXPECT_LT(fit.formError, 1e-9);
    }
    // A line in the XY plane at 30 degrees, its points off by +-0.05 across it in the plane.
    const Vector3d d(std::cos(Pi / 6), std::sin(Pi / 6), 0);
    const Vector3d across(-d.y(), d.x(), 0);
    Points points;
    // Odd i lie 0.05 to one side and even i to the other, 10 points against 11.
    for (int i = 0; i < 21; ++i)
        points.push_back(Vector3d(5, 5, 2) + i * d + (i % 2 ? 0.05 : -0.05) * across);
    // With Z as normal and X as first axis, the angle is measured in the XY plane from X.
    const FitResult fit = host::fits::fitLine(points, {Vector3d::UnitZ(), Vector3d::UnitX()});
    ASSERT_TRUE(fit.ok);
    EXPECT_NEAR(fit.angle, Pi / 6, 1e-3);
    // The form is the spread across the line, 0.1 from −0.05 to +0.05; the uneven 11 against 10
    // moves the fit slightly, hence the loose tolerances.
    EXPECT_NEAR(fit.formError, 0.1, 1e-2);
}

TEST(FeatureFit, DegenerateInputsFailWithAReason)
{
    const Points line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}};
    // Six copies of one point.
    const Points same(6, Vector3d(1, 2, 3));
    // Eight points of one circle, tilted: they lie in one plane, on no single sphere, cylinder or cone.
    Points flat;
    // Every point satisfies z = 0.5·x.
    for (int i = 0; i < 8; ++i)
        flat.emplace_back(std::cos(i * Pi / 4), std::sin(i * Pi / 4), 0.5 * std::cos(i * Pi / 4));
    // Points of a cylinder of radius 2 about Z: a cone fitted to them has its apex out of reach.
    Points cylinder;
    // Two rings of 12 points, 30 degrees apart, at heights 0 and 3.
    for (int i = 0; i < 24; ++i)
        cylinder.emplace_back(2 * std::cos(i * Pi / 6), 2 * std::sin(i * Pi / 6), i < 12 ? 0.0 : 3.0);
    struct Case
    {
        const char *what;
        FitResult fit;
        const char *reason; // a part of the reason given
    };
    // Each case pairs a failed fit with part of its error text; the counts refused show the
    // minimum of each fit: 3 for plane and circle, 2 for line, 5 for ellipse and cylinder, 4 for
    // sphere and 6 for cone.
    const Case cases[] = {
        {"plane of 2 points", host::fits::fitPlane({{0, 0, 0}, {1, 0, 0}}), "at least 3 points"},
        {"plane of collinear points", host::fits::fitPlane(line), "on a line"},
        {"line of 1 point", host::fits::fitLine({{1, 1, 1}}), "at least 2 points"},
        {"line of coincident points", host::fits::fitLine(same), "coincide"},
        {"circle of 2 points", host::fits::fitCircle({{0, 0, 0}, {1, 0, 0}}), "at least 3 points"},
        {"circle of collinear points", host::fits::fitCircle(line), "on a line"},
        {"circle of coincident points", host::fits::fitCircle(same), "coincide"},
        {"ellipse of 4 points", host::fits::fitEllipse({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}),
         "at least 5 points"},
        {"ellipse of collinear points", host::fits::fitEllipse(line), "on a line"},
        {"no points", host::fits::fitCircle({}), "at least 3 points"},
        {"sphere of 3 points", host::fits::fitSphere({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), "at least 4 points"},
        {"sphere of coplanar points", host::fits::fitSphere(flat), "in one plane"},
        {"sphere of collinear points", host::fits::fitSphere(line), "on a line"},
        {"cylinder of 4 points", host::fits::fitCylinder({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}),
         "at least 5 points"},
        {"cylinder of coplanar points", host::fits::fitCylinder(flat), "in one plane"},
        {"cylinder of coincident points", host::fits::fitCylinder(same), "coincide"},
        {"cone of 5 points", host::fits::fitCone({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, 0, 1}}),
         "at least 6 points"},
        {"cone of coplanar points", host::fits::fitCone(flat), "in one plane"},
        {"cone of points on a cylinder", host::fits::fitCone(cylinder), "apex is out of reach"},
        {"a type without a fit", host::fits::fitFeature(19, line), "has no fit"},
    };
    for (const Case &c : cases) {
        // The reason must contain the expected words, not equal them.
        EXPECT_FALSE(c.fit.ok) << c.what;
        EXPECT_TRUE(c.fit.error.contains(QLatin1String(c.reason)))
            << c.what << ": " << c.fit.error.toStdString();
    }
    // Seven types report a fit; 0, 1 and 19 do not, 19 being the type fitFeature refused above.
    for (int type : {2, 3, 5, 8, 11, 14, 17})
        EXPECT_TRUE(host::fits::canFit(type)) << type;
    for (int type : {0, 1, 19})
        EXPECT_FALSE(host::fits::canFit(type)) << type;
}

} // namespace
