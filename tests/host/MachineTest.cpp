/*
 * Checks the simulated machine's registers and named state without a part. It covers the starting
 * register values, the registers each query command fills, the working-plane codes, how unknown
 * and non-text commands are kept, the mirroring of named settings into registers, the status codes
 * for refused settings, and property defaults and unsetting. The fixture provides machine and
 * registers. The command table builds a fresh Machine and CoreData per case, so cases cannot leak
 * state into each other.
 */
#include "MachineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using automation::AutomationError;
using automation::Variant;
using automation::VariantArray;
using cmm::Machine;
using host::CoreData;

class MachineTest : public hosttest::MachineFixture
{};

TEST_F(MachineTest, StartsWithPlausibleRegisters)
{
    EXPECT_TRUE(registers->mpOnLine());
    EXPECT_FALSE(registers->inches());
    EXPECT_EQ(registers->s1(), 2.0);
    EXPECT_EQ(registers->s2(), 3.0);
    EXPECT_EQ(registers->s3(), 4.0);
    // S6A(1) and S6A(2) follow the Decimals and AngularDecimals settings, as the state test below
    // shows.
    EXPECT_EQ(registers->S6A(0), 4);
    EXPECT_EQ(registers->S6A(1), 4);
    EXPECT_EQ(registers->S6A(2), 2);
    EXPECT_EQ(registers->altitude(), 0.0);
    EXPECT_EQ(registers->clearance(), 5.0);
}

// One command case: a setup step on a fresh machine, the command to run, and the register checks
// afterwards.
struct CommandCase
{
    const char *name;
    std::function<void(Machine &)> setUp;
    Variant command;
    std::function<void(const CoreData &)> check;
};

TEST_F(MachineTest, CommandsFillRegisters)
{
    // The "a unit runs in order" case gives s7 of 4, because PR runs after KA and overwrites KA's
    // result.
    const CommandCase cases[] = {
        {"QP gives the position", [](Machine &m) { m.setPosition(10.5, -20, 30.25); }, Variant("QP"),
         [](const CoreData &r) {
             EXPECT_EQ(r.s8(), 10.5);
             EXPECT_EQ(r.s10(), -20.0);
             EXPECT_EQ(r.s11(), 30.25);
         }},
        {"QP in inches",
         [](Machine &m) {
             m.setPosition(25.4, 50.8, -12.7);
             m.setInches(true);
         },
         Variant("QP"),
         [](const CoreData &r) {
             EXPECT_DOUBLE_EQ(r.s8(), 1.0);
             EXPECT_DOUBLE_EQ(r.s10(), 2.0);
             EXPECT_DOUBLE_EQ(r.s11(), -0.5);
         }},
        {"PR gives the probe diameter", [](Machine &m) { m.setProbeDiameter(3.0); }, Variant("PR"),
         [](const CoreData &r) { EXPECT_EQ(r.s7(), 3.0); }},
        {"PB touch probe without options", [](Machine &m) { m.setSoftProbeOptions(false); }, Variant("PB"),
         [](const CoreData &r) {
             EXPECT_EQ(r.s7(), 1.0);
             EXPECT_EQ(r.s8(), 0.0);
         }},
        {"PB analog probe with options",
         [](Machine &m) {
             m.setProbeType(Machine::ProbeType::Analog);
             m.setSoftProbeOptions(true);
         },
         Variant("PB"),
         [](const CoreData &r) {
             EXPECT_EQ(r.s7(), 2.0);
             EXPECT_EQ(r.s8(), 1.0);
         }},
        {"KA asks for AD", [](Machine &m) { m.setNeedsAD(true); }, Variant("KA"),
         [](const CoreData &r) { EXPECT_EQ(r.s7(), 1.0); }},
        {"KA without AD", [](Machine &) {}, Variant("KA"), [](const CoreData &r) { EXPECT_EQ(r.s7(), 0.0); }},
        {"AD changes nothing visible", [](Machine &) {}, Variant("AD"),
         [](const CoreData &r) { EXPECT_EQ(r.s7(), -1.0); }},
        {"unknown command changes nothing", [](Machine &) {}, Variant("AG LOVATT.PlotCircle 1"),
         [](const CoreData &r) {
             EXPECT_EQ(r.s7(), -1.0);
             EXPECT_EQ(r.s8(), -1.0);
         }},
        {"a unit runs in order", [](Machine &m) { m.setProbeDiameter(4.0); },
         Variant(VariantArray{Variant("KA"), Variant("PR")}),
         [](const CoreData &r) { EXPECT_EQ(r.s7(), 4.0); }},
        {"mnemonic is case-insensitive with arguments", [](Machine &m) { m.setProbeDiameter(6.0); },
         Variant("  pr 1"), [](const CoreData &r) { EXPECT_EQ(r.s7(), 6.0); }},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto caseRegisters = std::make_shared<CoreData>();
        Machine caseMachine(caseRegisters);
        // s7 and s8 start at -1 as a marker, so cases that must change nothing can show that those
        // registers were left alone.
        caseRegisters->setS7(-1);
        caseRegisters->setS8(-1);
        c.setUp(caseMachine);
        caseMachine.execute(c.command);
        c.check(*caseRegisters);
    }
}

