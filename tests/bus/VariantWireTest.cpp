/*
 * Checks how automation Variants cross the bus, using a FakeDispatch served at kEcho whose Echo
 * member returns its first argument unchanged. The fixture serves the fake and keeps a proxy to
 * it. Some tests call through that proxy; others use rawCall on the host connection to call the
 * server's Invoke directly, with a member name, a call kind and an argument list, as any other
 * D-Bus client would. The cases table pairs each Variant with the D-Bus signature it must carry
 * inside its "v". The later tests pin the bytes used for empty and null, how foreign D-Bus types
 * are read, and that unreadable values are refused before the member runs.
 */
#include "BusFixture.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

using automation::Args;
using automation::Variant;
using automation::VariantArray;
using testsupport::FakeDispatch;

namespace {

// Object path at which each test's echo fake is served; both the proxy calls and the raw calls
// address it.
const QString kEcho = QStringLiteral("/test/Echo");

struct Case
{
    const char *name;
    Variant value;
    const char *signature; // of the value inside the "v" that carries it
};

// The cases are built afresh on each call. The mixed array holds 16- and 32-bit integers, text,
// empty and null, so each element must keep its own kind. The nested array puts an array inside an
// array inside an array and adds an empty array and a null, so recursion and emptiness are both
// covered. Empty and null share the byte signature "y", and a null DispatchPtr travels as the
// struct "(so)".
QList<Case> cases()
{
    const VariantArray mixed{Variant(qint16(1)), Variant(qint32(1)), Variant("x"), Variant(),
                             Variant::null()};
    const VariantArray nested{Variant(VariantArray{Variant(VariantArray{Variant(qint16(-3))}), Variant()}),
                              Variant(VariantArray{}), Variant::null()};
    return {
        {"empty", Variant(), "y"},
        {"null", Variant::null(), "y"},
        {"true", Variant(true), "b"},
        {"false", Variant(false), "b"},
        {"integer", Variant(qint16(-7)), "n"},
        {"integer extreme", Variant(qint16(-32768)), "n"},
        {"long small", Variant(qint32(-7)), "i"},
        {"long large", Variant(qint32(2147483647)), "i"},
        {"double", Variant(3.25), "d"},
        {"double tiny", Variant(-1e-300), "d"},
        {"empty text", Variant(QString()), "s"},
        {"text", Variant(QStringLiteral("Grüße \"quoted\"\n")), "s"},
        {"empty array", Variant(VariantArray{}), "av"},
        {"mixed array", Variant(mixed), "av"},
        {"nested arrays", Variant(nested), "av"},
        {"nothing", Variant(automation::DispatchPtr()), "(so)"},
    };
}

// Compound values such as arrays and structs come out of a reply as an unconverted QDBusArgument,
// whose currentSignature names their type. Basic types arrive as plain QVariants, so their
// signature comes from the meta type.
QString signatureOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    return QString::fromLatin1(QDBusMetaType::typeToSignature(value.metaType()));
}

} // namespace

class VariantWireTest : public BusFixture
{
protected:
    // The base SetUp runs first so the fixture is ready before serve is called. The Echo handler
    // is registered before serving, so the first call already finds it. Because it returns
    // args.value(0), whatever the server decoded is encoded again in the reply.
    void SetUp() override
    {
        BusFixture::SetUp();
        echo = std::make_shared<FakeDispatch>(QStringLiteral("Echo"));
        echo->on(QStringLiteral("Echo"), [](Args &args) { return args.value(0); });
        proxy = serve(kEcho, echo);
    }

    std::shared_ptr<FakeDispatch> echo;
    automation::DispatchPtr proxy;
};

TEST_F(VariantWireTest, EveryTypeCrossesBothWaysUnchanged)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // One call checks both directions: lastArgs shows what the server decoded from the proxy's
        // message, and back shows what the proxy decoded from the reply.
        const Variant back = proxy->call(QStringLiteral("Echo"), {c.value});
        EXPECT_TRUE(same(echo->lastArgs(QStringLiteral("Echo")).value(0), c.value))
            << qPrintable(echo->lastArgs(QStringLiteral("Echo")).value(0).toDebugText());
        EXPECT_TRUE(same(back, c.value)) << qPrintable(back.toDebugText());
    }
}

