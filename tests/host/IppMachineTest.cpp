// The host driving a real machine over I++ DME, against the tests' server on this computer with
// the demo part: the same commands as on the virtual machine, the server's errors, a lost
// connection, an abort, homing, tools and the I++ log.
#include "host/core/CoreData.h"
#include "host/core/HostPrompt.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "cmm/ippdme/IppLine.h"
#include "cmm/machine/IppDmeMachine.h"
#include "cmm/machine/Machine.h"
#include "cmm/part/PartModel.h"

#include "AgentSession.h"
#include "HostTestSupport.h"

#include "IppServer.h"
#include "ScriptRule.h"

#include <QApplication>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using automation::Variant;
using hosttest::waitFor;

// SetUp starts the agent in a ready session, loads the demo part into the test server's machine,
// adds a tool Probe2 with 2.5 and listens on any free port. TearDown then checks that every line
// the client sent was valid protocol.
class IppMachineTest : public ::testing::Test, protected hosttest::AgentSession
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startAgentInReadySession());
        QString error;
        const auto part = cmm::part::PartModel::load(cmm::Machine::demoPartPath(), &error);
        ASSERT_TRUE(part) << qPrintable(error);
        server.machine().setPart(part);
        server.machine().addTool(QStringLiteral("Probe2"), 2.5);
        ASSERT_TRUE(server.listen(0)) << qPrintable(server.errorString());
    }

    void TearDown() override
    {
        // Every line our client sent was a line of the protocol.
        EXPECT_TRUE(server.violations().isEmpty()) << qPrintable(server.violations().join(QLatin1Char('\n')));
    }

    // Built from the port the server really got.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }

    // The address is set before the backend: switching to "ippdme" with no address is refused (see
    // the last table). The wait ends when the backend state reports ": ready".
    void useServer()
    {
        set("Address", Variant(address()));
        set("Backend", Variant("ippdme"));
        ASSERT_TRUE(waitFor([this] {
            return machineValue("BackendState").toString().contains(QLatin1String(": ready"));
        })) << qPrintable(machineValue("BackendState").toString());
    }

    // Through the session's "Machine" object, as a script sets it; a refused value raises an error
    // rather than changing the member.
    void set(const char *member, const Variant &value)
    {
        session->setValue(QStringLiteral("Machine"), QString::fromLatin1(member), {}, value);
    }
    Variant machineValue(const char *member) const
    {
        return session->value(QStringLiteral("Machine"), QString::fromLatin1(member));
    }
    // Registers s(2..4, 0) hold X, Y and Z, the same registers the clear step below resets.
    std::array<double, 3> position() const
    {
        const host::CoreData &r = *session->coreData();
        return {r.s(2, 0), r.s(3, 0), r.s(4, 0)};
    }
    qint32 s0() const { return qint32(session->coreData()->S0()); }
    QStringList lines() const { return session->transcript()->lines(); }
    // Each received line from character 6 on: a logged line such as "00001 StartSession()" has a
    // five-digit tag and a space before the method.
    bool sent(const QByteArray &method) const
    {
        for (const QByteArray &line : server.receivedLines()) {
            if (line.mid(6) == method)
                return true;
        }
        return false;
    }

    ippserver::IppServer server;
};

