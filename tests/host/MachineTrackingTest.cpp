#include "MachineFixture.h"

#include "cmm/machine/SurfaceTracker.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using automation::Variant;
using cmm::Machine;
using cmm::ScanPoint;

// The analog probe on the simulated part: a round boss of diameter 8 round (10, 0), the plane
// wherever the probe starts tracking.
class MachineTrackingTest : public hosttest::MachineFixture
{
protected:
    void SetUp() override
    {
        machine.setBoss({10, 0, 8});
        machine.setScanRecorder([this](const QList<ScanPoint> &batch) { points.append(batch); });
        machine.setErrorReporter(
            [this](qint32 status, const QString &why) { errors << QString::number(status) + why; });
    }

    void run(std::initializer_list<const char *> commands)
    {
        for (const char *command : commands)
            machine.execute(Variant(command));
    }

    std::array<double, 3> position() const { return {machine.x(), machine.y(), machine.z()}; }

    static double radiusOf(const ScanPoint &p) { return std::hypot(p.x - 10, p.y); }

    QList<ScanPoint> points;
    QStringList errors;
};

TEST_F(MachineTrackingTest, SegmentAcrossTheBossFollowsItsArcAtTheIncrementAlongTheSurface)
{
    // The touch at x 7 meets the boss; the plane passes there, so the probe rides the boss to x 13.
    const struct
    {
        const char *name;
        bool inches;
        const char *touch;
        const char *segment;
    } cases[] = {
        {"millimetres", false, "VT 7,20,0,0,1,0", "AG Soravin.ScanSegment 0.5,WM X13,Y20,Z0"},
        {"inches, incremental X", true, "VT 0.275590551181102,0.787401574803150,0,0,1,0",
         "AG Soravin.ScanSegment 0.0196850393700787,AM XI0.236220472440945"},
    };
    for (const auto &c : cases) {
        points.clear();
        machine.setInches(c.inches);
        run({c.touch, "AK +Y", c.segment});
        EXPECT_EQ(registers->S0(), 0.0) << c.name << qPrintable(machine.lastError());
        ASSERT_GE(points.size(), 12) << c.name;
        ScanPoint previous{7, std::sqrt(7.0), 0, 0, 0, 0};
        for (qsizetype i = 0; i < points.size(); ++i) {
            const ScanPoint &p = points.at(i);
            EXPECT_NEAR(radiusOf(p), 4.0, 1e-9) << c.name << " point " << i;
            EXPECT_NEAR(p.i, (p.x - 10) / 4, 1e-9) << c.name << " normal " << i;
            EXPECT_NEAR(p.j, p.y / 4, 1e-9) << c.name << " normal " << i;
            EXPECT_EQ(p.k, 0.0);
            const double chord = std::hypot(p.x - previous.x, p.y - previous.y);
            if (i + 1 < points.size())
                EXPECT_NEAR(chord, 0.5, 1e-6) << c.name << " spacing along the surface at " << i;
            else
                EXPECT_LE(chord, 0.5 + 1e-6) << c.name;
            previous = p;
        }
        EXPECT_NEAR(points.last().x, 13.0, 1e-9) << c.name << ": the end is recorded";
        EXPECT_NEAR(machine.x(), 13.0, 1e-9) << c.name;
        EXPECT_NEAR(registers->s(2, 0), c.inches ? 13.0 / 25.4 : 13.0, 1e-9) << c.name;
        run({"AD 0"});
    }
}

