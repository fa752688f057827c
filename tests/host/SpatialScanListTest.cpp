/*
 * Checks the records built for scans in space. Each feature sets a working plane, an altitude and
 * an initial direction of -Y, and the expected lists show that none of these moves any point. One
 * test traces touch and soft lists record by record. Another shows that a non-finite start,
 * direction or clearance yields no list, while the same feature builds one again once the values
 * are finite. The last calls SpatialScanListBuilder::targets directly.
 */
#include "host/core/FeatureObject.h"
#include "host/core/SpatialScanListBuilder.h"

#include "platform/automation/Variant.h"

#include "ScanListSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>

namespace {

using automation::Variant;
using host::FeatureObject;
using host::SpatialScanListBuilder;

// The feature as the unknown scan wizard leaves it: points, normal and direction taught or typed
// in space, the Dep/Ind axis chosen, the increment and the probe's properties. The working plane,
// the altitude and an initial direction are set too, to show that a scan in space ignores them.
struct SpaceFeature
{
    // Start (1,2,3) to end (1,5,7): a span of (0,3,4), length 5. The normal is +X and there is no
    // direction. Type 16 is the touch scan.
    std::array<double, 3> first{1, 2, 3};
    std::array<double, 3> second{1, 5, 7};
    std::array<double, 3> normal{1, 0, 0};
    std::array<double, 3> direction{0, 0, 0};
    std::map<const char *, Variant> properties;
    qint16 featureType = 16;
};

QStringList listFor(const SpaceFeature &f)
{
    FeatureObject feature;
    feature.setProperty(QStringLiteral("DepIndAxis"), Variant(QStringLiteral("XY")));
    // An increment of 2 along the span gives touches at 2 and 4 units, (1,3.2,4.6) and
    // (1,4.4,6.2), then the end. The clearance of 5 along +X puts the approach at X6.
    feature.setProperty(QStringLiteral("DistTouch"), Variant(2.0));
    feature.setProperty(QStringLiteral("Clearance"), Variant(5.0));
    feature.setProperty(QStringLiteral("Altitude"), Variant(-2.0));
    feature.setProperty(QStringLiteral("ActivePlane"), Variant(QStringLiteral("XY")));
    feature.setProperty(QStringLiteral("InitScanDirection"), Variant(QStringLiteral("-Y")));
    feature.SetDirectionVector(f.direction[0], f.direction[1], f.direction[2]);
    return hosttest::makeScanList(feature, f.featureType, f.properties, f.first, f.second, f.normal);
}

TEST(SpatialScanList, RunsFromTheStartTowardTheEndAlongTheDirectionWithTouchOrSoftProbe)
{
    SpaceFeature towardEnd;
    SpaceFeature awayFromEnd;
    // (0,0,-2) points away from the end, so it is turned to +Z. The end lies 4 along +Z, so the
    // touches land at Z 3, 5 and 7, with Y kept at 2.
    awayFromEnd.direction = {0, 0, -2};
    SpaceFeature alongAxis;
    // The end lies 3 along +Y, so the touches land at Y 2 and 4 and then at 5.
    alongAxis.direction = {0, 1, 0};
    SpaceFeature inches;
    // The 25.4 mm clearance becomes 1 inch, giving AM X2, while the points stay as stored.
    inches.properties = {{"InchMode", Variant(true)}, {"Clearance", Variant(25.4)}};
    SpaceFeature softTargets = alongAxis;
    softTargets.featureType = FeatureObject::SoftScanFeature;
    // Three targets split the 3 units along +Y into Y 3, 4 and 5. Tracking follows
    // AutoTrackDirection, and each segment carries the 0.5 increment.
    softTargets.properties = {{"AnalogMode", Variant(true)},
                              {"NoTargets", Variant(qint32(3))},
                              {"AutoTrackDirection", Variant(QStringLiteral("+X"))},
                              {"DistTouch", Variant(0.5)}};
    SpaceFeature softByNormal;
    softByNormal.featureType = FeatureObject::SoftScanFeature;
    // No targets gives a single target at the end. The normal (0,0.6,0.8) times the clearance 5,
    // added to (1,2,3), gives the approach (1,5,7). Tracking falls back to the normal.
    softByNormal.normal = {0, 3, 4};
    softByNormal.properties = {{"AnalogMode", Variant(true)},
                               {"NoTargets", Variant(0.0)},
                               {"DisableTracking", Variant(true)},
                               {"DistTouch", Variant(5.0)}};
    SpaceFeature softNoIncrement;
    // The type stays 16, yet AnalogMode makes the list soft. Tracking falls back to the +X normal.
    softNoIncrement.properties = {
        {"AnalogMode", Variant(true)}, {"NoTargets", Variant(qint32(600))}, {"DistTouch", Variant(0.0)}};

    // Every list has the same frame; the cases give the records between "SU INTERNAL" and
    // "UM INTERNAL".
    const struct
    {
        const char *name;
        SpaceFeature feature;
        QStringList between;
    } cases[] = {
        {"touch, no direction: straight to the end, a point per increment and the end",
         towardEnd,
         {"1 AM X6,Y2,Z3", "3 VT 1,2,3,1,0,0", "3 VT 1,3.2,4.6,1,0,0", "3 VT 1,4.4,6.2,1,0,0",
          "3 VT 1,5,7,1,0,0"}},
        {"touch, a direction away from the end is turned round",
         awayFromEnd,
         {"1 AM X6,Y2,Z3", "3 VT 1,2,3,1,0,0", "3 VT 1,2,5,1,0,0", "3 VT 1,2,7,1,0,0"}},
        {"touch, along +y as far as the end lies along it",
         alongAxis,
         {"1 AM X6,Y2,Z3", "3 VT 1,2,3,1,0,0", "3 VT 1,4,3,1,0,0", "3 VT 1,5,3,1,0,0"}},
        {"touch in inches: the clearance converted, the points as stored",
         inches,
         {"1 AM X2,Y2,Z3", "3 VT 1,2,3,1,0,0", "3 VT 1,3.2,4.6,1,0,0", "3 VT 1,4.4,6.2,1,0,0",
          "3 VT 1,5,7,1,0,0"}},
        {"soft, three targets the controller passes through, tracking +X",
         softTargets,
         {"1 AM X6,Y2,Z3", "3 VT 1,2,3,1,0,0", "1 AK +X", "3 AG Soravin.ScanSegment 0.5,WM X1,Y3,Z3",
          "3 AG Soravin.ScanSegment 0.5,WM X1,Y4,Z3", "3 AG Soravin.ScanSegment 0.5,WM X1,Y5,Z3", "1 AD 0"}},
        {"soft, no targets typed: one, tracking along the normal, backing off",
         softByNormal,
         {"1 AM X1,Y5,Z7", "3 VT 1,2,3,0,0.6,0.8", "1 AK 0,0.6,0.8", "3 AG Soravin.ScanSegment 5,WM X1,Y5,Z7",
          "1 AD"}},
        {"soft without an increment: the touch is the scan (AnalogMode decides, not the type)",
         softNoIncrement,
         {"1 AM X6,Y2,Z3", "3 VT 1,2,3,1,0,0", "1 AK +X", "1 AD 0"}},
    };
    for (const auto &c : cases) {
        const QStringList expected =
            QStringList{QStringLiteral("65 SU INTERNAL")} + c.between +
            QStringList{QStringLiteral("1 UM INTERNAL"), QStringLiteral("256 SOLVE")};
        EXPECT_EQ(listFor(c.feature), expected) << c.name;
    }
}

// A feature given a non-finite value returns 1 and keeps no records. After the same feature gets
// finite values back, it builds its list normally.
TEST(SpatialScanList, PointsOrVectorsThatAreNoFiniteNumbersMakeNoList)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *name;
        std::array<double, 3> first;
        std::array<double, 3> direction;
        double clearance;
    } cases[] = {
        {"start", {inf, 0, 0}, {1, 0, 0}, 5},
        {"direction", {0, 0, 0}, {0, nan, 0}, 5},
        {"clearance", {0, 0, 0}, {1, 0, 0}, inf},
    };
    for (const auto &c : cases) {
        FeatureObject feature;
        feature.setProperty(QStringLiteral("DepIndAxis"), Variant(QStringLiteral("YZ")));
        feature.setProperty(QStringLiteral("DistTouch"), Variant(1.0));
        feature.setProperty(QStringLiteral("Clearance"), Variant(c.clearance));
        feature.SetFirstPosition(c.first[0], c.first[1], c.first[2]);
        // Path (0,0,0) to (5,0,0) along +X at an increment of 1 gives six touches. With AM and the
        // three frame records, that makes ten.
        feature.SetSecondPosition(5, 0, 0);
        feature.SetDirectionVector(c.direction[0], c.direction[1], c.direction[2]);
        EXPECT_EQ(feature.MakeCommandList(0), 1) << c.name;
        EXPECT_EQ(feature.commandList().size(), 0) << c.name;
        feature.setProperty(QStringLiteral("Clearance"), Variant(5.0));
        feature.SetFirstPosition(0, 0, 0);
        feature.SetDirectionVector(1, 0, 0);
        EXPECT_EQ(feature.MakeCommandList(0), 0) << c.name;
        EXPECT_EQ(feature.commandList().size(), 10) << c.name << ": six touches in the frame";
    }
}

// Counts of one or less give a single target, and a trillion is capped at 100000. Target i lies at
// (i+1)/count of the path; with seven targets, the x values step by 0.3/7. The last target is
// exactly the end.
TEST(SpatialScanList, TargetsSpreadEvenlyAndEndAtTheEndWhateverTheCount)
{
    SpatialScanListBuilder::Path path;
    path.start = {0, 0, 0};
    path.end = {0.3, -0.7, 1e-3};
    const struct
    {
        qint64 count;
        qsizetype expected;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {7, 7}, {qint64(1e12), 100000}};
    for (const auto &c : cases) {
        const QList<SpatialScanListBuilder::Vector> targets = SpatialScanListBuilder::targets(path, c.count);
        ASSERT_EQ(targets.size(), c.expected) << c.count;
        EXPECT_EQ(targets.last(), path.end) << c.count;
        const double step = 0.3 / double(c.expected);
        for (qsizetype i = 0; i + 1 < targets.size(); ++i)
            EXPECT_NEAR(targets.at(i)[0], step * double(i + 1), 1e-12) << c.count << " target " << i;
    }
}

} // namespace
