/*
 * Runs bus_test_peer as a child process and calls it over the bus. The peer gets the host's unique
 * name as its argument and writes its own bus name as its first line of output. SetUp reads that
 * name and builds a proxy to /peer/Object. The tests cover callbacks into the host, the
 * disconnected error when the peer dies, the peer exiting once the host leaves, a waiting member
 * that lets other calls through, and memberList read from typed interfaces. A last test with no
 * fixture calls through an endpoint whose connection never opened.
 */
#include "BusFixture.h"

#include "bus/BusErrors.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

using automation::Args;
using automation::Variant;
using testsupport::FakeDispatch;

// A peer in a process of its own (bus_test_peer): the host calls it, it calls back while the
// host waits, and it dies in the middle of a call.
class PeerProcessTest : public BusFixture
{
protected:
    void SetUp() override
    {
        BusFixture::SetUp();
        m_peer.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/bus_test_peer"));
        m_peer.setArguments({host->uniqueName()});
        // The peer's error output goes to the test's own, while its standard output stays readable
        // for the name line.
        m_peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_peer.start();
        ASSERT_TRUE(m_peer.waitForStarted(5000));
        ASSERT_TRUE(waitFor([this] { return m_peer.canReadLine(); }));
        peerName = QString::fromLocal8Bit(m_peer.readLine()).trimmed();
        // Bus unique names begin with ':', so anything else means the first line was not the
        // peer's name.
        ASSERT_TRUE(peerName.startsWith(QLatin1Char(':')));
        peer = host->remoteObject(peerName, QStringLiteral("/peer/Object"));
    }

    void TearDown() override
    {
        peer.reset();
        // A peer still running, for instance after a failed test, is killed so it does not outlive
        // the test.
        if (m_peer.state() != QProcess::NotRunning) {
            m_peer.kill();
            m_peer.waitForFinished(5000);
        }
        BusFixture::TearDown();
    }

    // True if the peer has already stopped, or stops within 5 seconds.
    bool peerEnds() { return m_peer.state() == QProcess::NotRunning || m_peer.waitForFinished(5000); }

    QString peerName;
    automation::DispatchPtr peer;

private:
    QProcess m_peer;
};

TEST_F(PeerProcessTest, ThePeerCallsBackWhileTheHostWaits)
{
    auto context = std::make_shared<FakeDispatch>(QStringLiteral("Host.Context"));
    // The peer calls Ping(1), which answers 1 + 41 = 42, the number in "peer got 42".
    context->on(QStringLiteral("Ping"), [](Args &args) { return Variant(qint32(args.at(0).toLong() + 41)); });

    EXPECT_TRUE(same(peer->call(QStringLiteral("Hello")), Variant("hello from the peer")));
    EXPECT_TRUE(same(peer->call(QStringLiteral("CallBack"), {Variant(automation::DispatchPtr(context))}),
                     Variant("peer got 42")));
    EXPECT_EQ(context->calls(), QStringList{QStringLiteral("Ping(1)")});
    // The peer let go of the context when its call ended.
    EXPECT_TRUE(waitFor([this] { return host->exportedPaths().isEmpty(); }));
}

// The rows run in order: Die kills the peer mid-call, so Hello in the second row finds it already
// gone.
TEST_F(PeerProcessTest, APeerThatDiesGivesTheDisconnectedError)
{
    const struct
    {
        const char *name;
        QString member;
    } table[] = {
        {"the peer dies during the call", QStringLiteral("Die")},
        {"the peer is gone before the call", QStringLiteral("Hello")},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        const automation::AutomationError error = errorOf([&] { peer->call(row.member); });
        EXPECT_EQ(error.number(), bus::ErrObjectDisconnected);
        // Both cases give the same error: number ErrObjectDisconnected, source "Automation", and a
        // description naming the peer's bus name.
        EXPECT_EQ(error.source(), QStringLiteral("Automation"));
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("The object invoked has disconnected")))
            << qPrintable(error.description());
        EXPECT_TRUE(error.description().contains(peerName)) << qPrintable(error.description());
    }
    EXPECT_TRUE(peerEnds());
}

TEST_F(PeerProcessTest, ThePeerEndsWhenItsOwnerLeavesTheBus)
{
    EXPECT_TRUE(same(peer->call(QStringLiteral("Hello")), Variant("hello from the peer")));
    peer.reset();
    // The host endpoint and its connection are closed; the peer must then exit by itself.
    host.reset();
    closeConnection(0);
    EXPECT_TRUE(peerEnds());
}