TEST_F(IppMachineTest, TouchesMovesAndQueriesGiveWhatTheVirtualMachineGivesOnTheSamePart)
{
    // The same commands on the virtual machine, exact, and on the server's.
    const QStringList commands{QStringLiteral("AM X10,Y50,Z20"),
                               QStringLiteral("VT 10,50,0,0,0,1"),
                               QStringLiteral("QP"),
                               QStringLiteral("BF"),
                               QStringLiteral("VT 76,65,-10,1,0,0"),
                               QStringLiteral("QP"),
                               QStringLiteral("PR")};
    // Each command is compared on what it writes: the registers start each one at -7.
    const auto clear = [this] {
        // Every register a command may write starts at -7, so one it leaves alone reads -7 in both
        // runs, and a value left by the previous command cannot pass as this one's result.
        host::CoreData &r = *session->coreData();
        for (qint16 axis = 2; axis <= 4; ++axis)
            r.setS(axis, 0, -7);
        r.setS7(-7);
        r.setS8(-7);
        r.setS10(-7);
        r.setS11(-7);
        r.setS0(-7);
    };
    // First pass on the virtual machine with the demo part and no noise; its values are the exact
    // expectations for the server's pass.
    QList<QList<double>> expected;
    set("Part", Variant("demo"));
    set("ProbeNoise", Variant(0.0));
    for (const QString &command : commands) {
        clear();
        send(command);
        const host::CoreData &r = *session->coreData();
        expected.append({double(r.S0()), r.s(2, 0), r.s(3, 0), r.s(4, 0), r.s8(), r.s10(), r.s11(), r.s7()});
    }
    set("Part", Variant(""));

    ASSERT_NO_FATAL_FAILURE(useServer());
    send(QStringLiteral("AM X0,Y0,Z200"));
    // Each value within 1e-9, in the order appended: S0, X, Y, Z, s8, s10, s11, s7.
    for (qsizetype i = 0; i < commands.size(); ++i) {
        clear();
        send(commands.at(i));
        const host::CoreData &r = *session->coreData();
        const QList<double> actual{double(r.S0()), r.s(2, 0), r.s(3, 0), r.s(4, 0),
                                   r.s8(),         r.s10(),   r.s11(),   r.s7()};
        for (qsizetype k = 0; k < actual.size(); ++k)
            EXPECT_NEAR(actual.at(k), expected.at(i).at(k), 1e-9)
                << qPrintable(commands.at(i)) << " value " << k;
    }
    // The commands must reach the server as these exact protocol lines.
    EXPECT_TRUE(sent("GoTo(X(10), Y(50), Z(20))"));
    // The centre aimed at Z 0 from above; the surface point one radius below it.
    EXPECT_TRUE(sent("PtMeas(X(10), Y(50), Z(-1), IJK(0, 0, 1))"));
    EXPECT_TRUE(sent("Get(X(), Y(), Z())"));
    EXPECT_TRUE(sent("GetProp(Tool.AvrRadius())"));
    // The machine's clearance and overdrive are the tool's approach and search.
    EXPECT_TRUE(sent("SetProp(Tool.GoToPar.Speed(50), Tool.PtMeasPar.Speed(4), Tool.PtMeasPar.Approach(5), "
                     "Tool.PtMeasPar.Search(3), Tool.PtMeasPar.Retract(0))"));
}

TEST_F(IppMachineTest, InchesAreConvertedToTheMillimetresTheMachineSpeaks)
{
    ASSERT_NO_FATAL_FAILURE(useServer());
    set("Inches", Variant(true));
    // 1, 2 and 3 inches reach the server as 25.4, 50.8 and 76.2 mm.
    send(QStringLiteral("AM X1,Y2,Z3"));
    EXPECT_TRUE(sent("GoTo(X(25.4), Y(50.8), Z(76.2))"));
    send(QStringLiteral("QP"));
    // The query's s8 and s11 read back 1 and 3, the X and Z typed, in inches again.
    EXPECT_NEAR(session->coreData()->s8(), 1.0, 1e-12);
    EXPECT_NEAR(session->coreData()->s11(), 3.0, 1e-12);
}

