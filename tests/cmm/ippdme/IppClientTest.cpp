// The I++ DME client against a scripted server on the loopback: the order of its lines and the
// acknowledgement that lets each go, how transactions end, severe errors and the ClearAllErrors
// that follows them, aborts, events, the cut of the bytes it reads, tag wraps and lost connections.
#include "ScriptedServer.h"

#include "cmm/ippdme/IppClient.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace cmm::ippdme;
using Outcome = IppClient::Outcome;
using Kind = IppClient::Outcome::Kind;

namespace {

// Every wait in these tests shares a 5 second limit. qWaitFor turns the event loop while it waits,
// so socket reads and queued callbacks are delivered; it returns false if the condition never
// holds.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// The outcomes of a test's transactions by the names the test gave them, in the order they ended.
class Outcomes
{
public:
    // Returns a Done callback bound to the given name. When it fires, it records the outcome and
    // appends the name to the order. A transaction that ends twice fails the test, and its second
    // outcome replaces the first.
    IppClient::Done operator()(const QString &name)
    {
        return [this, name](const Outcome &outcome) {
            EXPECT_FALSE(m_outcomes.contains(name)) << "ended twice: " << name.toStdString();
            m_outcomes.insert(name, outcome);
            m_order.append(name);
        };
    }
    bool has(const QString &name) const { return m_outcomes.contains(name); }
    // Gives a default-constructed Outcome for a name that has not ended, so callers check has
    // first.
    Outcome at(const QString &name) const { return m_outcomes.value(name); }
    const QStringList &order() const { return m_order; }

private:
    QMap<QString, Outcome> m_outcomes;
    QStringList m_order;
};

class IppClientTest : public ::testing::Test
{
protected:
    // Each TEST_F starts with the connection up on both sides, so no test races its first line
    // against the server's accept.
    void SetUp() override
    {
        connectClient();
        ASSERT_TRUE(waitFor([this] { return client.isConnected() && server.hasClient(); }));
    }

    // Also used to reconnect after a loss; the ScriptedServer keeps listening on the same loopback
    // port.
    void connectClient() { client.connectToServer(QStringLiteral("127.0.0.1"), server.port()); }
    // The server's lines accumulate across connections, so counts passed here are totals since the
    // test began.
    bool waitForLines(int count)
    {
        return waitFor([this, count] { return server.lines().size() >= count; });
    }
    // These are the lines the client says it sent, taken from each lineSent signal's first
    // argument, rather than what the server read.
    QList<QByteArray> sentLines() const
    {
        QList<QByteArray> lines;
        for (const QList<QVariant> &arguments : lineSent)
            lines.append(arguments.at(0).toByteArray());
        return lines;
    }

