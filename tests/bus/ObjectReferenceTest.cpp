/*
 * Exercises dispatch objects that cross the bus as arguments or results. The receiver gets a
 * RemoteDispatch proxy, and the sender keeps the export alive while the receiver holds references.
 * Callbacks are served while each caller waits, errors come back to the first caller, and
 * references of a peer that leaves are dropped. The fixture serves agent at kAgent and keeps the
 * host's proxy to it. context is a host object passed to the agent; child is what the agent's
 * Child member returns. Every test drives calls through proxy and checks counts on server or host.
 */
#include "BusFixture.h"

#include "bus/BusErrors.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;
using testsupport::FakeDispatch;

namespace {

const QString kAgent = QStringLiteral("/test/Agent");

// Turns a nested event loop for the given time, so bus messages keep being served while the test
// waits, unlike a blocking sleep.
void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Gives an empty string for a local or null object, so an empty result shows that no proxy came
// back.
QString pathOf(const DispatchPtr &object)
{
    const auto *remote = dynamic_cast<const bus::RemoteDispatch *>(object.get());
    return remote ? remote->path() : QString();
}

} // namespace

class ObjectReferenceTest : public BusFixture
{
protected:
    void SetUp() override
    {
        BusFixture::SetUp();
        context = std::make_shared<FakeDispatch>(QStringLiteral("Host.Context"));
        context->setValue(QStringLiteral("Name"), Variant("the context"));
        agent = std::make_shared<FakeDispatch>(QStringLiteral("Agent"));
        child = std::make_shared<FakeDispatch>(QStringLiteral("Agent.Child"));
        // Child hands out the same child each time, so repeated gets name a single export.
        agent->on(QStringLiteral("Child"), [this](Args &) { return Variant(DispatchPtr(child)); });
        agent->on(QStringLiteral("Echo"), [](Args &args) { return args.value(0); });
        proxy = serve(kAgent, agent);
    }

    void TearDown() override
    {
        proxy.reset();
        BusFixture::TearDown();
    }

    std::shared_ptr<FakeDispatch> context;
    std::shared_ptr<FakeDispatch> agent;
    std::shared_ptr<FakeDispatch> child;
    DispatchPtr proxy;
};

TEST_F(ObjectReferenceTest, AnObjectHandedOverIsCalledBackWhileItsOwnerWaits)
{
    // Three levels: the host waits for Initialize, the agent waits for the context's Log, which
    // calls the agent again.
    QStringList order;
    agent->on(QStringLiteral("Initialize"), [&](Args &args) {
        const DispatchPtr ctx = args.at(0).toObject();
        // The context reaches the agent as a proxy, not as the host's own object.
        EXPECT_NE(dynamic_cast<bus::RemoteDispatch *>(ctx.get()), nullptr);
        order << QStringLiteral("initialize");
        ctx->call(QStringLiteral("Log"), {Variant("starting")});
        order << QStringLiteral("initialized");
        return ctx->get(QStringLiteral("Name"));
    });
    agent->on(QStringLiteral("Ping"), [&](Args &) {
        order << QStringLiteral("ping");
        return Variant(qint32(1));
    });
    context->on(QStringLiteral("Log"), [&](Args &) {
        order << QStringLiteral("log");
        // This call into the agent is nested inside the agent's own Initialize, which is still
        // waiting on Log.
        return proxy->call(QStringLiteral("Ping"));
    });

    const Variant name =
        proxy->call(QStringLiteral("Initialize"), {Variant(DispatchPtr(context)), Variant("/NOCODE")});

    EXPECT_TRUE(same(name, Variant("the context")));
    // Log and Ping run between "initialize" and "initialized", so each waiting side served the
    // nested call before its own reply came.
    EXPECT_EQ(order, (QStringList{QStringLiteral("initialize"), QStringLiteral("log"), QStringLiteral("ping"),
                                  QStringLiteral("initialized")}));
    // The get of Name is recorded as a call too, after Log.
    EXPECT_EQ(context->calls(), (QStringList{QStringLiteral("Log(\"starting\")"), QStringLiteral("Name()")}));
}

TEST_F(ObjectReferenceTest, AnErrorRaisedInACallbackReachesTheFirstCaller)
{
    context->failingMembers << QStringLiteral("CommandComplete");
    // CommandComplete is one of the context's failing members, so the error starts in the host and
    // passes back out through the agent's Run.
    agent->on(QStringLiteral("Run"),
              [](Args &args) { return args.at(0).toObject()->call(QStringLiteral("CommandComplete")); });

    const auto error = errorOf([&] { proxy->call(QStringLiteral("Run"), {Variant(DispatchPtr(context))}); });

    // The host's call expects the number, source and description it checks here, with the source
    // still Host.Context after the round trip through the agent.
    EXPECT_EQ(error.number(), 5000);
    EXPECT_EQ(error.source(), QStringLiteral("Host.Context"));
    EXPECT_EQ(error.description(), QStringLiteral("CommandComplete failed"));
}