TEST_F(IppMachineTest, ServerErrorsEndTheCommandWithTheHostsStatusAndTheirText)
{
    // Each case: an optional server rule, then the command, whose S0 must be the expected status
    // and whose LastError must contain the text. For the GoTo case the text expected is "error
    // 1011", not the server's own words.
    const struct
    {
        const char *rule;
        const char *command;
        qint32 status;
        const char *text;
    } cases[] = {
        // Nothing below the probe: the search ends without a surface.
        {nullptr, "VT 85,65,-50,0,0,1", cmm::Machine::MissedStatus, "Surface not found"},
        {"fail PtMeas 2 1001 \"Illegal touch\"", "VT 10,50,0,0,0,1", cmm::Machine::CollisionStatus,
         "Illegal touch"},
        {"fail GoTo 2 1011 \"Unable to move\"", "AM X5", cmm::Machine::MachineErrorStatus, "error 1011"},
        {"fail ChangeTool 3 1502 \"Tool not found\"", "GT Nowhere", cmm::Machine::MachineErrorStatus,
         "Tool not found"},
    };
    ASSERT_NO_FATAL_FAILURE(useServer());
    // Starting point for the cases, and the move that each case repeats to show the machine works
    // again.
    send(QStringLiteral("AM X10,Y50,Z20"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        if (c.rule) {
            QString error;
            const auto rule = ippserver::ScriptRule::parse(QString::fromLatin1(c.rule), &error);
            ASSERT_TRUE(rule) << qPrintable(error);
            server.addRule(*rule);
        }
        send(QString::fromLatin1(c.command));
        EXPECT_EQ(s0(), c.status);
        EXPECT_TRUE(machineValue("LastError").toString().contains(QLatin1String(c.text)))
            << qPrintable(machineValue("LastError").toString());
        // The last transcript line is a completion: the command ended with its failure status
        // rather than hanging.
        EXPECT_TRUE(lines().last().startsWith(QStringLiteral("complete")));
        // The machine is usable again: the client cleared the server's errors.
        send(QStringLiteral("AM X10,Y50,Z20"));
        EXPECT_EQ(s0(), 0);
    }
}

TEST_F(IppMachineTest, ALostConnectionFailsTheCommandAndTheStateSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(useServer());
    QString error;
    // The rule makes the server drop the connection on PtMeas, in the middle of the touch.
    server.addRule(*ippserver::ScriptRule::parse(QStringLiteral("drop PtMeas"), &error));
    send(QStringLiteral("VT 10,50,0,0,0,1"));
    EXPECT_EQ(s0(), cmm::Machine::NotConnectedStatus);
    EXPECT_TRUE(machineValue("BackendState").toString().contains(QLatin1String("connection lost")));
    // Later commands fail at once with the reason, rather than wait for a machine that is gone.
    send(QStringLiteral("AM X1"));
    EXPECT_EQ(s0(), cmm::Machine::NotConnectedStatus);
    EXPECT_TRUE(machineValue("LastError").toString().contains(QLatin1String("not available")));
}

TEST_F(IppMachineTest, AnAbortStopsTheMachineAndTheNextCommandRuns)
{
    ASSERT_NO_FATAL_FAILURE(useServer());
    QString error;
    // Holding PtMeas keeps the touch unanswered, so the abort lands on a command the server has.
    server.addRule(*ippserver::ScriptRule::parse(QStringLiteral("hold PtMeas"), &error));
    QSignalSpy aborted(session.get(), &host::HostSession::commandAborted);
    const qint32 id = post(Variant("VT 10,50,0,0,0,1"));
    ASSERT_TRUE(waitFor([this] { return sent("PtMeas(X(10), Y(50), Z(-1), IJK(0, 0, 1))"); }));
    EXPECT_EQ(session->pendingCommands(), 1);
    // abortCommand emits commandAborted once and clears the pending command at once; AbortE()
    // reaches the server afterwards.
    session->abortCommand(id);
    EXPECT_EQ(aborted.count(), 1);
    EXPECT_EQ(session->pendingCommands(), 0);
    ASSERT_TRUE(waitFor([this] { return sent("AbortE()"); }));
    // The next command succeeds after ClearAllErrors(), and the aborted id never completes.
    send(QStringLiteral("AM X10,Y50,Z20"));
    EXPECT_EQ(s0(), 0);
    EXPECT_TRUE(sent("ClearAllErrors()"));
    EXPECT_FALSE(agent->completed.contains(id));
}

TEST_F(IppMachineTest, AMachineThatIsNotHomedIsHomedOnceTheOperatorAgrees)
{
    // With the server's machine not homed, each move brings up a modal HostPrompt: refusing drops
    // the command with no Home() sent; agreeing sends Home() and the move completes at X 10.
    server.machine().setHomed(false);
    ASSERT_NO_FATAL_FAILURE(useServer());
    EXPECT_TRUE(machineValue("BackendState").toString().endsWith(QLatin1String("not homed")));
    for (const bool agree : {false, true}) {
        const qint32 id = post(Variant("AM X10,Y50,Z20"));
        ASSERT_TRUE(
            waitFor([] { return qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget()); }));
        auto *prompt = qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget());
        QTest::mouseClick(
            prompt->findChild<QPushButton *>(agree ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel")),
            Qt::LeftButton);
        if (!agree) {
            ASSERT_TRUE(waitFor([this] { return session->pendingCommands() == 0; }));
            EXPECT_FALSE(sent("Home()"));
            EXPECT_FALSE(agent->completed.contains(id));
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return agent->completed.contains(id); }));
        EXPECT_TRUE(sent("Home()"));
        EXPECT_EQ(s0(), 0);
        EXPECT_EQ(server.machine().position().x(), 10.0);
    }
}

