/*
 * Tests that drive the machine with command strings through run, then check the probe position and
 * the registers the commands write: S0 for the status, s7 for a query's answer, s8, s10 and s11
 * for a queried position, and column 0 of rows 2 to 4 for the reported point. SetUp installs an
 * error reporter that appends each error to errors as the status, a space and the reason. The
 * refusal checks read these strings. Within a test, each case starts from the state the case
 * before it left, so the cases must stay in order.
 */
#include "MachineFixture.h"

#include <gtest/gtest.h>

#include <array>

// The commands an operator adds to a command list while editing it, and the machine's answers to
// the dialog that builds them: the position query, the beep, the back-off and the tip selection.

namespace {

using automation::Variant;
using cmm::Machine;

class MachineInsertedCommandsTest : public hosttest::MachineFixture
{
protected:
    void SetUp() override
    {
        // The tip test splits these strings at the first space to compare the reason with
        // LastError, so the status must come first and be followed by one space.
        machine.setErrorReporter([this](qint32 status, const QString &why) {
            errors << QString::number(status) + QLatin1Char(' ') + why;
        });
    }

    void run(const QString &command) { machine.execute(Variant(command)); }
    std::array<double, 3> position() const { return {machine.x(), machine.y(), machine.z()}; }
    std::array<double, 3> table() const
    {
        // Column 0 of rows 2, 3 and 4 is where a touch, a position query and IM write the X, Y and
        // Z they report.
        return {registers->s(2, 0), registers->s(3, 0), registers->s(4, 0)};
    }
    // A position query puts X, Y and Z into s8, s10 and s11, skipping s9.
    std::array<double, 3> queried() const { return {registers->s8(), registers->s10(), registers->s11()}; }

