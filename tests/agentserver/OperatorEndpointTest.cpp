/*
 * Tests the operator endpoint, through which a host's desk acts on the server's windows and reads
 * their state over the bus. DeskOnThread runs a RemoteDesk on a worker thread. This keeps the test
 * thread's event loop free to serve the endpoint, which runs on another connection of this same
 * process. OperatorEndpointTest starts the endpoint on a fresh connection that admits only the
 * fixture's owner connection, and shows a DeskTestWindow for it to act on. The later tests use the
 * real servers: the product server has no endpoint, the tests' server grants it only to owners of
 * its agents, and a desk aimed at an unowned name waits rather than fails.
 */
#include "AgentServerFixture.h"
#include "DeskTestWindow.h"
#include "OperatedServerTest.h"

#include "host/desk/LocalDesk.h"
#include "host/operator/RemoteDesk.h"
#include "host/operator/ScriptParser.h"
#include "tests/operated/OperatorEndpoint.h"

#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Path and interface where the endpoint is exported; the tests call State on them directly to see
// the bus refuse a caller or find no such object.
const QString kDeskPath = QStringLiteral("/org/tramiq/Operator");
const QString kDeskInterface = QStringLiteral("org.tramiq.Operator");
const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");

// Parses one line as a script would, with a newline appended so the text is a complete line, and
// fails the test when it does not parse; in that case value(0) hands back a default ScriptLine.
host::ScriptLine scriptLine(const QString &text)
{
    host::ScriptParser parser;
    EXPECT_TRUE(parser.parse(text + QLatin1Char('\n'))) << qPrintable(parser.errorString());
    return parser.lines().value(0);
}

// A desk on another connection of this process, which has to serve the endpoint while the desk
// waits for its answer: the desk runs on a thread of its own, and the test's thread goes on
// handling events until it has its answer.
class DeskOnThread
{
public:
    // The desk is created on the calling thread and moved before the thread starts. Its transcript
    // signal is bound with m_receiver as context, which stays on the test thread, so each line
    // reaches m_lines through a queued delivery on the test thread.
    DeskOnThread(const QDBusConnection &connection, const QString &service)
        : m_desk(new host::RemoteDesk(connection, service))
    {
        m_desk->moveToThread(&m_thread);
        QObject::connect(m_desk, &host::OperatorDesk::transcriptLine, &m_receiver,
                         [this](const QString &line) { m_lines << line; });
        m_thread.start();
    }

    // Ends the thread's event loop and waits for it before deleting the desk, so no queued call
    // can still run on a deleted desk.
    ~DeskOnThread()
    {
        m_thread.quit();
        m_thread.wait();
        delete m_desk;
    }

    // Queues the function on the desk's thread and keeps the test thread's event loop running, for
    // up to 20 seconds, until the function has run. The test thread goes on dispatching events
    // meanwhile, which is what lets this process's endpoint answer the desk. On timeout the test
    // fails and a default Result is returned.
    template<typename Function>
    auto run(Function function)
    {
        using Result = decltype(function(m_desk));
        struct Shared
        {
            std::optional<Result> result;
            std::atomic_bool done = false;
        };
        // The queued lambda also holds this block, so a call that finishes after the timeout still
        // writes into live memory.
        const auto shared = std::make_shared<Shared>();
        host::RemoteDesk *desk = m_desk;
        QMetaObject::invokeMethod(
            m_desk,
            [shared, desk, function] {
                shared->result = function(desk);
                // done is stored after result and read before it, so the atomic orders the write
                // of result before the test thread reads it.
                shared->done = true;
            },
            Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&shared] { return shared->done.load(); }, 20000));
        return shared->done ? *shared->result : Result();
    }

    // Parses on the test thread; the parsed line is copied into the queued call, so the desk's
    // thread works on its own copy.
    host::DeskAnswer attempt(const QString &line)
    {
        const host::ScriptLine parsed = scriptLine(line);
        return run([parsed](host::RemoteDesk *desk) { return desk->attempt(parsed, true); });
    }

    const QStringList &lines() const { return m_lines; }