// Skips the proxy's own decoding. The value is stored on the fake as "Stored" and read with a raw
// Invoke of kind "get", so the reply's first argument is exactly the encoding the server chose.
// That argument is followed by an array of variants, hence "vav".
TEST_F(VariantWireTest, EachTypeHasItsDBusTypeOnTheWire)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // Sent as the proxy sends it, read back as any client reads the reply.
        echo->setValue(QStringLiteral("Stored"), c.value);
        const QDBusMessage reply = rawCall(*host, serverName(), kEcho, QStringLiteral("Invoke"),
                                           {QStringLiteral("Stored"), QStringLiteral("get"), QVariantList{}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        EXPECT_EQ(reply.signature(), QStringLiteral("vav"));
        // Unwraps the outer QDBusVariant to reach the value whose own signature is compared with
        // the case's.
        const QVariant inner = reply.arguments().at(0).value<QDBusVariant>().variant();
        EXPECT_EQ(signatureOf(inner), QLatin1String(c.signature));
    }
}

// Empty and null both travel as a byte, so only the value tells them apart: 0 for empty, 1 for
// null. WhatOtherClientsSendIsRead checks that the same two bytes are read back this way.
TEST_F(VariantWireTest, EmptyAndNullAreTheBytesZeroAndOne)
{
    for (const auto &[value, byte] : {std::pair{Variant(), 0}, std::pair{Variant::null(), 1}}) {
        echo->setValue(QStringLiteral("Stored"), value);
        const QDBusMessage reply = rawCall(*host, serverName(), kEcho, QStringLiteral("Invoke"),
                                           {QStringLiteral("Stored"), QStringLiteral("get"), QVariantList{}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(reply.arguments().at(0).value<QDBusVariant>().variant().value<uchar>(), byte);
    }
}

// Sends raw D-Bus values as a foreign client would, then reads what the server decoded from the
// echo's lastArgs. A uint16 of 65535 does not fit in 16 signed bits, so it becomes a 32-bit Long.
// An int64 of 5000000000 exceeds the 32-bit range, so it becomes the Double 5e9. The object
// "local" is exported on the host connection so that the sent path names a real object of the
// sender.
TEST_F(VariantWireTest, WhatOtherClientsSendIsRead)
{
    auto local = std::make_shared<FakeDispatch>(QStringLiteral("Host.Object"));
    ASSERT_TRUE(host->exportObject(QStringLiteral("/host/Object"), local));
    const struct
    {
        const char *name;
        QVariant sent;
        Variant expected;
    } table[] = {
        {"byte 0 is Empty", QVariant::fromValue(uchar(0)), Variant()},
        {"byte 1 is Null", QVariant::fromValue(uchar(1)), Variant::null()},
        {"int16 is Integer", QVariant::fromValue(qint16(12)), Variant(qint16(12))},
        {"uint16 is Long", QVariant::fromValue(quint16(65535)), Variant(qint32(65535))},
        {"uint32 is Long", QVariant::fromValue(quint32(7)), Variant(qint32(7))},
        {"int64 in range is Long", QVariant::fromValue(qint64(-9)), Variant(qint32(-9))},
        {"int64 out of range is Double", QVariant::fromValue(qint64(5000000000)), Variant(5e9)},
        {"string array is Array", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
         Variant(VariantArray{Variant("a"), Variant("b")})},
        {"object path is the sender's object",
         QVariant::fromValue(QDBusObjectPath(QStringLiteral("/host/Object"))),
         Variant(automation::DispatchPtr(local))},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        // The echo answers with the value as the server read it, so the host reads it back.
        const QDBusMessage reply =
            rawCall(*host, serverName(), kEcho, QStringLiteral("Invoke"),
                    {QStringLiteral("Echo"), QStringLiteral("method"), QVariantList{row.sent}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        const Variant arrived = echo->lastArgs(QStringLiteral("Echo")).value(0);
        // An object cannot be compared by value. The server holds a RemoteDispatch for it, so the
        // test checks that its service is the host's unique name and its path is the one sent.
        if (row.expected.isObject()) {
            auto *remote = dynamic_cast<bus::RemoteDispatch *>(arrived.toObject().get());
            ASSERT_NE(remote, nullptr);
            EXPECT_EQ(remote->service(), host->uniqueName());
            EXPECT_EQ(remote->path(), QStringLiteral("/host/Object"));
        } else {
            EXPECT_TRUE(same(arrived, row.expected)) << qPrintable(arrived.toDebugText());
        }
    }
}

// A byte other than 0 or 1, and a raw byte array, have no Variant form. Each is refused with the
// error checked here, and the echo's count staying 0 shows that Echo never ran for either.
TEST_F(VariantWireTest, ValuesNoAutomationTypeHoldsAreATypeMismatch)
{
    for (const QVariant &sent : {QVariant::fromValue(uchar(2)), QVariant(QByteArray("raw"))}) {
        const QDBusMessage reply =
            rawCall(*host, serverName(), kEcho, QStringLiteral("Invoke"),
                    {QStringLiteral("Echo"), QStringLiteral("method"), QVariantList{sent}});
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.tramiq.Error.E13"));
    }
    EXPECT_EQ(echo->count(), 0);
}
