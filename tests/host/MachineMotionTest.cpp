/*
 * Tests of the motion commands AM, VT and WM, the status that ends only the next motion, and the
 * commands a command list may contain. The tests also cover a touch against a round boss set up
 * through settings, and an operator prompt whose answer letter goes into S0D. Each command runs
 * through execute and is checked through the probe position and the registers. In inch mode,
 * command values are scaled by 25.4 into millimetre positions.
 */
#include "MachineFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using automation::Variant;
using automation::VariantArray;
using cmm::Machine;

class MachineMotionTest : public hosttest::MachineFixture
{
protected:
    std::array<double, 3> position() const { return {machine.x(), machine.y(), machine.z()}; }
};

TEST_F(MachineMotionTest, MovesAndTouchesPositionTheProbe)
{
    machine.setPosition(1, 2, 3);
    const struct
    {
        const char *command;
        bool inches;
        std::array<double, 3> expected;
    } cases[] = {
        {"AM X10,Y-2.5,Z7", false, {10, -2.5, 7}},
        {"am y4", false, {10, 4, 7}},
        {"AM X1,Y1,Z1", true, {25.4, 25.4, 25.4}},
        {"VT 5,6,7,0,0,1", false, {5, 6, 7}},
        {"VT 1,0,-1,1,0,0", true, {25.4, 0, -25.4}},
        {"VT 1,2", false, {25.4, 0, -25.4}}, // no point: the probe stays
    };
    // Each case starts where the one before it ended: "am y4" changes only Y and keeps X 10 and Z
    // 7.
    for (const auto &c : cases) {
        machine.setInches(c.inches);
        machine.execute(Variant(c.command));
        EXPECT_EQ(position(), c.expected) << c.command;
    }
    machine.setInches(false);
    machine.execute(Variant("VT 5,6,7,0,0,1"));
    // Row 4 holds the Z of the reported touch.
    EXPECT_EQ(registers->s(4, 0), 7.0) << "a touch reports where it touched";
}

TEST_F(MachineMotionTest, NextMotionEndsWithTheGivenStatusOnce)
{
    machine.setValue(QStringLiteral("NextMotionStatus"), Variant(qint32(-91)));
    EXPECT_EQ(machine.value(QStringLiteral("NextMotionStatus")), Variant(qint32(-91)));
    // SU INTERNAL is not a motion, so it ends with 0 and leaves the -91 waiting for the next
    // motion.
    machine.execute(Variant("SU INTERNAL"));
    EXPECT_EQ(registers->S0(), 0.0) << "only a motion takes the status";
    // The array runs in order: VT takes the -91, and the WM after it keeps it.
    machine.execute(Variant(VariantArray{Variant("VT 1,2,3,0,0,1"), Variant("WM XI0")}));
    EXPECT_EQ(registers->S0(), -91.0) << "the wait after the motion keeps its status";
    // The status is used only once, so the next motion ends with 0.
    machine.execute(Variant("AM X0,Y0,Z0"));
    EXPECT_EQ(registers->S0(), 0.0);
}

TEST_F(MachineMotionTest, CommandListCommandsAreKnown)
{
    const char *const commands[] = {"SU INTERNAL", "UM INTERNAL", "WM XI0", "PB",
                                    "RE",          "PO D",        "BZ 3,5", "MN"};
    for (const char *command : commands)
        machine.execute(Variant(command));
    // Every command here must be recognised, so none shows up in ignoredCommands.
    EXPECT_TRUE(machine.ignoredCommands().isEmpty()) << qPrintable(machine.ignoredCommands().join(", "));
}

TEST_F(MachineMotionTest, OperatorPromptPutsTheAnswerLetterIntoS0D)
{
    const QString prompt = QStringLiteral("G$ @DPR@,@Press D to record@");
    const std::optional<Machine::OperatorQuestion> question = machine.question(prompt);
    ASSERT_TRUE(question.has_value());
    EXPECT_TRUE(question->prompt.startsWith(QStringLiteral("Press D to record")));
    EXPECT_FALSE(question->cancelAborts);
    // Lower-case p is accepted and stored upper-cased; a letter not offered, or no letter, returns
    // a non-empty text and leaves S0D as it was.
    EXPECT_EQ(machine.answer(prompt, QStringLiteral("p")), QString());
    EXPECT_EQ(registers->S0D(), QStringLiteral("P"));
    EXPECT_FALSE(machine.answer(prompt, QStringLiteral("X")).isEmpty()) << "a letter not offered asks again";
    EXPECT_FALSE(machine.answer(prompt, QString()).isEmpty());
    EXPECT_EQ(registers->S0D(), QStringLiteral("P"));
    // Declining the prompt clears S0D.
    machine.declined(prompt);
    EXPECT_EQ(registers->S0D(), QString()) << "no answer is no letter";
    registers->setS0D(QStringLiteral("D"));
    machine.execute(Variant(prompt));
    EXPECT_EQ(registers->S0D(), QString()) << "executed without the operator nobody answers";
}

} // namespace

TEST_F(MachineMotionTest, ATouchPastTheRoundBossMeasuresItsSurface)
{
    // The boss is centred at (10, 0) with diameter 8, so its radius is 4.
    machine.setValue(QStringLiteral("PartX"), 10.0);
    machine.setValue(QStringLiteral("PartY"), 0.0);
    machine.setValue(QStringLiteral("PartDiameter"), 8.0);
    QList<cmm::ScanPoint> recorded;
    machine.setTouchRecorder([&recorded](const cmm::ScanPoint &point) { recorded.append(point); });

    // The line x = 10 meets the boss at its top, (10, 4), with normal (0, 1, 0). At x = 13, dx =
    // 3, so y = √(16 − 9) = √7 and the normal is (3/4, √7/4).
    machine.execute(Variant(QStringLiteral("VT 10,20,5,0,1,0")));
    machine.execute(Variant(QStringLiteral("VT 13,20,5,0,1,0")));
    // An approach line that passes the boss touches where it was aimed.
    machine.execute(Variant(QStringLiteral("VT 20,5,5,0,1,0")));
    // The touch ending with -91 moves the probe to the surface but records no point, so 3 points
    // are recorded. At x = 11 the surface is at y = √15 = 4·√(1 − 1/16).
    machine.setNextMotionStatus(-91);
    machine.execute(Variant(QStringLiteral("VT 11,20,5,0,1,0")));

    ASSERT_EQ(recorded.size(), 3);
    EXPECT_EQ(recorded.at(0), (cmm::ScanPoint{10, 4, 5, 0, 1, 0}));
    EXPECT_NEAR(recorded.at(1).y, std::sqrt(7.0), 1e-12);
    EXPECT_NEAR(recorded.at(1).i, 0.75, 1e-12);
    EXPECT_NEAR(recorded.at(1).j, std::sqrt(7.0) / 4, 1e-12);
    EXPECT_EQ(recorded.at(2), (cmm::ScanPoint{20, 5, 5, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(machine.y(), 4 * std::sqrt(1 - 1.0 / 16));
    // A negative diameter is refused.
    EXPECT_THROW(machine.setValue(QStringLiteral("PartDiameter"), -1.0), automation::AutomationError);
}