TEST_F(ObjectReferenceTest, AReferenceBackToItsOwnSideIsTheObjectItself)
{
    // The host's object comes back as the host's own object.
    const Variant back = proxy->call(QStringLiteral("Echo"), {Variant(DispatchPtr(context))});
    // The echoed reference compares equal to the original shared pointer, not to a proxy of a
    // proxy.
    EXPECT_EQ(back.toObject(), context);

    // The agent's object reaches the host as a proxy, and goes back to the agent as itself.
    const DispatchPtr remoteChild = proxy->get(QStringLiteral("Child")).toObject();
    ASSERT_NE(remoteChild, nullptr);
    // The agent's child arrives as a distinct proxy object, yet calls on it reach child itself.
    EXPECT_NE(remoteChild, child);
    remoteChild->call(QStringLiteral("Touch"), {Variant(qint16(3))});
    EXPECT_EQ(child->calls(), QStringList{QStringLiteral("Touch(3)")});
    proxy->call(QStringLiteral("Echo"), {Variant(remoteChild)});
    // Handed back to the agent, the host's proxy is read as child itself.
    EXPECT_EQ(agent->lastArgs(QStringLiteral("Echo")).value(0).toObject(), child);

    // Nothing stays Nothing.
    const Variant nothing = proxy->call(QStringLiteral("Echo"), {Variant(DispatchPtr())});
    // A null object goes over and comes back as an object-typed null, not as an empty Variant.
    EXPECT_TRUE(nothing.isObject());
    EXPECT_EQ(nothing.toObject(), nullptr);
}

TEST_F(ObjectReferenceTest, AnObjectHandedBackByACalleeThatLetsGoAtOnceIsStillOurs)
{
    // The callee keeps nothing: its proxy's Release follows its reply at once, and the reply,
    // naming our object, must still be read as our object.
    agent->on(QStringLiteral("HandBack"), [this](Args &args) {
        // Clearing the log drops the copy of the argument it holds, so the agent keeps no
        // reference after replying.
        agent->log.clear();
        return args.at(0);
    });
    // Twenty rounds give the early Release many chances to arrive close to the reply.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Args args{Variant(DispatchPtr(context))};
        // callByRef writes arguments back, so both the result and args[0] are checked against
        // context.
        const Variant back = proxy->callByRef(QStringLiteral("HandBack"), args);
        EXPECT_EQ(back.toObject(), context);
        EXPECT_EQ(args.at(0).toObject(), context);
    }
    // With nothing kept by the agent, every host export ends.
    EXPECT_TRUE(waitFor([this] { return host->exportedPaths().isEmpty(); }));
}

TEST_F(ObjectReferenceTest, AHandedOverObjectAnswersOnlyItsReceiver)
{
    const DispatchPtr remoteChild = proxy->get(QStringLiteral("Child")).toObject();
    // The other endpoint builds its own proxy to the same export path.
    const DispatchPtr stolen = other->remoteObject(serverName(), pathOf(remoteChild));

    // The other endpoint's call is refused with ErrPermissionDenied, while the receiver's own
    // proxy still works and child records only the receiver's Touch.
    EXPECT_EQ(errorOf([&] { stolen->call(QStringLiteral("Touch")); }).number(), bus::ErrPermissionDenied);
    remoteChild->call(QStringLiteral("Touch"));
    EXPECT_EQ(child->calls(), QStringList{QStringLiteral("Touch()")});
}

TEST_F(ObjectReferenceTest, AnExportLivesWhileReferencesToItAreHeld)
{
    std::weak_ptr<FakeDispatch> made;
    agent->on(QStringLiteral("Make"), [&made](Args &) {
        auto fresh = std::make_shared<FakeDispatch>(QStringLiteral("Made"));
        // A weak pointer lets the test see when the server's export stops owning the fresh object.
        made = fresh;
        return Variant(DispatchPtr(fresh));
    });
    DispatchPtr first = proxy->call(QStringLiteral("Make")).toObject();
    const QString madePath = pathOf(first);
    ASSERT_FALSE(madePath.isEmpty());
    // One handed-over result is one reference on the server.
    EXPECT_EQ(server->references(madePath), 1);
    EXPECT_FALSE(made.expired());

    // The same object handed over again is the same export with one more reference.
    DispatchPtr child1 = proxy->get(QStringLiteral("Child")).toObject();
    DispatchPtr child2 = proxy->get(QStringLiteral("Child")).toObject();
    const QString childPath = pathOf(child1);
    EXPECT_EQ(pathOf(child2), childPath);
    // Two gets of the same child give one path with two references.
    EXPECT_EQ(server->references(childPath), 2);

    child1.reset();
    EXPECT_TRUE(waitFor([&] { return server->references(childPath) == 1; }));
    EXPECT_TRUE(server->isExported(childPath));
    child2.reset();
    // After the last reference is released, the export is removed.
    EXPECT_TRUE(waitFor([&] { return !server->isExported(childPath); }));

    first.reset();
    EXPECT_TRUE(waitFor([&] { return !server->isExported(madePath); }));
    // The export held the only owning reference, so removing it frees the object.
    EXPECT_TRUE(made.expired());
    // The agent itself was exported by name, not handed over: it stays.
    EXPECT_TRUE(server->isExported(kAgent));
}

