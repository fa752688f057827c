/*
 * Runs a TCP server on a loopback port that the system picks, and talks only to the newest client
 * connection. It splits whatever that client sends into lines ended by CR LF. answer and write
 * send bytes only while a socket is held, and do nothing before the first connection. Each new
 * connection discards the unfinished line left by the one before, so lines never mix across a
 * reconnect.
 */
#include "ScriptedServer.h"

ScriptedServer::ScriptedServer()
{
    // Port 0 lets the system choose a free port; tests learn it from port(), which reads
    // serverPort after this listen.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::accept);
}

void ScriptedServer::answer(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    write(bytes);
}

void ScriptedServer::write(const QByteArray &bytes)
{
    if (!m_socket)
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void ScriptedServer::closeConnection()
{
    if (m_socket)
        m_socket->disconnectFromHost();
}

void ScriptedServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // A new connection replaces the one before (the client reconnects after a loss).
        if (m_socket)
            m_socket->deleteLater();
        m_socket = socket;
        socket->setParent(this);
        ++m_connections;
        m_pending.clear();
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedServer::read);
    }
}

// A line still missing its CR LF waits in m_pending until a later read completes it, while
// m_received keeps every byte, separators included.
void ScriptedServer::read()
{
    const QByteArray bytes = m_socket->readAll();
    m_received += bytes;
    m_pending += bytes;
    qsizetype end;
    while ((end = m_pending.indexOf("\r\n")) >= 0) {
        m_lines.append(m_pending.left(end));
        m_pending.remove(0, end + 2);
    }
}
