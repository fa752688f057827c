#include "MachineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// The simulated machine working in space: the teach in three dimensions, vector touches refused
// as the soft scan's commands are, and the analog probe leaving its scanning mode ("AK", "BF").

namespace {

using automation::Variant;
using cmm::Machine;

class MachineSpaceTest : public hosttest::MachineFixture
{
protected:
    void SetUp() override
    {
        machine.setErrorReporter(
            [this](qint32 status, const QString &why) { errors << QString::number(status) + why; });
    }

    void run(const QStringList &commands)
    {
        for (const QString &command : commands)
            machine.execute(Variant(command));
    }

    std::array<double, 3> position() const { return {machine.x(), machine.y(), machine.z()}; }
    std::array<double, 3> reported() const
    {
        return {registers->s(2, 0), registers->s(3, 0), registers->s(4, 0)};
    }

    QStringList errors;
};

// As the unknown scan wizard teaches: "QU", then "IM" until the probe is more than 1 mm from the
// touch on all three axes; the normal is the way the probe went.
TEST_F(MachineSpaceTest, TeachInSpaceBacksAwayFromThePartsSurfaceInAnyDirection)
{
    const struct
    {
        const char *name;
        const char *plane;
        std::array<double, 3> touch;
        std::array<double, 3> backoff; // 0, 0, 0: the machine's own choice
        Machine::Boss boss;
        std::array<double, 3> normal;
    } cases[] = {
        {"straight up, square to the working plane", "XY", {10, 20, 5}, {0, 0, 3}, {}, {0, 0, 1}},
        {"down from below", "YZ", {10, 20, 5}, {0, 0, -1}, {}, {0, 0, -1}},
        {"oblique in space", "XY", {-4, 7, 2}, {1, -2, 2}, {}, {1.0 / 3, -2.0 / 3, 2.0 / 3}},
        {"the boss's side, outward", "XY", {13, 4, -1}, {}, {10, 0, 10}, {0.6, 0.8, 0}},
        {"off the boss: the working plane's second axis", "ZX", {30, 4, -1}, {}, {10, 0, 10}, {1, 0, 0}},
    };
    for (const auto &c : cases) {
        machine.execute(Variant(c.plane));
        machine.setBoss(c.boss);
        machine.setBackoffDirection(c.backoff);
        machine.setTouchPoint(c.touch);
        machine.execute(Variant("QU @Measure Start Point@"));
        const std::array<double, 3> p = reported();
        EXPECT_EQ(p, c.touch) << c.name;
        int queries = 0;
        std::array<double, 3> d{};
        double length = 0;
        while (length <= 1.0 && queries < 100) {
            machine.execute(Variant("IM"));
            ++queries;
            const std::array<double, 3> now = reported();
            d = {now[0] - p[0], now[1] - p[1], now[2] - p[2]};
            length = std::hypot(d[0], d[1], d[2]);
        }
        // Three back-off steps of 0.5 mm pass 1 mm (two may, by a rounding, off the axes).
        EXPECT_GE(queries, 2) << c.name;
        EXPECT_LE(length, 1.5 + 1e-12) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(d[std::size_t(i)] / length, c.normal[std::size_t(i)], 1e-12)
                << c.name << " axis " << i;
    }
    EXPECT_TRUE(errors.isEmpty());
}

// A touch or a move is taken whole or not at all: on a real machine a term read as 0 would be a
// move to the origin.
TEST_F(MachineSpaceTest, TouchesAndMovesWhoseNumbersCannotBeTakenAreRefused)
{
    run({QStringLiteral("VT 1,2,3,0,0,1")});
    expectCommandsRefused(
        {
            {"VT 1,2", false},
            {"VT 1,2,3,4", false},
            {"VT", false},
            {"VT nan,0,0,0,0,1", false},
            {"VT 1e999,0,0", false},
            {"VT 1,2,x,0,0,1", false},
            {"VT 1,,3", false},
            {"VT 1000001,0,0,0,0,1", false},
            {"VT 0,0,1e305,0,0,1", true},
            {"VT 0,0,0,inf,0,1", false},
            {"AM", false},
            {"AM X5,Ynan", false},
            {"AM X1e999", false},
            {"AM X5,,Y2", false},
            {"AM X5,X6", false},
            {"AM Q5", false},
            {"AM X", false},
            {"AM XI", false},
            {"AM W5", false},
            {"AM Y-inf", false},
            {"AM X1000000.5,Y0,Z0", false},
            {"AM Z1e305", true},
        },
        errors);
    EXPECT_EQ(position(), (std::array<double, 3>{1, 2, 3}));

    errors.clear();
    machine.execute(Variant("AM x-1000000, Z 0.5"));
    EXPECT_EQ(registers->S0(), 0.0) << "the edge of the reach, blanks and small letters are taken";
    EXPECT_EQ(position(), (std::array<double, 3>{-1000000, 2, 0.5}));
    machine.execute(Variant("VT 1000000,-1000000,0.5"));
    EXPECT_EQ(registers->S0(), 0.0) << "the edge of the reach, and no normal, are taken";
    EXPECT_TRUE(errors.isEmpty());
}

// What the unknown scan sends after a soft-probe list: "AK" (the probe leaves its scanning mode,
// staying on the surface) and "BF" (it backs off the surface by Backoff, 2 mm, along the normal).
TEST_F(MachineSpaceTest, AkEndsTrackingAndBfBacksTheProbeOffTheSurfaceItStandsOn)
{
    const QStringList scanned{QStringLiteral("VT 0,0,0,0,0.6,0.8"), QStringLiteral("AK 0,0.6,0.8"),
                              QStringLiteral("AG Soravin.ScanSegment 0.5,WM X0,Y4,Z-3")};
    const struct
    {
        const char *name;
        QStringList commands;
        std::array<double, 3> expected;
    } cases[] = {
        {"after \"AD 0\"", scanned + QStringList{"AD 0", "AK", "BF"}, {0, 5.2, -1.4}},
        {"\"AK\" while tracking", scanned + QStringList{"AK", "BF"}, {0, 5.2, -1.4}},
        {"\"AD\" backed off already", scanned + QStringList{"AD", "AK", "BF"}, {0, 5.2, -1.4}},
        {"\"BF\" once only", scanned + QStringList{"AK", "BF", "BF"}, {0, 5.2, -1.4}},
        {"after a touch", {"VT 1,2,3,0,-1,0", "AK", "BF"}, {1, 0, 3}},
        {"moved off the surface", {"VT 1,2,3,0,-1,0", "AM X5", "AK", "BF"}, {5, 2, 3}},
        {"tracking on again: no back-off", scanned + QStringList{"AK +Z", "BF"}, {0, 4, -3}},
    };
    for (const auto &c : cases) {
        errors.clear();
        run(c.commands);
        const std::array<double, 3> at = position();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(at[std::size_t(i)], c.expected[std::size_t(i)], 1e-9) << c.name << " axis " << i;
        // The registers follow every touch, segment and back-off ("AM" reports nothing).
        if (!c.commands.contains(QLatin1String("AM X5"))) {
            EXPECT_EQ(reported(), at) << c.name;
        }
        EXPECT_EQ(machine.isTracking(), c.commands.last() == QLatin1String("BF") &&
                                            c.commands.at(c.commands.size() - 2) == QLatin1String("AK +Z"))
            << c.name;
        EXPECT_TRUE(errors.isEmpty()) << c.name << ": " << qPrintable(errors.join(QLatin1Char('\n')));
        run({QStringLiteral("AD 0")});
    }
}

} // namespace
