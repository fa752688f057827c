#pragma once

#include "FakeDispatch.h"
#include "bus/Endpoint.h"
#include "bus/RemoteDispatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Three connections to a private session bus in one process, each with its endpoint: the host,
// the server whose objects the host calls, and another client that must not reach them. Every
// side runs on this one thread, so a call's wait serves the callee, as two processes would.
class BusFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bus tests run only on a bus of their own (CTest starts one for each run).
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("TRAMIQ_PRIVATE_BUS"))
            << "run the bus tests on a private bus: dbus-run-session -- env TRAMIQ_PRIVATE_BUS=1 test_bus";
        static int serial = 0;
        ++serial;
        for (const char *role : {"host", "server", "other"})
            m_names << QStringLiteral("%1-%2").arg(QLatin1String(role)).arg(serial);
        host = open(m_names.at(0));
        server = open(m_names.at(1));
        other = open(m_names.at(2));
    }

    void TearDown() override
    {
        host.reset();
        server.reset();
        other.reset();
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString serverName() const { return server->uniqueName(); }
    void closeConnection(int index) { QDBusConnection::disconnectFromBus(m_names.at(index)); }

    // Exports the object on the server for the host alone and returns the host's proxy of it.
    automation::DispatchPtr serve(const QString &path, automation::DispatchPtr object)
    {
        EXPECT_TRUE(server->exportObject(path, std::move(object), host->uniqueName()));
        return host->remoteObject(serverName(), path);
    }

    // A call of Invoke written by hand, as a client in another language sends it.
    static QDBusMessage rawCall(const bus::Endpoint &from, const QString &service, const QString &path,
                                const QString &member, const QVariantList &arguments)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, QStringLiteral("org.tramiq.Dispatch"), member);
        call.setArguments(arguments);
        return from.connection().call(call, QDBus::BlockWithGui);
    }

    // Runs the call and hands back the error it raised; fails the test when it raised none.
    static automation::AutomationError errorOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const automation::AutomationError &error) {
            return error;
        }
        ADD_FAILURE() << "the call raised no error";
        return automation::AutomationError(0, QString(), QString());
    }

    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }

    // Strict equality: same automation type all the way down (a Long is not an Integer), same
    // object for references.
    static bool same(const automation::Variant &a, const automation::Variant &b)
    {
        if (a.type() != b.type())
            return false;
        switch (a.type()) {
        case automation::Variant::Type::Empty:
        case automation::Variant::Type::Null:
            return true;
        case automation::Variant::Type::Object:
            return a.toObject() == b.toObject();
        case automation::Variant::Type::Array: {
            const automation::VariantArray x = a.toArray();
            const automation::VariantArray y = b.toArray();
            if (x.size() != y.size())
                return false;
            for (qsizetype i = 0; i < x.size(); ++i) {
                if (!same(x.at(i), y.at(i)))
                    return false;
            }
            return true;
        }
        default:
            return a == b;
        }
    }

    std::unique_ptr<bus::Endpoint> host;
    std::unique_ptr<bus::Endpoint> server;
    std::unique_ptr<bus::Endpoint> other;

private:
    static std::unique_ptr<bus::Endpoint> open(const QString &name)
    {
        const QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        EXPECT_TRUE(connection.isConnected()) << qPrintable(connection.lastError().message());
        return std::make_unique<bus::Endpoint>(connection);
    }

    QStringList m_names;
};
