#include "host/core/CoreData.h"
#include "host/core/FeatureResults.h"
#include "host/results/ScanDataFile.h"

#include "TestPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using host::CoreData;
using host::FeatureResults;
using host::ScanPoint;

constexpr double Pi = std::numbers::pi;
constexpr double ProbeRadius = 1.0;

// Probe centres on a circle of the XY plane round (cx, cy) at height z, from angle `from` for
// `span` degrees; the normals point from the surface to the probe (inward in a hole).
QList<ScanPoint> ring(double cx, double cy, double z, double radius, bool hole, double from = 0,
                      double span = 300)
{
    QList<ScanPoint> points;
    for (int i = 0; i < 24; ++i) {
        const double a = (from + span * i / 23) * Pi / 180;
        const double sign = hole ? -1.0 : 1.0;
        points.append({cx + radius * std::cos(a), cy + radius * std::sin(a), z, sign * std::cos(a),
                       sign * std::sin(a), 0.0});
    }
    return points;
}

// Probe centres on a sphere round c, radius r, on a cap above the polar angle `lowest` (degrees
// from the top).
QList<ScanPoint> cap(const Eigen::Vector3d &c, double radius, double widest)
{
    QList<ScanPoint> points;
    for (int ring = 1; ring <= 4; ++ring) {
        const double polar = widest * ring / 4 * Pi / 180;
        for (int i = 0; i < 10; ++i) {
            const double a = 2 * Pi * i / 10;
            const Eigen::Vector3d n(std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a),
                                    std::cos(polar));
            const Eigen::Vector3d p = c + radius * n;
            points.append({p.x(), p.y(), p.z(), n.x(), n.y(), n.z()});
        }
    }
    return points;
}

// Probe centres in a conical countersink round (30, 52) with its apex at Z -7 and a 45 degree
// half-angle, at two heights: the centres' cone lies the probe's radius inside the surface.
QList<ScanPoint> countersink()
{
    QList<ScanPoint> points;
    const double s = std::sqrt(0.5);
    for (double z : {-2.0, -1.0}) {
        // The surface's radius at z is z + 7; the centre stands the radius off along the normal.
        for (int i = 0; i < 12; ++i) {
            const double a = 2 * Pi * i / 12;
            const Eigen::Vector3d normal(-s * std::cos(a), -s * std::sin(a), s);
            const Eigen::Vector3d surface(30 + (z + 7) * std::cos(a), 52 + (z + 7) * std::sin(a), z);
            const Eigen::Vector3d centre = surface + ProbeRadius * normal;
            points.append({centre.x(), centre.y(), centre.z(), normal.x(), normal.y(), normal.z()});
        }
    }
    return points;
}

struct Row
{
    int row;
    double actual;
    double nominal;
};

