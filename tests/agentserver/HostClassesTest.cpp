#include "AgentServerFixture.h"
#include "OperatedServerTest.h"

#include "FakeDispatch.h"

#include "bus/BusErrors.h"
#include "bus/Endpoint.h"
#include "host/core/BusAgents.h"
#include "host/operator/RemoteDesk.h"

#include "platform/automation/ClassFactory.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

using automation::Args;
using automation::AutomationError;
using automation::DispatchPtr;
using automation::Variant;
using testsupport::FakeDispatch;

namespace {

const QString kHostClasses = QStringLiteral("org.tramiq.HostClasses");
const QString kHostClassesPath = QStringLiteral("/org/tramiq/HostClasses");

AutomationError errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AutomationError &error) {
        return error;
    }
    ADD_FAILURE() << "the call raised no error";
    return AutomationError(0, QString(), QString());
}

// The minimal context an agent's Initialize needs: every member answers Empty.
Args initializeArgs(const std::shared_ptr<FakeDispatch> &context)
{
    return {Variant(DispatchPtr(context)), Variant(QString())};
}

} // namespace

// The agents' server asking a host for the host's classes: through org.tramiq.HostClasses only,
// and only from the host that offers them to it.
class HostClassesTest : public AgentServerFixture
{
protected:
    void TearDown() override
    {
        automation::unregisterClass(QStringLiteral("Harnix.Harnix"));
        AgentServerFixture::TearDown();
    }

    QString serverName() const { return other().interface()->serviceOwner(QLatin1String(kService)).value(); }
};

TEST_F(HostClassesTest, WithoutAHostOfferingClassesTheAgentsInitializeFailsWith429)
{
    ASSERT_FALSE(other().interface()->isServiceRegistered(kHostClasses).value());
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    bus::Endpoint endpoint(owner());
    const DispatchPtr agent = endpoint.remoteObject(QLatin1String(kService), path);
    auto context = std::make_shared<FakeDispatch>(QStringLiteral("Host.Context"));

    Args args = initializeArgs(context);
    const AutomationError error =
        errorOf([&] { agent->invoke(QStringLiteral("Initialize"), automation::CallKind::Method, args); });

    // The feature object is the first class the agent creates.
    EXPECT_EQ(error.number(), automation::ErrCannotCreateObject);
    EXPECT_EQ(error.source(), QStringLiteral("Harnix.Harnix")) << qPrintable(error.description());
    release(owner(), path);
}

