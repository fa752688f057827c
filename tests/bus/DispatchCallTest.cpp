/*
 * Checks that a FakeDispatch exported on the server connection keeps its automation meaning when
 * reached through the host's proxy: methods, indexed property gets and puts, by-reference
 * arguments written back, and errors with number, source and description. Each test exports a
 * fresh fake at /test/Object for the host connection alone, so the other connection is turned
 * away. Raw Invoke calls show what a client in another language sees. Errors are named
 * org.tramiq.Error.E plus the number, with an underscore for a minus sign, and their message is
 * "source: description".
 */
#include "BusFixture.h"

#include "bus/BusErrors.h"

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::Variant;
using automation::VariantArray;
using testsupport::FakeDispatch;

namespace {

const QString kPath = QStringLiteral("/test/Object");

} // namespace

class DispatchCallTest : public BusFixture
{
protected:
    void SetUp() override
    {
        BusFixture::SetUp();
        // The fake is kept to inspect its call log afterwards; proxy is the host's view of it.
        object = std::make_shared<FakeDispatch>(QStringLiteral("Srv"));
        proxy = serve(kPath, object);
    }

    std::shared_ptr<FakeDispatch> object;
    automation::DispatchPtr proxy;
};

TEST_F(DispatchCallTest, MethodsGetsAndPutsWithIndicesReachTheObject)
{
    // Compute doubles its first argument, so 21 gives 42. The "a" only shows up in the log. same()
    // checks the type too, so the result must come back as qint32.
    object->on(QStringLiteral("Compute"), [](Args &args) { return Variant(args.at(0).toLong() * 2); });

    EXPECT_TRUE(
        same(proxy->call(QStringLiteral("Compute"), {Variant(qint32(21)), Variant("a")}), qint32(42)));
    // S takes two indices (2,1). A put is logged as S=indices,value and a get as S(indices), so
    // the expected log below also fixes the order of arrival.
    proxy->put(QStringLiteral("S"), Variant(qint32(7)), {Variant(qint16(2)), Variant(qint16(1))});
    proxy->put(QStringLiteral("Title"), Variant("Scan"));
    EXPECT_TRUE(same(proxy->get(QStringLiteral("S"), {Variant(qint16(2)), Variant(qint16(1))}), qint32(7)));
    EXPECT_TRUE(same(proxy->get(QStringLiteral("Title")), Variant("Scan")));

    EXPECT_EQ(object->calls(), (QStringList{QStringLiteral("Compute(21,\"a\")"), QStringLiteral("S=2,1,7"),
                                            QStringLiteral("Title=\"Scan\""), QStringLiteral("S(2,1)"),
                                            QStringLiteral("Title()")}));
    // Each logged call also records its kind, so a put or a get arriving as a method would fail
    // here.
    const QList<CallKind> kinds{CallKind::Method, CallKind::PropertyPut, CallKind::PropertyPut,
                                CallKind::PropertyGet, CallKind::PropertyGet};
    ASSERT_EQ(object->log.size(), kinds.size());
    for (qsizetype i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(object->log.at(i).kind, kinds.at(i)) << i;
}

TEST_F(DispatchCallTest, ByReferenceArgumentsAreWrittenBack)
{
    // Fill rewrites the first three arguments: 41 comes back as qint32 42, and the third becomes
    // an array holding a Null. The Null and the qint16 5 it leaves alone must return exactly as
    // they were sent, type included.
    object->on(QStringLiteral("Fill"), [](Args &args) {
        args[0] = Variant("filled");
        args[1] = Variant(qint32(args.at(1).toLong() + 1));
        args[2] = Variant(VariantArray{Variant(qint16(1)), Variant::null()});
        return Variant(true);
    });
    Args args{Variant(), Variant(qint32(41)), Variant(), Variant::null(), Variant(qint16(5))};

    EXPECT_TRUE(same(proxy->callByRef(QStringLiteral("Fill"), args), Variant(true)));

    const Args expected{Variant("filled"), Variant(qint32(42)),
                        Variant(VariantArray{Variant(qint16(1)), Variant::null()}), Variant::null(),
                        Variant(qint16(5))};
    ASSERT_EQ(args.size(), expected.size());
    for (qsizetype i = 0; i < args.size(); ++i)
        EXPECT_TRUE(same(args.at(i), expected.at(i))) << i << " " << qPrintable(args.at(i).toDebugText());
}

TEST_F(DispatchCallTest, AutomationErrorsCrossWithNumberSourceAndDescription)
{
    object->failingMembers << QStringLiteral("Fail");
    object->missingMembers << QStringLiteral("Missing");
    object->on(QStringLiteral("Negative"), [](Args &) -> Variant {
        throw AutomationError(-2147221504, QStringLiteral("Neg.Source"), QStringLiteral("step 2: refused"));
    });
    // Fail and Missing take Srv, the fake's name, as their source, and Missing gives 438 with the
    // standard text. Negative keeps the source it threw, and its number crosses as E_2147221504.
    const struct
    {
        const char *member;
        qint32 number;
        QString source;
        QString description;
        const char *errorName;
    } table[] = {
        {"Fail", 5000, QStringLiteral("Srv"), QStringLiteral("Fail failed"), "org.tramiq.Error.E5000"},
        {"Negative", -2147221504, QStringLiteral("Neg.Source"), QStringLiteral("step 2: refused"),
         "org.tramiq.Error.E_2147221504"},
        {"Missing", 438, QStringLiteral("Srv"),
         QStringLiteral("Object doesn't support this property or method"), "org.tramiq.Error.E438"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.member);
        const QString member = QLatin1String(row.member);
        const AutomationError error = errorOf([&] { proxy->call(member); });
        EXPECT_EQ(error.number(), row.number);
        EXPECT_EQ(error.source(), row.source);
        EXPECT_EQ(error.description(), row.description);

        // What a client in another language sees: the error's name and its message text.
        const QDBusMessage reply = rawCall(*host, serverName(), kPath, QStringLiteral("Invoke"),
                                           {member, QStringLiteral("method"), QVariantList{}});
        EXPECT_EQ(reply.errorName(), QLatin1String(row.errorName));
        EXPECT_EQ(reply.errorMessage(), row.source + QStringLiteral(": ") + row.description);
    }
}

// Builds error replies by hand. The number is read from the name after E, where an underscore
// means a minus sign. The source is the message text before the first ": ", so "Py.Host: no: not
// now" splits into Py.Host and "no: not now", and text without the separator becomes the whole
// description. E2147483648 overflows qint32 and Eabc is not a number, so both fall back to
// ErrUnspecified from Automation, while E_2147483648 still parses as the lowest qint32. Known bus
// errors map to permission denied or disconnected.
TEST(BusErrors, AnErrorReplyIsReadFromItsNameAndMessage)
{
    const struct
    {
        const char *name;
        const char *message;
        qint32 number;
        const char *source;
        const char *descriptionStart;
    } table[] = {
        {"org.tramiq.Error.E_5", "Py.Host: no: not now", -5, "Py.Host", "no: not now"},
        {"org.tramiq.Error.E5000", "without a source", 5000, "", "without a source"},
        {"org.tramiq.Error.E_2147483648", ": lowest", -2147483647 - 1, "", "lowest"},
        {"org.tramiq.Error.E2147483648", "x: too large", bus::ErrUnspecified, "Automation", "The call to"},
        {"org.tramiq.Error.Eabc", "x: no number", bus::ErrUnspecified, "Automation", "The call to"},
        {"org.freedesktop.DBus.Error.AccessDenied", "no", bus::ErrPermissionDenied, "Automation",
         "Permission denied"},
        {"org.freedesktop.DBus.Error.NoReply", "gone", bus::ErrObjectDisconnected, "Automation",
         "The object invoked has disconnected"},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "gone", bus::ErrObjectDisconnected, "Automation",
         "The object invoked has disconnected"},
        {"org.example.Error.Odd", "odd", bus::ErrUnspecified, "Automation", "The call to"},
    };
    // The replies only need a call to answer; nothing is sent to :1.9.
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral(":1.9"), kPath, QStringLiteral("org.tramiq.Dispatch"), QStringLiteral("Invoke"));
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        const AutomationError error = bus::errorFromReply(
            call.createErrorReply(QLatin1String(row.name), QString::fromUtf8(row.message)), kPath);
        EXPECT_EQ(error.number(), row.number);
        EXPECT_EQ(error.source(), QLatin1String(row.source));
        EXPECT_TRUE(error.description().startsWith(QLatin1String(row.descriptionStart)))
            << qPrintable(error.description());
    }
}

