#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>

#include <gtest/gtest.h>

// Clients of the agents' server, each on a connection of its own to a private session bus. The
// server is the real program, started by the bus on the first call to its name.
class AgentServerFixture : public ::testing::Test
{
protected:
    static constexpr char kService[] = "org.tramiq.Agents";
    static constexpr char kFactory[] = "/org/tramiq/Agents";

    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("TRAMIQ_PRIVATE_BUS"))
            << "run the server tests on a private bus: dbus-run-session -- env TRAMIQ_PRIVATE_BUS=1 "
               "test_agentserver";
        static int serial = 0;
        ++serial;
        for (const char *role : {"owner", "other", "leaver"})
            m_names << QStringLiteral("server-%1-%2").arg(QLatin1String(role)).arg(serial);
        for (const QString &name : std::as_const(m_names))
            ASSERT_TRUE(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name).isConnected());
        // A server a test before left behind ends by its own rule first.
        ASSERT_TRUE(waitFor([this] { return !serverRunning(); }, 15000));
    }

    void TearDown() override
    {
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
    }

    QDBusConnection owner() const { return QDBusConnection(m_names.at(0)); }
    QDBusConnection other() const { return QDBusConnection(m_names.at(1)); }
    // A client that leaves the bus in the middle of a test.
    QDBusConnection leaver() const { return QDBusConnection(m_names.at(2)); }
    void leave() { QDBusConnection::disconnectFromBus(m_names.at(2)); }

    bool serverRunning() const
    {
        return other().interface()->isServiceRegistered(QLatin1String(kService)).value();
    }

    static QDBusMessage call(const QDBusConnection &connection, const QString &path, const QString &interface,
                             const QString &member, const QVariantList &arguments = {})
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QLatin1String(kService), path, interface, member);
        message.setArguments(arguments);
        return QDBusConnection(connection).call(message, QDBus::Block, 20000);
    }

    static QDBusMessage create(const QDBusConnection &connection, const QString &progId)
    {
        return call(connection, QLatin1String(kFactory), QStringLiteral("org.tramiq.AgentFactory"),
                    QStringLiteral("Create"), {progId});
    }

    // Creates the agent and returns its path; fails the test when the server refused.
    static QString createdPath(const QDBusConnection &connection, const QString &progId)
    {
        const QDBusMessage reply = create(connection, progId);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0).value<QDBusObjectPath>().path();
    }

    static QDBusMessage getProperty(const QDBusConnection &connection, const QString &path,
                                    const QString &interface, const QString &name)
    {
        return call(connection, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("Get"), {interface, name});
    }

    static void release(const QDBusConnection &connection, const QString &path)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QLatin1String(kService), path, QStringLiteral("org.tramiq.Dispatch"), QStringLiteral("Release"));
        message.setAutoStartService(false);
        QDBusConnection(connection).call(message, QDBus::Block, 20000);
    }

    QString introspection(const QString &path) const
    {
        const QDBusMessage reply = call(other(), path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                        QStringLiteral("Introspect"));
        return reply.arguments().value(0).toString();
    }

    // TRAMIQ_OPERATOR_ENDPOINT in the environment the bus starts the next server with.
    void setOperatorEndpoint(const QString &value)
    {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage update = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        update.setArguments({QVariant::fromValue(
            QMap<QString, QString>{{QStringLiteral("TRAMIQ_OPERATOR_ENDPOINT"), value}})});
        const QDBusMessage reply = owner().call(update, QDBus::Block, 20000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    static bool waitFor(const std::function<bool()> &condition, int ms = 10000)
    {
        return QTest::qWaitFor(condition, ms);
    }

private:
    QStringList m_names;
};