TEST_F(IppMachineTest, TheTipIsTheMachinesToolAndItsDiameterTwiceTheRadius)
{
    ASSERT_NO_FATAL_FAILURE(useServer());
    // 2.0 is the starting tool's diameter; after ChangeTool PR reports 5.0, twice the 2.5 given to
    // addTool.
    EXPECT_EQ(machineValue("ProbeDiameter").toDouble(), 2.0);
    send(QStringLiteral("GT Probe2"));
    EXPECT_EQ(s0(), 0);
    EXPECT_TRUE(sent("ChangeTool(\"Probe2\")"));
    send(QStringLiteral("PR"));
    EXPECT_EQ(session->coreData()->s7(), 5.0);
}

TEST_F(IppMachineTest, SoftScanningOnAServerWithoutScanningIsRefusedWithTheReason)
{
    ASSERT_NO_FATAL_FAILURE(useServer());
    // The server was not told to scan (only the last test does), so soft scanning is refused with
    // CommandRefusedStatus.
    send(QStringLiteral("AK +X"));
    EXPECT_EQ(s0(), cmm::Machine::CommandRefusedStatus);
    EXPECT_TRUE(machineValue("LastError").toString().contains(QLatin1String("offers no scanning")));
}

TEST_F(IppMachineTest, TheIppLogRecordsEveryLineOnTheWireWhenAsked)
{
    // Turned on before connecting, so the session's start is logged: the first line is the
    // outgoing StartSession with tag 00001, and the server's reply to that tag follows.
    session->setValue(QStringLiteral("Host"), QStringLiteral("IppLog"), {}, Variant(true));
    ASSERT_NO_FATAL_FAILURE(useServer());
    send(QStringLiteral("AM X1,Y2,Z3"));
    QStringList ipp;
    for (const QString &line : lines()) {
        if (line.startsWith(QLatin1String("ipp")))
            ipp.append(line);
    }
    ASSERT_FALSE(ipp.isEmpty());
    EXPECT_EQ(ipp.first(), QStringLiteral("ipp> 00001 StartSession()"));
    EXPECT_TRUE(ipp.contains(QStringLiteral("ipp< 00001 &")));
    for (const QString &line : ipp) {
        // Five characters, "ipp> " or "ipp< ", come off; the rest must parse as a command going
        // out or a response coming in.
        const QByteArray wire = line.mid(5).toLatin1();
        if (line.startsWith(QLatin1String("ipp> ")))
            EXPECT_TRUE(cmm::ippdme::Command::read(wire)) << qPrintable(line);
        else
            EXPECT_TRUE(cmm::ippdme::Response::read(wire)) << qPrintable(line);
    }
    // Off by default, and off again when asked.
    session->setValue(QStringLiteral("Host"), QStringLiteral("IppLog"), {}, Variant(false));
    // Lines logged from here on, after the log is turned off, must hold no protocol traffic.
    const qsizetype before = lines().size();
    send(QStringLiteral("AM X2"));
    for (qsizetype i = before; i < lines().size(); ++i)
        EXPECT_FALSE(lines().at(i).startsWith(QLatin1String("ipp"))) << qPrintable(lines().at(i));
}

TEST_F(IppMachineTest, TheChoiceOfMachineRefusesWhatItCannotUse)
{
    // Each value must raise error number 380 and leave the backend virtual.
    const struct
    {
        const char *member;
        const char *value;
    } refused[] = {{"Backend", "ippdme"},      // no address yet
                   {"Backend", "plc"},         // no such backend
                   {"Address", ""},            // no host
                   {"Address", "cmm:99999"},   // no port of TCP
                   {"Address", "cmm:port"},    //
                   {"BackendState", "ready"}}; // read only
    for (const auto &r : refused) {
        SCOPED_TRACE(std::string(r.member) + " " + r.value);
        QString description;
        EXPECT_EQ(hosttest::errorNumberOf([&] { set(r.member, Variant(r.value)); }, &description), 380);
        EXPECT_EQ(machineValue("Backend").toString(), QStringLiteral("virtual"));
    }
}