TEST_F(HostClassesTest, TheHostServesItsClassesToItsServerAloneAndOnlyThoseItOffers)
{
    // The host offers the feature object and nothing else; the feature object of this process
    // is a fake that logs its calls.
    std::shared_ptr<FakeDispatch> feature;
    automation::registerClass(QStringLiteral("Harnix.Harnix"), [&feature] {
        feature = std::make_shared<FakeDispatch>(QStringLiteral("Harnix.Harnix"));
        feature->on(QStringLiteral("Initialize"), [](Args &) { return Variant(true); });
        return DispatchPtr(feature);
    });
    host::BusAgents agents(QStringList{QStringLiteral("Harnix.Harnix")});
    DispatchPtr agent = agents.create(QStringLiteral("Tramiq.TouchScan"));
    ASSERT_FALSE(agents.serverName().isEmpty());
    EXPECT_EQ(agents.serverName(), serverName());
    EXPECT_EQ(other().interface()->serviceOwner(kHostClasses).value(),
              host::BusAgents::busConnection().baseService());

    // Nobody but the server may create the host's objects. The host is this process: the call
    // is sent without blocking, so that the host can answer it.
    for (const QDBusConnection &stranger : {owner(), other()}) {
        QDBusMessage create = QDBusMessage::createMethodCall(
            kHostClasses, kHostClassesPath, QStringLiteral("org.tramiq.Dispatch"), QStringLiteral("Invoke"));
        create << QStringLiteral("CreateObject") << QStringLiteral("method")
               << QVariant(QVariantList{QVariant::fromValue(QDBusVariant(QStringLiteral("Harnix.Harnix")))});
        QDBusPendingCall pending = QDBusConnection(stranger).asyncCall(create);
        ASSERT_TRUE(waitFor([&pending] { return pending.isFinished(); }));
        EXPECT_EQ(pending.error().name(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    }
    EXPECT_EQ(feature, nullptr);

    // The server gets the feature object from the host; the core data, which the host does not
    // offer, is the error of an unknown class, raised to the host as the agent met it.
    auto context = std::make_shared<FakeDispatch>(QStringLiteral("Host.Context"));
    Args args = initializeArgs(context);
    const AutomationError error =
        errorOf([&] { agent->invoke(QStringLiteral("Initialize"), automation::CallKind::Method, args); });
    EXPECT_EQ(error.number(), automation::ErrCannotCreateObject);
    EXPECT_EQ(error.source(), QStringLiteral("Stenrow.Stenrow")) << qPrintable(error.description());
    ASSERT_NE(feature, nullptr);
    EXPECT_GE(feature->count(QStringLiteral("Initialize")), 1);
    EXPECT_EQ(feature->count(QStringLiteral("NewFeature")), 1);

    // The agents' factory itself creates agents only, even while a host offers its classes.
    for (const char *progId : {"Stenrow.Stenrow", "Harnix.Harnix", "Drubble.PlotUnknown"}) {
        SCOPED_TRACE(progId);
        const QDBusMessage refused = create(owner(), QLatin1String(progId));
        EXPECT_EQ(refused.errorName(), QStringLiteral("org.tramiq.Error.E429"));
        EXPECT_TRUE(refused.errorMessage().startsWith(QLatin1String(progId) + QStringLiteral(": ")))
            << qPrintable(refused.errorMessage());
    }
    agent.reset();
}

TEST_F(HostClassesTest, AServerThatDiesGivesTheHostTheDisconnectedErrorNamingIt)
{
    host::BusAgents agents(QStringList{});
    const DispatchPtr agent = agents.create(QStringLiteral("Tramiq.SoftScan"));
    EXPECT_TRUE(agent->get(QStringLiteral("Name")).isString());
    const QString server = agents.serverName();
    const QDBusReply<uint> pid = other().interface()->servicePid(server);
    ASSERT_TRUE(pid.isValid()) << qPrintable(pid.error().message());
    ASSERT_EQ(::kill(pid_t(pid.value()), SIGKILL), 0);
    ASSERT_TRUE(waitFor([this] { return !serverRunning(); }));

    const AutomationError error = errorOf([&] { agent->get(QStringLiteral("Name")); });
    EXPECT_EQ(error.number(), bus::ErrObjectDisconnected);
    EXPECT_EQ(error.number(), -2147417848);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("The object invoked has disconnected")))
        << qPrintable(error.description());
    EXPECT_TRUE(error.description().contains(server)) << qPrintable(error.description());
}

// A host program in a process of its own whose agent shows its wizard in the server; the host
// then dies without a word.
TEST_F(OperatedServerTest, AnAgentWhoseHostDiesLeavesNoWindowBehind)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString script = work.filePath(QStringLiteral("host.script"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The last line waits for a window that never comes: the host is killed meanwhile.
        file.write("start Tramiq.TouchScan\nwait page 1\nwait idle\nwait dialog frmNeverShown\n");
    }
    QProcess host;
    host.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/tramiq-host"));
    host.setArguments({QStringLiteral("--agents"), QStringLiteral("bus"), QStringLiteral("--script"), script,
                       QStringLiteral("--workspace"), work.path()});
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start();
    ASSERT_TRUE(host.waitForStarted(5000));
    // The host starts the server. An agent of our own, without a window, then lets us ask the
    // server's operator endpoint (made after the host's first line, which would otherwise find a
    // server it owns nothing in).
    ASSERT_TRUE(waitFor([this] { return serverRunning(); }));
    const QString ours = createdPath(owner(), QStringLiteral("Tramiq.Measure"));
    const QString server = owner().interface()->serviceOwner(QLatin1String(kService)).value();
    ASSERT_FALSE(server.isEmpty());
    host::RemoteDesk desk(owner(), server);
    const bool shown = waitFor([&] { return desk.state().wizardVisible; });
    const QStringList windows = desk.state().visibleWindows;
    host.kill();
    ASSERT_TRUE(host.waitForFinished(5000));
    ASSERT_TRUE(shown) << qPrintable(QString::fromLocal8Bit(host.readAllStandardOutput()));
    EXPECT_FALSE(windows.isEmpty());

    EXPECT_TRUE(waitFor([&] {
        const host::DeskState state = desk.state();
        return !state.wizardVisible && state.visibleWindows.isEmpty();
    })) << qPrintable(desk.state().visibleWindows.join(QLatin1Char(',')));
    // Our own agent is untouched and keeps the server until we let it go.
    EXPECT_TRUE(serverRunning());
    release(owner(), ours);
    EXPECT_TRUE(waitFor([this] { return !serverRunning(); }));
}
