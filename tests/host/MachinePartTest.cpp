/*
 * Exercises the simulated machine with a loaded test part: vector touches, failed searches, seeded
 * probe noise, lobing, operator and inserted touches, tracking over the dome, and the Part
 * setting. The fixture supplies machine and registers. SetUp loads the part, zeroes ProbeNoise so
 * centres come out exact, and routes touches, scan batches and errors into lists that each test
 * reads back. Most tests run a table of commands through execute and compare the recorded centre,
 * normal, status S0 and error text with values worked out from the part's surfaces and a probe
 * radius of 1.
 */
#include "MachineFixture.h"

#include "TestPart.h"

#include "cmm/part/PartModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>

namespace {

using automation::Variant;
using cmm::Machine;
using cmm::ScanPoint;

class MachinePartTest : public hosttest::MachineFixture
{
protected:
    void SetUp() override
    {
        // The part must be in place before any touch, or touches meet the aimed plane instead (see
        // the last test).
        machine.setPart(hosttest::testPart());
        // Zero noise keeps every touch centre on the exact surface offset, so the other tests can
        // compare to 1e-6.
        machine.setValue(QStringLiteral("ProbeNoise"), Variant(0.0));
        machine.setTouchRecorder([this](const ScanPoint &p) { touches.append(p); });
        machine.setScanRecorder([this](const QList<ScanPoint> &batch) { scanned.append(batch); });
        // Each error is stored as "status reason", so the later section(' ', 1) recovers the
        // reason alone for comparison with lastError().
        machine.setErrorReporter([this](qint32 status, const QString &why) {
            errors.append(QString::number(status) + QLatin1Char(' ') + why);
        });
    }

    // Returned as an array so it can be compared whole against a touch centre with EXPECT_EQ.
    std::array<double, 3> position() const { return {machine.x(), machine.y(), machine.z()}; }