TEST(FeatureResultsOnAPart, ProbeCentresAreMovedOntoTheSurfaceAndTheFaceGivesTheNominal)
{
    QList<ScanPoint> plane;
    for (double x : {5.0, 15.0, 45.0, 55.0})
        for (double y : {5.0, 50.0})
            plane.append({x, y, ProbeRadius, 0, 0, 1});
    QList<ScanPoint> boss = ring(70, 30, 3, 9, false);
    boss.append(ring(70, 30, 7, 9, false, 30));
    // Bore points and one on the top face: no single face, so the nominal is the actual.
    QList<ScanPoint> acrossFaces = ring(30, 30, -10, 9, true);
    acrossFaces.append({5, 5, 1, 0, 0, 1});
    const struct
    {
        const char *name;
        int type;
        QList<ScanPoint> points;
        QList<Row> rows;
    } cases[] = {
        // A hole grows by the probe's diameter; the nominal lies on the bore's axis at the scan's height.
        {"bore circle",
         5,
         ring(30, 30, -10, 9, true),
         {{5, 20, 20}, {6, 10, 10}, {2, 30, 30}, {3, 30, 30}, {4, -10, -10}}},
        // Round a boss the circle shrinks by it.
        {"boss circle", 5, ring(70, 30, 5, 9, false), {{5, 16, 16}, {2, 70, 70}}},
        {"boss cylinder", 11, boss, {{5, 16, 16}, {2, 70, 70}, {3, 30, 30}, {16, 1, 1}}},
        // Position, diameter and apex angle where the centres' centroid lies on the axis (Z -1.5
        // raised by the offset along the tilted normals): the surface's radius there is Z + 7.
        {"countersink cone",
         14,
         countersink(),
         {{2, 30, 30},
          {3, 52, 52},
          {4, -1.5 + std::sqrt(0.5), -1.5 + std::sqrt(0.5)},
          {5, 2 * (5.5 + std::sqrt(0.5)), 2 * (5.5 + std::sqrt(0.5))},
          {7, 90, 90}}},
        {"dome sphere", 8, cap({90, 50, -4}, 13, 50), {{5, 24, 24}, {2, 90, 90}, {3, 50, 50}, {4, -4, -4}}},
        // A plane moves into the material: the top face at Z 0.
        {"top plane", 2, plane, {{8, 0, 0}, {4, 0, 0}, {16, 1, 1}}},
    };
    for (const auto &c : cases) {
        auto registers = std::make_shared<CoreData>();
        FeatureResults results(registers);
        results.setProbingSource([] { return FeatureResults::Probing{ProbeRadius, hosttest::testPart()}; });
        ASSERT_TRUE(results.solvePoints(c.type, c.points).ok) << c.name;
        for (const Row &r : c.rows) {
            EXPECT_NEAR(registers->s(qint16(r.row), 0), r.actual, 1e-6) << c.name << " row " << r.row;
            EXPECT_NEAR(registers->s(qint16(r.row), 1), r.nominal, 1e-6) << c.name << " row " << r.row;
        }
    }

    // Points on no single face: the fitted circle (moved onto the bore) is its own nominal.
    auto registers = std::make_shared<CoreData>();
    FeatureResults results(registers);
    results.setProbingSource([] { return FeatureResults::Probing{ProbeRadius, hosttest::testPart()}; });
    ASSERT_TRUE(results.solvePoints(5, acrossFaces).ok);
    EXPECT_NE(registers->s(5, 0), 20.0);
    EXPECT_EQ(registers->s(5, 1), registers->s(5, 0));
    EXPECT_EQ(registers->s(2, 1), registers->s(2, 0));
}

TEST(FeatureResultsOnAPart, NominalsFollowTheCadFaceNotTheScatterOfThePoints)
{
    // Centres scattered off the bore's probe circle: the actual shows it, the nominal stays the
    // bore's.
    QList<ScanPoint> points = ring(30, 30, -10, 9, true);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double off = (i % 2 ? 1 : -1) * 0.003;
        points[i].x -= off * points[i].i;
        points[i].y -= off * points[i].j;
    }
    auto registers = std::make_shared<CoreData>();
    FeatureResults results(registers);
    results.setProbingSource([] { return FeatureResults::Probing{ProbeRadius, hosttest::testPart()}; });
    ASSERT_TRUE(results.solvePoints(5, points).ok);
    EXPECT_EQ(registers->s(5, 1), 20.0);
    EXPECT_NEAR(registers->s(13, 0), 0.006, 5e-4);
    EXPECT_EQ(registers->s(13, 1), 0.0);
}

TEST(FeatureResultsOnAPart, WithoutAPartThePointsAreTheSurface)
{
    auto registers = std::make_shared<CoreData>();
    FeatureResults results(registers);
    results.setProbingSource([] { return FeatureResults::Probing{}; });
    ASSERT_TRUE(results.solvePoints(5, ring(30, 30, -10, 9, true)).ok);
    EXPECT_NEAR(registers->s(5, 0), 18, 1e-9);
    EXPECT_EQ(registers->s(5, 1), registers->s(5, 0));
}

} // namespace
