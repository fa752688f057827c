/*
 * Socket helpers behind the fixtures. Incoming bytes are split into CR LF lines in read, and until
 * hands out the lines up to an expected one. call and data build on until to get one command's
 * whole answer or its single data line.
 */
#include "RawClient.h"

#include <QHostAddress>
#include <QTest>

RawClient::RawClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // A client that never connects fails the test at its first expectation on the answers.
    (void)QTest::qWaitFor([this] { return isConnected(); }, 3000);
}

void RawClient::send(const QByteArray &line)
{
    sendBytes(line + "\r\n");
}

void RawClient::sendBytes(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

// A partial line stays in m_buffer until its CR LF arrives. Stored lines have the CR LF removed.
void RawClient::read()
{
    m_buffer.append(m_socket.readAll());
    qsizetype end = 0;
    while ((end = m_buffer.indexOf("\r\n")) >= 0) {
        m_lines.append(m_buffer.left(end));
        m_buffer.remove(0, end + 2);
    }
}

QList<QByteArray> RawClient::until(const QByteArray &last, int timeoutMs)
{
    // The lines read until then are returned; the caller's comparison shows what was missing.
    (void)QTest::qWaitFor(
        [&] {
            read();
            return m_lines.contains(last);
        },
        timeoutMs);
    const qsizetype at = m_lines.indexOf(last);
    // Taking at + 1 lines includes the expected line itself. Later lines stay queued for the next
    // wait, and when the line never came, everything read is taken.
    const QList<QByteArray> taken = at < 0 ? m_lines : m_lines.mid(0, at + 1);
    m_lines.remove(0, taken.size());
    return taken;
}

QList<QByteArray> RawClient::call(const QByteArray &line)
{
    send(line);
    return until(line.left(5) + " %");
}

QByteArray RawClient::data(const QByteArray &line)
{
    const QList<QByteArray> responses = call(line);
    const QByteArray tag = line.left(5);
    if (responses.size() != 3 || responses.at(0) != tag + " &" || !responses.at(1).startsWith(tag + " # "))
        return {};
    // 8 is the five-character tag plus " # ". For example, "00002 # IsHomed(1)" gives
    // "IsHomed(1)".
    return responses.at(1).mid(8);
}

bool RawClient::waitForDisconnected(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] {
            read();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}
