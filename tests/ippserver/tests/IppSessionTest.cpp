/*
 * Tests for the server's session rules and answers, each through a raw client on a real socket.
 * The tests cover which methods are served before and during a session, and the answer forms of
 * the queries. They also cover moves and their limits, the error state that only ClearAllErrors
 * leaves, and aborts of queued and held commands. The rest check how broken lines are answered and
 * recorded, and that only one client is served at a time.
 */
#include "ServerFixture.h"

#include <QSignalSpy>

namespace {

using Session = ServerFixture;

// Before StartSession, only EndSession and StartSession are served. A second StartSession is a
// severity 3 protocol error, which puts the server in the error state.
TEST_F(Session, BeforeStartSessionOnlySessionMethodsAreServed)
{
    EXPECT_EQ(call("00001 Get(X())"), failed("00001", "Error(3, 0008, Get, \"Protocol error\")"));
    EXPECT_EQ(call("00002 EndSession()"), done("00002"));
    EXPECT_EQ(call("00003 StartSession()"), done("00003"));
    EXPECT_EQ(call("00004 StartSession()"),
              failed("00004", "Error(3, 0008, StartSession, \"Protocol error\")"));
    EXPECT_TRUE(m_server.inErrorState());
    // EndSession then StartSession starts afresh whatever came before, errors included.
    EXPECT_EQ(call("00005 EndSession()"), done("00005"));
    EXPECT_FALSE(m_server.inSession());
    EXPECT_EQ(call("00006 StartSession()"), done("00006"));
    EXPECT_FALSE(m_server.inErrorState());
    EXPECT_EQ(data("00007 GetErrStatusE()"), "ErrStatus(0)");
    EXPECT_TRUE(m_server.violations().isEmpty());
}

// The machine starts homed at X 0, Y 0, Z 200, with the user disabled. EnableUser then turns
// IsUserEnabled to 1, until a move turns it back off.
TEST_F(Session, QueriesAnswerInTheProtocolsForms)
{
    session();
    const struct
    {
        QByteArray command;
        QByteArray data;
    } cases[] = {
        {"00002 IsHomed()", "IsHomed(1)"},
        {"00003 GetDMEVersion()", "DMEVersion(\"1.4.3\")"},
        {"00004 GetMachineClass()", "GetMachineClass(CartCMM)"},
        {"00005 IsUserEnabled()", "IsUserEnabled(0)"},
        {"E0006 GetErrStatusE()", "ErrStatus(0)"},
        {"00007 Get(X(), Y(), Z())", "X(0), Y(0), Z(200)"},
        {"00008 GetCoordSystem()", "CoordSystem(MachineCsy)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(data(c.command), c.data) << c.command.toStdString();
    EXPECT_EQ(call("00009 EnableUser()"), done("00009"));
    EXPECT_EQ(data("00010 IsUserEnabled()"), "IsUserEnabled(1)");
    // A move takes the machine from the user.
    EXPECT_EQ(call("00011 GoTo(X(1))"), done("00011"));
    EXPECT_EQ(data("00012 IsUserEnabled()"), "IsUserEnabled(0)");
    // GetXtdErrStatus answers with two data lines, so it is checked with call rather than data.
    EXPECT_EQ(call("00013 GetXtdErrStatus()"),
              QByteArrayList({"00013 &", "00013 # IsHomed(1)", "00013 # IsUserEnabled(0)", "00013 %"}));
}

// GoTo moves only the axes it names, so Y stays at 0. Get answers in the order asked. A move out
// of limits fails with severity 3, leaves the axes where they were, and puts the server in the
// error state.
TEST_F(Session, GoToMovesTheAxesGivenAndGetAnswersInTheOrderAsked)
{
    session();
    EXPECT_EQ(call("00002 GoTo(X(10), Z(50.5))"), done("00002"));
    EXPECT_EQ(data("00003 Get(Z(), X(), Y())"), "Z(50.5), X(10), Y(0)");
    EXPECT_EQ(call("00004 GoTo(Y(-20000))"),
              failed("00004", "Error(3, 2500, GoTo, \"Machine limit encountered [Move Out Of Limits]\")"));
    // The error state: only the error methods until ClearAllErrors.
    EXPECT_EQ(call("00005 Get(X())"),
              failed("00005", "Error(2, 0514, Get, \"Use ClearAllErrors to continue\")"));
    // The "E" tag shows that GetErrStatusE is still served in the error state. It reports
    // ErrStatus(1).
    EXPECT_EQ(data("E0006 GetErrStatusE()"), "ErrStatus(1)");
    EXPECT_EQ(call("00007 ClearAllErrors()"), done("00007"));
    EXPECT_EQ(data("00008 Get(X(), Y(), Z())"), "X(10), Y(0), Z(50.5)");
    EXPECT_EQ(call("00009 Get(Tool.A())"),
              failed("00009", "Error(3, 0505, Get, \"Argument not recognized\")"));
}

// setHomed is called before the session starts. Each refused move or measurement is a severity 3
// error, which is why ClearAllErrors is needed before the next command.
TEST_F(Session, AMachineNotHomedRefusesToMoveUntilHome)
{
    m_server.machine().setHomed(false);
    session();
    EXPECT_EQ(data("00002 IsHomed()"), "IsHomed(0)");
    EXPECT_EQ(call("00003 GoTo(X(5))"), failed("00003", "Error(3, 0508, GoTo, \"Bad context\")"));
    EXPECT_EQ(call("00004 ClearAllErrors()"), done("00004"));
    EXPECT_EQ(call("00005 PtMeas(X(5), Y(5), Z(0), IJK(0, 0, 1))"),
              failed("00005", "Error(3, 0508, PtMeas, \"Bad context\")"));
    EXPECT_EQ(call("00006 ClearAllErrors()"), done("00006"));
    EXPECT_EQ(call("00007 Home()"), done("00007"));
    EXPECT_EQ(data("00008 IsHomed()"), "IsHomed(1)");
    EXPECT_EQ(data("00009 Get(X(), Y(), Z())"), "X(0), Y(0), Z(200)");
}

// The 30 ms delay keeps the GoTo running long enough for the Get to be acknowledged behind it. The
// GoTo's severity 3 failure then aborts the Get with a severity 2 error 0006.
TEST_F(Session, ASevereErrorAbortsTheCommandsWaitingBehindIt)
{
    session();
    m_server.addRule(*ippserver::ScriptRule::parse(QStringLiteral("delay GoTo 30"), nullptr));
    m_client->send("00002 GoTo(X(99999))");
    m_client->send("00003 Get(X())");
    EXPECT_EQ(
        m_client->until("00003 %"),
        QByteArrayList({"00002 &", "00003 &",
                        "00002 ! Error(3, 2500, GoTo, \"Machine limit encountered [Move Out Of Limits]\")",
                        "00002 %", "00003 ! Error(2, 0006, Get, \"Transaction aborted\")", "00003 %"}));
}

// The held GoTo and the Get queued behind it each end with "Transaction aborted" before AbortE's
// own "%". Afterwards even GetErrStatusE is refused until ClearAllErrors.
TEST_F(Session, AbortEEndsTheHeldAndWaitingCommandsAndWantsClearAllErrors)
{
    session();
    m_server.addRule(*ippserver::ScriptRule::parse(QStringLiteral("hold GoTo"), nullptr));
    m_client->send("00002 GoTo(X(5))");
    EXPECT_EQ(m_client->until("00002 &"), QByteArrayList({"00002 &"}));
    m_client->send("00003 Get(X())");
    EXPECT_EQ(m_client->until("00003 &"), QByteArrayList({"00003 &"}));
    EXPECT_EQ(call("E0004 AbortE()"),
              QByteArrayList({"E0004 &", "00002 ! Error(2, 0006, GoTo, \"Transaction aborted\")", "00002 %",
                              "00003 ! Error(2, 0006, Get, \"Transaction aborted\")", "00003 %", "E0004 %"}));
    EXPECT_EQ(call("E0005 GetErrStatusE()"),
              failed("E0005", "Error(2, 0514, GetErrStatusE, \"Use ClearAllErrors to continue\")"));
    EXPECT_EQ(call("00006 ClearAllErrors()"), done("00006"));
    // The held move never ran.
    EXPECT_EQ(data("00007 Get(X())"), "X(0)");
}

// Each case uses a fresh connection and session. The change in the violation count shows whether
// the line was counted as the client's fault. A four-digit tag gets a single "E0000" error line
// with no "&" or "%". A missing space is reported at position 6, just after the five-character
// tag.
TEST_F(Session, LinesThatBreakTheProtocolAreAnsweredAndKept)
{
    const struct
    {
        QByteArray line;
        QByteArrayList responses;
        bool violation;
    } cases[] = {
        {"0002 Home()", {"E0000 ! Error(2, 0001, Command, \"Illegal tag\")"}, true},
        {"00002Home()", failed("00002", "Error(2, 0002, Home, \"No space at pos. 6\")"), true},
        {"00002 GoTo(X(1)", failed("00002", "Error(3, 0502, GoTo, \"Incorrect arguments\")"), true},
        {"00002 Get(X(1,))", failed("00002", "Error(3, 0502, Get, \"Incorrect arguments\")"), true},
        {"00002 Frobnicate()", failed("00002", "Error(3, 0501, Frobnicate, \"Unsupported command\")"), true},
        {"00002 GoTo(X(\"one\"))", failed("00002", "Error(3, 0502, GoTo, \"Incorrect arguments\")"), true},
        {"00002 Home(1)", failed("00002", "Error(3, 0502, Home, \"Incorrect arguments\")"), true},
        {"E0002 Home()", failed("E0002", "Error(3, 0008, Home, \"Protocol error\")"), true},
        {"00002 Get(X()\x01)", failed("00002", "Error(3, 0007, Get, \"Illegal character\")"), true},
        // The protocol has it, this machine does not: answered, and no fault of the client's.
        {"00002 ScanOnLine(0,0,0,10,0,0,0,0,1,0.5)",
         failed("00002", "Error(3, 0501, ScanOnLine, \"Unsupported command\")"), false},
        {"00002 OnPtMeasReport(Tool.A())",
         failed("00002", "Error(3, 0510, OnPtMeasReport, \"Bad property\")"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        reconnect();
        session();
        const qsizetype before = m_server.violations().size();
        m_client->send(c.line);
        EXPECT_EQ(m_client->until(c.responses.last()), c.responses);
        EXPECT_EQ(m_server.violations().size() - before, c.violation ? 1 : 0)
            << m_server.violations().join('\n').toStdString();
        // The guard keeps last() from being checked against an older violation when no new one was
        // recorded.
        if (c.violation && m_server.violations().size() > before) {
            EXPECT_TRUE(m_server.violations().last().startsWith(QString::fromLatin1(c.line)));
        }
    }
    // receivedLines keeps every line the server was sent, broken ones included.
    EXPECT_TRUE(m_server.receivedLines().contains("00002 Frobnicate()"));
}

// The second client is closed at once and never raises clientConnected, while the first is still
// served. reconnect raises exactly one clientDisconnected, and that ends the session.
TEST_F(Session, ASecondClientIsClosedAndTheFirstGoesOn)
{
    session();
    QSignalSpy connected(&m_server, &ippserver::IppServer::clientConnected);
    RawClient second(m_server.port());
    EXPECT_TRUE(second.waitForDisconnected());
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(data("00002 IsHomed()"), "IsHomed(1)");
    // The first one's leaving ends its session; the machine keeps where it is.
    EXPECT_EQ(call("00003 GoTo(X(7))"), done("00003"));
    QSignalSpy disconnected(&m_server, &ippserver::IppServer::clientDisconnected);
    reconnect();
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_FALSE(m_server.inSession());
    session();
    EXPECT_EQ(data("00002 Get(X())"), "X(7)");
}

} // namespace