TEST_F(IppMachineTest, NoServerAtTheAddressFailsCommandsWithTheReasonAndTheVirtualMachineComesBack)
{
    // A port nobody listens on any more.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    set("Address", Variant(nobody));
    set("Backend", Variant("ippdme"));
    // The command completes with NotConnectedStatus rather than waiting, and the state says the
    // machine is not available.
    const qint32 id = post(Variant("AM X1"));
    ASSERT_TRUE(waitFor([&] { return agent->completed.contains(id); }));
    EXPECT_EQ(s0(), cmm::Machine::NotConnectedStatus);
    EXPECT_TRUE(machineValue("BackendState").toString().contains(QLatin1String("not available")));
    set("Backend", Variant("virtual"));
    // Back on the virtual machine, the move runs and X reads 1.
    send(QStringLiteral("AM X1"));
    EXPECT_EQ(s0(), 0);
    EXPECT_EQ(session->machine().x(), 1.0);
}

TEST_F(IppMachineTest, TheTeachReadsThePositionOrProbesATypedPointOnTheCadPartAsTheVirtualMachineDoes)
{
    // Posts a teach prompt, waits for the modal prompt, replaces its text with what is typed,
    // clicks OK and waits for completion. Without a prompt it returns at once, the failure already
    // recorded.
    const auto teach = [this](const char *typed) {
        const qint32 id = post(Variant("QU @Touch the start point@"));
        EXPECT_TRUE(
            waitFor([] { return qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget()); }));
        auto *prompt = qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        auto *box = prompt->findChild<QLineEdit *>(QStringLiteral("txtInput"));
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return agent->completed.contains(id); }));
    };
    // The virtual machine's teach at a typed point, exactly.
    set("Part", Variant("demo"));
    set("ProbeNoise", Variant(0.0));
    // The virtual machine's teach at the typed point gives the position the server's teach must
    // match within 1e-9.
    teach("5, -3, -15");
    const std::array<double, 3> virtualTouch = position();

    ASSERT_NO_FATAL_FAILURE(useServer());
    teach("5, -3, -15");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(position()[i], virtualTouch[i], 1e-9) << i;
    // The teach enables the machine's user mode on the server.
    EXPECT_TRUE(sent("EnableUser()"));
    // The back-off steps leave along the surface normal there, as after the virtual teach.
    send(QStringLiteral("IM"));
    // One back-off step moves the probe exactly BackoffStep from the touch.
    const double step = machineValue("BackoffStep").toDouble();
    EXPECT_NEAR(std::hypot(position()[0] - virtualTouch[0], position()[1] - virtualTouch[1],
                           position()[2] - virtualTouch[2]),
                step, 1e-9);

    // With nothing typed, where the operator brought the machine is the touch.
    send(QStringLiteral("AM X12,Y34,Z56"));
    // Nothing typed: the touch is where the machine stands, 12, 34, 56.
    teach("");
    EXPECT_EQ(position(), (std::array<double, 3>{12.0, 34.0, 56.0}));

    // Without the CAD model a typed point cannot be probed: the prompt says so and stays.
    set("Part", Variant(""));
    // Without a part the typed point is refused, the prompt stays up saying so, and after Cancel
    // the command is dropped without completing.
    const qint32 id = post(Variant("QU @Touch@"));
    ASSERT_TRUE(waitFor([] { return qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget()); }));
    auto *prompt = qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget());
    QTest::keyClicks(prompt->findChild<QLineEdit *>(QStringLiteral("txtInput")), QStringLiteral("1, 2, 3"));
    QTest::mouseClick(prompt->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] {
        auto *again = qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget());
        return again && again->findChild<QLabel *>(QStringLiteral("lblPrompt"))
                            ->text()
                            .contains(QLatin1String("CAD model"));
    }));
    QTest::mouseClick(qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget())
                          ->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return session->pendingCommands() == 0; }));
    EXPECT_FALSE(agent->completed.contains(id));
}

