/*
 * Checks the records built for soft scan features. Each case starts from shared defaults, adds its
 * own properties, and compares the whole list produced by hosttest::makeScanList with the expected
 * frame and the records inside it. A second test calls SoftScanListBuilder::trackingCommand
 * directly. It names a signed axis for an exact unit axis direction and lists the components
 * otherwise.
 */
#include "host/core/FeatureObject.h"
#include "host/core/SoftScanListBuilder.h"

#include "platform/automation/Variant.h"

#include "ScanListSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

using automation::Variant;
using host::FeatureObject;

// The feature as the soft scan wizard leaves it: the scan path page's points and normal, the
// increment, the plane, and the soft-scan properties; the list is asked for as the agent does.
struct SoftFeature
{
    // The default path runs from (7,20,0) to (13,20,3), with the surface normal along +Y.
    std::array<double, 3> first{7, 20, 0};
    std::array<double, 3> second{13, 20, 3};
    std::array<double, 3> normal{0, 1, 0};
    // The expected lists show that an entry here wins over the same property set in listFor; the
    // oblique case's DistTouch 0.25 appears in its segment.
    std::map<const char *, Variant> properties;
    // Type 16 is used below for the touch scan, which builds no tracking record.
    qint16 featureType = FeatureObject::SoftScanFeature;
};

QStringList listFor(const SoftFeature &f)
{
    FeatureObject feature;
    // Plain case traced: the start (7,20,0) has its Z replaced by the altitude -2 on plane XY. The
    // clearance of 5 along +Y gives AM X7,Y25,Z-2, and the segment end (13,20,3) becomes
    // X13,Y20,Z-2.
    feature.setProperty(QStringLiteral("DistTouch"), Variant(0.5));
    feature.setProperty(QStringLiteral("Clearance"), Variant(5.0));
    feature.setProperty(QStringLiteral("Altitude"), Variant(-2.0));
    feature.setProperty(QStringLiteral("ActivePlane"), Variant(QStringLiteral("XY")));
    feature.setProperty(QStringLiteral("IndependentAxis"), Variant(QStringLiteral("S")));
    feature.setProperty(QStringLiteral("AnalogMode"), Variant(true));
    return hosttest::makeScanList(feature, f.featureType, f.properties, f.first, f.second, f.normal);
}

TEST(SoftScanList, Feature17TracksTheSurfaceFromTheFeaturesProperties)
{
    const SoftFeature plain;
    SoftFeature locked;
    // Locking the axis drops the Z term from the segment's WM.
    locked.properties = {{"LockAxis", Variant(true)}};
    SoftFeature backOff;
    // With tracking disabled, AD carries no argument.
    backOff.properties = {{"DisableTracking", Variant(true)}};
    SoftFeature reversed;
    // -X runs against the path from X7 to X13, so the scan starts at X13 and ends at X7.
    reversed.properties = {{"InitScanDirection", Variant(QStringLiteral("-X"))}};
    SoftFeature oblique;
    // The normal (0,3,4) is normalised to (0,0.6,0.8). On YZ, the altitude of 25.4 mm is 1 inch
    // and replaces X. The 5 mm clearance, 0.19685 inch, adds 0.11811 to Y and 0.15748 to Z. The
    // stored points themselves are not converted.
    oblique.normal = {0, 3, 4};
    oblique.properties = {{"ActivePlane", Variant(QStringLiteral("YZ"))},
                          {"Altitude", Variant(25.4)},
                          {"InchMode", Variant(true)},
                          {"DistTouch", Variant(0.25)}};
    SoftFeature noIncrement;
    // An increment of zero leaves out the segment, so the touch at the start is all there is.
    noIncrement.properties = {{"DistTouch", Variant(0.0)}};
    SoftFeature touchScan;
    touchScan.featureType = 16;

    // Every soft list has the same frame; the cases give the records between "SU INTERNAL" and
    // "UM INTERNAL": the move above the start, the touch, tracking, the segment (if any) and its end.
    const struct
    {
        const char *name;
        SoftFeature feature;
        QStringList between;
    } cases[] = {
        {"start, track, one segment at the increment, stay on the surface",
         plain,
         {"1 AM X7,Y25,Z-2", "3 VT 7,20,-2,0,1,0", "1 AK +Y", "3 AG Soravin.ScanSegment 0.5,WM X13,Y20,Z-2",
          "1 AD 0"}},
        {"a locked third axis leaves its term out",
         locked,
         {"1 AM X7,Y25,Z-2", "3 VT 7,20,-2,0,1,0", "1 AK +Y", "3 AG Soravin.ScanSegment 0.5,WM X13,Y20",
          "1 AD 0"}},
        {"tracking disabled after the scan backs off",
         backOff,
         {"1 AM X7,Y25,Z-2", "3 VT 7,20,-2,0,1,0", "1 AK +Y", "3 AG Soravin.ScanSegment 0.5,WM X13,Y20,Z-2",
          "1 AD"}},
        {"the initial direction against the path starts at the end",
         reversed,
         {"1 AM X13,Y25,Z-2", "3 VT 13,20,-2,0,1,0", "1 AK +Y", "3 AG Soravin.ScanSegment 0.5,WM X7,Y20,Z-2",
          "1 AD 0"}},
        {"a normal off the axes, in inches on plane YZ",
         oblique,
         {"1 AM X1,Y20.1181102362205,Z0.15748031496063", "3 VT 1,20,0,0,0.6,0.8", "1 AK 0,0.6,0.8",
          "3 AG Soravin.ScanSegment 0.25,WM X1,Y20,Z3", "1 AD 0"}},
        {"no increment: the touch at the start is the scan",
         noIncrement,
         {"1 AM X7,Y25,Z-2", "3 VT 7,20,-2,0,1,0", "1 AK +Y", "1 AD 0"}},
    };
    for (const auto &c : cases) {
        // Every expected list is wrapped in the same three frame records.
        const QStringList expected =
            QStringList{QStringLiteral("65 SU INTERNAL")} + c.between +
            QStringList{QStringLiteral("1 UM INTERNAL"), QStringLiteral("256 SOLVE")};
        // The lists are compared as joined text so that a failure shows the whole list.
        EXPECT_EQ(listFor(c.feature).join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString())
            << c.name;
    }
    EXPECT_TRUE(listFor(touchScan).filter(QStringLiteral("AK")).isEmpty()) << "feature 16 is the touch scan";
    // The touch scan yields thirteen touch records, and none of them is a tracking record.
    EXPECT_EQ(listFor(touchScan).filter(QStringLiteral(" VT ")).size(), 13);
}

// An axis is named only for an exact signed unit axis; -0.0 counts as zero. (0.5,0,0) and
// (0.6,0.8,0) are written as components in their shortest form.
TEST(SoftScanList, TrackingCommandNamesAnAxisOrGivesTheComponents)
{
    const struct
    {
        std::array<double, 3> direction;
        const char *expected;
    } cases[] = {
        {{1, 0, 0}, "AK +X"},        {{0, -1, 0}, "AK -Y"},           {{0, 0, 1}, "AK +Z"},
        {{0, 0, -1}, "AK -Z"},       {{0.6, 0.8, 0}, "AK 0.6,0.8,0"}, {{-0.0, 1, -0.0}, "AK +Y"},
        {{0.5, 0, 0}, "AK 0.5,0,0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(host::SoftScanListBuilder::trackingCommand(c.direction), QLatin1String(c.expected))
            << c.expected;
}

} // namespace