    QStringList errors;
};

TEST_F(MachineInsertedCommandsTest, PositionQueryAnswersAsScriptedThenOneWithThePositionEverywhere)
{
    const struct
    {
        const char *name;
        Variant answers;
        // The answer in s7 after each of four queries; when the script runs out, the answer is 1.
        QList<double> s7; // the answers of four queries in a row
    } cases[] = {
        {"none scripted: the machine has its position", Variant(""), {1, 1, 1, 1}},
        {"two waits, then the touch", Variant("0, 0 1"), {0, 0, 1, 1}},
        {"as an array",
         Variant(automation::VariantArray{Variant(qint32(0)), Variant(qint32(1)), Variant(qint32(0))}),
         {0, 1, 0, 1}},
    };
    // All cases share one machine; each setValue replaces whatever script the case before it left.
    for (const auto &c : cases) {
        machine.setValue(QStringLiteral("QueryAnswers"), c.answers);
        machine.setPosition(12.5, -3, 40);
        QList<double> answered;
        for (int i = 0; i < 4; ++i) {
            // Resetting s7 before each query makes every recorded answer that query's own, not one
            // left over from the query before.
            registers->setS7(7);
            run(QStringLiteral("QP Q"));
            // With "0, 0 1", commas and spaces both separate, so the answers are 0, 0 and 1, and
            // the fourth query falls back to 1.
            answered << registers->s7();
            EXPECT_EQ(queried(), (std::array<double, 3>{12.5, -3, 40})) << c.name;
            EXPECT_EQ(table(), (std::array<double, 3>{12.5, -3, 40})) << c.name;
        }
        EXPECT_EQ(answered, c.s7) << c.name;
        // Once the queries have used up the scripted answers, the setting reads as an empty
        // string.
        EXPECT_EQ(machine.value(QStringLiteral("QueryAnswers")), Variant(QString())) << c.name;
    }

    // In inches the position is reported in inches; a plain "QP" never takes a scripted answer.
    machine.setValue(QStringLiteral("QueryAnswers"), Variant("0,1"));
    EXPECT_EQ(machine.value(QStringLiteral("QueryAnswers")), Variant("0,1"));
    machine.setInches(true);
    machine.setPosition(25.4, 50.8, 0);
    registers->setS7(7);
    // A plain QP takes no scripted answer, so s7 keeps the 7 put there and the script stays "0,1".
    run(QStringLiteral("QP"));
    EXPECT_EQ(registers->s7(), 7.0);
    // Lower case is accepted; this query takes the first scripted answer, 0, and leaves "1".
    run(QStringLiteral("qp q"));
    EXPECT_EQ(registers->s7(), 0.0);
    // 25.4 mm is reported as 1 inch in s8, and 50.8 mm as 2 inches in the Y column of the table.
    EXPECT_DOUBLE_EQ(registers->s8(), 1.0);
    EXPECT_DOUBLE_EQ(registers->s(3, 0), 2.0);
    EXPECT_EQ(machine.value(QStringLiteral("QueryAnswers")), Variant("1"));

    // Answers other than 0 and 1, and text that is not a number, are refused with 380.
    expectRefused({{"QueryAnswers", Variant("0,2"), 380}, {"QueryAnswers", Variant("yes"), 380}});
}

TEST_F(MachineInsertedCommandsTest, BeepAndBackOffCompleteAndImReportsWhereTheProbeStands)
{
    machine.setPosition(1, 2, 3);
    // BZ and PO D are not motions, so they must leave this -5 in S0 and the probe at (1, 2, 3).
    registers->setS0(-5); // the last motion's status stays
    for (const char *command : {"BZ 3,5", "PO D"}) {
        run(QString::fromLatin1(command));
        EXPECT_EQ(position(), (std::array<double, 3>{1, 2, 3})) << command;
        EXPECT_EQ(registers->S0(), -5.0) << command;
    }
    // IM writes the probe's position into the table columns without moving it.
    run(QStringLiteral("IM"));
    EXPECT_EQ(table(), (std::array<double, 3>{1, 2, 3}));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    // BZ is handled, so it is not listed among the ignored commands.
    EXPECT_FALSE(machine.ignoredCommands().contains(QStringLiteral("BZ 3,5")));
}

TEST_F(MachineInsertedCommandsTest, SelectingATipChangesTheDiameterPrReportsAndAnUnknownTipIsRefused)
{
    QStringList asked;
    // An empty return means the tip exists and its diameter was written; any other string is the
    // refusal reason. asked records every tip looked up.
    machine.setTipReader([&asked](const QString &tip, double *diameter) {
        asked << tip;
        if (tip == QLatin1String("T1")) {
            *diameter = 3;
            return QString();
        }
        return QStringLiteral("the probe file PROBE1 has no tip %1").arg(tip);
    });
    run(QStringLiteral("GT T1"));
    EXPECT_EQ(registers->S0(), 0.0);
    EXPECT_EQ(machine.value(QStringLiteral("ActiveTip")), Variant("T1"));
    // PR answers the active tip's diameter, 3, in s7.
    run(QStringLiteral("PR"));
    EXPECT_EQ(registers->s7(), 3.0);
    EXPECT_TRUE(errors.isEmpty());

    const struct
    {
        const char *command;
        const char *why;
    } refused[] = {
        {"GT T9", "has no tip T9"},
        {"GT", "name the tip"},
    };
    // Each refused selection leaves T1 active with its diameter of 3.
    for (const auto &r : refused) {
        registers->setS0(0);
        run(QString::fromLatin1(r.command));
        EXPECT_EQ(registers->S0(), double(Machine::CommandRefusedStatus)) << r.command;
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().contains(QLatin1String(r.why))) << qPrintable(errors.last());
        // section(' ', 1) drops the status and its space, leaving the reason that LastError holds.
        EXPECT_EQ(machine.value(QStringLiteral("LastError")),
                  Variant(errors.last().section(QLatin1Char(' '), 1)));
        EXPECT_EQ(machine.value(QStringLiteral("ActiveTip")), Variant("T1")) << r.command;
        run(QStringLiteral("PR"));
        EXPECT_EQ(registers->s7(), 3.0) << r.command;
    }
    // "GT" without a name is refused before the reader is called, so only T1 and T9 were asked.
    EXPECT_EQ(asked, QStringList{QStringLiteral("T1")} << QStringLiteral("T9"));

    // Without a probe file nothing can be selected.
    machine.setTipReader({});
    run(QStringLiteral("GT T1"));
    EXPECT_EQ(registers->S0(), double(Machine::CommandRefusedStatus));
    // With no reader, setting ActiveTip directly is refused with 380, and T1 stays.
    expectRefused({{"ActiveTip", Variant("T2"), 380}});
}