    ScriptedServer server;
    IppClient client;
    Outcomes outcomes;
    // The spies are members, so they record from construction onward, before SetUp connects.
    QSignalSpy lineSent{&client, &IppClient::lineSent};
    QSignalSpy lineReceived{&client, &IppClient::lineReceived};
    QSignalSpy problems{&client, &IppClient::protocolProblem};
    QSignalSpy events{&client, &IppClient::serverEvent};
    QSignalSpy lost{&client, &IppClient::connectionLost};
};

TEST_F(IppClientTest, SendsEachLineOnlyAfterTheOneBeforeWasAcknowledged)
{
    // send returns the tag at once even when the line must wait. Here 00001 goes out while 00002
    // is held, and pendingCount counts both.
    EXPECT_EQ(client.send("StartSession()", outcomes("start")).text(), "00001");
    EXPECT_EQ(client.send("GoTo(X(1), Y(2))", outcomes("goto")).text(), "00002");
    // The second line waits for the first's "&", StartSession's too.
    EXPECT_EQ(lineSent.count(), 1);
    EXPECT_EQ(client.pendingCount(), 2);
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(server.received(), "00001 StartSession()\r\n");
    // A line that is no answer to it (an event) lets nothing go.
    server.answer({"E0000 # Note(1)"});
    ASSERT_TRUE(waitFor([this] { return events.count() == 1; }));
    EXPECT_EQ(lineSent.count(), 1);

    server.answer({"00001 &"});
    ASSERT_TRUE(waitForLines(2));
    EXPECT_EQ(server.lines().at(1), "00002 GoTo(X(1), Y(2))");
    // "%" ends a transaction, so start and then goto end in the order the server closes them.
    server.answer({"00001 %", "00002 &", "00002 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("goto"); }));
    EXPECT_EQ(outcomes.order(), (QStringList{"start", "goto"}));
    EXPECT_EQ(outcomes.at("start").kind, Kind::Completed);
    EXPECT_TRUE(outcomes.at("goto").ok());
    EXPECT_EQ(client.pendingCount(), 0);
    EXPECT_EQ(sentLines(), (QList<QByteArray>{"00001 StartSession()", "00002 GoTo(X(1), Y(2))"}));
    // Five lines were read: the event, then "&" and "%" for each of the two tags; the event counts
    // too.
    EXPECT_EQ(lineReceived.count(), 5);
    EXPECT_EQ(lineReceived.at(0).at(0).toByteArray(), "E0000 # Note(1)");
    EXPECT_EQ(lineReceived.at(4).at(0).toByteArray(), "00002 %");
    EXPECT_EQ(problems.count(), 0);
}

// Each case answers one Get differently and checks the outcome's kind, its data lines without tag
// or "#", the error number told, and the problem text. The number is read as a decimal, so "0504"
// gives 504, while the problem text keeps the four digits as sent. In "info then errors" the
// severities are 0, 3 and 2; the 3 wins, giving 511.
TEST(IppClientEnding, EndsEachTransactionAsTheServerAnswersIt)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> answer;
        Kind kind;
        QList<QByteArray> data;
        int errorNumber;
        const char *problem;
    };
    const Case cases[] = {
        {"data",
         {"00001 &", "00001 # X(1), Y(2)", "00001 # X(3), Y(4)", "00001 %"},
         Kind::Completed,
         {"X(1), Y(2)", "X(3), Y(4)"},
         0,
         ""},
        {"error",
         {"00001 &", "00001 ! Error(2, 1006, PtMeas, \"Surface not found\")", "00001 %"},
         Kind::Failed,
         {},
         1006,
         "error 1006 (PtMeas): Surface not found"},
        // A warning keeps the data and the transaction completes; the warning stays to be logged.
        {"warning",
         {"00001 &", "00001 ! Error(1, 0504, Get, \"Argument out of range\")", "00001 # X(1)", "00001 %"},
         Kind::Completed,
         {"X(1)"},
         504,
         ""},
        // The most severe of several errors is the one told.
        {"info then errors",
         {"00001 &", "00001 ! Error(0, 0000, Get, \"Buffer full\")",
          "00001 ! Error(3, 0511, Get, \"Error processing method\")",
          "00001 ! Error(2, 0514, Get, \"Use ClearAllErrors to continue\")", "00001 %"},
         Kind::Failed,
         {},
         511,
         "error 0511 (Get): Error processing method"},
        // Without an acknowledgement the transaction still ends when the server says so.
        {"no ack",
         {"00001 ! Error(3, 0008, StartSession, \"Protocol error\")", "00001 %"},
         Kind::Failed,
         {},
         8,
         "error 0008 (StartSession): Protocol error"},
    };
    // Each case gets its own server and client, so no tag or error state carries from one case to
    // the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        IppClient client;
        QSignalSpy problems(&client, &IppClient::protocolProblem);
        client.connectToServer(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(waitFor([&] { return client.isConnected() && server.hasClient(); }));
        Outcomes outcomes;
        client.send("Get(X(), Y())", outcomes("get"));
        ASSERT_TRUE(waitFor([&] { return server.lines().size() == 1; }));
        server.answer(c.answer);
        ASSERT_TRUE(waitFor([&] { return outcomes.has("get"); }));
        const Outcome outcome = outcomes.at("get");
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.data, c.data);
        EXPECT_EQ(outcome.error.number, c.errorNumber);
        EXPECT_EQ(outcome.problem, QString::fromLatin1(c.problem));
        EXPECT_EQ(problems.count(), 0);
        EXPECT_EQ(client.pendingCount(), 0);
    }
}

