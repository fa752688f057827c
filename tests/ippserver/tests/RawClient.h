#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

// A test's end of an I++ DME connection: raw lines over a real socket on this computer, so that
// the tests see exactly what the server writes.
class RawClient
{
public:
    explicit RawClient(quint16 port);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Sends the line with its CR LF.
    void send(const QByteArray &line);
    void sendBytes(const QByteArray &bytes);
    // The lines received up to and with the given one, within the timeout; all received when it
    // does not come.
    QList<QByteArray> until(const QByteArray &last, int timeoutMs = 3000);
    // Sends a command and returns its responses up to its "%".
    QList<QByteArray> call(const QByteArray &line);
    // The data of a call that is expected to give exactly one data line ("" when it did not).
    QByteArray data(const QByteArray &line);
    bool waitForDisconnected(int timeoutMs = 3000);

private:
    void read();

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
};
