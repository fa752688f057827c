#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The far end of the client's tests: a TCP server on the loopback that keeps every line the
// client sends and answers only what each test writes, so that a test decides the order and the
// cut of every byte the client reads.
class ScriptedServer : public QObject
{
    Q_OBJECT
public:
    ScriptedServer();

    quint16 port() const { return m_server.serverPort(); }
    bool hasClient() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    int connections() const { return m_connections; }

    // The lines the client sent, without CR LF, and the bytes as they came.
    const QList<QByteArray> &lines() const { return m_lines; }
    const QByteArray &received() const { return m_received; }

    // Writes the lines, each ended by CR LF, in one write.
    void answer(const QList<QByteArray> &lines);
    // Writes bytes as they are.
    void write(const QByteArray &bytes);
    // Closes the connection from the server's side.
    void closeConnection();

private:
    void accept();
    void read();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_received;
    QByteArray m_pending;
    QList<QByteArray> m_lines;
    int m_connections = 0;
};
