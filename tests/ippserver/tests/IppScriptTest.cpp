/*
 * Tests for script rules, which change how the I++ test server answers the commands they name. The
 * first two tests parse single rule lines. The fixture tests then add one rule to a live server
 * and compare the exact lines a raw socket client receives. The last test runs the server program
 * as a process and checks its port report, its log and its exit code.
 */
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using ippserver::ScriptRule;

namespace {

// When the occurrence is left out it is 1. Delay takes its milliseconds as the last number. Noack
// always carries NoAckMilliseconds. Leading blanks are skipped, and an event keeps the rest of its
// line as it stands.
TEST(ScriptRuleParse, ReadsEachKindOfRule)
{
    const struct
    {
        const char *line;
        ScriptRule::Kind kind;
        QByteArray method;
        int occurrence;
        int milliseconds;
    } cases[] = {
        {"fail PtMeas 2 2 1006 \"Surface not found\"", ScriptRule::Kind::Fail, "PtMeas", 2, 0},
        {"delay GoTo 150", ScriptRule::Kind::Delay, "GoTo", 1, 150},
        {"delay GoTo 3 150", ScriptRule::Kind::Delay, "GoTo", 3, 150},
        {"  hold Home", ScriptRule::Kind::Hold, "Home", 1, 0},
        {"drop PtMeas 4", ScriptRule::Kind::Drop, "PtMeas", 4, 0},
        {"event Home 2 # KeyPress(\"Done\")", ScriptRule::Kind::Event, "Home", 2, 0},
        {"noack Get", ScriptRule::Kind::NoAck, "Get", 1, ScriptRule::NoAckMilliseconds},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QString error;
        const auto rule = ScriptRule::parse(QString::fromLatin1(c.line), &error);
        ASSERT_TRUE(rule) << error.toStdString();
        EXPECT_EQ(rule->kind, c.kind);
        EXPECT_EQ(rule->method, c.method);
        EXPECT_EQ(rule->occurrence, c.occurrence);
        EXPECT_EQ(rule->milliseconds, c.milliseconds);
    }
    // With only three fields after the method, the first number is the severity, so occurrence
    // falls back to 1. The quoted text loses its quotes but keeps its inner space.
    const auto fail = ScriptRule::parse(QStringLiteral("fail Get 1 9001 \"Two words\""), nullptr);
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->severity, 1);
    EXPECT_EQ(fail->number, 9001);
    EXPECT_EQ(fail->text, QStringLiteral("Two words"));
    // The event line is kept byte for byte, with its "#" and inner quotes, because the server
    // writes it out as a response.
    const auto event = ScriptRule::parse(QStringLiteral("event Home # KeyPress(\"Done\")"), nullptr);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventLine, QByteArray("# KeyPress(\"Done\")"));
}

TEST(ScriptRuleParse, RefusesBrokenRulesAndSkipsComments)
{
    // Each of these lines is refused. One is a fail with no text, one has a non-numeric severity,
    // one is a delay with no time. Others are a hold with numbers it does not take, an unknown
    // verb, an event with no line, a delay with only a number, and a drop at occurrence 0.
    for (const char *line : {"fail Get 2 1006", "fail Get x 1006 \"t\"", "delay GoTo", "hold Home 1 2",
                             "jump Home", "event Home", "delay 12", "drop Home 0"}) {
        QString error;
        EXPECT_FALSE(ScriptRule::parse(QString::fromLatin1(line), &error)) << line;
        EXPECT_FALSE(error.isEmpty()) << line;
    }
    // Empty, blank and comment lines also give no rule, but they leave the error empty, which is
    // how a caller tells a skipped line from a broken one.
    for (const char *line : {"", "   ", "# fail Get 2 1006 \"t\""}) {
        QString error;
        EXPECT_FALSE(ScriptRule::parse(QString::fromLatin1(line), &error));
        EXPECT_TRUE(error.isEmpty()) << line;
    }
}

using Scripted = ServerFixture;

