#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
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

    // A variable in the environment the bus starts the next server with.
    void setActivationVariable(const QString &name, const QString &value)
    {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage update = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        update.setArguments({QVariant::fromValue(QMap<QString, QString>{{name, value}})});
        const QDBusMessage reply = owner().call(update, QDBus::Block, 20000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    // The program the bus starts for our name: the Exec line of the first service file for it in
    // the folders of XDG_DATA_DIRS, which CMake chooses for each group of these tests.
    static QString activatedProgram()
    {
        const QStringList folders =
            qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &folder : folders) {
            QFile file(folder + QStringLiteral("/dbus-1/services/%1.service").arg(QLatin1String(kService)));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.startsWith(QLatin1String("Exec=")))
                    return line.mid(5);
            }
        }
        return QString();
    }

    // The file name of the program that runs the server now, as the system knows it (empty while
    // no server runs): which program the bus really started.
    QString serverProgram() const
    {
        const QDBusReply<uint> pid = other().interface()->servicePid(QLatin1String(kService));
        if (!pid.isValid())
            return QString();
        return QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid.value())).symLinkTarget())
            .fileName();
    }

    static bool waitFor(const std::function<bool()> &condition, int ms = 10000)
    {
        return QTest::qWaitFor(condition, ms);
    }

private:
    QStringList m_names;
};
