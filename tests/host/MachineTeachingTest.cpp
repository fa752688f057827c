#include "MachineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using automation::Variant;
using cmm::Machine;

class MachineTeachingTest : public hosttest::MachineFixture
{
protected:
    // Where the last touch or back-off step was reported: s(2,0), s(3,0), s(4,0).
    std::array<double, 3> reported() const
    {
        return {registers->s(2, 0), registers->s(3, 0), registers->s(4, 0)};
    }
    void expectReported(const std::array<double, 3> &expected) const
    {
        const std::array<double, 3> actual = reported();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-12) << "axis " << i;
    }
};

TEST_F(MachineTeachingTest, TouchPromptTouchesAndImBacksAwayAlongThePlanesSecondAxis)
{
    struct Case
    {
        const char *plane;
        std::array<double, 3> away;
    };
    const Case cases[] = {{"XY", {0, 1, 0}}, {"YZ", {0, 0, 1}}, {"ZX", {1, 0, 0}}};
    machine.setTouchPoint({10.0, 20.0, 5.0});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plane);
        machine.execute(Variant(c.plane));
        machine.execute(Variant("QU @Measure Start Point@"));
        expectReported({10.0, 20.0, 5.0});
        EXPECT_EQ(machine.x(), 10.0);
        EXPECT_EQ(machine.y(), 20.0);
        EXPECT_EQ(machine.z(), 5.0);
        for (int step = 1; step <= 3; ++step) {
            machine.execute(Variant("IM"));
            const double d = 0.5 * step;
            expectReported({10.0 + d * c.away[0], 20.0 + d * c.away[1], 5.0 + d * c.away[2]});
        }
        // Exactly one millimetre after two steps, so that "more than 1" needs the third.
        EXPECT_EQ(std::abs(reported()[0] - 10.0) + std::abs(reported()[1] - 20.0) +
                      std::abs(reported()[2] - 5.0),
                  1.5);
    }
}

TEST_F(MachineTeachingTest, BackoffDirectionStepAndInchesAreHonoured)
{
    machine.setValue(QStringLiteral("TouchX"), Variant(25.4));
    machine.setValue(QStringLiteral("TouchY"), Variant(0.0));
    machine.setValue(QStringLiteral("TouchZ"), Variant(-25.4));
    machine.setValue(QStringLiteral("BackoffI"), Variant(-3.0)); // any length: only the direction counts
    machine.setValue(QStringLiteral("BackoffJ"), Variant(4.0));
    machine.setValue(QStringLiteral("BackoffStep"), Variant(2.54));
    machine.setInches(true);

    machine.execute(Variant("QU @Touch@"));
    expectReported({1.0, 0.0, -1.0});
    machine.execute(Variant("IM"));
    expectReported({1.0 - 0.06, 0.08, -1.0});
    machine.execute(Variant("IM"));
    expectReported({1.0 - 0.12, 0.16, -1.0});
    EXPECT_NEAR(machine.x(), 25.4 - 3.048, 1e-12);
    EXPECT_EQ(machine.value(QStringLiteral("BackoffJ")), Variant(4.0));
    EXPECT_EQ(machine.value(QStringLiteral("TouchZ")), Variant(-25.4));
}

TEST_F(MachineTeachingTest, ImWithoutATouchReportsThePositionWhereTheProbeStands)
{
    machine.setPosition(1.0, 2.0, 3.0);
    machine.execute(Variant("IM"));
    machine.execute(Variant("IM"));
    expectReported({1.0, 2.0, 3.0});

    // Moving the probe elsewhere ends the touch: "IM" stops backing away.
    machine.execute(Variant("QU @x@"));
    machine.execute(Variant("IM"));
    machine.setValue(QStringLiteral("X"), Variant(7.0));
    machine.execute(Variant("IM"));
    expectReported({7.0, 25.5, -10.0});
    EXPECT_TRUE(machine.ignoredCommands().isEmpty());
}

TEST_F(MachineTeachingTest, TouchPromptAsksTheOperatorWithTheTouchPoint)
{
    machine.setTouchPoint({12.7, -25.4, 0.0});
    std::optional<Machine::OperatorQuestion> question =
        machine.question(QStringLiteral("QU @Measure End Point@"));
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->title, QStringLiteral("Machine"));
    EXPECT_TRUE(question->prompt.startsWith(QLatin1String("Measure End Point\n\n")))
        << qPrintable(question->prompt);
    EXPECT_TRUE(question->prompt.contains(QLatin1String("in mm"))) << qPrintable(question->prompt);
    EXPECT_EQ(question->defaultText, QStringLiteral("12.7, -25.4, 0"));
    EXPECT_TRUE(question->cancelAborts);

    machine.setInches(true);
    question = machine.question(QStringLiteral("qu Touch here"));
    ASSERT_TRUE(question.has_value());
    EXPECT_TRUE(question->prompt.startsWith(QLatin1String("Touch here\n\n")));
    EXPECT_EQ(question->defaultText, QStringLiteral("0.5, -1, 0"));
}

