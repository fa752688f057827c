/*
 * Tests a RemoteDispatch proxy's lifetime around its own calls. The fixture serves agent at kAgent
 * and keeps the host's proxy to it. The first test drops the host's only counted proxy from a
 * callback in the middle of that proxy's call. It checks that the proxy lives on and its Release
 * waits until the reply. The second test runs invokeAsync with a done callback, for a call that
 * succeeds and one that throws. It drops the proxy at once and checks the outcome handed to done.
 */
#include "BusFixture.h"

#include <exception>

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::DispatchPtr;
using automation::Variant;
using testsupport::FakeDispatch;

namespace {

const QString kAgent = QStringLiteral("/test/Agent");

} // namespace

class RemoteDispatchTest : public BusFixture
{
protected:
    void SetUp() override
    {
        BusFixture::SetUp();
        agent = std::make_shared<FakeDispatch>(QStringLiteral("Agent"));
        proxy = serve(kAgent, agent);
    }

    void TearDown() override
    {
        proxy.reset();
        BusFixture::TearDown();
    }

    std::shared_ptr<FakeDispatch> agent;
    DispatchPtr proxy;
};

TEST_F(RemoteDispatchTest, AProxyDroppedDuringItsOwnCallLivesUntilTheReply)
{
    // The agent hands over a child; the host's proxy of it is counted and is the host's only
    // reference. A call of that proxy calls back into the host, which drops the proxy there, as
    // Terminate releases the host's objects while a page still talks to one of them.
    auto child = std::make_shared<FakeDispatch>(QStringLiteral("Agent.Child"));
    agent->on(QStringLiteral("Child"), [&child](Args &) { return Variant(DispatchPtr(child)); });
    DispatchPtr remoteChild = proxy->get(QStringLiteral("Child")).toObject();
    ASSERT_NE(dynamic_cast<bus::RemoteDispatch *>(remoteChild.get()), nullptr);
    // The child's export path lets the test read its reference count on the server.
    const QString childPath = static_cast<bus::RemoteDispatch &>(*remoteChild).path();
    ASSERT_EQ(server->references(childPath), 1);
    const std::weak_ptr<automation::Dispatch> watched = remoteChild;

    auto context = std::make_shared<FakeDispatch>(QStringLiteral("Host.Context"));
    context->on(QStringLiteral("LetGo"), [&remoteChild](Args &) {
        remoteChild.reset();
        return Variant();
    });
    int referencesAfterLetGo = -1;
    bool aliveDuringCall = false;
    // Run first makes the host drop remoteChild through LetGo, then checks the proxy is still
    // alive and that its reference is still counted.
    child->on(QStringLiteral("Run"), [&](Args &args) {
        args.at(0).toObject()->call(QStringLiteral("LetGo"));
        aliveDuringCall = !watched.expired();
        // Time for a Release sent too early to arrive and be served.
        QTest::qWait(100);
        referencesAfterLetGo = server->references(childPath);
        // Written back through callByRef to args[1].
        args[1] = Variant("written back");
        return Variant(qint32(42));
    });

    Args args{Variant(DispatchPtr(context)), Variant()};
    const Variant result = remoteChild->callByRef(QStringLiteral("Run"), args);

    EXPECT_TRUE(same(result, Variant(qint32(42))));
    EXPECT_TRUE(same(args.at(1), Variant("written back")));
    // The caller's pointer is null after LetGo, and once the call returned, no proxy object is
    // left either.
    EXPECT_FALSE(remoteChild);
    EXPECT_TRUE(aliveDuringCall);
    // A count of 1 after the 100 ms wait shows no Release was served before the reply.
    EXPECT_EQ(referencesAfterLetGo, 1) << "the Release must follow the reply";
    EXPECT_TRUE(watched.expired());
    // The handed-over export ends with its last reference, released once the call was done.
    EXPECT_TRUE(waitFor([&] { return !server->isExported(childPath); }));
}

TEST_F(RemoteDispatchTest, InvokeAsyncHandsItsOutcomeToDoneAfterTheCallerMovesOn)
{
    agent->on(QStringLiteral("Fill"), [](Args &args) {
        // Fill writes 41 + 1 = 42 back into args[0]; Refuse throws, and its row expects args to
        // come back still 41 and "kept".
        args[0] = Variant(qint32(args.at(0).toLong() + 1));
        return Variant("filled");
    });
    agent->on(QStringLiteral("Refuse"), [](Args &) -> Variant {
        throw AutomationError(-2147221504, QStringLiteral("Agent.Source"), QStringLiteral("not now: busy"));
    });
    const struct
    {
        const char *member;
        Args expectedArgs;
        Variant expectedResult;
        qint32 errorNumber; // 0: no error
        QString errorSource;
        QString errorDescription;
    } table[] = {
        {"Fill", {Variant(qint32(42)), Variant("kept")}, Variant("filled"), 0, {}, {}},
        {"Refuse",
         {Variant(qint32(41)), Variant("kept")},
         Variant(),
         -2147221504,
         QStringLiteral("Agent.Source"),
         QStringLiteral("not now: busy")},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.member);
        // A fresh proxy for each row, so the previous row's proxy plays no part.
        auto remote =
            std::dynamic_pointer_cast<bus::RemoteDispatch>(host->remoteObject(serverName(), kAgent));
        ASSERT_NE(remote, nullptr);
        QStringList order;
        Variant result;
        Args written;
        std::exception_ptr error;
        const Args args{Variant(qint32(41)), Variant("kept")};
        remote->invokeAsync(QLatin1String(row.member), CallKind::Method, args,
                            [&](const Variant &r, const Args &a, std::exception_ptr e) {
                                order << QStringLiteral("done");
                                result = r;
                                written = a;
                                error = e;
                            });
        // Logged right after invokeAsync returns; since done must come second, done never runs
        // inside invokeAsync itself.
        order << QStringLiteral("after invokeAsync");
        // The proxy stays alive until its answer is in, with nobody else holding it.
        remote.reset();

        ASSERT_TRUE(waitFor([&] { return order.contains(QStringLiteral("done")); }));
        EXPECT_EQ(order, (QStringList{QStringLiteral("after invokeAsync"), QStringLiteral("done")}));
        if (row.errorNumber == 0) {
            EXPECT_FALSE(error);
            EXPECT_TRUE(same(result, row.expectedResult)) << qPrintable(result.toDebugText());
        } else {
            ASSERT_TRUE(error);
            try {
                // Rethrown only to read the AutomationError's fields; any other exception type
                // fails the row.
                std::rethrow_exception(error);
            } catch (const AutomationError &raised) {
                EXPECT_EQ(raised.number(), row.errorNumber);
                EXPECT_EQ(raised.source(), row.errorSource);
                EXPECT_EQ(raised.description(), row.errorDescription);
            } catch (...) {
                ADD_FAILURE() << "done got another error than an AutomationError";
            }
        }
        // done receives the written-back arguments in every case, including the failing one.
        ASSERT_EQ(written.size(), row.expectedArgs.size());
        for (qsizetype i = 0; i < written.size(); ++i)
            EXPECT_TRUE(same(written.at(i), row.expectedArgs.at(i))) << i;
    }
    // One call per row reached the agent, two in all.
    EXPECT_EQ(agent->count(), 2);
}
