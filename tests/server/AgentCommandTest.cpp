/*
 * Tests how the scan agents send and abort host commands, store edit requests and map tolerance,
 * plane, order, probe and unit settings onto the fake host that AgentFixture provides. Each test
 * builds a fresh agent with start, acts on it directly or through call, put and get, then reads
 * what the host recorded: posted commands, aborted ids, context and feature calls and stored
 * values. Some tests turn off automatic completion and queue zero-delay timers, which can only
 * fire while a send is waiting, to act in the middle of that wait.
 */
#include "AgentFixture.h"

#include "server/Measure.h"
#include "server/SoftScan.h"
#include "server/TouchScan.h"
#include "support/modStringRes.h"

#include "platform/automation/AutomationError.h"

#include <QTimer>

#include <gtest/gtest.h>

using automation::Args;
using automation::Variant;

namespace {

// Fixture that adds only a shorter way to build an agent of a chosen type.
class AgentCommandTest : public AgentFixture
{
protected:
    template<class A>
    std::shared_ptr<A> start()
    {
        // Forwards to the fixture's initialize with no command line, so each call gives a new
        // agent on the same host.
        return initialize<A>();
    }
};

} // namespace

TEST_F(AgentCommandTest, ASendWaitsForAnyCompletion)
{
    auto agent = start<TouchScan>();
    agent->call(QStringLiteral("InternalSendCommand"), {Variant("QP")});
    EXPECT_EQ(host.posted, QList<Variant>({Variant("QP")}));
    EXPECT_FALSE(agent->commandPending());
    // The context logs each post with its text and two flags; with only the command given, the
    // second flag comes out true, and passing false in the next send turns it false.
    EXPECT_TRUE(host.context->calls().contains(QStringLiteral("CommandPost(\"QP\",true,true)")));
    agent->call(QStringLiteral("InternalSendCommand"), {Variant("PR"), Variant(false)});
    EXPECT_TRUE(host.context->calls().contains(QStringLiteral("CommandPost(\"PR\",true,false)")));
    EXPECT_TRUE(agent->call(QStringLiteral("CallbackSendCommand"), {Variant("QP")}).toBool());
}

TEST_F(AgentCommandTest, NavigationDuringASendAbortsThePostedCommand)
{
    // Without automatic completion the post never finishes by itself, so only the cancel from the
    // timer can end the wait.
    host.completeAutomatically = false;
    auto agent = start<TouchScan>();
    QTimer::singleShot(0, [agent] { agent->setCancel(true); });
    agent->InternalSendCommand(Variant("QP"));
    // The host records the abort as the single value 1.
    EXPECT_EQ(host.aborted, QList<qint32>({1}));
    EXPECT_TRUE(agent->Cancel()) << "the caller sees why the wait ended";
}

TEST_F(AgentCommandTest, StopAbortsASendInTheScanAgentsOnly)
{
    // The host stays uncompleted for both agents in this test, so each send waits until something
    // outside it acts.
    host.completeAutomatically = false;
    auto touch = start<TouchScan>();
    QTimer::singleShot(0, [touch] { touch->MESetCommand(QStringLiteral("stop")); });
    touch->InternalSendCommand(Variant("QP"));
    EXPECT_EQ(host.aborted, QList<qint32>({1}));

    auto measure = start<Measure>();
    QTimer::singleShot(0, [measure] { measure->MESetCommand(QStringLiteral("STOP")); });
    // Measure ignores the stop, so this completion five milliseconds later is what ends its wait.
    QTimer::singleShot(5, [measure] { measure->CommandComplete(99); });
    measure->InternalSendCommand(Variant("QP"));
    // host.aborted is not cleared after the TouchScan part, so an unchanged list means Measure
    // added no abort.
    EXPECT_EQ(host.aborted, QList<qint32>({1})) << "Measure waits on";
}

