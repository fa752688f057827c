/*
 * Integration tests of HostSession, which owns the simulated machine, the core data, the feature
 * object, the context handed to agents, a transcript and a workspace with its own registry store.
 * Most tests start a fake agent through the AgentSession fixture and drive the session through
 * that agent's context, as an agent would: posting commands, aborting them and reporting events.
 * They check the transcript lines and the order in which completions reach the agent. A posted
 * command completes on a later event-loop turn unless the session holds it or a delay is set.
 * Other tests reach the session's objects by object and member name, and check how the workspace
 * and registry are seeded.
 */
#include "host/core/HostSession.h"
#include "host/core/Context.h"
#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/Transcript.h"
#include "host/results/ScanDataFile.h"

#include "cmm/machine/Machine.h"

#include "AgentSession.h"
#include "FakeAgent.h"
#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "platform/automation/ClassFactory.h"
#include "platform/io/ApplicationDirectory.h"
#include "platform/registry/Registry.h"
#include "platform/ui/IdleWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;
using automation::VariantArray;
using host::HostSession;

using hosttest::errorNumberOf;
using hosttest::FakeAgent;
using hosttest::nextAgent;
using hosttest::registryValue;
using hosttest::waitFor;

class HostSessionTest : public ::testing::Test, protected hosttest::AgentSession
{
protected:
    void SetUp() override
    {
        // The fake agent is started with /NOCODE as its command line, which the first test expects
        // to see handed over.
        ASSERT_NO_FATAL_FAILURE(startAgentInReadySession(QStringLiteral("/NOCODE")));
        context = agent->context;
        ASSERT_TRUE(context);
    }

    QStringList lines() const { return session->transcript()->lines(); }

    DispatchPtr context;
};

// ---- Agent lifetime -------------------------------------------------------------------------

TEST_F(HostSessionTest, StartAgentHandsOverContextAndCommandLine)
{
    // The agent received the session's own context and the command line, and a successful
    // Initialize is the only transcript line so far.
    EXPECT_EQ(agent->context, DispatchPtr(session->context()));
    EXPECT_EQ(agent->commandLine, QStringLiteral("/NOCODE"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("initialize true")});
    EXPECT_EQ(session->agent(), DispatchPtr(agent));

    // Starting another agent ends the first one; a failed Initialize is logged as false.
    auto second = std::make_shared<FakeAgent>();
    second->initializeResult = false;
    // Setting nextAgent first makes the second start pick up a FakeAgent whose Initialize fails,
    // so startAgent returns false after ending the first agent.
    nextAgent = second;
    EXPECT_FALSE(session->startAgent(QStringLiteral("test.fakeagent")));
    EXPECT_EQ(agent->terminated, 1);
    EXPECT_EQ(lines().last(), QStringLiteral("initialize false"));

    // An unregistered ProgID throws instead of returning false.
    EXPECT_EQ(errorNumberOf([&] { session->startAgent(QStringLiteral("No.Such")); }),
              automation::ErrCannotCreateObject);
}

TEST_F(HostSessionTest, TerminateCallsAgentAndDropsItsPendingCommands)
{
    // Holding keeps the posted command pending, so terminate has something to drop.
    session->hold();
    post(Variant("QP"));
    QSignalSpy terminated(session.get(), &HostSession::agentTerminated);
    session->terminateAgent();
    EXPECT_EQ(agent->terminated, 1);
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_FALSE(session->agent());
    EXPECT_EQ(session->pendingCommands(), 0);
    // Releasing after termination completes nothing, and a second terminate does not call the old
    // agent again.
    session->release();
    EXPECT_TRUE(agent->completed.isEmpty());
    session->terminateAgent(); // nothing left to end
    EXPECT_EQ(agent->terminated, 1);
}

// ---- Commands -------------------------------------------------------------------------------