TEST_F(ObjectReferenceTest, AnObjectTheCalleeKeepsStaysExportedUntilItLetsGo)
{
    DispatchPtr kept;
    agent->on(QStringLiteral("Keep"), [&kept](Args &args) {
        kept = args.at(0).toObject();
        return Variant();
    });
    proxy->call(QStringLiteral("Keep"), {Variant(DispatchPtr(context))});
    agent->log.clear(); // the log holds the arguments too

    // Exactly one host export remains: the context the agent kept.
    ASSERT_EQ(host->exportedPaths().size(), 1);
    const QString path = host->exportedPaths().constFirst();
    EXPECT_EQ(host->references(path), 1);
    // Letting 50 ms of events pass shows the export does not expire on time alone while a
    // reference is held.
    spin(50);
    EXPECT_TRUE(host->isExported(path));
    kept->call(QStringLiteral("Later"));
    EXPECT_EQ(context->calls(), QStringList{QStringLiteral("Later()")});

    kept.reset();
    // Releasing the agent's last reference removes the host's export.
    EXPECT_TRUE(waitFor([&] { return !host->isExported(path); }));
}

TEST_F(ObjectReferenceTest, ACalleeWaitingInAnEventLoopServesOtherCalls)
{
    auto shared = std::make_shared<FakeDispatch>(QStringLiteral("Shared"));
    // Exported without an owner name, so both the host and the other endpoint may call it.
    ASSERT_TRUE(server->exportObject(QStringLiteral("/test/Shared"), shared));
    QStringList order;
    shared->on(QStringLiteral("Wait"), [&](Args &) {
        spin(200);
        order << QStringLiteral("wait done");
        return Variant("waited");
    });
    shared->on(QStringLiteral("Ping"), [&](Args &) {
        order << QStringLiteral("ping");
        return Variant(qint32(7));
    });
    const DispatchPtr waiter = host->remoteObject(serverName(), QStringLiteral("/test/Shared"));
    const DispatchPtr pinger = other->remoteObject(serverName(), QStringLiteral("/test/Shared"));
    Variant pinged;
    // The timer fires while the waiter's call is blocked; Ping from the other endpoint must be
    // served inside Wait's nested loop.
    QTimer::singleShot(50, [&] {
        pinged = pinger->call(QStringLiteral("Ping"));
        order << QStringLiteral("ping answered");
    });

    QElapsedTimer clock;
    clock.start();
    const Variant waited = waiter->call(QStringLiteral("Wait"));

    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_TRUE(same(waited, Variant("waited")));
    EXPECT_TRUE(same(pinged, Variant(qint32(7))));
    // The ping and its answer come before Wait finishes, and the elapsed check shows Wait still
    // ran its full 200 ms.
    EXPECT_EQ(order, (QStringList{QStringLiteral("ping"), QStringLiteral("ping answered"),
                                  QStringLiteral("wait done")}));
}

TEST_F(ObjectReferenceTest, ReferencesOfAPeerThatLeftAreDropped)
{
    DispatchPtr first = proxy->get(QStringLiteral("Child")).toObject();
    const QString childPath = pathOf(first);
    QStringList gone;
    QObject::connect(server.get(), &bus::Endpoint::peerGone, server.get(),
                     [&gone](const QString &peer) { gone << peer; });
    const QString hostName = host->uniqueName();

    // The host leaves without releasing anything: with its endpoint gone first, its proxies
    // send no Release.
    host.reset();
    first.reset();
    proxy.reset();
    EXPECT_EQ(server->references(childPath), 1);
    // Once the connection is closed, the server is expected to drop the host's references,
    // unexport the child and report the host through peerGone.
    closeConnection(0);

    EXPECT_TRUE(waitFor([&] { return !server->isExported(childPath); }));
    EXPECT_TRUE(waitFor([&] { return gone.contains(hostName); }));
    // The agent, exported by name, survives the host leaving.
    EXPECT_TRUE(server->isExported(kAgent));
}