// Each case gets a fresh client and session so that occurrence counts and earlier errors do not
// carry over. For example, "fail Get 2 1 9001" lets the first Get pass and answers the second with
// a severity 1 error. "fail Home 2 1005" fails the first Home with severity 2, which leaves
// ErrStatus(1).
TEST_F(Scripted, RulesChangeTheAnswersOfTheCommandsTheyName)
{
    const struct
    {
        const char *rule;
        QByteArrayList commands;
        QByteArrayList lastResponses;
        int minimumMs;
    } cases[] = {
        {"fail Get 2 1 9001 \"Custom warning\"",
         {"00002 Get(X())", "00003 Get(X())"},
         {"00003 &", "00003 ! Error(1, 9001, Get, \"Custom warning\")", "00003 %"},
         0},
        {"fail Home 2 1005 \"Error during home\"",
         {"00002 Home()", "E0003 GetErrStatusE()"},
         {"E0003 &", "E0003 # ErrStatus(1)", "E0003 %"},
         0},
        {"delay IsHomed 120", {"00002 IsHomed()"}, {"00002 &", "00002 # IsHomed(1)", "00002 %"}, 120},
        {"event Home # KeyPress(\"Done\")",
         {"00002 Home()"},
         {"00002 &", "00002 %", "E0000 # KeyPress(\"Done\")"},
         0},
        {"noack IsHomed",
         {"00002 IsHomed()"},
         {"00002 &", "00002 # IsHomed(1)", "00002 %"},
         ScriptRule::NoAckMilliseconds},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        reconnect();
        session();
        // Each rule is added after StartSession, so the session's own commands are not counted by
        // it.
        m_server.addRule(*ScriptRule::parse(QString::fromLatin1(c.rule), nullptr));
        QByteArrayList responses;
        QElapsedTimer clock;
        clock.start();
        for (const QByteArray &command : c.commands) {
            m_client->send(command);
            // For earlier commands the wait is for their "%". For the last one it is for the last
            // expected line, so the event case also catches the unsolicited "E0000" line that
            // follows "00002 %".
            responses = m_client->until(command == c.commands.last() ? c.lastResponses.last()
                                                                     : command.left(5) + " %");
        }
        EXPECT_EQ(responses, c.lastResponses);
        // This elapsed time shows that the delay and noack rules really held the answer back. For
        // the delay case that is at least 120 ms.
        EXPECT_GE(clock.elapsed(), c.minimumMs);
    }
    // Rules change only the server's answers, so none of the cases counts as a client fault.
    EXPECT_TRUE(m_server.violations().isEmpty());
}

// With occurrence 2, the first GoTo runs at normal speed. The second GoTo is acknowledged in under
// 150 ms, but its "%" comes only after 150 ms.
TEST_F(Scripted, ADelayedCommandIsAcknowledgedAtOnce)
{
    session();
    m_server.addRule(*ScriptRule::parse(QStringLiteral("delay GoTo 2 150"), nullptr));
    EXPECT_EQ(call("00002 GoTo(X(1))"), done("00002"));
    QElapsedTimer clock;
    clock.start();
    m_client->send("00003 GoTo(X(2))");
    EXPECT_EQ(m_client->until("00003 &"), QByteArrayList({"00003 &"}));
    EXPECT_LT(clock.elapsed(), 150);
    EXPECT_EQ(m_client->until("00003 %"), QByteArrayList({"00003 %"}));
    EXPECT_GE(clock.elapsed(), 150);
}

// Noack withholds the "&" of 00002. 00003 is therefore sent too early, which is recorded as one
// violation naming 00002. It is still served after 00002, and its answer X(3) shows the move ran
// first.
TEST_F(Scripted, ALineSentBeforeTheAcknowledgementIsAViolationServedAfterIt)
{
    session();
    m_server.addRule(*ScriptRule::parse(QStringLiteral("noack GoTo"), nullptr));
    m_client->send("00002 GoTo(X(3))");
    m_client->send("00003 Get(X())");
    EXPECT_EQ(m_client->until("00003 %"),
              QByteArrayList({"00002 &", "00002 %", "00003 &", "00003 # X(3)", "00003 %"}));
    ASSERT_EQ(m_server.violations().size(), 1);
    EXPECT_TRUE(
        m_server.violations().front().contains(QStringLiteral("before the acknowledgement of 00002")));
}

TEST_F(Scripted, DropClosesTheConnectionAfterTheAcknowledgement)
{
    session();
    QSignalSpy gone(&m_server, &ippserver::IppServer::clientDisconnected);
    m_server.addRule(*ScriptRule::parse(QStringLiteral("drop GoTo 2"), nullptr));
    EXPECT_EQ(call("00002 GoTo(X(1))"), done("00002"));
    m_client->send("00003 GoTo(X(2))");
    // The drop happens after the acknowledgement, so the "&" is already buffered.
    // waitForDisconnected reads it, and until then finds it.
    EXPECT_TRUE(m_client->waitForDisconnected());
    EXPECT_EQ(m_client->until("00003 &"), QByteArrayList({"00003 &"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.count() == 1; }, 3000));
    // The next client finds the machine where the first move left it.
    reconnect();
    session();
    // X is 1, not 2, so the dropped second move never ran.
    EXPECT_EQ(data("00002 Get(X())"), "X(1)");
}