TEST_F(HostSessionTest, PostCompletesOnTheNextTurnWithItsId)
{
    session->machine().setPosition(1.5, -2.0, 3.25);
    // Ids start at 1 for the session's first post; the second argument is what lastReportError
    // reads back, and the default post further down leaves it true.
    const qint32 first = post(Variant("QP"), Variant(false));
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(session->lastReportError());
    EXPECT_EQ(lines().last(), QStringLiteral("post 1 \"QP\""));
    EXPECT_TRUE(agent->completed.isEmpty()) << "completion must not happen inside CommandPost";
    EXPECT_EQ(session->pendingCommands(), 1);

    // processPendingEvents runs the queued completion, which logs its line and empties the queue.
    ui::processPendingEvents();
    EXPECT_EQ(agent->completed, QList<qint32>{1});
    EXPECT_EQ(lines().last(), QStringLiteral("complete 1"));
    EXPECT_EQ(session->pendingCommands(), 0);
    // After the command has run, the machine position set above can be read one axis per register
    // through the MLB object.
    EXPECT_EQ(session->value(QStringLiteral("MLB"), QStringLiteral("s8")), Variant(1.5));
    EXPECT_EQ(session->value(QStringLiteral("MLB"), QStringLiteral("s10")), Variant(-2.0));
    EXPECT_EQ(session->value(QStringLiteral("MLB"), QStringLiteral("s11")), Variant(3.25));

    // An array posts as a single command with one id, logged as a JSON-like list, and completes
    // once after all its parts have run.
    EXPECT_EQ(post(Variant(VariantArray{Variant("YZ"), Variant("PR")})), 2);
    EXPECT_TRUE(session->lastReportError());
    EXPECT_EQ(lines().last(), QStringLiteral("post 2 [\"YZ\",\"PR\"]"));
    ASSERT_TRUE(waitFor([&] { return agent->completed.size() == 2; }));
    EXPECT_EQ(agent->completed.last(), 2);
    EXPECT_EQ(session->coreData()->s1(), 3.0);
    EXPECT_EQ(session->coreData()->s7(), 2.0);
}

TEST_F(HostSessionTest, ScanSegmentsStreamIntoTheScanFileAndMachineErrorsAreLogged)
{
    host::FeatureObject &feature = *session->featureObject();
    // The feature object's ScanMode and tmpScanDataFile decide whether scan points are written and
    // where; the file sits in the session's temp directory.
    const QString scanFile = session->tempDirectory() + QStringLiteral("/soft.csv");
    feature.setProperty(QStringLiteral("ScanMode"), Variant(true));
    feature.setProperty(QStringLiteral("tmpScanDataFile"), Variant(scanFile));
    // One posted array holds three commands; the scan file then has five points, the last carrying
    // 10,0,0,0,0,1.
    post(Variant(VariantArray{Variant("VT 0,0,0,0,0,1"), Variant("AK +Z"),
                              Variant("AG Soravin.ScanSegment 2.5,WM X10,Y0,Z0")}));
    ASSERT_TRUE(waitFor([&] { return agent->completed.size() == 1; }));
    QList<host::ScanPoint> points;
    ASSERT_TRUE(host::ScanDataFile::read(scanFile, points));
    ASSERT_EQ(points.size(), 5) << "the touch and four points of the segment";
    EXPECT_EQ(points.last(), (host::ScanPoint{10, 0, 0, 0, 0, 1}));
    EXPECT_EQ(session->value(QStringLiteral("Host"), QStringLiteral("ScanPoints")), Variant(qint32(5)));

    // A malformed scan segment raises a machine error: the transcript logs -93 with the reason
    // before the completion line, core data stores the number, and the scan file keeps its five
    // points.
    post(Variant("AG Soravin.ScanSegment 0.5,WM Xnan"));
    ASSERT_TRUE(waitFor([&] { return agent->completed.size() == 2; }));
    const QString error =
        QStringLiteral("machine-error -93 \"AG Soravin.ScanSegment 0.5,WM Xnan\": \"Xnan\" holds "
                       "no number");
    EXPECT_EQ(lines().mid(lines().size() - 2), (QStringList{error, QStringLiteral("complete 2")}));
    EXPECT_EQ(session->coreData()->S0(), -93.0);
    ASSERT_TRUE(host::ScanDataFile::read(scanFile, points));
    EXPECT_EQ(points.size(), 5);
}

TEST_F(HostSessionTest, DelayPostponesCompletion)
{
    // With Delay 80 the completion waits at least that long; the check below allows 5 ms of slack
    // on the elapsed time.
    session->setValue(QStringLiteral("Host"), QStringLiteral("Delay"), {}, Variant(qint32(80)));
    EXPECT_EQ(session->delay(), 80);
    QElapsedTimer clock;
    clock.start();
    post(Variant("PR"));
    ui::processPendingEvents();
    EXPECT_TRUE(agent->completed.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !agent->completed.isEmpty(); }));
    EXPECT_GE(clock.elapsed(), 75);

    // A negative delay is refused with error 380, and the previous delay stays in force.
    EXPECT_EQ(errorNumberOf([&] {
                  session->setValue(QStringLiteral("Host"), QStringLiteral("Delay"), {}, Variant(-1.0));
              }),
              380);
    EXPECT_EQ(session->delay(), 80);
}