TEST_F(IppMachineTest, ALateCompletionHoldsTheCommandAndTheOthersWaitBehindIt)
{
    ASSERT_NO_FATAL_FAILURE(useServer());
    QString error;
    // The server answers GoTo 300 later, so the query posted behind it must wait.
    server.addRule(*ippserver::ScriptRule::parse(QStringLiteral("delay GoTo 300"), &error));
    const qint32 late = post(Variant("AM X10,Y50,Z20"));
    const qint32 next = post(Variant("QP"));
    ASSERT_TRUE(waitFor([this] { return sent("GoTo(X(10), Y(50), Z(20))"); }));
    // After GoTo is sent both commands are pending and the move has not completed; the query
    // completes only after it, and reads the X of 10 where the move ended.
    EXPECT_EQ(session->pendingCommands(), 2);
    EXPECT_FALSE(agent->completed.contains(late));
    ASSERT_TRUE(waitFor([&] { return agent->completed.contains(next); }));
    // In order: the query ran after the move had ended, and read where it ended.
    EXPECT_LT(agent->completed.indexOf(late), agent->completed.indexOf(next));
    EXPECT_EQ(session->coreData()->s8(), 10.0);
}

TEST_F(IppMachineTest, LeavingTheMachineEndsItsSession)
{
    // Switching back to virtual ends the server session with EndSession() and records "machine
    // virtual" in the transcript.
    ASSERT_NO_FATAL_FAILURE(useServer());
    EXPECT_TRUE(server.inSession());
    set("Backend", Variant("virtual"));
    ASSERT_TRUE(waitFor([this] { return sent("EndSession()"); }));
    EXPECT_TRUE(lines().contains(QStringLiteral("machine virtual")));
}

TEST_F(IppMachineTest, AScanSegmentOnAScanningMachineFollowsTheContourAsTheVirtualMachineDoes)
{
    // Along the demo part's flat top (Z 0): the probe rests on it after a touch, tracks along +Z
    // and is driven 10 mm along X, a point every millimetre.
    const QStringList commands{QStringLiteral("AM X10,Y40,Z5"), QStringLiteral("VT 10,40,1,0,0,1"),
                               QStringLiteral("AK +Z"),
                               QStringLiteral("AG Soravin.ScanSegment 1,AM X20,Y40,Z1")};
    // Gathers every point the session reports as touched, for the virtual pass and then the
    // server's.
    QList<host::ScanPoint> recorded;
    QObject::connect(session.get(), &host::HostSession::pointsTouched, session.get(),
                     [&recorded](const QList<host::ScanPoint> &points) { recorded += points; });
    set("Part", Variant("demo"));
    set("ProbeNoise", Variant(0.0));
    for (const QString &command : commands) {
        send(command);
        ASSERT_EQ(s0(), 0) << qPrintable(command) << " " << qPrintable(machineValue("LastError").toString());
    }
    // The virtual pass's points, end position and position after backing off are the expectations;
    // more than 10 points for a 10 mm segment at one per millimetre.
    const QList<host::ScanPoint> virtualPoints = recorded;
    const std::array<double, 3> virtualEnd = position();
    send(QStringLiteral("AD"));
    const std::array<double, 3> virtualBackedOff = position();
    ASSERT_GT(virtualPoints.size(), 10);

    recorded.clear();
    // With scanning on, connecting also subscribes to scan reports.
    server.machine().setScanning(true);
    ASSERT_NO_FATAL_FAILURE(useServer());
    EXPECT_TRUE(sent("OnScanReport(X(), Y(), Z(), IJK())"));
    for (const QString &command : commands) {
        send(command);
        EXPECT_EQ(s0(), 0) << qPrintable(command) << " " << qPrintable(machineValue("LastError").toString());
    }
    // The segment must reach the server as this one in-plane scan call.
    EXPECT_TRUE(sent(
        "ScanInPlaneEndIsPlane(10, 40, 0, 0, 0, 1, 0, 1, 0, 11, 40, 0, 1, 20, 40, 1, 1, 0, 0, 1, 0, 0, 1)"));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(position()[i], virtualEnd[i], 1e-9) << i;
    // Same number of points, each within 1e-9 of the virtual point in position and in normal.
    ASSERT_EQ(recorded.size(), virtualPoints.size());
    for (qsizetype k = 0; k < recorded.size(); ++k) {
        const host::ScanPoint &a = recorded.at(k);
        const host::ScanPoint &b = virtualPoints.at(k);
        EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 0.0, 1e-9) << k;
        EXPECT_NEAR(std::hypot(a.i - b.i, a.j - b.j, a.k - b.k), 0.0, 1e-9) << k;
    }
    // Tracking off backs the probe off the surface on the machine too.
    send(QStringLiteral("AD"));
    // Read from the server's own machine, not the host's registers.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(server.machine().position()[Eigen::Index(i)], virtualBackedOff[i], 1e-9) << i;
}

} // namespace