TEST_F(MachineTest, PlaneCommandsSetWorkingPlaneRegisters)
{
    struct Case
    {
        const char *command;
        double s1, s2, s3;
    };
    // The plane codes in s1..s3 rotate with the plane: XY gives 2,3,4; YZ gives 3,4,2; ZX gives
    // 4,2,3. Running XY last also restores the default.
    for (const Case &c : {Case{"YZ", 3, 4, 2}, Case{"ZX", 4, 2, 3}, Case{"XY", 2, 3, 4}}) {
        SCOPED_TRACE(c.command);
        machine.execute(Variant(c.command));
        EXPECT_EQ(machine.plane(), QString::fromLatin1(c.command));
        EXPECT_EQ(registers->s1(), c.s1);
        EXPECT_EQ(registers->s2(), c.s2);
        EXPECT_EQ(registers->s3(), c.s3);
    }
}

TEST_F(MachineTest, UnknownCommandsAreRememberedAndNonTextsIgnored)
{
    machine.execute(Variant("ZZ 1,2"));
    machine.execute(Variant(qint32(5)));
    // An integer command and the null inside the array are skipped silently. Only the unknown text
    // is kept as ignored, and lastCommand is the last text that was run.
    machine.execute(Variant(VariantArray{Variant("QP"), Variant::null()}));
    EXPECT_EQ(machine.ignoredCommands(), QStringList{QStringLiteral("ZZ 1,2")});
    EXPECT_EQ(machine.lastCommand(), QStringLiteral("QP"));
}

TEST_F(MachineTest, StateByNameMirrorsModeRegisters)
{
    // Names and the plane value are matched without regard to case; the plane reads back in
    // capitals.
    machine.setValue(QStringLiteral("plane"), Variant("zx"));
    machine.setValue(QStringLiteral("Inches"), Variant(true));
    machine.setValue(QStringLiteral("OnLine"), Variant(false));
    machine.setValue(QStringLiteral("Decimals"), Variant(qint32(3)));
    machine.setValue(QStringLiteral("AngularDecimals"), Variant(qint32(1)));
    machine.setValue(QStringLiteral("X"), Variant(12.5));
    EXPECT_EQ(machine.value(QStringLiteral("Plane")), Variant("ZX"));
    EXPECT_EQ(registers->s1(), 4.0);
    EXPECT_TRUE(registers->inches());
    EXPECT_FALSE(registers->mpOnLine());
    EXPECT_EQ(registers->S6A(1), 3);
    EXPECT_EQ(registers->S6A(2), 1);
    EXPECT_EQ(machine.value(QStringLiteral("x")), Variant(12.5));
    expectEveryStateReadable();
}

TEST_F(MachineTest, InvalidStateRaisesAndKeepsValue)
{
    // The expected code depends on the kind of refusal: 13 for text where a number is needed, 94
    // for a null, and 380 for a value out of range or a read-only setting such as LastCommand.
    expectRefused({
        {"Plane", Variant("XZ"), 380},
        {"ProbeType", Variant(qint32(3)), 380},
        {"ProbeDiameter", Variant(-1.0), 380},
        {"Decimals", Variant(qint32(16)), 380},
        {"X", Variant("abc"), 13},
        {"Inches", Variant::null(), 94},
        {"LastCommand", Variant("QP"), 380},
    });
}

TEST_F(MachineTest, PropertiesHaveDefaultsAndCanBeUnset)
{
    EXPECT_EQ(machine.property(QStringLiteral("DCCAvailable")), Variant(true));
    EXPECT_EQ(machine.property(QStringLiteral("rotarytableavailable")), Variant(false));
    EXPECT_TRUE(machine.property(QStringLiteral("PROBESKEY")).toString().endsWith(QLatin1String("\\PROBE1")));
    EXPECT_TRUE(machine.property(QStringLiteral("NoSuchThing")).isNull());

    // Both a null and an empty Variant unset a property, and later reads give null. A value
    // holding an object throws AutomationError instead.
    machine.setValue(QStringLiteral("DCCAvailable"), Variant::null());
    EXPECT_TRUE(machine.property(QStringLiteral("DCCAvailable")).isNull());
    machine.setValue(QStringLiteral("Cmm"), Variant("Alpha"));
    EXPECT_EQ(machine.value(QStringLiteral("CMM")), Variant("Alpha"));
    machine.setValue(QStringLiteral("cmm"), Variant());
    EXPECT_TRUE(machine.value(QStringLiteral("Cmm")).isNull());
    EXPECT_THROW(machine.setValue(QStringLiteral("Thing"), Variant(std::make_shared<CoreData>())),
                 AutomationError);
}

} // namespace
