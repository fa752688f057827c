#pragma once

#include "RawClient.h"

#include "IppServer.h"

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <ostream>

// Failures show the lines as text.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << '"';
}

// A server on a free port with a connected client; session() starts the session the tests need.
class ServerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen(0)) << m_server.errorString().toStdString();
        connectClient();
    }

    void connectClient()
    {
        m_client = std::make_unique<RawClient>(m_server.port());
        ASSERT_TRUE(m_client->isConnected());
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.hasClient(); }, 3000));
    }

    void reconnect()
    {
        m_client.reset();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.hasClient(); }, 3000));
        connectClient();
    }

    void session() { ASSERT_EQ(call("00001 StartSession()"), QByteArrayList({"00001 &", "00001 %"})); }

    QByteArrayList call(const QByteArray &line) { return m_client->call(line); }
    QByteArray data(const QByteArray &line) { return m_client->data(line); }

    // The three lines of a command answered by one error.
    static QByteArrayList failed(const QByteArray &tag, const QByteArray &error)
    {
        return {tag + " &", tag + " ! " + error, tag + " %"};
    }
    static QByteArrayList done(const QByteArray &tag) { return {tag + " &", tag + " %"}; }

    ippserver::IppServer m_server;
    std::unique_ptr<RawClient> m_client;
};