TEST_F(PeerProcessTest, AMemberThatWaitsLetsACallToAnotherObjectOfItsProcessThrough)
{
    // The peer's member turns its event loop until its other object is called. Were the call
    // served inside QtDBus' delivery, that second call would not be delivered while the first
    // waits, and the wait would run into its deadline.
    constexpr qint32 kDeadlineMs = 4000;
    std::unique_ptr<QDBusPendingCallWatcher> gateCall;
    QTimer::singleShot(100, [&] {
        // A raw Invoke message to the peer's second object, with member name, call kind "method"
        // and an empty argument list.
        QDBusMessage open =
            QDBusMessage::createMethodCall(peerName, QStringLiteral("/peer/Gate"),
                                           QStringLiteral("org.tramiq.Dispatch"), QStringLiteral("Invoke"));
        open << QStringLiteral("OpenGate") << QStringLiteral("method") << QVariant(QVariantList{});
        // Sent without waiting: the test's thread must stay free to take the answers.
        gateCall = std::make_unique<QDBusPendingCallWatcher>(host->connection().asyncCall(open));
    });

    QElapsedTimer clock;
    clock.start();
    // WaitForGate gets the deadline in milliseconds; true, returned before the deadline, shows the
    // gate call reached the peer while this member waited.
    const Variant opened = peer->call(QStringLiteral("WaitForGate"), {Variant(kDeadlineMs)});

    EXPECT_TRUE(same(opened, Variant(true)));
    EXPECT_LT(clock.elapsed(), kDeadlineMs);
    ASSERT_NE(gateCall, nullptr);
    // The gate's own reply may arrive after WaitForGate's, so the test waits for it before
    // checking it.
    EXPECT_TRUE(waitFor([&] { return gateCall->isFinished(); }));
    EXPECT_EQ(gateCall->reply().type(), QDBusMessage::ReplyMessage)
        << qPrintable(gateCall->error().message());
}

TEST_F(PeerProcessTest, MemberListReadsTheTypedInterfacesOnly)
{
    const QString typedPath = QStringLiteral("/peer/Typed");
    // Asks the peer to export its typed object at the given path.
    ASSERT_TRUE(same(peer->call(QStringLiteral("ExportTyped"), {Variant(typedPath)}), Variant(true)));
    // Methods are listed by name and properties with [get] or [put]; Tolerance has both. An object
    // with only org.tramiq.Dispatch lists nothing.
    const struct
    {
        const char *name;
        QString path;
        QStringList members;
    } table[] = {
        {"typed interface",
         typedPath,
         {QStringLiteral("Initialize"), QStringLiteral("Terminate"), QStringLiteral("Name [get]"),
          QStringLiteral("Secret [put]"), QStringLiteral("Tolerance [get]"),
          QStringLiteral("Tolerance [put]")}},
        {"org.tramiq.Dispatch only", QStringLiteral("/peer/Object"), {}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        const automation::DispatchPtr remote = host->remoteObject(peerName, row.path);
        // Joining with commas makes a mismatch show the whole list in one message.
        EXPECT_EQ(remote->memberList().join(QLatin1Char(',')), row.members.join(QLatin1Char(',')));
    }
}

TEST_F(PeerProcessTest, MemberListOfAnObjectNotThereYetIsReadAgainLater)
{
    const QString laterPath = QStringLiteral("/peer/Later");
    const automation::DispatchPtr remote = host->remoteObject(peerName, laterPath);
    // Nothing is exported at the path yet, so the list is empty.
    const QStringList before = remote->memberList();
    EXPECT_TRUE(before.isEmpty()) << qPrintable(before.join(QLatin1Char(',')));

    ASSERT_TRUE(same(peer->call(QStringLiteral("ExportTyped"), {Variant(laterPath)}), Variant(true)));
    // The same proxy reads the list again, so an empty answer is not kept.
    const QStringList after = remote->memberList();
    EXPECT_TRUE(after.contains(QStringLiteral("Tolerance [put]")))
        << qPrintable(after.join(QLatin1Char(',')));
}

TEST(BusWithoutConnection, ACallOnAClosedConnectionGivesTheDisconnectedError)
{
    const QDBusConnection closed =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("closed"));
    ASSERT_FALSE(closed.isConnected());
    {
        // The endpoint lives in its own scope and is gone before the named connection is removed
        // below.
        bus::Endpoint endpoint(closed);
        const auto proxy = endpoint.remoteObject(QStringLiteral(":1.1"), QStringLiteral("/any"));
        try {
            proxy->call(QStringLiteral("Hello"));
            ADD_FAILURE() << "the call raised no error";
        } catch (const automation::AutomationError &error) {
            EXPECT_EQ(error.number(), bus::ErrObjectDisconnected);
            // The description is expected to contain "closed".
            EXPECT_TRUE(error.description().contains(QStringLiteral("closed")))
                << qPrintable(error.description());
        }
    }
    // connectToBus registers the name even when it fails, so it is removed here.
    QDBusConnection::disconnectFromBus(QStringLiteral("closed"));
}