private:
    QThread m_thread;
    // Lives on the test thread, so the transcript lambda, and with it every change to m_lines,
    // runs only there.
    QObject m_receiver;
    // Owned here and deleted only after m_thread has finished.
    host::RemoteDesk *m_desk;
    QStringList m_lines;
};

// The endpoint over a test window, on a connection of its own that accepts only the fixture's
// owner connection, as the agents' server accepts only the owners of its agents.
class OperatorEndpointTest : public AgentServerFixture
{
protected:
    // Each test connects under a distinct name (desk-server-1, desk-server-2, ...). The endpoint
    // admits a peer only when its unique name equals the owner connection's.
    void SetUp() override
    {
        AgentServerFixture::SetUp();
        static int serial = 0;
        m_serverName = QStringLiteral("desk-server-%1").arg(++serial);
        ASSERT_TRUE(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_serverName).isConnected());
        const QString ownerName = owner().baseService();
        m_endpoint = std::make_unique<host::OperatorEndpoint>(
            QDBusConnection(m_serverName), [ownerName](const QString &peer) { return peer == ownerName; });
        QString error;
        ASSERT_TRUE(m_endpoint->start(&error)) << qPrintable(error);
        m_window = std::make_unique<DeskTestWindow>();
        m_window->show();
    }

    // Window and endpoint go first, before their connection is dropped and before the fixture's
    // own teardown.
    void TearDown() override
    {
        m_window.reset();
        m_endpoint.reset();
        QDBusConnection::disconnectFromBus(m_serverName);
        AgentServerFixture::TearDown();
    }

    // Unique name of the endpoint's connection, which a desk here addresses in place of the
    // agents' server.
    QString serverService() const { return QDBusConnection(m_serverName).baseService(); }

    QString m_serverName;
    std::unique_ptr<host::OperatorEndpoint> m_endpoint;
    std::unique_ptr<DeskTestWindow> m_window;
};

// Compares status, text and absent only; value is left out.
bool sameAnswer(const host::DeskAnswer &a, const host::DeskAnswer &b)
{
    return a.status == b.status && a.text == b.text && a.absent == b.absent;
}

} // namespace

// The page 2 transcript line travels back from the endpoint, while state is read through run just
// as attempt is, so the endpoint can answer while the desk waits.
TEST_F(OperatorEndpointTest, AClickAndATypeReachTheControlsAndThePageLineArrives)
{
    DeskOnThread desk(owner(), serverService());
    const host::DeskAnswer click = desk.attempt(QStringLiteral("click cmdNext"));
    EXPECT_EQ(click.status, host::DeskAnswer::Status::Done) << qPrintable(click.text);
    EXPECT_TRUE(waitFor([this] { return m_window->page() == 2; }));
    EXPECT_TRUE(waitFor([&desk] { return desk.lines().contains(QStringLiteral("page 2")); }))
        << qPrintable(desk.lines().join(QLatin1Char('|')));

    const host::DeskAnswer type = desk.attempt(QStringLiteral("type txtName \"Bore 7\""));
    EXPECT_EQ(type.status, host::DeskAnswer::Status::Done) << qPrintable(type.text);
    EXPECT_TRUE(waitFor([this] { return m_window->name() == QStringLiteral("Bore 7"); }))
        << qPrintable(m_window->name());

    const host::DeskState state = desk.run([](host::RemoteDesk *remote) { return remote->state(); });
    EXPECT_TRUE(state.wizardVisible);
    EXPECT_EQ(state.currentPage, 2);
    EXPECT_FALSE(state.modalOpen);
    EXPECT_TRUE(state.visibleWindows.contains(QStringLiteral("frmTouchScan")));

    // A control's property crosses as its automation value.
    const host::DeskAnswer text = desk.attempt(QStringLiteral("expect txtName text \"Bore 7\""));
    EXPECT_EQ(text.status, host::DeskAnswer::Status::Done) << qPrintable(text.text);
    EXPECT_EQ(text.value.toString(), QStringLiteral("Bore 7"));
}