// A path with no object gives ErrObjectDisconnected naming the path, and a missing member gives
// ErrMemberNotFound. An unknown method, an unknown kind such as poke, or a short argument list are
// refused before the object sees them, so Nope() is the only call logged.
TEST_F(DispatchCallTest, UnknownPathsMembersAndMethodsAreRefusedClearly)
{
    object->missingMembers << QStringLiteral("Nope");
    const auto stale = host->remoteObject(serverName(), QStringLiteral("/test/NoSuchObject"));
    const AutomationError gone = errorOf([&] { stale->call(QStringLiteral("Anything")); });
    EXPECT_EQ(gone.number(), bus::ErrObjectDisconnected);
    EXPECT_TRUE(gone.description().contains(QStringLiteral("/test/NoSuchObject")))
        << qPrintable(gone.description());

    EXPECT_EQ(errorOf([&] { proxy->get(QStringLiteral("Nope")); }).number(), automation::ErrMemberNotFound);

    const struct
    {
        const char *name;
        QString method;
        QVariantList arguments;
        const char *errorName;
    } table[] = {
        {"unknown method", QStringLiteral("Frobnicate"), {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {"unknown kind",
         QStringLiteral("Invoke"),
         {QStringLiteral("Title"), QStringLiteral("poke"), QVariantList{}},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"wrong signature",
         QStringLiteral("Invoke"),
         {QStringLiteral("Title")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rawCall(*host, serverName(), kPath, row.method, row.arguments).errorName(),
                  QLatin1String(row.errorName));
    }
    EXPECT_EQ(object->calls(), QStringList{QStringLiteral("Nope()")});
}

// The stranger reaches the path but not the object: its proxy raises ErrPermissionDenied and its
// raw call gets AccessDenied. Its Release must leave the export in place, which the owner's later
// call and isExported confirm.
TEST_F(DispatchCallTest, OnlyTheOwnerMayCall)
{
    const auto stranger = other->remoteObject(serverName(), kPath);
    const AutomationError refused = errorOf([&] { stranger->call(QStringLiteral("Hello")); });
    EXPECT_EQ(refused.number(), bus::ErrPermissionDenied);
    EXPECT_EQ(rawCall(*other, serverName(), kPath, QStringLiteral("Invoke"),
                      {QStringLiteral("Hello"), QStringLiteral("method"), QVariantList{}})
                  .errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    // Nor may a stranger release what the owner holds.
    rawCall(*other, serverName(), kPath, QStringLiteral("Release"), {});

    proxy->call(QStringLiteral("Hello"));
    EXPECT_EQ(object->calls(), QStringList{QStringLiteral("Hello()")});
    EXPECT_TRUE(server->isExported(kPath));
}