// ptmeas is acknowledged, so sent goes out, and queued waits for sent's acknowledgement. An error
// of severity 2 on 00001 then fails every transaction behind it with the same error, and each
// failure's problem names 00001 as the one that raised it.
TEST_F(IppClientTest, SevereErrorFailsTheOthersAndTheNextSendClearsItFirst)
{
    client.send("PtMeas(X(1), Y(2), Z(3))", outcomes("ptmeas"));
    ASSERT_TRUE(waitForLines(1));
    server.answer({"00001 &"});
    // The second is sent, the third queued behind the second's acknowledgement.
    client.send("GoTo(X(1))", outcomes("sent"));
    ASSERT_TRUE(waitForLines(2));
    client.send("GoTo(X(2))", outcomes("queued"));
    EXPECT_EQ(server.lines().at(1), "00002 GoTo(X(1))");

    server.answer({"00001 ! Error(2, 1006, PtMeas, \"Surface not found\")"});
    // Waiting for both "00001 &" and the error to be read makes sure the client knows of the error
    // before the next two sends.
    ASSERT_TRUE(waitFor([this] { return lineReceived.count() == 2; }));
    // Asked for after the error: a status query goes as it is, anything else after a
    // ClearAllErrors of the client's own; nothing goes before the erring transaction ends.
    client.send("GetErrStatusE()", outcomes("status"));
    client.send("Get(X())", outcomes("get"));
    // Still only two lines sent: the status query and the Get are both held until 00001 ends.
    EXPECT_EQ(lineSent.count(), 2);
    EXPECT_FALSE(outcomes.has("sent"));

    // When 00001 ends, sent and queued fail at once, right after ptmeas and in the order they were
    // sent.
    server.answer({"00001 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("queued"); }));
    EXPECT_EQ(outcomes.at("ptmeas").kind, Kind::Failed);
    for (const char *name : {"sent", "queued"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outcomes.at(name).kind, Kind::Failed);
        EXPECT_EQ(outcomes.at(name).error.number, 1006);
        EXPECT_TRUE(
            outcomes.at(name).problem.startsWith("error 1006 (PtMeas): Surface not found (raised by 00001"));
    }
    EXPECT_EQ(outcomes.order(), (QStringList{"ptmeas", "sent", "queued"}));

    // The server's late answers for the dropped command are taken quietly.
    server.answer({"00002 ! Error(2, 0006, GoTo, \"Transaction aborted\")", "00002 %"});
    // Once the dropped 00002 has ended, the status query goes out unchanged under the E tags.
    ASSERT_TRUE(waitForLines(3));
    EXPECT_EQ(server.lines().at(2), "E0001 GetErrStatusE()");
    server.answer({"E0001 &", "E0001 # ErrStatus(1)", "E0001 %"});
    ASSERT_TRUE(waitForLines(4));
    // The client's own ClearAllErrors goes ahead of the held Get. The Get then waits only for its
    // acknowledgement, since "00004 %" arrives after the Get has already gone.
    EXPECT_EQ(server.lines().at(3), "00004 ClearAllErrors()");
    server.answer({"00004 &"});
    ASSERT_TRUE(waitForLines(5));
    EXPECT_EQ(server.lines().at(4), "00005 Get(X())");
    server.answer({"00004 %", "00005 &", "00005 # X(23)", "00005 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("get"); }));
    EXPECT_EQ(outcomes.at("status").data, QList<QByteArray>{"ErrStatus(1)"});
    EXPECT_EQ(outcomes.at("get").kind, Kind::Completed);
    EXPECT_EQ(outcomes.at("get").data, QList<QByteArray>{"X(23)"});
    EXPECT_EQ(problems.count(), 0);

    // The debt is paid: the next command goes as it is.
    client.send("Home()", outcomes("home"));
    ASSERT_TRUE(waitForLines(6));
    EXPECT_EQ(server.lines().at(5), "00006 Home()");
}

// first and second are acknowledged, third is sent but not acknowledged, and unsent waits in the
// queue. abort then puts AbortE out at once under an E tag and ends unsent synchronously. That
// leaves four pending: first, second, third and the abort.
TEST_F(IppClientTest, AbortGoesAheadDropsTheQueueAndEndsSentCommandsAsReported)
{
    client.send("GoTo(X(1000))", outcomes("first"));
    ASSERT_TRUE(waitForLines(1));
    server.answer({"00001 &"});
    client.send("GoTo(Y(300))", outcomes("second"));
    client.send("Home()", outcomes("third"));
    ASSERT_TRUE(waitForLines(2));
    server.answer({"00002 &"});
    ASSERT_TRUE(waitForLines(3));
    client.send("GoTo(Z(5))", outcomes("unsent"));
    // The third is sent and not acknowledged: the abort does not wait for it.
    EXPECT_EQ(server.lines().at(2), "00003 Home()");

    client.abort(outcomes("abort"));
    // The AbortE has gone out by the time abort returns, without waiting for the third's
    // acknowledgement.
    EXPECT_EQ(sentLines().last(), "E0001 AbortE()");
    ASSERT_TRUE(outcomes.has("unsent"));
    EXPECT_EQ(outcomes.at("unsent").kind, Kind::Aborted);
    EXPECT_EQ(outcomes.at("unsent").problem, "aborted before it was sent");
    EXPECT_EQ(client.pendingCount(), 4);
    ASSERT_TRUE(waitForLines(4));

    // Sent while the abort runs: held until it ends, behind the caller's own ClearAllErrors.
    client.send("ClearAllErrors()", outcomes("clear"));
    client.send("Get(X())", outcomes("get"));
    // The server acknowledges the abort, reports first as aborted with error 0006, and finishes
    // second normally with data.
    server.answer({"E0001 &", "00001 ! Error(2, 0006, GoTo, \"Transaction aborted\")", "00001 %",
                   "00002 # X(12)", "00002 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("second"); }));
    // The 0006 error that arrives while the abort runs ends first as Aborted rather than Failed,
    // with the server's text as its problem.
    EXPECT_EQ(outcomes.at("first").kind, Kind::Aborted);
    EXPECT_EQ(outcomes.at("first").error.number, 6);
    EXPECT_EQ(outcomes.at("first").problem, "error 0006 (GoTo): Transaction aborted");
    // One the server finished before the abort completes as it was.
    EXPECT_EQ(outcomes.at("second").kind, Kind::Completed);
    EXPECT_EQ(outcomes.at("second").data, QList<QByteArray>{"X(12)"});
    EXPECT_EQ(lineSent.count(), 4);

    // The server leaves out the third: it ends Aborted when the AbortE completes.
    server.answer({"E0001 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("abort"); }));
    EXPECT_TRUE(outcomes.at("abort").ok());
    EXPECT_EQ(outcomes.at("third").kind, Kind::Aborted);
    EXPECT_EQ(outcomes.at("third").problem, "aborted (the server did not report it)");
    // unsent ended inside abort(), first and second ended as the server reported them, and third
    // ended last, when the AbortE's "%" arrived.
    EXPECT_EQ(outcomes.order(), (QStringList{"unsent", "first", "second", "abort", "third"}));

    // The caller cleared the errors itself: one ClearAllErrors, then the command.
    ASSERT_TRUE(waitForLines(5));
    EXPECT_EQ(server.lines().at(4), "00005 ClearAllErrors()");
    // The late answers for 00003, which has already ended, raise no problem; the problems count of
    // 0 below checks this. Because the caller's ClearAllErrors is the one sent, the client adds
    // none of its own.
    server.answer({"00003 ! Error(2, 0006, Home, \"Transaction aborted\")", "00003 %", "00005 &", "00005 %"});
    ASSERT_TRUE(waitForLines(6));
    EXPECT_EQ(server.lines().at(5), "00006 Get(X())");
    server.answer({"00006 &", "00006 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("get"); }));
    EXPECT_TRUE(outcomes.at("clear").ok());
    EXPECT_TRUE(outcomes.at("get").ok());
    EXPECT_EQ(problems.count(), 0);
}

// Even an abort with nothing pending leaves errors to clear. The next command goes behind a
// ClearAllErrors that the client adds, which takes 00001 because no numbered tag has been used
// yet.
TEST_F(IppClientTest, AfterAnAbortTheNextCommandGoesBehindAClearAllErrors)
{
    client.abort();
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(server.lines().at(0), "E0001 AbortE()");
    server.answer({"E0001 &", "E0001 %"});
    ASSERT_TRUE(waitFor([this] { return client.pendingCount() == 0; }));
    client.send("Home()", outcomes("home"));
    ASSERT_TRUE(waitForLines(2));
    EXPECT_EQ(server.lines().at(1), "00001 ClearAllErrors()");
    server.answer({"00001 &"});
    ASSERT_TRUE(waitForLines(3));
    EXPECT_EQ(server.lines().at(2), "00002 Home()");
}

// OnMoveReportE goes under an E tag. Its later reports arrive under E0001 as events while the Get
// under 00001 runs, and the unsolicited emergency-stop error under E0000 does not fail the Get.
// That gives three events: the E0000 error and two E0001 reports.
TEST_F(IppClientTest, KeepsEventsApartFromTransactions)
{
    client.send("OnMoveReportE(Time(1), Dis(20), X(), Y(), Z())", outcomes("daemon"));
    ASSERT_TRUE(waitForLines(1));
    EXPECT_EQ(server.lines().at(0), "E0001 OnMoveReportE(Time(1), Dis(20), X(), Y(), Z())");
    server.answer({"E0001 &", "E0001 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("daemon"); }));
    client.send("Get(X())", outcomes("get"));
    ASSERT_TRUE(waitForLines(2));
    server.answer({"00001 &", "E0000 ! Error(3, 0500, HealthCheck, \"Emergency stop\")",
                   "E0001 # X(50), Y(433), Z(500)", "00001 # X(1)", "E0001 # X(50), Y(433), Z(520)",
                   "00001 %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("get"); }));
    EXPECT_EQ(outcomes.at("get").data, QList<QByteArray>{"X(1)"});
    EXPECT_TRUE(outcomes.at("get").ok());
    ASSERT_EQ(events.count(), 3);
    const auto unsolicited = events.at(0).at(0).value<Response>();
    EXPECT_TRUE(unsolicited.tag.isUnsolicited());
    EXPECT_EQ(unsolicited.kind, Response::Kind::Error);
    EXPECT_EQ(unsolicited.error.number, 500);
    const auto report = events.at(2).at(0).value<Response>();
    EXPECT_EQ(report.tag.text(), "E0001");
    EXPECT_EQ(report.data, "X(50), Y(433), Z(520)");

    // A stranger's answer and a broken line are told and otherwise ignored.
    server.answer({"00042 %", "00001 &&", "garbage"});
    ASSERT_TRUE(waitFor([this] { return problems.count() == 3; }));
    EXPECT_EQ(problems.at(0).at(0).toByteArray(), "00042 %");
    EXPECT_EQ(problems.at(0).at(1).toString(), "an answer under 00042, which no command of ours waits for");
    EXPECT_EQ(problems.at(1).at(1).toString(), "text after \"&\"");
    EXPECT_EQ(problems.at(2).at(1).toString(), "no tag of five characters at the start");
    // Eleven lines received: two for the daemon, six during the Get, and the three broken lines,
    // which still count as read.
    EXPECT_EQ(lineReceived.count(), 11);
    EXPECT_EQ(events.count(), 3);
}

// findChild reaches the client's socket so the test can wait for each readyRead. The pieces cut
// inside the tag, between CR and LF, and inside a data line, and the last piece carries three
// lines at once. The four lines received are "&", the two "#" lines and "%".
TEST_F(IppClientTest, ReadsLinesCutAcrossReadsAndSeveralInOneRead)
{
    auto *socket = client.findChild<QTcpSocket *>();
    ASSERT_NE(socket, nullptr);
    QSignalSpy reads(socket, &QTcpSocket::readyRead);
    client.send("Get(X(), Y())", outcomes("get"));
    ASSERT_TRUE(waitForLines(1));
    // Each piece is read before the next is written.
    for (const QByteArray &piece : {QByteArray("000"), QByteArray("01 &\r"), QByteArray("\n00001 # X(1"),
                                    QByteArray("), Y(2)\r\n00001 # X(3), Y(4)\r\n00001 %\r\n")}) {
        const auto before = reads.count();
        server.write(piece);
        ASSERT_TRUE(waitFor([&] { return reads.count() > before; }));
    }
    ASSERT_TRUE(waitFor([this] { return outcomes.has("get"); }));
    EXPECT_EQ(outcomes.at("get").data, (QList<QByteArray>{"X(1), Y(2)", "X(3), Y(4)"}));
    EXPECT_EQ(lineReceived.count(), 4);
    EXPECT_EQ(problems.count(), 0);

    // A line ended by LF alone is refused.
    server.write("E0000 # X(1)\n");
    ASSERT_TRUE(waitFor([this] { return problems.count() == 1; }));
    EXPECT_EQ(problems.at(0).at(1).toString(), "a line ended by LF without CR");
    // The refused line is not passed on as an event either.
    EXPECT_EQ(events.count(), 0);
}

// The numbered and E counters are set separately. The numbered tags wrap from 99999 to 00001,
// skipping 00000; the E tags wrap from E9999 to E0001, and E0000 is the tag of unsolicited events.
TEST_F(IppClientTest, TagsWrapAndSkipTagsStillInFlight)
{
    client.setNextTagForTesting(Tag{99998, false});
    client.setNextTagForTesting(Tag{9999, true});
    EXPECT_EQ(client.send("Home()", outcomes("a")).text(), "99998");
    EXPECT_EQ(client.send("Home()", outcomes("b")).text(), "99999");
    EXPECT_EQ(client.send("Home()", outcomes("c")).text(), "00001");
    EXPECT_EQ(client.send("GetErrStatusE()", outcomes("d")).text(), "E9999");
    EXPECT_EQ(client.send("GetErrStatusE()", outcomes("e")).text(), "E0001");
    // 00001 is still in flight: a counter set back to it takes the next free tag.
    client.setNextTagForTesting(Tag{1, false});
    EXPECT_EQ(client.send("Home()", outcomes("f")).text(), "00002");

    const QList<QByteArray> expected{"99998 Home()",          "99999 Home()",          "00001 Home()",
                                     "E9999 GetErrStatusE()", "E0001 GetErrStatusE()", "00002 Home()"};
    // Each line is sent only after the one before it is acknowledged, so the loop answers each
    // line once it appears, which lets the next one go.
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(waitForLines(i + 1));
        EXPECT_EQ(server.lines().at(i), expected.at(i));
        const QByteArray tag = expected.at(i).left(5);
        server.answer({tag + " &", tag + " %"});
    }
    ASSERT_TRUE(waitFor([this] { return client.pendingCount() == 0; }));
    EXPECT_EQ(outcomes.order(), (QStringList{"a", "b", "c", "d", "e", "f"}));
}

// One transaction is sent and has received data, another is queued when the server closes. Both
// end Disconnected in order, connectionLost is emitted once, and nothing stays pending.
TEST_F(IppClientTest, LostConnectionEndsEverythingOnceAndAReconnectWorks)
{
    client.send("Get(X())", outcomes("sent"));
    client.send("Home()", outcomes("queued"));
    ASSERT_TRUE(waitForLines(1));
    server.answer({"00001 &", "00001 # X(1)"});
    server.closeConnection();
    ASSERT_TRUE(waitFor([this] { return lost.count() > 0; }));
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toString(), "the server closed the connection");
    EXPECT_EQ(outcomes.order(), (QStringList{"sent", "queued"}));
    for (const char *name : {"sent", "queued"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(outcomes.at(name).kind, Kind::Disconnected);
        EXPECT_EQ(outcomes.at(name).problem, "the connection ended: the server closed the connection");
    }
    // What came before the end still counts.
    EXPECT_EQ(outcomes.at("sent").data, QList<QByteArray>{"X(1)"});
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.pendingCount(), 0);

    // After the reconnect the test reads the tag from the server's line instead of predicting it.
    connectClient();
    ASSERT_TRUE(waitFor([this] { return client.isConnected() && server.connections() == 2; }));
    client.send("Home()", outcomes("again"));
    ASSERT_TRUE(waitForLines(2));
    EXPECT_EQ(server.lines().at(1).mid(6), "Home()");
    const QByteArray tag = server.lines().at(1).left(5);
    server.answer({tag + " &", tag + " %"});
    ASSERT_TRUE(waitFor([this] { return outcomes.has("again"); }));
    EXPECT_TRUE(outcomes.at("again").ok());

    // Closed by us: ended at once, told once.
    client.send("GoTo(X(1))", outcomes("closed"));
    // Closing from the client side ends the pending transaction before disconnectFromServer
    // returns and tells the loss once; a second call on a closed client emits nothing.
    client.disconnectFromServer();
    ASSERT_TRUE(outcomes.has("closed"));
    EXPECT_EQ(outcomes.at("closed").kind, Kind::Disconnected);
    EXPECT_EQ(lost.count(), 2);
    EXPECT_EQ(lost.at(1).at(0).toString(), "the client closed the connection");
    client.disconnectFromServer();
    EXPECT_EQ(lost.count(), 2);
}

TEST(IppClientConnecting, RefusedConnectionIsToldOnce)
{
    // Finds a port with nothing listening: a server listens on port 0 so the system picks a port,
    // the port is noted, and the server closes as the block ends.
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    IppClient client;
    QSignalSpy connected(&client, &IppClient::connected);
    QSignalSpy lost(&client, &IppClient::connectionLost);
    client.connectToServer(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(waitFor([&] { return lost.count() > 0; }));
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(lost.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(connected.count(), 0);
    EXPECT_FALSE(client.isConnected());
}

// A refused send returns a tag numbered 0 and does not call done at once. done fires later from
// the event loop with Failed, nothing is sent, and nothing stays pending. This holds for a
// malformed method, for text after the call, and for sends, including AbortE, made while not
// connected.
TEST(IppClientRefusal, RefusedSendsFailLaterFromTheEventLoop)
{
    struct Case
    {
        const char *name;
        QByteArray method;
        bool connect;
        const char *problemStart;
    };
    const Case cases[] = {
        {"broken method", "GoTo(X(1)", true, "\"GoTo(X(1)\" is not a method call: "},
        {"text after", "Home() now", true, "\"Home() now\" is not a method call: text after"},
        {"not connected", "Home()", false, "not connected to an I++ DME server"},
        {"abort not connected", "AbortE()", false, "not connected to an I++ DME server"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        IppClient client;
        QSignalSpy sent(&client, &IppClient::lineSent);
        if (c.connect) {
            client.connectToServer(QStringLiteral("127.0.0.1"), server.port());
            ASSERT_TRUE(waitFor([&] { return client.isConnected(); }));
        }
        Outcomes outcomes;
        EXPECT_EQ(client.send(c.method, outcomes("refused")).number, 0);
        EXPECT_FALSE(outcomes.has("refused"));
        EXPECT_EQ(client.pendingCount(), 0);
        ASSERT_TRUE(waitFor([&] { return outcomes.has("refused"); }));
        EXPECT_EQ(outcomes.at("refused").kind, Kind::Failed);
        EXPECT_TRUE(outcomes.at("refused").problem.startsWith(QString::fromLatin1(c.problemStart)))
            << outcomes.at("refused").problem.toStdString();
        EXPECT_EQ(sent.count(), 0);
    }
}

// An address is a host with an optional ":port", using DefaultPort when the port is left out.
// Spaces around it are trimmed, brackets let an IPv6 host take a port, and a bare IPv6 address
// such as "fe80::1" is taken whole as the host. On failure, host and port keep the values they had
// ("unchanged" and 7 here), and problem says why.
TEST(IppClientAddress, ReadsHostAndPortWithClearRefusals)
{
    struct Case
    {
        const char *address;
        bool ok;
        const char *host;
        quint16 port;
        const char *problem;
    };
    const Case cases[] = {
        {"cmm.example:1294", true, "cmm.example", 1294, ""},
        {"192.168.0.7", true, "192.168.0.7", IppClient::DefaultPort, ""},
        {" localhost:65535 ", true, "localhost", 65535, ""},
        {"[::1]:4000", true, "::1", 4000, ""},
        {"fe80::1", true, "fe80::1", IppClient::DefaultPort, ""},
        {"", false, "", 0, "no host in the address \"\""},
        {":1294", false, "", 0, "no host in the address \":1294\""},
        {"cmm:", false, "", 0, "the port \"\" is not a number from 1 to 65535"},
        {"cmm:0", false, "", 0, "the port \"0\" is not a number from 1 to 65535"},
        {"cmm:65536", false, "", 0, "the port \"65536\" is not a number from 1 to 65535"},
        {"cmm:12ab", false, "", 0, "the port \"12ab\" is not a number from 1 to 65535"},
        {"[::1", false, "", 0, "no \"]\" after the IPv6 address in \"[::1\""},
        {"my cmm:1294", false, "", 0, "a space in the host \"my cmm\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        QString host = QStringLiteral("unchanged");
        quint16 port = 7;
        QString problem;
        EXPECT_EQ(IppClient::parseAddress(QString::fromLatin1(c.address), &host, &port, &problem), c.ok);
        if (c.ok) {
            EXPECT_EQ(host, QString::fromLatin1(c.host));
            EXPECT_EQ(port, c.port);
        } else {
            EXPECT_EQ(problem, QString::fromLatin1(c.problem));
            EXPECT_EQ(host, "unchanged");
            EXPECT_EQ(port, 7);
        }
    }
}

} // namespace