// Every case here fails for a reason the window shows. absent is true when the thing is missing
// (no such control, no message box) and false when it exists but cannot be used now. A wrong
// control type is Failed rather than Waiting.
TEST_F(OperatorEndpointTest, ALineThatCannotBeDoneNowIsAnsweredAsInProcess)
{
    struct Case
    {
        const char *line;
        host::DeskAnswer::Status status;
        const char *text;
        bool absent;
    };
    const Case cases[] = {
        {"click cmdNothing", host::DeskAnswer::Status::Waiting, "no control named cmdNothing", true},
        {"click cmdLocked", host::DeskAnswer::Status::Waiting, "cmdLocked is disabled", false},
        {"answer 1", host::DeskAnswer::Status::Waiting, "no message box is open", true},
        {"choose cmdNext \"x\"", host::DeskAnswer::Status::Failed, "cmdNext is not a combo box", false},
    };
    DeskOnThread desk(owner(), serverService());
    // A local desk on the same window gives the reference answer; the remote answer must match it
    // field by field.
    host::LocalDesk local;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const host::DeskAnswer remote = desk.attempt(QLatin1String(c.line));
        EXPECT_EQ(remote.status, c.status);
        EXPECT_EQ(remote.text, QLatin1String(c.text));
        EXPECT_EQ(remote.absent, c.absent);
        EXPECT_TRUE(sameAnswer(remote, local.attempt(scriptLine(QLatin1String(c.line)), true)));
    }
    EXPECT_EQ(m_window->page(), 1);
}

// other() owns no agent here, so the endpoint's check rejects it. Through a desk this shows as a
// Waiting, absent answer. A raw State call is sent asynchronously, because the endpoint in this
// process must answer while the test waits, and it gets AccessDenied.
TEST_F(OperatorEndpointTest, ACallerThatOwnsNoAgentIsRefused)
{
    // A desk of a host whose agent is not (yet) in this server sees nothing of its own there: it
    // waits, as a person waits for a window to appear, and does nothing.
    DeskOnThread desk(other(), serverService());
    const host::DeskAnswer click = desk.attempt(QStringLiteral("click cmdNext"));
    EXPECT_EQ(click.status, host::DeskAnswer::Status::Waiting);
    EXPECT_TRUE(click.absent);
    EXPECT_TRUE(click.text.startsWith(QLatin1String("no agent of this host runs in the agents' server")))
        << qPrintable(click.text);

    QDBusMessage state =
        QDBusMessage::createMethodCall(serverService(), kDeskPath, kDeskInterface, QStringLiteral("State"));
    QDBusPendingCall pending = other().asyncCall(state);
    ASSERT_TRUE(waitFor([&pending] { return pending.isFinished(); }));
    EXPECT_EQ(pending.reply().errorName(), kAccessDenied);
    // Nothing was done for it.
    QTest::qWait(50);
    EXPECT_EQ(m_window->page(), 1);
}