// Each case sends under a host whose LastAbortStatus reads true; only commands beginning with "AG"
// in either case, including an array whose first element is one, are expected to report the host
// abort, while "QP" is not.
TEST_F(AgentCommandTest, AHostAbortOfAnAgentCallSetsHostAborted)
{
    struct Case
    {
        Variant command;
        bool hostAborted;
    };
    const Case cases[] = {
        {Variant("AG Lovatt.PlotCircle 1,2"), true},
        {Variant(automation::VariantArray{Variant("ag lovatt.x"), Variant("WM XI0")}), true},
        {Variant("QP"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.toDebugText().toStdString());
        // Cleared on each pass because the size check below counts aborts for that case alone.
        host.aborted.clear();
        host.context->setValue(QStringLiteral("LastAbortStatus"), Variant(true));
        auto agent = start<TouchScan>();
        agent->InternalSendCommand(c.command);
        EXPECT_EQ(agent->hostAborted(), c.hostAborted);
        EXPECT_EQ(host.aborted.size(), c.hostAborted ? 1 : 0);
    }
}

// After Terminate neither a normal send nor a priority post may reach the host.
TEST_F(AgentCommandTest, NothingIsSentAfterTerminate)
{
    auto agent = start<TouchScan>();
    agent->Terminate();
    agent->InternalSendCommand(Variant("QP"));
    agent->InternalPostPriority(Variant("MN"));
    EXPECT_TRUE(host.posted.isEmpty());
}

// Keys match in any case and map to single-bit codes, with play and start both giving 1.
TEST_F(AgentCommandTest, EditRequestsAreStoredByKeyInAnyCase)
{
    auto agent = start<TouchScan>();
    const std::pair<const char *, qint32> cases[] = {
        {"play", 1},      {"START", 1},     {"Pause", 2},    {"STEP", 4},     {"restart", 8}, {"DELETE", 16},
        {"UNDELETE", 32}, {"StepBack", 64}, {"RECORD", 128}, {"INSERT", 256}, {"STOP", 512}};
    for (const auto &[key, code] : cases) {
        agent->MESetCommand(QLatin1String(key));
        EXPECT_EQ(agent->pendingEditCommand(), code) << key;
    }
    agent->MESetCommand(QStringLiteral("JUMP"));
    // The last accepted key was STOP, so 512 shows that JUMP left the stored code alone.
    EXPECT_EQ(agent->pendingEditCommand(), 512) << "an unknown key changes nothing";
}

TEST_F(AgentCommandTest, SetToleranceReplacesOneOfThePair)
{
    QHash<QString, std::pair<double, double>> stored{{"X", {0.1, 0.2}}, {"Z", {0.3, 0.4}}};
    // The fake fills the second and third arguments by reference; an axis never stored reads back
    // as the pair (0, 0).
    host.feature->on(QStringLiteral("GetBPTolerances"), [&](Args &args) {
        const auto pair = stored.value(args.at(0).toString());
        args[1] = Variant(pair.first);
        args[2] = Variant(pair.second);
        return Variant();
    });
    host.feature->on(QStringLiteral("SetBPTolerances"), [&](Args &args) {
        stored.insert(args.at(0).toString(), {args.at(1).toDouble(), args.at(2).toDouble()});
        return Variant();
    });
    auto agent = start<TouchScan>();
    // With plane ZX the test expects "1" to select Z and "2" to select X in the keys below.
    agent->SetActivePlane(2); // ZX
    // "x-tol" names the axis directly, and its value replaces only the second of X's pair: (0.1,
    // 0.2) becomes (0.1, 0.05).
    agent->call(QStringLiteral("SetTolerance"), {Variant("x-tol"), Variant(0.05)});
    EXPECT_EQ(stored.value("X"), std::make_pair(0.1, 0.05));
    // "1+TOL" on plane ZX replaces the first of Z's pair: (0.3, 0.4) becomes (0.7, 0.4).
    agent->SetTolerance(QStringLiteral("1+TOL"), 0.7);
    EXPECT_EQ(stored.value("Z"), std::make_pair(0.7, 0.4));
    agent->SetTolerance(QStringLiteral("2+TOL"), 0.9);
    EXPECT_EQ(stored.value("X").first, 0.9);
    agent->SetTolerance(QStringLiteral("TP-TOL"), 0.5);
    EXPECT_EQ(stored.value(""), std::make_pair(0.0, 0.0)) << "an unknown key writes zeros for no axis";
    agent->SetTolerance(QStringLiteral("TP+TOL"), 0.5);
    EXPECT_EQ(stored.value("P").first, 0.5);
}

TEST_F(AgentCommandTest, PlaneOrderAxisCountAndProbeCompensation)
{
    auto agent = start<TouchScan>();
    // Planes 0 to 2 name XY, YZ and ZX; the out-of-range 7 reads back as XY.
    const std::pair<qint16, const char *> planes[] = {{0, "XY"}, {1, "YZ"}, {2, "ZX"}, {7, "XY"}};
    for (const auto &[value, plane] : planes) {
        agent->SetActivePlane(value);
        EXPECT_EQ(agent->ActivePlane(), QLatin1String(plane));
    }
    host.feature->log.clear();
    agent->SetOrder(2);
    agent->SetOrder(4);
    agent->AxisCount(1, 5);
    agent->AxisCount(3, 5);
    // Only SetOrder(2) and AxisCount with axis 1 reach the feature; order 4 and axis 3 write
    // nothing.
    EXPECT_EQ(host.feature->calls(), QStringList({"RPOrder=-1", "RP1stAxisCount=5"}));

    agent->SetProbeCompType(0);
    EXPECT_TRUE(agent->FeatureInternal());
    // A probe compensation type of 2 must raise AutomationError 9 when called by name, and must
    // leave the type at "int".
    try {
        agent->call(QStringLiteral("SetProbeCompType"), {Variant(qint16(2))});
        FAIL() << "no error";
    } catch (const automation::AutomationError &e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_EQ(agent->ProbeCompType(), QStringLiteral("int"));
}

TEST_F(AgentCommandTest, AltitudeConvertsInchesAndFormatsFollowTheDecimals)
{
    auto agent = start<TouchScan>();
    host.feature->setValue(QStringLiteral("InchMode"), Variant(true));
    // In inch mode the agent stores millimetres: 1.0 is written as 1.0 × 25.4 = 25.4.
    agent->put(QStringLiteral("Altitude"), Variant(1.0));
    EXPECT_DOUBLE_EQ(host.feature->value(QStringLiteral("Altitude")).toDouble(), 25.4);
    host.coreData->setValue(QStringLiteral("Altitude"), Variant(25.4));
    host.coreData->setValue(QStringLiteral("Inches"), Variant(true));
    // Reading divides back when core data is in inches: 25.4 reads as 1.0.
    EXPECT_DOUBLE_EQ(agent->get(QStringLiteral("Altitude")).toDouble(), 1.0);

    // S6A(1) gives the linear decimal count and S6A(2) the angular one; four decimals format as
    // "0.0000", and Resolution reads back that same linear count, 4.
    host.coreData->setValue(QStringLiteral("S6A(1)"), Variant(qint16(4)));
    host.coreData->setValue(QStringLiteral("S6A(2)"), Variant(qint16(2)));
    EXPECT_EQ(agent->get(QStringLiteral("LinearFormat")).toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(agent->get(QStringLiteral("AngularFormat")).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(agent->get(QStringLiteral("Resolution")).toInteger(), 4);
}

TEST_F(AgentCommandTest, MachineCapabilitiesReadFalseWhenUnset)
{
    auto agent = start<TouchScan>();
    EXPECT_FALSE(agent->DCCAvailable());
    host.context->setValue(QStringLiteral("machine.DCCAvailable"), Variant(true));
    // A null value is expected to read as false, just as an unset one does.
    host.context->setValue(QStringLiteral("machine.RotaryTableAvailable"), Variant::null());
    EXPECT_TRUE(agent->DCCAvailable());
    EXPECT_FALSE(agent->RotaryTable());
}