TEST_F(MachineTrackingTest, OnThePlaneTheProbeRunsStraightAtTheIncrement)
{
    machine.setBoss({});
    const struct
    {
        const char *segment;
        QList<double> xs;
    } cases[] = {
        {"AG Soravin.ScanSegment 2.5,WM X10,Y0,Z0", {2.5, 5, 7.5, 10}},
        {"AG Soravin.ScanSegment 3,AM X10,Y0,Z0", {3, 6, 9, 10}},
        {"ag soravin.scansegment 4,wm XI10,ZI0", {4, 8, 10}},
        // The target lies off the plane: the drive runs on the plane, the probe stays on it.
        {"AG Soravin.ScanSegment 5,WM X10,Z7", {5, 10}},
        {"AG Soravin.ScanSegment 5,WM X0,Z7", {}},
    };
    for (const auto &c : cases) {
        points.clear();
        run({"VT 0,0,0,0,0,1", "AK +Z", c.segment});
        EXPECT_EQ(registers->S0(), 0.0) << c.segment << qPrintable(machine.lastError());
        QList<double> xs;
        for (const ScanPoint &p : points) {
            xs << p.x;
            EXPECT_EQ(ScanPoint(p), (ScanPoint{p.x, 0, 0, 0, 0, 1})) << c.segment;
        }
        EXPECT_EQ(xs, c.xs) << c.segment;
        run({"AD 0"});
    }
}

TEST_F(MachineTrackingTest, ALockedThirdAxisHoldsItsCoordinateWhileTracking)
{
    // Tracking along a direction leaning out of plane XY: free, the probe climbs the boss along it
    // and changes Z; with Z left out of the segment, Z is held and the probe tracks in the plane.
    const struct
    {
        const char *segment;
        bool zHeld;
    } cases[] = {
        {"AG Soravin.ScanSegment 0.5,WM X13,Y2.6457513110645907", true},
        {"AG Soravin.ScanSegment 0.5,WM X13,Y2.6457513110645907,Z5", false},
    };
    for (const auto &c : cases) {
        points.clear();
        run({"VT 7,20,5,0,1,0", "AK 0,0.6,0.8", c.segment});
        EXPECT_EQ(registers->S0(), 0.0) << c.segment;
        ASSERT_FALSE(points.isEmpty()) << c.segment;
        bool zKept = true;
        for (const ScanPoint &p : points) {
            zKept = zKept && p.z == 5.0;
            EXPECT_NEAR(radiusOf(p), 4.0, 1e-9) << c.segment;
        }
        EXPECT_EQ(zKept, c.zHeld) << c.segment;
        run({"AD 0"});
    }
}

TEST_F(MachineTrackingTest, LosingTheSurfaceEndsTheSegmentWithItsStatus)
{
    // Below the boss's widest point the plane meets its side square on: the surface steps; a
    // little above it, the boss's flank is too steep to follow along the tracking direction.
    const struct
    {
        double planeY;
        const char *why;
    } cases[] = {
        {-1.0, "steps away"},
        {0.3, "turns more than 70 degrees"},
    };
    for (const auto &c : cases) {
        points.clear();
        errors.clear();
        const QString touch = QStringLiteral("VT 0,%1,0,0,1,0").arg(c.planeY);
        machine.execute(Variant(touch));
        run({"AK +Y", "AG Soravin.ScanSegment 0.5,WM X20,Y0,Z0"});
        EXPECT_EQ(registers->S0(), double(Machine::SurfaceLostStatus)) << c.why;
        EXPECT_FALSE(machine.isTracking()) << c.why;
        ASSERT_EQ(errors.size(), 1) << c.why;
        EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("-92The probe lost the surface at ")))
            << qPrintable(errors.at(0));
        EXPECT_TRUE(errors.at(0).contains(QLatin1String(c.why))) << qPrintable(errors.at(0));
        EXPECT_EQ(machine.value(QStringLiteral("LastError")).toString(), errors.at(0).mid(3));
        ASSERT_FALSE(points.isEmpty()) << c.why;
        EXPECT_EQ(points.last().y, c.planeY) << "the points on the plane up to the boss are kept";
        EXPECT_GT(points.last().x, 5.0);
        EXPECT_LT(points.last().x, 6.54);
        EXPECT_EQ(position(), (std::array<double, 3>{points.last().x, c.planeY, 0}))
            << "the probe stops at the last point";
        run({"AG Soravin.ScanSegment 0.5,WM X20,Y0,Z0"});
        EXPECT_EQ(registers->S0(), double(Machine::CommandRefusedStatus)) << "no tracking after the loss";
    }
}