// Runs twice, without and with the variable, each time starting the product server by creating an
// agent. Each run waits for the server to exit after the release, so the second case starts a
// fresh server.
TEST_F(AgentServerFixture, TheProductServerOffersNoOperatorEndpoint)
{
    // Not even with the variable that once switched the endpoint on in its environment.
    const struct
    {
        const char *variable;
        const char *value;
    } cases[] = {{nullptr, nullptr}, {"TRAMIQ_OPERATOR_ENDPOINT", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "no variable");
        // Set before the agent is created, so that it reaches the server the bus starts for that
        // creation.
        if (c.variable)
            ASSERT_NO_FATAL_FAILURE(setActivationVariable(QLatin1String(c.variable), QLatin1String(c.value)));
        const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
        const QString server = owner().interface()->serviceOwner(QLatin1String(kService)).value();
        ASSERT_FALSE(server.isEmpty());
        EXPECT_EQ(serverProgram(), QStringLiteral("tramiq-agents"));

        // The server answers the desk at once, so a plain blocking call does here.
        host::RemoteDesk desk(owner(), server);
        // On the product server the desk's attempt comes back Failed, with UnknownObject in its
        // text, rather than Waiting.
        const host::DeskAnswer missing = desk.attempt(scriptLine(QStringLiteral("click cmdNothing")), true);
        EXPECT_EQ(missing.status, host::DeskAnswer::Status::Failed);
        EXPECT_TRUE(missing.text.contains(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject")))
            << qPrintable(missing.text);
        // Neither the owner of an agent nor anyone else finds the path.
        for (const QDBusConnection &caller : {owner(), other()}) {
            const QDBusMessage state = QDBusConnection(caller).call(
                QDBusMessage::createMethodCall(server, kDeskPath, kDeskInterface, QStringLiteral("State")),
                QDBus::Block, 20000);
            EXPECT_EQ(state.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
        }
        // Introspection under /org/tramiq lists the Agents node and no Operator node at all.
        const QString tree = introspection(QStringLiteral("/org/tramiq"));
        EXPECT_TRUE(tree.contains(QLatin1String("<node name=\"Agents\"/>"))) << qPrintable(tree);
        EXPECT_FALSE(tree.contains(QLatin1String("Operator"))) << qPrintable(tree);
        release(owner(), path);
        ASSERT_TRUE(waitFor([this] { return !serverRunning(); }));
    }
}

// Both answers are taken before any check. The owner's desk reaches the endpoint and gets the
// window's own Waiting answer. The stranger's raw State call gets AccessDenied, and introspection
// shows the Operator node.
TEST_F(OperatedServerTest, TheTestsServerOffersTheEndpointToTheOwnersOfItsAgentsOnly)
{
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    const QString server = owner().interface()->serviceOwner(QLatin1String(kService)).value();
    ASSERT_FALSE(server.isEmpty());
    EXPECT_EQ(serverProgram(), QStringLiteral("tramiq-agents-operated"));

    // The server answers the desk at once, so a plain blocking call does here.
    host::RemoteDesk desk(owner(), server);
    const host::DeskAnswer missing = desk.attempt(scriptLine(QStringLiteral("click cmdNothing")), true);
    const QDBusMessage stranger = other().call(
        QDBusMessage::createMethodCall(server, kDeskPath, kDeskInterface, QStringLiteral("State")),
        QDBus::Block, 20000);
    EXPECT_EQ(missing.status, host::DeskAnswer::Status::Waiting) << qPrintable(missing.text);
    EXPECT_EQ(missing.text, QStringLiteral("no control named cmdNothing"));
    EXPECT_EQ(stranger.errorName(), kAccessDenied);
    const QString tree = introspection(QStringLiteral("/org/tramiq"));
    EXPECT_TRUE(tree.contains(QLatin1String("<node name=\"Operator\"/>"))) << qPrintable(tree);
    release(owner(), path);
}

// Nobody owns this name, so the desk reports that the server is not running, with a Waiting,
// absent answer and an empty state. The short wait after rescan lets anything it queued run before
// checking that actionFailed was never emitted.
TEST_F(AgentServerFixture, ADeskWhileNoServerRunsShowsNoWindowsAndWaits)
{
    // The server's well-known name while nobody owns it, as between two servers.
    host::RemoteDesk desk(owner(), QStringLiteral("org.tramiq.AgentsNotStarted"));
    QStringList failures;
    QObject::connect(&desk, &host::OperatorDesk::actionFailed,
                     [&failures](const QString &message) { failures << message; });
    const host::DeskAnswer click = desk.attempt(scriptLine(QStringLiteral("click cmdNext")), true);
    EXPECT_EQ(click.status, host::DeskAnswer::Status::Waiting);
    EXPECT_TRUE(click.absent);
    EXPECT_TRUE(click.text.contains(QStringLiteral("is not running"))) << qPrintable(click.text);
    const host::DeskState state = desk.state();
    EXPECT_FALSE(state.wizardVisible);
    EXPECT_FALSE(state.modalOpen);
    EXPECT_TRUE(state.visibleWindows.isEmpty());
    desk.rescan();
    QTest::qWait(20);
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('|')));
}