TEST_F(MachineTeachingTest, OperatorsAnswerChoosesWhereTheProbeTouches)
{
    struct Case
    {
        const char *answer;
        bool inches;
        std::array<double, 3> reported;
    };
    machine.setTouchPoint({50.0, 25.0, -10.0});
    const Case cases[] = {
        {"touch", false, {50.0, 25.0, -10.0}},
        {"", false, {50.0, 25.0, -10.0}},
        {"1, 2.5, -3", false, {1.0, 2.5, -3.0}},
        {"1 2 3", true, {1.0, 2.0, 3.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        machine.setInches(c.inches);
        EXPECT_EQ(machine.answer(QStringLiteral("QU @Measure Start Point@"), QString::fromLatin1(c.answer)),
                  QString());
        expectReported(c.reported);
        machine.execute(Variant("IM"));
        EXPECT_GT(registers->s(3, 0), c.reported[1]) << "the answer's touch is where IM backs away from";
    }
    EXPECT_NEAR(machine.x(), 25.4, 1e-12);
    // The touch point itself stays as it was set.
    EXPECT_EQ(machine.touchPoint(), (std::array<double, 3>{50.0, 25.0, -10.0}));

    const std::array<double, 3> before = reported();
    for (const char *answer : {"1, 2", "1, 2, x", "1, 2, 3, 4"}) {
        EXPECT_FALSE(machine.answer(QStringLiteral("QU @p@"), QString::fromLatin1(answer)).isEmpty())
            << answer;
        EXPECT_EQ(reported(), before) << answer;
    }
}

// A point the machine cannot reach, or so far out that a back-off step is lost in the coordinate's
// rounding, is refused with the reason in the prompt: the probe stays where it was and no touch
// begins, so "IM" never reports a back-off of 0 or of no number.
TEST_F(MachineTeachingTest, TouchPointsBeyondTheMachinesReachAreRefused)
{
    struct Case
    {
        const char *answer;
        bool inches;
        double backoffStep; // millimetres
        const char *reason; // in the refusal
    };
    const Case cases[] = {
        {"0, 1e308, 0", false, 0.5, "beyond the machine's reach"},
        {"1e307, 0, 0", true, 0.5, "beyond the machine's reach"}, // not finite in millimetres
        {"0, 0, -1000000.001", false, 0.5, "from -1000000 to 1000000 mm"},
        {"39370.1, 0, 0", true, 0.5, "from -39370.07874 to 39370.07874 in"},
        {"0, 100000, 0", false, 1e-6, "back-off step of 1e-06 mm is too small"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        machine.setInches(c.inches);
        machine.setValue(QStringLiteral("BackoffStep"), Variant(c.backoffStep));
        machine.setPosition(1.0, 2.0, 3.0);
        machine.execute(Variant("IM"));
        const QString lastCommand = machine.value(QStringLiteral("LastCommand")).toString();

        const QString refusal =
            machine.answer(QStringLiteral("QU @Measure Start Point@"), QString::fromLatin1(c.answer));
        EXPECT_TRUE(refusal.contains(QLatin1String(c.reason))) << qPrintable(refusal);
        EXPECT_EQ(machine.x(), 1.0);
        EXPECT_EQ(machine.y(), 2.0);
        EXPECT_EQ(machine.z(), 3.0);
        EXPECT_EQ(machine.value(QStringLiteral("LastCommand")).toString(), lastCommand);
        // No touch began: "IM" reports the probe where it stands.
        machine.execute(Variant("IM"));
        expectReported(
            {1.0 / (c.inches ? 25.4 : 1.0), 2.0 / (c.inches ? 25.4 : 1.0), 3.0 / (c.inches ? 25.4 : 1.0)});
    }

    // A point within reach is still touched, and backed away from step by step.
    machine.setInches(false);
    machine.setValue(QStringLiteral("BackoffStep"), Variant(0.5));
    EXPECT_EQ(machine.answer(QStringLiteral("QU @p@"), QStringLiteral("0, 999999, 0")), QString());
    expectReported({0.0, 999999.0, 0.0});
    machine.execute(Variant("IM"));
    expectReported({0.0, 999999.5, 0.0});
}

// A script cannot set a touch point the operator could not type: it is refused like other bad
// settings, and the touch point stays.
TEST_F(MachineTeachingTest, ScriptsCannotSetATouchPointBeyondReach)
{
    const double inf = std::numeric_limits<double>::infinity();
    expectRefused({
        {"TouchX", Variant(1e308), 380},
        {"TouchY", Variant(-inf), 380},
        {"TouchZ", Variant(std::numeric_limits<double>::quiet_NaN()), 380},
        {"TouchZ", Variant(-1.5e6), 380},
    });
    machine.setValue(QStringLiteral("TouchY"), Variant(-1e6));
    EXPECT_EQ(machine.touchPoint()[1], -1e6);
}

} // namespace
