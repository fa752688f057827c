#pragma once

#include "ScriptRule.h"
#include "SimulatedMachine.h"

#include "cmm/ippdme/IppLine.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

class QTcpServer;
class QTcpSocket;

namespace ippserver {

// The tests' I++ DME server: one client at a time over TCP on this computer (a second connection
// is closed at once), a simulated machine behind it (SimulatedMachine), and scripted deviations
// (ScriptRule) so that tests can see the client cope with errors, delays, held commands, dropped
// connections, events and late acknowledgements.
//
// Every command is acknowledged when it arrives and then run in order on the event loop; delays
// are timers, nothing blocks. An error of severity 2 or more aborts the commands that were
// acknowledged and not yet run and leaves the server in the error state until ClearAllErrors().
// Lines that break the protocol are answered with its errors and kept as violations, so that a
// test or an end-to-end run fails on any line our client should not have sent.
class IppServer : public QObject
{
    Q_OBJECT

public:
    explicit IppServer(QObject *parent = nullptr);
    ~IppServer() override;

    // Listens on the loopback address; port 0 takes any free port.
    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

    SimulatedMachine &machine() { return m_machine; }
    void addRule(const ScriptRule &rule);
    // Reads rules from a file (ScriptRule's format); false with the file's line and reason.
    bool loadScript(const QString &path, QString *error);
    // Every received line ("< ...") and sent line ("> ...") is appended to the file as well.
    bool openLog(const QString &path, QString *error);

    bool hasClient() const { return !m_client.isNull(); }
    bool inSession() const { return m_session; }
    bool inErrorState() const { return m_errorState; }
    const QList<QByteArray> &receivedLines() const { return m_received; }
    // "<line>: <why>" for each line that broke the protocol.
    const QStringList &violations() const { return m_violations; }

Q_SIGNALS:
    void clientConnected();
    void clientDisconnected();
    void lineReceived(const QByteArray &line);
    void lineSent(const QByteArray &line);
    void violationFound(const QString &violation);

private:
    struct Transaction
    {
        cmm::ippdme::Command command;
        QList<ScriptRule> rules;
        // An error known on arrival (a line whose arguments or tag break the rules).
        std::optional<cmm::ippdme::Error> preset;

        const ScriptRule *rule(ScriptRule::Kind kind) const;
    };
    struct Result
    {
        QList<QByteArray> lines;
        bool abortsPending = false;
    };

    void acceptConnections();
    void readLines();
    void dropClient();
    void handleLine(const QByteArray &line);
    void acknowledge(const Transaction &transaction);
    void ackDelayed();
    void runQueue();
    void start(const Transaction &transaction);
    void completeCurrent();
    void abortAll(const Transaction &abort);
    Result execute(const Transaction &transaction);
    void finish(const Transaction &transaction, const Result &result);
    void abortPending();
    QList<ScriptRule> firedRules(const QByteArray &method);
    void send(const QByteArray &line);
    void violation(const QByteArray &line, const QString &why);
    void log(const QByteArray &prefix, const QByteArray &line);
    bool tagInUse(const cmm::ippdme::Tag &tag) const;

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_client;
    QByteArray m_buffer;
    SimulatedMachine m_machine;

    struct PendingRule
    {
        ScriptRule rule;
        int remaining = 1;
    };
    QList<PendingRule> m_rules;

    // A command whose "&" waits (noack), and the lines that came before it was sent.
    std::optional<Transaction> m_unacknowledged;
    QList<QByteArray> m_waitingLines;
    QTimer m_ackTimer;

    QList<Transaction> m_queue;
    std::optional<Transaction> m_current;
    Result m_currentResult;
    QTimer m_completionTimer;

    bool m_session = false;
    bool m_errorState = false;
    // After AbortE only ClearAllErrors() is served.
    bool m_onlyClearAllErrors = false;

    QList<QByteArray> m_received;
    QStringList m_violations;
    QFile m_log;
};

} // namespace ippserver
