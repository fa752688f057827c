/*
 * Checks the command list built from a straight-line scan definition. The list holds a setup
 * record, an approach move, one VT record per step point, then a UM record and SOLVE, each as a
 * flags-and-text pair. Cases vary the plane, increment, units and start direction. Further tests
 * cap the number of step points and fix how numbers are written.
 */
#include "host/core/ScanListBuilder.h"

#include <gtest/gtest.h>

namespace {

using host::ScanListBuilder;

// Joins flags and text with one blank, matching expected strings such as "3 VT 0,0,5,0,0,1".
QStringList textsOf(const QList<std::pair<qint32, QString>> &records)
{
    QStringList texts;
    for (const auto &[flags, text] : records)
        texts << QString::number(flags) + QLatin1Char(' ') + text;
    return texts;
}

TEST(ScanListBuilder, SetupStepPointsAtTheIncrementAndSolveRecord)
{
    struct Case
    {
        const char *name;
        ScanListBuilder::Definition definition;
        QStringList expected;
    };
    ScanListBuilder::Definition plane;
    plane.first = {0, 0, 99};
    plane.second = {10, 0, 99};
    plane.surfaceNormal = {0, 0, 2};
    plane.increment = 2.5;
    plane.altitudeMm = 5;
    plane.clearanceMm = 3;
    plane.plane = QStringLiteral("xy");

    ScanListBuilder::Definition uneven = plane;
    uneven.increment = 3;
    uneven.plane.clear(); // positions as stored
    uneven.surfaceNormal = {};

    ScanListBuilder::Definition inches = plane;
    inches.second = {1, 0, 0};
    inches.increment = 1;
    inches.altitudeMm = 25.4;
    inches.clearanceMm = 50.8;
    inches.inchMode = true;

    ScanListBuilder::Definition reversed = uneven;
    reversed.increment = 5;
    // "-X" starts from the end with the larger X, so the steps run 10, 5, 0.
    reversed.initialDirection = QStringLiteral("-X");

    // A zero increment, or a path whose two ends coincide, gives one step point, at the first
    // position.
    ScanListBuilder::Definition noIncrement = plane;
    noIncrement.increment = 0;
    ScanListBuilder::Definition noLength = plane;
    noLength.second = plane.first;

    // With plane "xy", each point sits at Z = altitude 5 and the approach move is at 5 + clearance
    // 3 = 8. With no plane, points keep Z 99 and the approach is at 99 + 3 = 102. The normal
    // (0,0,2) is written as 0,0,1, as is the empty normal. Increment 3 over length 10 gives 0, 3,
    // 6, 9 and then the end at 10. In inches, 25.4 mm and 50.8 mm become 1 and 2, so the approach
    // is at Z3.
    const Case cases[] = {
        {"on a plane at the altitude",
         plane,
         {"65 SU INTERNAL", "1 AM X0,Y0,Z8", "3 VT 0,0,5,0,0,1", "3 VT 2.5,0,5,0,0,1", "3 VT 5,0,5,0,0,1",
          "3 VT 7.5,0,5,0,0,1", "3 VT 10,0,5,0,0,1", "1 UM INTERNAL", "256 SOLVE"}},
        {"the end after the last increment",
         uneven,
         {"65 SU INTERNAL", "1 AM X0,Y0,Z102", "3 VT 0,0,99,0,0,1", "3 VT 3,0,99,0,0,1", "3 VT 6,0,99,0,0,1",
          "3 VT 9,0,99,0,0,1", "3 VT 10,0,99,0,0,1", "1 UM INTERNAL", "256 SOLVE"}},
        {"altitude and clearance in inches",
         inches,
         {"65 SU INTERNAL", "1 AM X0,Y0,Z3", "3 VT 0,0,1,0,0,1", "3 VT 1,0,1,0,0,1", "1 UM INTERNAL",
          "256 SOLVE"}},
        {"initial direction against the path",
         reversed,
         {"65 SU INTERNAL", "1 AM X10,Y0,Z102", "3 VT 10,0,99,0,0,1", "3 VT 5,0,99,0,0,1",
          "3 VT 0,0,99,0,0,1", "1 UM INTERNAL", "256 SOLVE"}},
        {"no increment",
         noIncrement,
         {"65 SU INTERNAL", "1 AM X0,Y0,Z8", "3 VT 0,0,5,0,0,1", "1 UM INTERNAL", "256 SOLVE"}},
        {"no length",
         noLength,
         {"65 SU INTERNAL", "1 AM X0,Y0,Z8", "3 VT 0,0,5,0,0,1", "1 UM INTERNAL", "256 SOLVE"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textsOf(ScanListBuilder::build(c.definition)), c.expected) << c.name;
}

TEST(ScanListBuilder, TooManyPointsAreSpreadEvenlyOverThePath)
{
    ScanListBuilder::Definition d;
    d.second = {0, 999.9, 0};
    d.increment = 0.001;
    const auto records = ScanListBuilder::build(d);
    // 999.9 / 0.001 would be about a million steps. The count is held at MaxStepPoints plus the
    // four fixed records (SU, AM, UM, SOLVE), and the first and last step points are still the
    // path's two ends.
    ASSERT_EQ(records.size(), ScanListBuilder::MaxStepPoints + 4);
    EXPECT_EQ(records.at(2).second, QStringLiteral("VT 0,0,0,0,0,1"));
    EXPECT_EQ(records.at(records.size() - 3).second, QStringLiteral("VT 0,999.9,0,0,0,1"));
}

TEST(ScanListBuilder, NumbersAreGeneralDecimalText)
{
    // -0 prints without a sign. 0.1 + 0.2 prints as 0.3, not its full round-trip digits.
    // 123456.789 stays in fixed notation.
    EXPECT_EQ(ScanListBuilder::number(-0.0), QStringLiteral("0"));
    EXPECT_EQ(ScanListBuilder::number(1.25), QStringLiteral("1.25"));
    EXPECT_EQ(ScanListBuilder::number(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(ScanListBuilder::number(123456.789), QStringLiteral("123456.789"));
}

} // namespace