TEST_F(MachineTrackingTest, TrackingOnAndOffAndWhatKaAnswers)
{
    machine.execute(Variant("VT 0,0,0,0,0,1"));
    const struct
    {
        const char *command;
        bool tracking;
        std::array<double, 3> position;
        double ka;
    } steps[] = {
        {"AD", false, {0, 0, 0}, 0}, // nothing to back off from
        {"AK +Z", true, {0, 0, 0}, 1},
        {"AD 0", false, {0, 0, 0}, 0}, // stays on the surface
        {"ak -x", true, {0, 0, 0}, 1},
        {"AK 0.5,0.5,0", true, {0, 0, 0}, 1},                          // a new direction
        {"AD", false, {1.4142135623730951, 1.4142135623730951, 0}, 0}, // Backoff 2 along it
    };
    for (const auto &s : steps) {
        machine.execute(Variant(s.command));
        EXPECT_EQ(machine.isTracking(), s.tracking) << s.command;
        EXPECT_EQ(machine.value(QStringLiteral("Tracking")), Variant(s.tracking)) << s.command;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(position()[std::size_t(axis)], s.position[std::size_t(axis)], 1e-12) << s.command;
        machine.execute(Variant("KA"));
        EXPECT_EQ(registers->s7(), s.ka) << s.command;
    }
    machine.setNeedsAD(true);
    machine.execute(Variant("KA"));
    EXPECT_EQ(registers->s7(), 1.0) << "NeedsAD still asks for AD";
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    expectRefused({{"Tracking", Variant(true), 380}, {"LastError", Variant(QStringLiteral("x")), 380}});
}

TEST_F(MachineTrackingTest, CommandsWithNumbersThatCannotBeTakenAreRefused)
{
    run({"VT 0,0,0,0,0,1", "AK +Z", "AM X1"});
    ASSERT_TRUE(machine.isTracking());
    expectCommandsRefused(
        {
            {"AK +", false},
            {"AK +W", false},
            {"AK 1,2", false},
            {"AK nan,0,1", false},
            {"AK 0,0,0", false},
            {"AK 1e999,0,0", false},
            {"AK 1,,0", false},
            {"AD 1", false},
            {"AD x", false},
            {"AG Soravin.ScanSegment 0,WM X1", false},
            {"AG Soravin.ScanSegment -1,WM X1", false},
            {"AG Soravin.ScanSegment inf,WM X1", false},
            {"AG Soravin.ScanSegment 1e999,WM X1", false},
            {"AG Soravin.ScanSegment 0.5", false},
            {"AG Soravin.ScanSegment 0.5,XM X1", false},
            {"AG Soravin.ScanSegment 0.5,WMX1", false},
            {"AG Soravin.ScanSegment 0.5,WM W90", false},
            {"AG Soravin.ScanSegment 0.5,WM X1,X2", false},
            {"AG Soravin.ScanSegment 0.5,WM Xnan", false},
            {"AG Soravin.ScanSegment 0.5,WM X1,", false},
            {"AG Soravin.ScanSegment 0.5,WM X1000001", false},
            {"AG Soravin.ScanSegment 0.5,WM X1e305", true},
            {"AG Soravin.ScanSegment 0.5,WM XI-1000001.5", false},
            {"AG Soravin.ScanSegment 1e-7,WM X10", false}, // more than ten million points
        },
        errors);
    EXPECT_EQ(position(), (std::array<double, 3>{1, 0, 0}));
    EXPECT_TRUE(machine.isTracking());
    EXPECT_TRUE(points.isEmpty());
    machine.execute(Variant("AD 0"));
    machine.execute(Variant("AG Soravin.ScanSegment 0.5,WM X5"));
    EXPECT_EQ(registers->S0(), double(Machine::CommandRefusedStatus)) << "a segment needs tracking";
    EXPECT_TRUE(machine.lastError().contains(QLatin1String("AK"))) << qPrintable(machine.lastError());
}

} // namespace