// The held Home gets its "&" but never a "%". Leaving with reconnect ends it, and the next
// client's Home completes normally.
TEST_F(Scripted, AHeldCommandEndsWithItsClient)
{
    session();
    m_server.addRule(*ScriptRule::parse(QStringLiteral("hold Home"), nullptr));
    m_client->send("00002 Home()");
    EXPECT_EQ(m_client->until("00002 &"), QByteArrayList({"00002 &"}));
    reconnect();
    session();
    EXPECT_EQ(call("00002 Home()"), done("00002"));
}

// Comment and blank lines in a script are skipped. The one rule fails the second IsHomed with
// severity 2 and number 1006. A file with an unknown verb on its second line is refused with an
// error naming "bad.rules:2".
TEST_F(Scripted, AScriptFileGivesRulesAndNamesItsBrokenLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile good(dir.filePath(QStringLiteral("good.rules")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("# the second PtMeas misses\n\nfail IsHomed 2 2 1006 \"Surface not found\"\n");
    good.close();
    QString error;
    ASSERT_TRUE(m_server.loadScript(good.fileName(), &error)) << error.toStdString();
    session();
    EXPECT_EQ(data("00002 IsHomed()"), "IsHomed(1)");
    EXPECT_EQ(call("00003 IsHomed()"), failed("00003", "Error(2, 1006, IsHomed, \"Surface not found\")"));

    QFile bad(dir.filePath(QStringLiteral("bad.rules")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("hold Home\nwait Home 3\n");
    bad.close();
    EXPECT_FALSE(m_server.loadScript(bad.fileName(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bad.rules:2"))) << error.toStdString();
}

// The program the end-to-end scripts start: it says its port, serves, and on SIGTERM exits with
// 0 after a clean run and 3 after a line that broke the protocol, listing it.
TEST(IppServerProgram, ReportsItsPortAndExitsWithTheRunsVerdict)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        QByteArray line;
        int exitCode;
    } cases[] = {{"00002 IsHomed()", 0}, {"00002 IsHomed(", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QString portFile = dir.filePath(QStringLiteral("port"));
        // Removing the port file first keeps the previous case's file from passing the check
        // below.
        QFile::remove(portFile);
        QProcess program;
        // Port 0 lets the program pick a free port. It writes the port both to standard output and
        // to the port file.
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tramiq-ippserver"),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile,
                       QStringLiteral("--part"), QStringLiteral("demo"), QStringLiteral("--tool"),
                       QStringLiteral("Star:0.5"), QStringLiteral("--log"),
                       dir.filePath(QStringLiteral("log"))});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, 10000));
        const QByteArray said = program.readLine().trimmed();
        ASSERT_TRUE(said.startsWith("listening on ")) << said.toStdString();
        // 13 is the length of "listening on ", so what remains is the port number.
        const quint16 port = quint16(said.mid(13).toUInt());
        QFile written(portFile);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll().trimmed().toUInt(), port);

        RawClient client(port);
        ASSERT_TRUE(client.isConnected());
        EXPECT_EQ(client.call("00001 StartSession()"), QByteArrayList({"00001 &", "00001 %"}));
        // Empty only shows that the answer was not exactly one data line. The tool list itself is
        // checked in the log at the end.
        EXPECT_EQ(client.data("00003 EnumTools()"), QByteArray());
        client.send(c.line);
        // Both cases give three lines: "&", one data or error line, and "%".
        EXPECT_EQ(client.until(c.line.left(5) + " %").size(), 3);
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode);
        // Standard error lists the offending line only after a run that broke the protocol.
        EXPECT_EQ(program.readAllStandardError().contains(c.line), c.exitCode != 0);
    }
    QFile log(dir.filePath(QStringLiteral("log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log records the server's own lines after "> ", and here it holds the EnumTools answer
    // naming the Star tool.
    EXPECT_TRUE(log.readAll().contains("> 00003 # \"Star\""));
}

} // namespace
