/*
 * Exercises an object exported with extra D-Bus interfaces beside org.tramiq.Dispatch, and an
 * object exported at a fixed path whose references run out. EchoInterface supplies both the
 * introspection fragment and the handler for its interface. The fixture's echo helper sends a
 * blocking Echo call from whichever endpoint is given. The first test checks that only the owner
 * named at export gets an answer and that introspection lists both interfaces. The second counts
 * references taken with referenceFor and given back by counted proxies.
 */
#include "BusFixture.h"

#include "bus/ExtraInterfaces.h"

#include <QSignalSpy>

using automation::DispatchPtr;
using testsupport::FakeDispatch;

namespace {

const QString kPath = QStringLiteral("/org/tramiq/Agents/1");
const QString kExtra = QStringLiteral("org.tramiq.Example");

// An interface beside org.tramiq.Dispatch that answers "Echo(s) -> s" and counts its calls.
class EchoInterface : public bus::ExtraInterfaces
{
public:
    // The returned fragment is indented interface XML; the first test expects it in the object's
    // Introspect output next to the org.tramiq.Dispatch interface.
    QString introspect() const override
    {
        return QStringLiteral("  <interface name=\"org.tramiq.Example\">\n"
                              "    <method name=\"Echo\"><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"out\"/></method>\n"
                              "  </interface>\n");
    }
    void handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        ++calls;
        // The reply carries the call's own arguments unchanged, so Echo("hello") answers "hello".
        QDBusConnection(connection).send(message.createReply(message.arguments()));
    }

    int calls = 0;
};

} // namespace

class ExtraInterfacesTest : public BusFixture
{
protected:
    QDBusMessage echo(const bus::Endpoint &from, const QString &text) const
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(serverName(), kPath, kExtra, QStringLiteral("Echo"));
        call << text;
        // BlockWithGui keeps processing events while waiting, so an endpoint served by this thread
        // can still answer the call.
        return from.connection().call(call, QDBus::BlockWithGui);
    }
};

TEST_F(ExtraInterfacesTest, AnsweredForTheOwnerOnlyAndShownByIntrospection)
{
    auto extra = std::make_shared<EchoInterface>();
    // The object is exported for the host's unique name, with the echo handler as its extra
    // interface.
    ASSERT_TRUE(server->exportObject(kPath, std::make_shared<FakeDispatch>(), host->uniqueName(), extra));

    const QDBusMessage answer = echo(*host, QStringLiteral("hello"));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << qPrintable(answer.errorMessage());
    EXPECT_EQ(answer.arguments().value(0).toString(), QStringLiteral("hello"));
    // The other endpoint is refused with AccessDenied before the handler runs, which is why calls
    // is still 1 afterwards.
    EXPECT_EQ(echo(*other, QStringLiteral("hello")).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(extra->calls, 1);

    QDBusMessage introspect = QDBusMessage::createMethodCall(
        serverName(), kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    // Introspect is asked from the other endpoint, not the owner, and still returns the full
    // description.
    const QDBusMessage data = other->connection().call(introspect, QDBus::BlockWithGui);
    const QString text = data.arguments().value(0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("<interface name=\"org.tramiq.Example\">"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("<interface name=\"org.tramiq.Dispatch\">")))
        << qPrintable(text);
}

TEST_F(ExtraInterfacesTest, AnObjectExportedByNameStaysWhenItsLastReferenceIsReleased)
{
    const auto object = std::make_shared<FakeDispatch>();
    ASSERT_TRUE(server->exportObject(kPath, object, host->uniqueName()));
    QSignalSpy released(server.get(), &bus::Endpoint::released);
    // Two references taken by hand stand for the two counted proxies made below; the `true`
    // argument asks for counted proxies.
    server->referenceFor(object, host->uniqueName());
    server->referenceFor(object, host->uniqueName());
    EXPECT_EQ(server->references(kPath), 2);

    // Each counted proxy of the host stands for one reference and releases it when it goes.
    DispatchPtr first = host->objectFor({serverName(), QDBusObjectPath(kPath)}, true);
    DispatchPtr second = host->objectFor({serverName(), QDBusObjectPath(kPath)}, true);
    first.reset();
    // Dropping one of two references only lowers the count; released fires once the count reaches
    // zero.
    EXPECT_TRUE(waitFor([&] { return server->references(kPath) == 1; }));
    EXPECT_EQ(released.count(), 0);
    second.reset();
    EXPECT_TRUE(waitFor([&] { return released.count() == 1; }));
    EXPECT_EQ(released.value(0).value(0).toString(), kPath);
    // Even after released, an object exported by name keeps its path.
    EXPECT_TRUE(server->isExported(kPath));
}