    // Single touches from the touch recorder; cleared by tests that count them per case.
    QList<ScanPoint> touches;
    // Every scan batch is appended flat, so a whole tracked segment can be walked as one list.
    QList<ScanPoint> scanned;
    QStringList errors;
};

TEST_F(MachinePartTest, VectorTouchesReportTheProbeCentreAtTheFirstContactWithTheSurfaceNormal)
{
    // Probe diameter 2: every centre stands 1 off the surface it touched.
    const struct
    {
        const char *name;
        const char *command;
        std::array<double, 3> centre;
        std::array<double, 3> normal;
    } cases[] = {
        {"top face from above", "VT 10,10,1,0,0,1", {10, 10, 1}, {0, 0, 1}},
        {"top face, aimed 2 short", "VT 10,10,3,0,0,1", {10, 10, 1}, {0, 0, 1}},
        {"bore wall from inside", "VT 30,22,-10,0,1,0", {30, 21, -10}, {0, 1, 0}},
        {"boss side from outside", "VT 79,30,5,1,0,0", {79, 30, 5}, {1, 0, 0}},
        {"dome at 45 degrees",
         "VT 99.192388,50,5.192388,0.707106781,0,0.707106781",
         {90 + 13 * M_SQRT1_2, 50, -4 + 13 * M_SQRT1_2},
         {M_SQRT1_2, 0, M_SQRT1_2}},
        {"without a vector: from where the probe stands", "VT 10,10,1", {10, 10, 1}, {0, 0, 1}},
    };
    // Each case starts from the same spot, so the case without a vector takes its approach from
    // (10,10,20), straight above the aim, and must report the +Z normal.
    for (const auto &c : cases) {
        touches.clear();
        machine.setPosition(10, 10, 20);
        machine.execute(Variant(c.command));
        // The joined error text is printed so that a failed case shows why the touch did not
        // happen.
        ASSERT_EQ(touches.size(), 1) << c.name << qPrintable(errors.join(QLatin1Char('\n')));
        const ScanPoint &p = touches.constFirst();
        EXPECT_NEAR(p.x, c.centre[0], 1e-6) << c.name;
        EXPECT_NEAR(p.y, c.centre[1], 1e-6) << c.name;
        EXPECT_NEAR(p.z, c.centre[2], 1e-6) << c.name;
        EXPECT_NEAR(p.i, c.normal[0], 1e-6) << c.name;
        EXPECT_NEAR(p.j, c.normal[1], 1e-6) << c.name;
        EXPECT_NEAR(p.k, c.normal[2], 1e-6) << c.name;
        // After a touch the probe stays at the contact centre, compared exactly, not within a
        // tolerance.
        EXPECT_EQ(position(), (std::array<double, 3>{p.x, p.y, p.z})) << c.name;
        // S0 of 0 marks a touch that ended well; the failure test expects other status values
        // there.
        EXPECT_EQ(registers->S0(), 0) << c.name;
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}

TEST_F(MachinePartTest, TouchesThatFindNoSurfaceOrStartInThePartFailWithoutAPoint)
{
    // Clearance 5 and Overdrive 3 by default: the search runs from 5 before the point to 3 beyond.
    const struct
    {
        const char *name;
        const char *command;
        qint32 status;
        const char *reason;
    } cases[] = {
        {"above the part, short of the top", "VT 10,10,4.5,0,0,1", Machine::MissedStatus, "met no surface"},
        {"beside the part", "VT -20,10,-5,1,0,0", Machine::MissedStatus, "met no surface"},
        {"approach begins inside the block", "VT 10,10,-8,0,0,1", Machine::CollisionStatus, "already"},
    };
    // Worked case: aiming at z=4.5 along +Z, the search runs from z=9.5 down to z=1.5 and never
    // reaches the centre height 1 over the top face, so it misses. Aiming at z=-8 starts the
    // search at z=-3, inside the block, which gives a collision instead.
    for (const auto &c : cases) {
        errors.clear();
        machine.execute(Variant(c.command));
        EXPECT_EQ(registers->S0(), c.status) << c.name;
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors.constFirst().contains(QLatin1String(c.reason))) << qPrintable(errors.constFirst());
        EXPECT_TRUE(errors.constFirst().contains(QLatin1String(c.command)))
            << qPrintable(errors.constFirst());
        // The machine keeps the reason without the status prefix the reporter added.
        EXPECT_EQ(machine.lastError(), errors.constFirst().section(QLatin1Char(' '), 1)) << c.name;
    }
    // A failed search must not hand any point to the recorder.
    EXPECT_TRUE(touches.isEmpty());
    // A later touch that meets the part ends well again.
    machine.execute(Variant("VT 10,10,1,0,0,1"));
    EXPECT_EQ(registers->S0(), 0);
    EXPECT_EQ(touches.size(), 1);
}

TEST_F(MachinePartTest, ProbingErrorScattersAlongTheNormalRepeatablyForASeed)
{
    const double sigma = 0.01;
    machine.setValue(QStringLiteral("ProbeNoise"), Variant(sigma));
    // Repeats one top-face touch and returns each centre's height error. It also checks that x and
    // y stay exact, which shows the noise is applied only along the +Z normal.
    const auto takeTouches = [this](int count) {
        touches.clear();
        for (int i = 0; i < count; ++i)
            machine.execute(Variant("VT 10,10,1,0,0,1"));
        QList<double> offsets;
        for (const ScanPoint &p : touches) {
            // Only the height carries the error: it lies along the normal.
            EXPECT_DOUBLE_EQ(p.x, 10.0);
            EXPECT_DOUBLE_EQ(p.y, 10.0);
            offsets.append(p.z - 1.0);
        }
        return offsets;
    };
    // Resetting the same seed must replay the identical sequence, and a different seed must change
    // it.
    machine.setValue(QStringLiteral("NoiseSeed"), Variant(qint32(7)));
    const QList<double> first = takeTouches(2000);
    machine.setValue(QStringLiteral("NoiseSeed"), Variant(qint32(7)));
    EXPECT_EQ(takeTouches(2000), first);
    machine.setValue(QStringLiteral("NoiseSeed"), Variant(qint32(8)));
    EXPECT_NE(takeTouches(2000), first);

    const double mean = std::accumulate(first.cbegin(), first.cend(), 0.0) / first.size();
    double squares = 0.0;
    for (double offset : first)
        squares += (offset - mean) * (offset - mean);
    // Sample deviation with n-1. The mean tolerance is 4 * 0.01 / sqrt(2000), about 0.00089; the
    // deviation must lie within 0.009 to 0.011.
    const double deviation = std::sqrt(squares / (first.size() - 1));
    // 2000 samples: the mean within 4 standard errors, the deviation within 10 %.
    EXPECT_NEAR(mean, 0.0, 4 * sigma / std::sqrt(2000.0));
    EXPECT_NEAR(deviation, sigma, 0.1 * sigma);
}

TEST_F(MachinePartTest, LobingDependsOnTheApproachAroundTheProbeAxis)
{
    machine.setValue(QStringLiteral("ProbeLobing"), Variant(0.002));
    // Around the boss (radius 8, probe 1): approaching along -X (azimuth 180 degrees) cos 540 = -1,
    // along +Y... each direction's radial offset is lobing * cos(3 * azimuth of the approach).
    const struct
    {
        double angleDegrees; // of the touched point round the boss's axis
    } cases[] = {{0}, {60}, {90}, {135}, {200}};
    for (const auto &c : cases) {
        touches.clear();
        // The aim lies 9 from the boss axis at (70,30) with the outward normal, so the probe
        // approaches along the opposite direction, whose azimuth is a + 180 degrees.
        const double a = c.angleDegrees * M_PI / 180;
        machine.execute(Variant(QStringLiteral("VT %1,%2,5,%3,%4,0")
                                    .arg(70 + 9 * std::cos(a), 0, 'g', 12)
                                    .arg(30 + 9 * std::sin(a), 0, 'g', 12)
                                    .arg(std::cos(a), 0, 'g', 12)
                                    .arg(std::sin(a), 0, 'g', 12)));
        ASSERT_EQ(touches.size(), 1) << c.angleDegrees;
        // Radial offset of the centre from the unlobed radius 9. For example, at 0 degrees the
        // approach azimuth is 180, cos 540 is -1, and the centre sits 0.002 inside; at 60 degrees
        // cos 720 is 1 and it sits 0.002 outside.
        const double radial = std::hypot(touches[0].x - 70, touches[0].y - 30) - 9;
        const double approachAzimuth = a + M_PI;
        EXPECT_NEAR(radial, 0.002 * std::cos(3 * approachAzimuth), 1e-9) << c.angleDegrees;
    }
    // A touch straight down has no lobing.
    touches.clear();
    machine.execute(Variant("VT 10,10,1,0,0,1"));
    ASSERT_EQ(touches.size(), 1);
    // Along the probe axis the lobing term has no effect, so the height stays at exactly 1.
    EXPECT_NEAR(touches[0].z, 1.0, 1e-12);
}

TEST_F(MachinePartTest, TeachAndInsertedTouchesMeetThePartNearestToThePoint)
{
    // The operator's touch near the bore's wall and an inserted "SU" near the top face.
    const QString problem = machine.answer(QStringLiteral("QU @Touch@"), QStringLiteral("30, 21.5, -10"));
    // An empty answer means the point was accepted. The probe then stands at the surface point
    // nearest the answer, offset by the radius: y 21 rather than 21.5.
    EXPECT_TRUE(problem.isEmpty()) << qPrintable(problem);
    EXPECT_NEAR(machine.x(), 30, 1e-9);
    EXPECT_NEAR(machine.y(), 21, 1e-9);
    // The probe backs away along the surface normal of the touch.
    machine.execute(Variant("IM"));
    EXPECT_NEAR(machine.y(), 21 + machine.backoffStep(), 1e-9);

    machine.execute(Variant("SU INTERNAL,X40,Y5,Z2"));
    EXPECT_EQ(registers->S0(), 0);
    // Only the inserted SU reaches the touch recorder, so one touch is seen even though the
    // operator's touch came first.
    ASSERT_EQ(touches.size(), 1);
    EXPECT_NEAR(touches[0].z, 1.0, 1e-9);
    EXPECT_NEAR(touches[0].k, 1.0, 1e-9);

    // Beyond the search (5 + 3 from the surface) neither takes a point.
    EXPECT_TRUE(machine.answer(QStringLiteral("QU @Touch@"), QStringLiteral("40, 5, 50"))
                    .contains(QLatin1String("beyond")));
    // A failed inserted touch reports MissedStatus and records nothing, so the count stays at 1.
    machine.execute(Variant("SU INTERNAL,X40,Y5,Z50"));
    EXPECT_EQ(registers->S0(), Machine::MissedStatus);
    EXPECT_EQ(touches.size(), 1);
}

TEST_F(MachinePartTest, TrackingRidesOverTheDomeAtTheProbeRadius)
{
    // Tracking needs the analog probe type; the touch first puts the probe on the top face at x
    // 75.
    machine.setProbeType(Machine::ProbeType::Analog);
    machine.execute(Variant("VT 75,50,1,0,0,1"));
    ASSERT_EQ(registers->S0(), 0) << qPrintable(errors.join(QLatin1Char('\n')));
    // "AK +Z" switches tracking on, so the following scan segment follows the surface rather than
    // a straight line.
    machine.execute(Variant("AK +Z"));
    machine.execute(Variant("AG Soravin.ScanSegment 0.5,AM X95,Y50,Z1"));
    ASSERT_EQ(registers->S0(), 0) << qPrintable(errors.join(QLatin1Char('\n')));
    // The segment runs 20 mm in x at 0.5 per point, so more than 30 points shows it was sampled
    // along its whole length.
    ASSERT_GT(scanned.size(), 30);
    int onDome = 0;
    for (const ScanPoint &p : scanned) {
        // Dome centre (90,50,-4); a centre 13 from it lies one probe radius off the dome, and
        // every other point must lie one radius above the top face.
        const double fromCentre = std::hypot(p.x - 90, p.y - 50, p.z + 4);
        // Each centre lies 1 off the top face or 1 off the dome.
        if (std::abs(fromCentre - 13) < 1e-6)
            ++onDome;
        else
            EXPECT_NEAR(p.z, 1.0, 1e-6) << p.x;
    }
    EXPECT_GT(onDome, 20);
    // The segment must end exactly at the commanded x, not at a step short of it.
    EXPECT_NEAR(scanned.constLast().x, 95, 1e-9);
}

TEST_F(MachinePartTest, PartSettingLoadsFilesKeepsThePartOnABadOneAndRefusesBadNoise)
{
    QTemporaryDir directory;
    const QString garbage = directory.filePath(QStringLiteral("garbage.step"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no STEP file\n");
    file.close();

    // An empty Part unloads the part, and reading Part back gives an empty string.
    machine.setValue(QStringLiteral("Part"), Variant(QString()));
    EXPECT_EQ(machine.part(), nullptr);
    EXPECT_EQ(machine.value(QStringLiteral("Part")), Variant(QString()));
    machine.setPart(hosttest::testPart());
    expectRefused({
        {"Part", Variant(garbage), 380},
        {"Part", Variant(directory.filePath(QStringLiteral("missing.step"))), 380},
        {"ProbeNoise", Variant(-0.001), 380},
        {"ProbeNoise", Variant(std::nan("")), 380},
        {"ProbeLobing", Variant(2.0), 380},
        {"NoiseSeed", Variant(qint32(-1)), 380},
    });
    // Every refused setting, including an unreadable or missing STEP file, leaves the loaded part
    // unchanged.
    EXPECT_EQ(machine.part(), hosttest::testPart());
    expectEveryStateReadable();
    // Without a part the touches meet the imaginary plane where they are aimed, as before.
    machine.setValue(QStringLiteral("Part"), Variant(QString()));
    machine.execute(Variant("VT 10,10,50,0,0,1"));
    ASSERT_EQ(touches.size(), 1);
    // With no part and zero noise the touch meets the aimed height 50 exactly.
    EXPECT_EQ(touches[0].z, 50);
}

} // namespace