TEST_F(HostSessionTest, HoldKeepsCommandsUntilReleaseCompletesThemInOrder)
{
    // A command already scheduled before the hold is held too, so all three are pending.
    post(Variant("QP")); // already scheduled when the hold begins
    session->setValue(QStringLiteral("Host"), QStringLiteral("Hold"), {}, Variant(true));
    post(Variant("PR"));
    post(Variant("KA"));
    ui::processPendingEvents();
    EXPECT_TRUE(agent->completed.isEmpty());
    EXPECT_EQ(session->pendingIds(), (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(session->value(QStringLiteral("Host"), QStringLiteral("PendingCommands")), Variant(qint32(3)));

    // release completes in id order within the call, and the event already scheduled for command 1
    // does not complete it a second time.
    session->release();
    EXPECT_FALSE(session->isHolding());
    EXPECT_EQ(agent->completed, (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(lines().mid(lines().size() - 3),
              (QStringList{QStringLiteral("complete 1"), QStringLiteral("complete 2"),
                           QStringLiteral("complete 3")}));
    ui::processPendingEvents();
    EXPECT_EQ(agent->completed.size(), 3) << "a released command completes once";
}

TEST_F(HostSessionTest, AbortDropsThePendingCommand)
{
    const qint32 id = post(Variant("QP"));
    Args args{Variant(id)};
    // CommandAbort takes the id by reference and leaves it unchanged; the aborted command is
    // logged and never completes.
    context->callByRef(QStringLiteral("CommandAbort"), args);
    EXPECT_EQ(args.at(0), Variant(id));
    EXPECT_EQ(lines().last(), QStringLiteral("abort 1"));
    ui::processPendingEvents();
    EXPECT_TRUE(agent->completed.isEmpty());

    session->hold();
    post(Variant("PR"));
    post(Variant("KA"));
    // Aborting 2 while held drops only that command, so release completes 3 alone; an unknown id
    // adds an abort line and nothing else.
    session->abortCommand(2);
    session->abortCommand(99); // unknown: logged, nothing else
    EXPECT_EQ(lines().last(), QStringLiteral("abort 99"));
    session->release();
    EXPECT_EQ(agent->completed, QList<qint32>{3});

    // A non-numeric id raises a type mismatch.
    EXPECT_EQ(errorNumberOf([&] {
                  Args bad{Variant("first")};
                  context->callByRef(QStringLiteral("CommandAbort"), bad);
              }),
              automation::ErrTypeMismatch);
}

TEST_F(HostSessionTest, PriorityExecutesAtOnceWithoutCompletion)
{
    session->machine().setProbeDiameter(4.0);
    // CommandPostPriority runs the command inside the call, takes no id, leaves nothing pending
    // and never calls back to the agent.
    context->call(QStringLiteral("CommandPostPriority"), {Variant("PR")});
    EXPECT_EQ(session->coreData()->s7(), 4.0);
    EXPECT_EQ(lines().last(), QStringLiteral("priority \"PR\""));
    EXPECT_EQ(session->pendingCommands(), 0);
    ui::processPendingEvents();
    EXPECT_TRUE(agent->completed.isEmpty());
}

TEST_F(HostSessionTest, CommandsThatAreNotTextsAreRefused)
{
    // Empty, null, numeric, empty-array, mixed-array and object commands are refused by both
    // posting members before any id is taken or any line is logged.
    const Variant bad[] = {Variant(),
                           Variant::null(),
                           Variant(qint32(5)),
                           Variant(VariantArray{}),
                           Variant(VariantArray{Variant("QP"), Variant(1.0)}),
                           Variant(DispatchPtr(agent))};
    for (const Variant &command : bad) {
        EXPECT_EQ(errorNumberOf([&] { post(command); }), automation::ErrTypeMismatch)
            << qPrintable(host::Transcript::format(command));
        EXPECT_EQ(errorNumberOf([&] { context->call(QStringLiteral("CommandPostPriority"), {command}); }),
                  automation::ErrTypeMismatch);
    }
    EXPECT_EQ(session->lastCommandId(), 0);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("initialize true")});
}

TEST_F(HostSessionTest, CompletionErrorOfTheAgentIsLogged)
{
    // failCompletion makes the agent's completion callback fail; the session logs that error after
    // the completion line, with its number, source and description.
    agent->failCompletion = true;
    post(Variant("QP"));
    ui::processPendingEvents();
    EXPECT_EQ(lines().mid(lines().size() - 2),
              (QStringList{QStringLiteral("complete 1"),
                           QStringLiteral("error 5000 \"Test.FakeAgent\" \"refused\"")}));
}

// ---- Context --------------------------------------------------------------------------------

TEST_F(HostSessionTest, ContextMembers)
{
    // CommonDataProcess is this process's id; agents pass it and CommonDataHandle to core data
    // Initialize, as InitializeFailureSettings shows.
    EXPECT_EQ(context->get(QStringLiteral("Language")), Variant(qint32(1033)));
    EXPECT_EQ(context->get(QStringLiteral("CommonDataProcess")),
              Variant(qint32(QCoreApplication::applicationPid())));
    EXPECT_EQ(context->get(QStringLiteral("CommonDataHandle")), Variant(qint32(1)));
    EXPECT_EQ(context->call(QStringLiteral("MachineProperty"), {Variant("DCCAvailable")}), Variant(true));
    EXPECT_EQ(context->call(QStringLiteral("MachineProperty"), {Variant("RotaryTableAvailable")}),
              Variant(false));
    EXPECT_FALSE(
        context->call(QStringLiteral("MachineProperty"), {Variant("PROBESKEY")}).toString().isEmpty());
    // An unknown machine property and one set to null both read as null instead of raising.
    EXPECT_TRUE(context->call(QStringLiteral("MachineProperty"), {Variant("Unset")}).isNull());
    session->setValue(QStringLiteral("Machine"), QStringLiteral("DCCAvailable"), {}, Variant::null());
    EXPECT_TRUE(context->call(QStringLiteral("MachineProperty"), {Variant("DCCAvailable")}).isNull());

    // ProgramInformationFile names an existing file in the session's workspace.
    const QString ini = context->get(QStringLiteral("ProgramInformationFile")).toString();
    EXPECT_TRUE(QFileInfo(ini).isFile());
    EXPECT_EQ(QFileInfo(ini).absolutePath(), QDir(session->workspace()).absolutePath());
    EXPECT_EQ(context->get(QStringLiteral("UserKey")), Variant("Users\\Operator"));
    EXPECT_EQ(context->get(QStringLiteral("MachineKey")), Variant("Machines\\CMM1"));
    EXPECT_GT(context->get(QStringLiteral("HostMlbVersion")).toDouble(), 0.0);

    // LastAbortStatus can be set through the Host object and is cleared by the next post.
    EXPECT_EQ(context->get(QStringLiteral("LastAbortStatus")), Variant(false));
    session->setValue(QStringLiteral("Host"), QStringLiteral("LastAbortStatus"), {}, Variant(true));
    EXPECT_EQ(context->get(QStringLiteral("LastAbortStatus")), Variant(true));
    post(Variant("AG LOVATT.PlotCircle 1"));
    EXPECT_EQ(context->get(QStringLiteral("LastAbortStatus")), Variant(false))
        << "a new command is not aborted";

    // Agents cannot write context properties: writing Language raises member not found, though
    // setValue on the session can change it, as ValuesBySetAndReadBack shows.
    EXPECT_EQ(errorNumberOf([&] { context->put(QStringLiteral("Language"), Variant(qint32(1031))); }),
              automation::ErrMemberNotFound);
}

TEST_F(HostSessionTest, CompletionInstructionsAndErrorEventsAreLogged)
{
    QSignalSpy completed(session.get(), &HostSession::agentCompleted);
    Args byRef{Variant(true)};
    // AgentComplete(true) emits agentCompleted once with that flag, marks the agent completed and
    // reads back as Host.AgentCancelled true.
    context->callByRef(QStringLiteral("AgentComplete"), byRef);
    EXPECT_EQ(lines().last(), QStringLiteral("agent-complete true"));
    ASSERT_EQ(completed.count(), 1);
    EXPECT_TRUE(completed.at(0).at(0).toBool());
    EXPECT_TRUE(session->isAgentCompleted());
    EXPECT_EQ(session->value(QStringLiteral("Host"), QStringLiteral("AgentCancelled")), Variant(true));

    // The instruction accumulator is logged and kept as given; it takes only arrays, and a number
    // is a type mismatch.
    context->put(QStringLiteral("InstructionAccumulator"),
                 Variant(VariantArray{Variant("QP"), Variant("AG Quiller.Write 1")}));
    EXPECT_EQ(lines().last(), QStringLiteral("instructions [\"QP\",\"AG Quiller.Write 1\"]"));
    EXPECT_EQ(session->instructions(), (VariantArray{Variant("QP"), Variant("AG Quiller.Write 1")}));
    EXPECT_EQ(errorNumberOf([&] { context->put(QStringLiteral("InstructionAccumulator"), Variant(2.0)); }),
              automation::ErrTypeMismatch);

    // MonitorEventPost takes a code and an array of number, source and description; the transcript
    // quotes source and description with inner quotes escaped and leaves out the fourth element.
    Args event{Variant(qint16(9)), Variant(VariantArray{Variant(qint32(5000)), Variant("Tramiq.TouchScan"),
                                                        Variant("a \"b\""), Variant()})};
    context->callByRef(QStringLiteral("MonitorEventPost"), event);
    EXPECT_EQ(lines().last(), QStringLiteral("monitor 5000 \"Tramiq.TouchScan\" \"a \\\"b\\\"\""));
    // The report of an error never fails, whatever arrives.
    EXPECT_NO_THROW(context->call(QStringLiteral("MonitorEventPost")));
    EXPECT_NO_THROW(context->call(QStringLiteral("MonitorEventPost"),
                                  {Variant(qint16(9)), Variant(1.0), Variant(), Variant()}));
    EXPECT_EQ(lines().last(), QStringLiteral("monitor 1 null null"));
}

// ---- Access by name -------------------------------------------------------------------------

TEST_F(HostSessionTest, ValuesBySetAndReadBack)
{
    // Each object name reaches one part of the session: MLB the core data, FMC the feature object,
    // Machine the simulated machine, Context the agent context and Host the session's own
    // settings; mlb shows that object names ignore case.
    struct Case
    {
        const char *object;
        const char *member;
        Args indices;
        Variant value;
    };
    const Case cases[] = {
        {"MLB", "s", {Variant(qint32(5)), Variant(qint32(0))}, Variant(2.5)},
        {"MLB", "S6A", {Variant(qint32(1))}, Variant(qint16(3))},
        {"mlb", "s7", {}, Variant(1.0)},
        {"MLB", "Inches", {}, Variant(true)},
        {"FMC", "ScanMode", {}, Variant(true)},
        {"FMC", "tmpScanDataFile", {}, Variant("/tmp/x.csv")},
        {"Machine", "X", {}, Variant(12.0)},
        {"Machine", "DCCAvailable", {}, Variant(false)},
        {"Machine", "PROBESKEY", {}, Variant::null()},
        {"Context", "Language", {}, Variant(qint32(1031))},
        {"Context", "UserKey", {}, Variant("Users\\Other")},
        {"Host", "Delay", {}, Variant(qint32(10))},
        {"Host", "FeatureInitFails", {}, Variant(true)},
        {"Host", "FailMember", {}, Variant("MLB.s1")},
    };
    // Each value is written and read back through the session, including null and indexed members;
    // the checks after the loop confirm it reached the object behind the name.
    for (const Case &c : cases) {
        const QString object = QString::fromLatin1(c.object);
        const QString member = QString::fromLatin1(c.member);
        session->setValue(object, member, c.indices, c.value);
        EXPECT_EQ(session->value(object, member, c.indices), c.value) << c.object << "." << c.member;
    }
    EXPECT_EQ(session->coreData()->s(5, 0), 2.5);
    EXPECT_EQ(session->coreData()->S6A(1), 3);
    EXPECT_EQ(session->machine().x(), 12.0);
    EXPECT_EQ(context->get(QStringLiteral("Language")), Variant(qint32(1031)));
    // A simulated fault reaches the agents only.
    EXPECT_EQ(errorNumberOf([&] { session->coreData()->get(QStringLiteral("s1")); }), 1004);
    EXPECT_EQ(session->value(QStringLiteral("MLB"), QStringLiteral("s1")), Variant(2.0));
}

TEST_F(HostSessionTest, AgentsSettingTakesItsTwoValuesInAnyCase)
{
    struct Case
    {
        const char *written;
        const char *read;
        HostSession::AgentHome home;
    };
    // Values match ignoring case and read back in lower case; the object and member names in the
    // reads ignore case too.
    const Case cases[] = {
        {"bus", "bus", HostSession::AgentHome::Bus},
        {"in-process", "in-process", HostSession::AgentHome::InProcess},
        {"BUS", "bus", HostSession::AgentHome::Bus},
        {"In-Process", "in-process", HostSession::AgentHome::InProcess},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        session->setValue(QStringLiteral("Host"), QStringLiteral("agents"), {}, Variant(c.written));
        EXPECT_EQ(session->value(QStringLiteral("host"), QStringLiteral("Agents")), Variant(c.read));
        EXPECT_EQ(session->agentHome(), c.home);
    }
}

TEST_F(HostSessionTest, AgentsSettingRefusesOtherTextNamingItsValues)
{
    session->setAgentHome(HostSession::AgentHome::Bus);
    // Empty text, near spellings and a trailing space are refused with 380, and the description
    // names the setting and both allowed values.
    for (const char *text : {"", "inprocess", "dbus", "bus "}) {
        SCOPED_TRACE(text);
        QString description;
        EXPECT_EQ(errorNumberOf(
                      [&] {
                          session->setValue(QStringLiteral("Host"), QStringLiteral("Agents"), {},
                                            Variant(text));
                      },
                      &description),
                  380);
        for (const char *named : {"Host.Agents", "\"in-process\"", "\"bus\""})
            EXPECT_TRUE(description.contains(QLatin1String(named))) << qPrintable(description);
        // The setting keeps what it had.
        EXPECT_EQ(session->agentHome(), HostSession::AgentHome::Bus);
    }
}

TEST_F(HostSessionTest, UnknownNamesRaise438NamingThem)
{
    struct Case
    {
        const char *object;
        const char *member;
        const char *named;
    };
    // Unknown names raise member not found on both read and write; the description names the
    // object alone when the object is unknown, and object.member when only the member is.
    const Case cases[] = {{"Foo", "Bar", "Foo"},
                          {"MLB", "s99", "MLB.s99"},
                          {"FMC", "Nope", "FMC.Nope"},
                          {"Host", "Nope", "Host.Nope"},
                          {"Context", "Nope", "Context.Nope"}};
    for (const Case &c : cases) {
        const QString object = QString::fromLatin1(c.object);
        const QString member = QString::fromLatin1(c.member);
        QString description;
        EXPECT_EQ(errorNumberOf([&] { session->value(object, member); }, &description),
                  automation::ErrMemberNotFound)
            << c.named;
        EXPECT_TRUE(description.contains(QLatin1String(c.named))) << qPrintable(description);
        EXPECT_EQ(errorNumberOf([&] { session->setValue(object, member, {}, Variant(1.0)); }, &description),
                  automation::ErrMemberNotFound)
            << c.named;
        EXPECT_TRUE(description.contains(QLatin1String(c.named))) << qPrintable(description);
    }
    // Known members still check their types, and PendingCommands cannot be set through setValue,
    // which raises 380.
    EXPECT_EQ(errorNumberOf(
                  [&] { session->setValue(QStringLiteral("MLB"), QStringLiteral("s1"), {}, Variant("x")); }),
              automation::ErrTypeMismatch);
    EXPECT_EQ(errorNumberOf([&] {
                  session->setValue(QStringLiteral("Host"), QStringLiteral("PendingCommands"), {},
                                    Variant(1.0));
              }),
              380);
}

TEST_F(HostSessionTest, CallsByNameWriteBackByReference)
{
    // session->call takes Args by reference, so a getter's results come back in the caller's
    // array.
    Args set{Variant("X"), Variant(0.1), Variant(0.2)};
    session->call(QStringLiteral("FMC"), QStringLiteral("SetBPTolerances"), set);
    Args args{Variant("X"), Variant(), Variant()};
    session->call(QStringLiteral("FMC"), QStringLiteral("GetBPTolerances"), args);
    EXPECT_EQ(args, (Args{Variant("X"), Variant(0.1), Variant(0.2)}));

    session->machine().setProbeDiameter(3.0);
    Args command{Variant("PR")};
    session->call(QStringLiteral("Machine"), QStringLiteral("Execute"), command);
    EXPECT_EQ(session->coreData()->s7(), 3.0);
    Args none;
    // Host.LastCommandId is 0 because nothing has been posted in this test.
    EXPECT_EQ(session->call(QStringLiteral("Host"), QStringLiteral("LastCommandId"), none),
              Variant(qint32(0)));
    Args property{Variant("DCCAvailable")};
    EXPECT_EQ(session->call(QStringLiteral("Context"), QStringLiteral("MachineProperty"), property),
              Variant(true));
}

// ---- Objects by ProgID and their failure settings ---------------------------------------------

TEST_F(HostSessionTest, CreateObjectReturnsTheSessionsObjects)
{
    // CreateObject with the core data ProgID, in any case, returns the session's one CoreData
    // instead of a new object.
    const DispatchPtr coreData = automation::CreateObject(QStringLiteral("Stenrow.Stenrow"));
    EXPECT_EQ(coreData, DispatchPtr(session->coreData()));
    EXPECT_EQ(automation::CreateObject(QStringLiteral("stenrow.stenrow")), coreData);

    // The feature ProgID first hands out the session's prepared feature, which keeps what was
    // written to it, and then a new object on each call; the latest becomes featureObject(), so
    // FMC reads go to it.
    session->setValue(QStringLiteral("FMC"), QStringLiteral("Altitude"), {}, Variant(7.0));
    const DispatchPtr first = automation::CreateObject(QStringLiteral("Harnix.Harnix"));
    EXPECT_EQ(first->get(QStringLiteral("Altitude")), Variant(7.0)) << "the prepared feature goes out first";
    const DispatchPtr second = automation::CreateObject(QStringLiteral("Harnix.Harnix"));
    EXPECT_NE(first, second);
    EXPECT_EQ(DispatchPtr(session->featureObject()), second);
    second->put(QStringLiteral("AnalogMode"), Variant(true));
    EXPECT_EQ(session->value(QStringLiteral("FMC"), QStringLiteral("AnalogMode")), Variant(true));

    // Once the session is destroyed, its ProgIDs can no longer be created.
    session.reset();
    EXPECT_EQ(errorNumberOf([] { automation::CreateObject(QStringLiteral("Stenrow.Stenrow")); }),
              automation::ErrCannotCreateObject);
}

TEST_F(HostSessionTest, InitializeFailureSettings)
{
    const DispatchPtr coreData = automation::CreateObject(QStringLiteral("Stenrow.Stenrow"));
    // The handover pair is what an agent reads from the context and passes to core data
    // Initialize, which records it.
    const Args handover{context->get(QStringLiteral("CommonDataProcess")),
                        context->get(QStringLiteral("CommonDataHandle"))};
    EXPECT_EQ(coreData->call(QStringLiteral("Initialize"), handover), Variant(true));
    EXPECT_EQ(session->coreData()->initializeArguments(), handover);
    // CoreDataInitFails makes the same object's Initialize answer false from then on.
    session->setValue(QStringLiteral("Host"), QStringLiteral("CoreDataInitFails"), {}, Variant(true));
    EXPECT_EQ(coreData->call(QStringLiteral("Initialize"), handover), Variant(false));

    session->setValue(QStringLiteral("Host"), QStringLiteral("FeatureInitFails"), {}, Variant(true));
    // FeatureInitFails applies both to the prepared feature and to newly created ones; turning it
    // off makes new features succeed again.
    for (int i = 0; i < 2; ++i) { // the prepared object and a new one
        const DispatchPtr feature = automation::CreateObject(QStringLiteral("Harnix.Harnix"));
        EXPECT_EQ(feature->call(QStringLiteral("Initialize")), Variant(false)) << i;
    }
    session->setValue(QStringLiteral("Host"), QStringLiteral("FeatureInitFails"), {}, Variant(false));
    EXPECT_EQ(automation::CreateObject(QStringLiteral("Harnix.Harnix"))->call(QStringLiteral("Initialize")),
              Variant(true));
}

TEST_F(HostSessionTest, SimulatedFaultFailsTheAgentsCall)
{
    // FailMember can name a Context member: the failing CommandPost raises FailNumber with a
    // description naming the member and queues nothing, and once the fault is cleared the next
    // post still gets id 1.
    session->setValue(QStringLiteral("Host"), QStringLiteral("FailMember"), {},
                      Variant("Context.CommandPost"));
    session->setValue(QStringLiteral("Host"), QStringLiteral("FailNumber"), {}, Variant(qint32(5005)));
    QString description;
    EXPECT_EQ(errorNumberOf([&] { post(Variant("QP")); }, &description), 5005);
    EXPECT_TRUE(description.contains(QLatin1String("CommandPost")));
    EXPECT_EQ(session->pendingCommands(), 0);
    session->setValue(QStringLiteral("Host"), QStringLiteral("FailMember"), {}, Variant::null());
    EXPECT_EQ(post(Variant("QP")), 1);
}

// ---- Workspace and registry -----------------------------------------------------------------

TEST(HostSessionWorkspace, SeedsRegistryAndRestoresTheStoreAfterwards)
{
    // A default session points the registry store at registry.reg in a new workspace and seeds the
    // install, temp, machine and user keys; destroying the session puts the previous store back.
    const QString previousStore = registry::storePath();
    {
        HostSession session;
        ASSERT_TRUE(session.isReady()) << qPrintable(session.errorString());
        EXPECT_EQ(registry::storePath(), QDir(session.workspace()).filePath(QStringLiteral("registry.reg")));
        EXPECT_TRUE(QFileInfo(session.registryFile()).isFile());
        // The install directories are expected to be the parent of the application directory.
        QDir parent(io::applicationDirectory());
        parent.cdUp();
        const QString root = QStringLiteral("SOFTWARE\\Orbanite\\");
        EXPECT_EQ(registryValue(root + QStringLiteral("Common"), QStringLiteral("DefaultLanguage")),
                  QStringLiteral("1033"));
        EXPECT_EQ(registryValue(root + QStringLiteral("Common"), QStringLiteral("InstallDirectory")),
                  parent.absolutePath());
        EXPECT_EQ(
            registryValue(root + QStringLiteral("Quelmet\\Settings"), QStringLiteral("InstallDirectory")),
            parent.absolutePath());
        const QString temp =
            registryValue(root + QStringLiteral("Quelmet\\Settings"), QStringLiteral("TempDirectory"));
        EXPECT_EQ(temp, session.tempDirectory());
        EXPECT_TRUE(QFileInfo(temp).isDir());
        EXPECT_EQ(registryValue(root + QStringLiteral("Machines\\CMM1"), QStringLiteral("Name")),
                  QStringLiteral("CMM1"));
        EXPECT_EQ(registryValue(root + QStringLiteral("Users\\Operator"), QStringLiteral("Name")),
                  QStringLiteral("Operator"));
    }
    EXPECT_EQ(registry::storePath(), previousStore);
}

TEST(HostSessionWorkspace, GivenWorkspaceKeepsExistingValues)
{
    testsupport::TempDir dir;
    const QString workspace = dir.filePath(QStringLiteral("ws"));
    // A workspace that already holds a registry file and program.ini keeps their values, while
    // keys it lacks, such as TempDirectory, are still seeded, here to tmp under the workspace.
    dir.write(QStringLiteral("ws/registry.reg"),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common]\n"
              "\"DefaultLanguage\"=\"1031\"\n");
    dir.write(QStringLiteral("ws/program.ini"), "[MeasureWizard]\nSoftProbe=True\n");
    HostSession::Options options;
    options.workspace = workspace;
    HostSession session(options);
    ASSERT_TRUE(session.isReady()) << qPrintable(session.errorString());
    EXPECT_EQ(registryValue(QStringLiteral("SOFTWARE\\Orbanite\\Common"), QStringLiteral("DefaultLanguage")),
              QStringLiteral("1031"));
    EXPECT_EQ(registryValue(QStringLiteral("SOFTWARE\\Orbanite\\Quelmet\\Settings"),
                            QStringLiteral("TempDirectory")),
              QDir(workspace).filePath(QStringLiteral("tmp")));
    // program.ini is left byte for byte and becomes the context's program information file.
    EXPECT_EQ(dir.read(QStringLiteral("ws/program.ini")), QByteArray("[MeasureWizard]\nSoftProbe=True\n"));
    EXPECT_EQ(session.context()->programInformationFile(),
              QDir(workspace).filePath(QStringLiteral("program.ini")));
}

TEST(HostSessionWorkspace, KeepingTheStoreLeavesItAlone)
{
    const QString store = registry::storePath();
    HostSession::Options options;
    // keepRegistry leaves the current store in place and reports it as the session's registry
    // file.
    options.keepRegistry = true;
    HostSession session(options);
    ASSERT_TRUE(session.isReady());
    EXPECT_EQ(registry::storePath(), store);
    EXPECT_EQ(session.registryFile(), store);
}

} // namespace
