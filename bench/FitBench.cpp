// Fitting a large scan: 1,000,000 points on a circle, a sphere and a cylinder in general position
// (tilted, far from the origin), with normal noise of 2 um along the surface normal, fitted as
// the host fits a scan. Reports the median time of each fit over a few runs, its iterations and
// how far the result lies from the shape the points were drawn on. Our goal: under 0.5 s each.

#include "host/results/fits/FeatureFit.h"

#include <Eigen/Geometry>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

namespace {

using Eigen::Vector3d;

constexpr std::size_t kPoints = 1000000;
constexpr int kRepeats = 3;
constexpr double kNoise = 0.002;
constexpr double Pi = std::numbers::pi;

struct Placement
{
    Eigen::Matrix3d rotation;
    Vector3d origin;
};

struct Shape
{
    const char *name;
    host::fits::Points points;
    Vector3d centre; // circle and sphere: centre; cylinder: a point on its axis
    Vector3d axis;   // circle: normal; cylinder: axis
    double radius;
};

Shape circle(const Placement &place, std::mt19937 &random)
{
    std::normal_distribution<double> noise(0.0, kNoise);
    Shape s{"circle", {}, place.origin, place.rotation.col(2), 40.0};
    s.points.reserve(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        const double t = 2 * Pi * double(i) / kPoints;
        const Vector3d radial = std::cos(t) * place.rotation.col(0) + std::sin(t) * place.rotation.col(1);
        s.points.push_back(place.origin + (s.radius + noise(random)) * radial);
    }
    return s;
}

Shape sphere(const Placement &place, std::mt19937 &random)
{
    std::normal_distribution<double> noise(0.0, kNoise);
    std::uniform_real_distribution<double> height(-1.0, 1.0), turn(0.0, 2 * Pi);
    Shape s{"sphere", {}, place.origin, Vector3d::Zero(), 25.0};
    s.points.reserve(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        const double z = height(random), t = turn(random), r = std::sqrt(1 - z * z);
        const Vector3d radial(r * std::cos(t), r * std::sin(t), z);
        s.points.push_back(place.origin + (s.radius + noise(random)) * radial);
    }
    return s;
}

Shape cylinder(const Placement &place, std::mt19937 &random)
{
    std::normal_distribution<double> noise(0.0, kNoise);
    std::uniform_real_distribution<double> along(-50.0, 50.0), turn(0.0, 2 * Pi);
    Shape s{"cylinder", {}, place.origin, place.rotation.col(2), 30.0};
    s.points.reserve(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        const double t = turn(random);
        const Vector3d radial = std::cos(t) * place.rotation.col(0) + std::sin(t) * place.rotation.col(1);
        s.points.push_back(place.origin + along(random) * s.axis + (s.radius + noise(random)) * radial);
    }
    return s;
}

} // namespace

int main()
{
    std::mt19937 random(42);
    std::normal_distribution<double> gauss;
    const Eigen::Quaterniond turn(gauss(random), gauss(random), gauss(random), gauss(random));
    const Placement place{turn.normalized().toRotationMatrix(), Vector3d(412.5, -733.0, 288.25)};

    struct Entry
    {
        std::function<Shape(const Placement &, std::mt19937 &)> make;
        std::function<host::fits::FitResult(const host::fits::Points &, const host::fits::Hint &)> fit;
    };
    const Entry entries[] = {{circle, host::fits::fitCircle},
                             {sphere, host::fits::fitSphere},
                             {cylinder, host::fits::fitCylinder}};
    std::printf("Fits of %zu points (noise %.0f um), median of %d runs\n", kPoints, kNoise * 1000, kRepeats);
    for (const Entry &entry : entries) {
        const Shape shape = entry.make(place, random);
        std::vector<double> seconds;
        host::fits::FitResult fit;
        for (int run = 0; run < kRepeats; ++run) {
            QElapsedTimer timer;
            timer.start();
            fit = entry.fit(shape.points, {});
            seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        std::sort(seconds.begin(), seconds.end());
        if (!fit.ok) {
            std::printf("%-9s failed: %s\n", shape.name, qPrintable(fit.error));
            return 1;
        }
        // The centre's (or the axis') distance from the truth, across the axis for a cylinder.
        Vector3d offset = fit.position - shape.centre;
        if (shape.axis.norm() > 0 && std::string_view(shape.name) == "cylinder")
            offset -= offset.dot(shape.axis) * shape.axis;
        const double tilt =
            shape.axis.norm() > 0 ? std::asin(std::min(1.0, fit.direction.cross(shape.axis).norm())) : 0.0;
        std::printf(
            "%-9s %.3f s  (%d iterations; centre off by %.2e mm, radius by %.2e mm, axis by %.2e rad, "
            "form %.4f mm)\n",
            shape.name, seconds[seconds.size() / 2], fit.iterations, offset.norm(), fit.radius - shape.radius,
            tilt, fit.formError);
    }
    return 0;
}
