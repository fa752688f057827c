// The machine's table of commands, and the machine working without the host: its registers are
// this test's own, so nothing of the host is linked.
#include "cmm/machine/Machine.h"
#include "cmm/machine/MachineRegisters.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

using cmm::Machine;
using cmm::MachineRequest;
using Kind = MachineRequest::Kind;
using Mechanics = MachineRequest::Mechanics;

// Registers that keep what the machine wrote, and count the writes.
class Registers : public cmm::MachineRegisters
{
public:
    // Every setter adds to writes, whether it stores into values, letter or modes, so a test can
    // compare a single count before and after.
    void setStatus(double status) override { record(QStringLiteral("S0"), status); }
    void setAnswerLetter(const QString &letter) override
    {
        ++writes;
        this->letter = letter;
    }
    void setAnswer(Answer which, double value) override
    {
        // map::at throws for an Answer outside these four, so a write of any other answer fails
        // the test at once.
        static const std::map<Answer, QString> names{{Answer::S7, QStringLiteral("s7")},
                                                     {Answer::S8, QStringLiteral("s8")},
                                                     {Answer::S10, QStringLiteral("s10")},
                                                     {Answer::S11, QStringLiteral("s11")}};
        record(names.at(which), value);
    }
    // Each position is three writes, one for each coordinate, stored under its own name.
    void setProbePosition(double x, double y, double z) override
    {
        record(QStringLiteral("s(2,0)"), x);
        record(QStringLiteral("s(3,0)"), y);
        record(QStringLiteral("s(4,0)"), z);
    }
    void setModes(const cmm::MachineModes &modes) override
    {
        ++writes;
        this->modes = modes;
    }

    void record(const QString &name, double value)
    {
        ++writes;
        values[name] = value;
    }

    int writes = 0;
    std::map<QString, double> values;
    QString letter;
    cmm::MachineModes modes;
};

class MachineCommandsTest : public ::testing::Test
{
protected:
    // The test keeps its own pointer so it can read what the machine wrote. registers is declared
    // before machine, so it is already built when machine is initialised with it.
    std::shared_ptr<Registers> registers = std::make_shared<Registers>();
    Machine machine{registers};
};

// requestOf only reads the command. The table pairs each text with its kind and with what the
// mechanics would have to do. Refused marks a known command whose arguments are wrong: GT without
// a tip, AM with no axis or an axis given twice, VT with two numbers, AK 0,0,0, or AD with an
// argument. Even then the mechanics come from the command word, so a refused AM still Moves.
// Unknown commands, unknown agent settings and the empty text are Unknown with no mechanics.
TEST_F(MachineCommandsTest, EachCommandIsReadIntoItsKindAndWhatItAsksOfTheMechanics)
{
    struct Case
    {
        const char *command;
        Kind kind;
        Mechanics mechanics;
    };
    const Case cases[] = {
        {"QP", Kind::Position, Mechanics::Reads},
        {"pr", Kind::ProbeDiameter, Mechanics::Reads},
        {"GT T2", Kind::SelectTip, Mechanics::Reads},
        {"GT", Kind::Refused, Mechanics::Reads},
        {"PB", Kind::ProbeType, Mechanics::None},
        {"KA", Kind::TrackingQuery, Mechanics::None},
        {"AM X10,Y20", Kind::Move, Mechanics::Moves},
        {"AM", Kind::Refused, Mechanics::Moves},
        {"AM X10,X20", Kind::Refused, Mechanics::Moves},
        {"WM", Kind::Nothing, Mechanics::Moves},
        {"WM XI0", Kind::Move, Mechanics::Moves},
        {"VT 1,2,3,0,0,1", Kind::VectorTouch, Mechanics::Moves},
        {"VT 1,2,3,0,0,1,NV", Kind::VectorTouch, Mechanics::Moves},
        {"VT 1,2", Kind::Refused, Mechanics::Moves},
        {"SU INTERNAL,X1,Y2,Z3", Kind::PointTouch, Mechanics::Moves},
        {"SU ON", Kind::Nothing, Mechanics::Moves},
        // Away from any touch "IM" reports where the probe stands; off the surface "BF" does nothing.
        {"IM", Kind::StandingPosition, Mechanics::Moves},
        {"BF", Kind::Nothing, Mechanics::Moves},
        {"QU @Touch the face@", Kind::Teach, Mechanics::Operator},
        {"AK +Z", Kind::TrackOn, Mechanics::Tracks},
        {"AK 0,0,0", Kind::Refused, Mechanics::Tracks},
        {"AK", Kind::TrackOff, Mechanics::Tracks},
        {"AD", Kind::TrackOff, Mechanics::Tracks},
        {"AD 1", Kind::Refused, Mechanics::Tracks},
        // Without tracking a scan segment cannot run.
        {"AG Soravin.ScanSegment 0.5,AM X10", Kind::Refused, Mechanics::Tracks},
        {"AG Pirnel.Agent BACKOFF", Kind::AgentSetting, Mechanics::None},
        {"AG Pirnel.Agent NOSUCHSETTING", Kind::Unknown, Mechanics::None},
        {"AG Quiller.Write x", Kind::Unknown, Mechanics::None},
        {"G$ @DPR@,@Go on?@", Kind::OperatorPrompt, Mechanics::None},
        {"zx", Kind::Plane, Mechanics::None},
        {"SD", Kind::ParameterQuery, Mechanics::None},
        {"TV", Kind::ParameterQuery, Mechanics::None},
        {"%&17=1", Kind::Nothing, Mechanics::None},
        {"UM", Kind::Nothing, Mechanics::None},
        {"XX 1", Kind::Unknown, Mechanics::None},
        {"", Kind::Unknown, Mechanics::None},
    };
    for (const Case &c : cases) {
        const MachineRequest request = machine.requestOf(QString::fromLatin1(c.command));
        EXPECT_EQ(request.kind, c.kind) << c.command;
        EXPECT_EQ(request.mechanics, c.mechanics) << c.command;
        EXPECT_EQ(request.command, QString::fromLatin1(c.command));
        // A refused request must name the command in its problem, so a report can show which line
        // failed.
        if (request.kind == Kind::Refused) {
            EXPECT_TRUE(request.problem.contains(QString::fromLatin1(c.command)))
                << qPrintable(request.problem);
        }
    }
}

