#include "AgentServerFixture.h"

#include "agentserver/AgentServer.h"
#include "server/AgentVariant.h"

#include <QDBusVariant>
#include <QProcess>

namespace {

struct CreateCase
{
    const char *progId;
    const char *interface;
    const char *name;
};

const CreateCase kCreateCases[] = {
    {"Tramiq.TouchScan", "org.tramiq.TouchScan", "Tramiq"},
    {"tramiq.softscan", "org.tramiq.SoftScan", "Tramiq"},
    {"TRAMIQ.MEASURE", "org.tramiq.Measure", "Wolvane"},
};

QVariant propertyValue(const QDBusMessage &reply)
{
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

} // namespace

TEST_F(AgentServerFixture, TheFirstCallToTheNameStartsTheServer)
{
    EXPECT_FALSE(serverRunning());
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    EXPECT_TRUE(path.startsWith(QStringLiteral("/org/tramiq/Agents/"))) << qPrintable(path);
    EXPECT_TRUE(serverRunning());
    release(owner(), path);
}

TEST_F(AgentServerFixture, CreatesEachAgentByItsProgIdInAnyCase)
{
    QStringList paths;
    for (const CreateCase &c : kCreateCases) {
        SCOPED_TRACE(c.progId);
        const QString path = createdPath(owner(), QLatin1String(c.progId));
        EXPECT_FALSE(paths.contains(path));
        paths << path;
        // The agent answers its own interface, and that interface is the one of its ProgID.
        EXPECT_TRUE(introspection(path).contains(
            QStringLiteral("<interface name=\"%1\">").arg(QLatin1String(c.interface))));
        const QDBusMessage name =
            getProperty(owner(), path, QLatin1String(c.interface), QStringLiteral("Name"));
        ASSERT_EQ(name.type(), QDBusMessage::ReplyMessage) << qPrintable(name.errorMessage());
        EXPECT_EQ(propertyValue(name).toString(), QLatin1String(c.name));
    }
    for (const QString &path : std::as_const(paths))
        release(owner(), path);
}

TEST_F(AgentServerFixture, AnUnknownProgIdIsTheErrorOfAnUnknownClass)
{
    const QDBusMessage reply = create(owner(), QStringLiteral("Tramiq.Nothing"));
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.tramiq.Error.E429"));
    EXPECT_TRUE(reply.errorMessage().startsWith(QStringLiteral("Tramiq.Nothing: ")))
        << qPrintable(reply.errorMessage());
}

TEST_F(AgentServerFixture, PropertiesOfATouchScanAreReadAndWrittenInTheirOwnTypes)
{
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    const QString interface = QStringLiteral("org.tramiq.TouchScan");
    const QDBusMessage name = getProperty(owner(), path, interface, QStringLiteral("Name"));
    ASSERT_EQ(name.type(), QDBusMessage::ReplyMessage) << qPrintable(name.errorMessage());
    EXPECT_EQ(propertyValue(name), QVariant(QStringLiteral("Tramiq")));

    const qint16 scanMode = 3;
    const QDBusMessage set =
        call(owner(), path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {interface, QStringLiteral("ScanMode"),
              QVariant::fromValue(QDBusVariant(QVariant::fromValue(scanMode)))});
    ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << qPrintable(set.errorMessage());
    const QDBusMessage get = getProperty(owner(), path, interface, QStringLiteral("ScanMode"));
    ASSERT_EQ(get.type(), QDBusMessage::ReplyMessage) << qPrintable(get.errorMessage());
    EXPECT_EQ(propertyValue(get).metaType(), QMetaType::fromType<qint16>());
    EXPECT_EQ(propertyValue(get).value<qint16>(), scanMode);

    // A read-only property refuses a value, a property of another type refuses the wrong one.
    const QDBusMessage readOnly =
        call(owner(), path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {interface, QStringLiteral("Name"), QVariant::fromValue(QDBusVariant(QStringLiteral("x")))});
    EXPECT_EQ(readOnly.errorName(), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    const QDBusMessage wrongType =
        call(owner(), path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {interface, QStringLiteral("ScanMode"), QVariant::fromValue(QDBusVariant(QStringLiteral("x")))});
    EXPECT_EQ(wrongType.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));

    // The typed method and the generic Invoke reach the same member.
    const QDBusMessage typed = call(owner(), path, interface, QStringLiteral("Name"));
    EXPECT_EQ(typed.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    for (const qint16 compType : {qint16(1), qint16(0)}) {
        const QDBusMessage set = call(owner(), path, interface, QStringLiteral("SetProbeCompType"),
                                      {QVariant::fromValue(compType)});
        ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << qPrintable(set.errorMessage());
        const QDBusMessage read = getProperty(owner(), path, interface, QStringLiteral("ProbeCompType"));
        const QDBusMessage invoked = call(
            owner(), path, QStringLiteral("org.tramiq.Dispatch"), QStringLiteral("Invoke"),
            {QStringLiteral("ProbeCompType"), QStringLiteral("get"), QVariant::fromValue(QVariantList())});
        ASSERT_EQ(invoked.type(), QDBusMessage::ReplyMessage) << qPrintable(invoked.errorMessage());
        EXPECT_EQ(propertyValue(read).toString(),
                  compType == 1 ? QStringLiteral("ext") : QStringLiteral("int"));
        EXPECT_EQ(invoked.arguments().value(0).value<QDBusVariant>().variant().toString(),
                  propertyValue(read).toString());
    }
    release(owner(), path);
}

TEST_F(AgentServerFixture, AnAutomationErrorOfATypedCallIsTheErrorOfItsNumberAndSource)
{
    const QString path = createdPath(owner(), QStringLiteral("tramiq.touchscan"));
    const QDBusMessage typed = call(owner(), path, QStringLiteral("org.tramiq.TouchScan"),
                                    QStringLiteral("SetProbeCompType"), {QVariant::fromValue(qint16(7))});
    EXPECT_EQ(typed.errorName(), QStringLiteral("org.tramiq.Error.E9"));
    EXPECT_EQ(typed.errorMessage(), QStringLiteral("Tramiq.TouchScan: Subscript out of range"));
    const QDBusMessage invoked =
        call(owner(), path, QStringLiteral("org.tramiq.Dispatch"), QStringLiteral("Invoke"),
             {QStringLiteral("SetProbeCompType"), QStringLiteral("method"),
              QVariant::fromValue(
                  QVariantList{QVariant::fromValue(QDBusVariant(QVariant::fromValue(qint16(7))))})});
    EXPECT_EQ(invoked.errorName(), typed.errorName());
    EXPECT_EQ(invoked.errorMessage(), typed.errorMessage());
    release(owner(), path);
}

TEST_F(AgentServerFixture, ATypedCallWithArgumentsOfAnotherSignatureIsRefused)
{
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    const QDBusMessage wrongArgs = call(owner(), path, QStringLiteral("org.tramiq.TouchScan"),
                                        QStringLiteral("SetTolerance"), {QStringLiteral("key")});
    EXPECT_EQ(wrongArgs.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    release(owner(), path);
}

TEST_F(AgentServerFixture, OnlyTheCreatorMayCallItsAgent)
{
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    const QString accessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(getProperty(other(), path, QStringLiteral("org.tramiq.TouchScan"), QStringLiteral("Name"))
                  .errorName(),
              accessDenied);
    EXPECT_EQ(
        call(other(), path, QStringLiteral("org.tramiq.TouchScan"), QStringLiteral("PostEnable")).errorName(),
        accessDenied);
    EXPECT_EQ(call(other(), path, QStringLiteral("org.tramiq.Dispatch"), QStringLiteral("Invoke"),
                   {QStringLiteral("Name"), QStringLiteral("get"), QVariant::fromValue(QVariantList())})
                  .errorName(),
              accessDenied);
    // Another client's Release does not end it either.
    release(other(), path);
    EXPECT_EQ(
        getProperty(owner(), path, QStringLiteral("org.tramiq.TouchScan"), QStringLiteral("Name")).type(),
        QDBusMessage::ReplyMessage);
    release(owner(), path);
}

TEST_F(AgentServerFixture, AnAgentWhoseOwnerLeavesTheBusEndsAndThenTheServer)
{
    const QString kept = createdPath(owner(), QStringLiteral("Tramiq.Measure"));
    const QString left = createdPath(leaver(), QStringLiteral("Tramiq.TouchScan"));
    ASSERT_TRUE(introspection(left).contains(QStringLiteral("org.tramiq.TouchScan")));
    leave();
    EXPECT_TRUE(
        waitFor([&] { return !introspection(left).contains(QStringLiteral("org.tramiq.TouchScan")); }));
    // The other client's agent is untouched, and keeps the server.
    EXPECT_EQ(getProperty(owner(), kept, QStringLiteral("org.tramiq.Measure"), QStringLiteral("Name")).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(serverRunning());
    QDBusConnection::disconnectFromBus(owner().name());
    EXPECT_TRUE(waitFor([this] { return !serverRunning(); }));
}

TEST_F(AgentServerFixture, TheServerEndsAfterItsLastAgentAndNotBefore)
{
    const QString first = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    const QString second = createdPath(owner(), QStringLiteral("Tramiq.SoftScan"));
    release(owner(), first);
    EXPECT_TRUE(
        waitFor([&] { return !introspection(first).contains(QStringLiteral("org.tramiq.TouchScan")); }));
    // The linger time of the tests is short: well past it, the server still serves its other agent.
    QTest::qWait(1500);
    EXPECT_TRUE(serverRunning());
    EXPECT_EQ(
        getProperty(owner(), second, QStringLiteral("org.tramiq.SoftScan"), QStringLiteral("Name")).type(),
        QDBusMessage::ReplyMessage);
    release(owner(), second);
    EXPECT_TRUE(waitFor([this] { return !serverRunning(); }));
}

TEST_F(AgentServerFixture, TheLiveIntrospectionShowsTheGeneratedInterface)
{
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.SoftScan"));
    const QString text = introspection(path);
    EXPECT_TRUE(text.contains(AgentServer::interfaceOf(AgentVariant::softScan()).xml())) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("<interface name=\"org.tramiq.Dispatch\">")));
    release(owner(), path);
}

TEST_F(AgentServerFixture, GdbusCreatesAnAgentAndIntrospectsIt)
{
    const QString path = createdPath(owner(), QStringLiteral("Tramiq.TouchScan"));
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QLatin1String(kService), QStringLiteral("--object-path"), path});
    ASSERT_TRUE(gdbus.waitForFinished(20000));
    const QString shown = QString::fromUtf8(gdbus.readAllStandardOutput());
    EXPECT_EQ(gdbus.exitCode(), 0) << qPrintable(QString::fromUtf8(gdbus.readAllStandardError()));
    EXPECT_TRUE(shown.contains(QStringLiteral("interface org.tramiq.TouchScan"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("readwrite n ScanMode"))) << qPrintable(shown);

    // A client of its own creates an agent (which ends as the client leaves the bus).
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QLatin1String(kService), QStringLiteral("--object-path"), QLatin1String(kFactory),
                 QStringLiteral("--method"), QStringLiteral("org.tramiq.AgentFactory.Create"),
                 QStringLiteral("Tramiq.TouchScan")});
    ASSERT_TRUE(gdbus.waitForFinished(20000));
    EXPECT_EQ(gdbus.exitCode(), 0) << qPrintable(QString::fromUtf8(gdbus.readAllStandardError()));
    EXPECT_TRUE(QString::fromUtf8(gdbus.readAllStandardOutput())
                    .startsWith(QStringLiteral("(objectpath '/org/tramiq/Agents/")));
    release(owner(), path);
}
