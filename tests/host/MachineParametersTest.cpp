/*
 * Tests of the machine's settings: how queries answer them in s7, how inch mode converts them,
 * which values are refused, and how the operator changes them through an AG Pirnel.Agent call.
 * queried presets s7 before each query so that a stale answer is visible. question returns the
 * prompt and default for a call. answer parses and stores the operator's text, or returns why it
 * cannot.
 */
#include "MachineFixture.h"

#include <gtest/gtest.h>

namespace {

using automation::Variant;
using cmm::Machine;

class MachineParametersTest : public hosttest::MachineFixture
{
protected:
    // The setting a query answers, from s7.
    double queried(const char *query)
    {
        // With s7 preset to -99, a query that did not answer fails the comparison.
        registers->setS7(-99);
        machine.execute(Variant(query));
        return registers->s7();
    }
};

struct QueryCase
{
    const char *query;
    const char *setting;
    double millimetres;
    bool converted; // a length or a speed: inches in inch mode
};

// Each row is a query, the setting it answers, its default in millimetres, and whether inch mode
// divides the answer by 25.4.
const QueryCase kQueries[] = {
    {"SD", "ProbeSpeed", 50.0, true},    {"SW", "TableSpeed", 10.0, false},
    {"OD", "Overdrive", 3.0, true},      {"TD", "TouchSpeed", 4.0, true},
    {"BO", "Backoff", 2.0, true},        {"CL", "Clearance", 5.0, true},
    {"AL", "Altitude", 0.0, true},       {"KS", "TrackSpeed", 5.0, true},
    {"KT", "MoveTargetZone", 0.5, true}, {"FS", "SimpleAverage", 1.0, false},
};

TEST_F(MachineParametersTest, QueriesAnswerTheSettingInS7InTheHostsUnit)
{
    for (const QueryCase &c : kQueries) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(machine.value(QString::fromLatin1(c.setting)), Variant(c.millimetres));
        EXPECT_DOUBLE_EQ(queried(c.query), c.millimetres);
        // A changed setting is what the next query answers, in inches when the host works in them.
        machine.setValue(QString::fromLatin1(c.setting), Variant(127.0));
        machine.setInches(true);
        EXPECT_DOUBLE_EQ(queried(c.query), c.converted ? 5.0 : 127.0);
        machine.setInches(false);
        // Only the reporting unit changed; the stored millimetre value is still 127.
        EXPECT_DOUBLE_EQ(queried(c.query), 127.0);
    }
    EXPECT_TRUE(machine.ignoredCommands().isEmpty());
}

TEST_F(MachineParametersTest, ToleranceQueriesAnswerXYZInS7S8S10)
{
    machine.setValue(QStringLiteral("MoveToleranceX"), Variant(0.1));
    // Setting names are matched regardless of case.
    machine.setValue(QStringLiteral("movetolerancey"), Variant(0.2));
    machine.setValue(QStringLiteral("MoveToleranceZ"), Variant(0.3));
    machine.execute(Variant("TU"));
    EXPECT_DOUBLE_EQ(registers->s7(), 0.1);
    EXPECT_DOUBLE_EQ(registers->s8(), 0.2);
    EXPECT_DOUBLE_EQ(registers->s10(), 0.3);

    machine.setInches(true);
    machine.execute(Variant("TV"));
    // TV reports the touch tolerance, which defaults to 0.05 mm on each axis and is divided by
    // 25.4 in inch mode.
    EXPECT_DOUBLE_EQ(registers->s7(), 0.05 / 25.4);
    EXPECT_DOUBLE_EQ(registers->s8(), 0.05 / 25.4);
    EXPECT_DOUBLE_EQ(registers->s10(), 0.05 / 25.4);
}

TEST_F(MachineParametersTest, InvalidSettingRaisesAndKeepsValue)
{
    // In this table, values out of range give 380, text gives 13 and null gives 94. SimpleAverage
    // refuses both 0 and 2.5.
    expectRefused({
        {"Backoff", Variant(-1.0), 380},
        {"TouchToleranceZ", Variant(-0.01), 380},
        {"SimpleAverage", Variant(0.0), 380},
        {"SimpleAverage", Variant(2.5), 380},
        {"Clearance", Variant("far"), 13},
        {"BackoffStep", Variant(0.0), 380},
        {"ProbeSpeed", Variant::null(), 94},
    });
    // A signed setting takes a negative value.
    machine.setValue(QStringLiteral("Altitude"), Variant(-4.0));
    // Altitude accepts -4, where Backoff above refused -1.
    EXPECT_DOUBLE_EQ(queried("AL"), -4.0);
    // After the refused values, every published state must still be readable.
    expectEveryStateReadable();
}

// ---- The machine agent asking the operator ------------------------------------------------------