// With inches on, every length is multiplied by 25.4: VT 1,2,-1 gives the target 25.4, 50.8,
// -25.4. The vector 0,0,2 is kept as written, while approach is that vector reversed and cut to
// unit length, 0,0,-1.
TEST_F(MachineCommandsTest, ARequestCarriesWhatItsTextSaysInMillimetres)
{
    machine.setPosition(1, 2, 3);
    machine.setInches(true);
    const MachineRequest touch = machine.requestOf(QStringLiteral("VT 1,2,-1,0,0,2"));
    EXPECT_EQ(touch.target, (std::array<double, 3>{25.4, 50.8, -25.4}));
    // The vector as written, and the direction the probe moves in: toward the part, of unit length.
    EXPECT_EQ(touch.vector, (std::array<double, 3>{0, 0, 2}));
    EXPECT_EQ(touch.approach, (std::array<double, 3>{0, 0, -1}));

    // Axes left out keep the probe's coordinate; incremental terms count from it.
    const MachineRequest move = machine.requestOf(QStringLiteral("WM YI1"));
    EXPECT_EQ(move.target, (std::array<double, 3>{1, 2 + 25.4, 3}));
    EXPECT_TRUE(move.keepsStatus);

    // A trailing q marks a query; GT trims the spaces around its tip; G$ upper-cases its letters;
    // QU and G$ drop the @ around the prompt; AD alone backs off but AD 0 does not.
    const MachineRequest query = machine.requestOf(QStringLiteral("QP q"));
    EXPECT_TRUE(query.query);
    const MachineRequest tip = machine.requestOf(QStringLiteral("GT  T2 "));
    EXPECT_EQ(tip.tip, QStringLiteral("T2"));
    const MachineRequest prompt = machine.requestOf(QStringLiteral("G$ @dpr@,@Go on?@"));
    EXPECT_EQ(prompt.letters, QStringLiteral("DPR"));
    EXPECT_EQ(prompt.prompt, QStringLiteral("Go on?"));
    EXPECT_EQ(machine.requestOf(QStringLiteral("QU @Touch the face@")).prompt,
              QStringLiteral("Touch the face"));
    EXPECT_FALSE(machine.requestOf(QStringLiteral("AD 0")).backOff);
    EXPECT_TRUE(machine.requestOf(QStringLiteral("AD")).backOff);
}

// The probe is placed and tracking is turned on first, so the check below shows that seven
// requestOf calls leave the register writes, the last command, the ignored list, tracking and the
// position as they were.
TEST_F(MachineCommandsTest, ReadingACommandChangesNothing)
{
    machine.setPosition(1, 2, 3);
    machine.execute(automation::Variant(QStringLiteral("AK +Z")));
    const int writes = registers->writes;
    for (const char *command : {"VT 1,2,3", "AM X5", "QP Q", "XY", "AD", "XX 1", "G$ @A@,@?@"})
        machine.requestOf(QString::fromLatin1(command));
    EXPECT_EQ(registers->writes, writes);
    EXPECT_EQ(machine.lastCommand(), QStringLiteral("AK +Z"));
    EXPECT_TRUE(machine.ignoredCommands().isEmpty());
    EXPECT_TRUE(machine.isTracking());
    EXPECT_EQ((std::array<double, 3>{machine.x(), machine.y(), machine.z()}),
              (std::array<double, 3>{1, 2, 3}));
}

TEST_F(MachineCommandsTest, TheMachineAnswersThroughItsRegistersAlone)
{
    // Without a host: the modes at the start, a query, a plane, a touch and a step away from it.
    EXPECT_EQ(registers->modes.firstAxis, 2);
    machine.setPosition(10, -20, 30);
    // QP writes x, y and z to s8, s10 and s11 in turn.
    machine.execute(automation::Variant(QStringLiteral("QP")));
    EXPECT_EQ(registers->values.at(QStringLiteral("s8")), 10);
    EXPECT_EQ(registers->values.at(QStringLiteral("s10")), -20);
    EXPECT_EQ(registers->values.at(QStringLiteral("s11")), 30);
    machine.execute(automation::Variant(QStringLiteral("YZ")));
    EXPECT_EQ(registers->modes.firstAxis, 3);
    EXPECT_EQ(registers->modes.normalAxis, 2);
    // After the touch the status is 0 and the probe's x is 5, the target's first coordinate.
    machine.execute(automation::Variant(QStringLiteral("VT 5,6,7,1,0,0")));
    EXPECT_EQ(registers->values.at(QStringLiteral("S0")), 0);
    EXPECT_EQ(registers->values.at(QStringLiteral("s(2,0)")), 5);
    // IM moves z from 7 to 7.5.
    machine.execute(automation::Variant(QStringLiteral("IM")));
    // The back-off runs along the working plane's second axis (Z in YZ), one step of 0.5 mm.
    EXPECT_EQ(registers->values.at(QStringLiteral("s(4,0)")), 7.5);
    // With no host to answer the prompt, letter is still empty afterwards.
    machine.execute(automation::Variant(QStringLiteral("G$ @AB@,@Which?@")));
    EXPECT_EQ(registers->letter, QString());
}

} // namespace