// What the insert dialog writes for each kind of command, executed as a list run sends them.
TEST_F(MachineInsertedCommandsTest, InsertedTouchesDrivesAndTrackingExecute)
{
    std::vector<cmm::ScanPoint> touched;
    // The recorder receives one ScanPoint for each touch, and none for moves or waits.
    machine.setTouchRecorder([&touched](const cmm::ScanPoint &p) { touched.push_back(p); });
    const struct
    {
        const char *name;
        const char *command;
        std::array<double, 3> at;
        bool touches;
    } cases[] = {
        {"touch at a typed point, incremental Z", "SU INTERNAL,X10.5,ZI-2", {10.5, 0, -2}, true},
        {"touch at all three axes", "SU INTERNAL,X1,Y2,Z3", {1, 2, 3}, true},
        {"drive, wait for the move", "WM X100,Y20.25", {100, 20.25, 3}, false},
        {"drive incremental", "AM XI-50,ZI1", {50, 20.25, 4}, false},
        {"vector touch, nominal vector", "VT 10,20,0,0,0,1,NV", {10, 20, 0}, true},
        {"vector touch, compensated vector", "VT 11,20,0,0,0,1,CV", {11, 20, 0}, true},
        {"tracking along +Y", "AK +Y", {11, 20, 0}, false},
        {"scan segment", "AG Soravin.ScanSegment 1,WM X14", {14, 20, 0}, false},
        {"tracking off, stay on the surface", "AD 0", {14, 20, 0}, false},
        {"tracking on along a vector", "AK 0.5,0.5,0", {14, 20, 0}, false},
        {"tracking off, backed off the surface", "AD", {15.414213562373, 21.414213562373, 0}, false},
        {"\"SU INTERNAL\" alone is the mode switch",
         "SU INTERNAL",
         {15.414213562373, 21.414213562373, 0},
         false},
        {"\"WM\" alone waits", "WM", {15.414213562373, 21.414213562373, 0}, false},
    };
    // The cases run in order on one probe that starts at the origin. "AM XI-50,ZI1" starts from
    // (100, 20.25, 3) and ends at (50, 20.25, 4). The final "AD" moves 2 along the unit vector
    // (0.7071, 0.7071, 0) of "AK 0.5,0.5,0". That takes (14, 20) to (15.4142, 21.4142), which
    // matches the default Backoff of 2.
    for (const auto &c : cases) {
        const std::size_t before = touched.size();
        // Presetting -1 shows that a touch sets S0 to 0 itself.
        registers->setS0(-1);
        run(QString::fromLatin1(c.command));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(position()[std::size_t(i)], c.at[std::size_t(i)], 1e-9) << c.name << " axis " << i;
        if (c.touches) {
            EXPECT_EQ(registers->S0(), 0.0) << c.name;
            // A touch reports in the table the same point the probe ends at.
            EXPECT_EQ(table(), position()) << c.name;
        }
        EXPECT_EQ(touched.size(), before + (c.touches ? 1 : 0)) << c.name;
        EXPECT_TRUE(errors.isEmpty()) << c.name << ": " << qPrintable(errors.join(QLatin1Char('\n')));
    }
    registers->setS0(-91);
    run(QStringLiteral("WM XI1"));
    EXPECT_EQ(registers->S0(), -91.0) << "a wait keeps the status of the motion before it";
    // "WM XI1" still moves by 1, from 15.4142 to 16.4142, while it keeps the earlier status.
    EXPECT_NEAR(machine.x(), 16.414213562373, 1e-9);
    // The first recorded touch is from the "SU INTERNAL,X10.5,ZI-2" case.
    EXPECT_EQ(touched.front().i, 0.0) << "an inserted touch has no direction";
    EXPECT_EQ(touched.front().k, 0.0);

    // These are refused: an unknown axis letter, a repeated axis, a NaN, an unknown vector flag, a
    // VT with too few numbers, and an axis with no value. Each refusal must add one error and
    // leave the probe where it was.
    expectCommandsRefused({{"SU INTERNAL,X1,Q2", false},
                           {"SU INTERNAL,X1,X2", false},
                           {"SU INTERNAL,Xnan", false},
                           {"VT 1,2,3,0,0,1,XV", false},
                           {"VT 1,2,3,NV", false},
                           {"WM X1,Y", false}},
                          errors);
}

TEST_F(MachineInsertedCommandsTest, RotaryTableTurnsOnlyWhenTheMachineHasOne)
{
    // X is set to 5 here so that the turns below can show that X is kept when only W is given.
    run(QStringLiteral("AM X5"));
    expectCommandsRefused({{"WM W90", false}, {"AM X1,W0", false}}, errors);
    EXPECT_TRUE(errors.last().contains(QLatin1String("no rotary table")));
    EXPECT_EQ(machine.tableAngle(), 0.0);

    machine.setValue(QStringLiteral("RotaryTableAvailable"), Variant(true));
    errors.clear();
    const struct
    {
        const char *command;
        double angle;
        double x;
    } turns[] = {
        {"WM W90", 90, 5},
        {"AM WI-30,X7", 60, 7},
        {"AM W0", 0, 7},
    };
    // The cases run in order: "WI-30" turns from 90 to 60, and "W0" returns to 0 while X stays 7.
    for (const auto &t : turns) {
        registers->setS0(0); // "WM" keeps the status it finds; a refusal would set -93
        run(QString::fromLatin1(t.command));
        EXPECT_EQ(registers->S0(), 0.0) << t.command;
        EXPECT_EQ(machine.tableAngle(), t.angle) << t.command;
        EXPECT_EQ(machine.value(QStringLiteral("W")), Variant(t.angle)) << t.command;
        EXPECT_EQ(machine.x(), t.x) << t.command;
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    // A repeated W and a W that is not a number are refused, so the angle stays 0 from the last
    // turn.
    expectCommandsRefused({{"AM W1,W2", false}, {"AM Wx", false}}, errors);
    EXPECT_EQ(machine.tableAngle(), 0.0);
}

} // namespace