TEST_F(MachineParametersTest, MachineAgentCallAsksForTheSettingWithItsValue)
{
    struct Case
    {
        const char *command;
        bool inches;
        const char *prompt;
        const char *defaultText;
    };
    // Defaults show in the host's unit: 3 mm of overdrive becomes 0.11811023622 in, while the
    // table speed in deg/s stays 10. The move tolerance shows its three axis values.
    const Case cases[] = {
        {"AG Pirnel.Agent BACKOFF", false, "New backoff (mm):", "2"},
        {"ag pirnel.agent  clearance", false, "New clearance (mm):", "5"},
        {"AG Pirnel.Agent OVERDRIVE", true, "New overdrive (in):", "0.11811023622"},
        {"AG Pirnel.Agent PROBESPEED", false, "New probe speed (mm/s):", "50"},
        {"AG Pirnel.Agent TABLESPEED", true, "New rotary table speed (deg/s):", "10"},
        {"AG Pirnel.Agent MOVETOLERANCE", false,
         "New move tolerance (mm) for X, Y, Z (one value sets all three):", "0.1, 0.1, 0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        machine.setInches(c.inches);
        const std::optional<Machine::OperatorQuestion> question =
            machine.question(QString::fromLatin1(c.command));
        ASSERT_TRUE(question.has_value());
        // The title is the component named after AG.
        EXPECT_EQ(question->title, QStringLiteral("Pirnel.Agent"));
        EXPECT_EQ(question->prompt, QString::fromLatin1(c.prompt));
        EXPECT_EQ(question->defaultText, QString::fromLatin1(c.defaultText));
        EXPECT_FALSE(question->cancelAborts);
    }
    // Settings the machine agent does not change, other components and plain commands ask nothing.
    for (const char *command :
         {"AG Pirnel.Agent TRACKSPEED", "AG Pirnel.Agent", "AG Fennick.OutputTo BACKOFF", "BO", "IM"})
        EXPECT_FALSE(machine.question(QString::fromLatin1(command)).has_value()) << command;
}

TEST_F(MachineParametersTest, AnswerIsStoredAndQueriedBack)
{
    const QString backoff = QStringLiteral("AG Pirnel.Agent BACKOFF");
    // The answer is trimmed, and an empty return means it was stored. The answered command becomes
    // the last command.
    EXPECT_EQ(machine.answer(backoff, QStringLiteral(" 3.5 ")), QString());
    EXPECT_EQ(machine.lastCommand(), backoff);
    EXPECT_DOUBLE_EQ(queried("BO"), 3.5);

    // The operator answers in the host's unit.
    machine.setInches(true);
    // 0.5 in is stored as 12.7 mm.
    EXPECT_EQ(machine.answer(QStringLiteral("AG Pirnel.Agent CLEARANCE"), QStringLiteral("0.5")), QString());
    EXPECT_DOUBLE_EQ(machine.value(QStringLiteral("Clearance")).toDouble(), 12.7);
    machine.setInches(false);

    const QString touchTolerance = QStringLiteral("AG Pirnel.Agent TOUCHTOLERANCE");
    // Commas and semicolons both separate, giving X, Y and Z in order; a single value, as below,
    // sets all three.
    EXPECT_EQ(machine.answer(touchTolerance, QStringLiteral("0.01, 0.02;0.03")), QString());
    machine.execute(Variant("TV"));
    EXPECT_DOUBLE_EQ(registers->s7(), 0.01);
    EXPECT_DOUBLE_EQ(registers->s8(), 0.02);
    EXPECT_DOUBLE_EQ(registers->s10(), 0.03);
    EXPECT_EQ(machine.answer(touchTolerance, QStringLiteral("0.04")), QString());
    machine.execute(Variant("TV"));
    EXPECT_DOUBLE_EQ(registers->s7(), 0.04);
    EXPECT_DOUBLE_EQ(registers->s8(), 0.04);
    EXPECT_DOUBLE_EQ(registers->s10(), 0.04);

    // Executed without anybody asked, the call changes nothing.
    machine.execute(Variant(backoff));
    // Running the call with no answer leaves the 3.5, and the call still counts as known.
    EXPECT_DOUBLE_EQ(queried("BO"), 3.5);
    EXPECT_TRUE(machine.ignoredCommands().isEmpty());
}

TEST_F(MachineParametersTest, AnswerThatCannotBeTakenSaysWhyAndKeepsTheValue)
{
    struct Case
    {
        const char *command;
        const char *answer;
        const char *reason;
    };
    const Case cases[] = {
        {"AG Pirnel.Agent BACKOFF", "far", "\"far\" is not a number."},
        {"AG Pirnel.Agent BACKOFF", "", "\"\" is not a number."},
        {"AG Pirnel.Agent BACKOFF", "1 2", "Type one value."},
        {"AG Pirnel.Agent BACKOFF", "-1", "The backoff cannot be negative."},
        {"AG Pirnel.Agent MOVETOLERANCE", "0.1, 0.2", "Type one value, or three (X, Y, Z)."},
        {"AG Pirnel.Agent MOVETOLERANCE", "0.1, -0.2, 0.3", "The move tolerance cannot be negative."},
        {"AG Pirnel.Agent PROBESPEED", "inf", "\"inf\" is not a number."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const QString command = QString::fromLatin1(c.command);
        // The default reflects the stored value, so an unchanged default shows the refused answer
        // kept the old value.
        const QString before = machine.question(command)->defaultText;
        // The returned text is the reason shown to the operator. "inf" is refused as not a number,
        // and two values for MOVETOLERANCE are refused because it takes one or three.
        EXPECT_EQ(machine.answer(command, QString::fromLatin1(c.answer)), QString::fromLatin1(c.reason));
        EXPECT_EQ(machine.question(command)->defaultText, before);
    }
}

} // namespace
