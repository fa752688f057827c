/*
 * Serves one TCP client of a line-based measuring-machine protocol. Each CR LF line is parsed into
 * a Command, acknowledged and run in arrival order. Some commands are answered by the server
 * itself: the session commands, the error-state commands and the scripted failures. The rest go to
 * SimulatedMachine. Scripted rules are taken from m_rules as each command arrives and travel with
 * its Transaction. They can withhold the acknowledgement (m_unacknowledged and m_ackTimer), hold
 * or delay completion (m_current and m_completionTimer), cut the connection or add an event. The
 * main path is readLines, handleLine, acknowledge, runQueue, start, execute and finish, with the
 * session and error flags shared between them.
 */
#include "IppServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <algorithm>

using cmm::ippdme::Command;
using cmm::ippdme::Error;
using cmm::ippdme::Response;
using cmm::ippdme::Tag;

namespace ippserver {

namespace {

// The methods of the fast queue that are served at once when they come with an event tag.
bool isFastMethod(const QByteArray &name)
{
    // Only these two names take the fast path in acknowledge; any other method ending in E that
    // carries an event tag still waits in m_queue like a normal command.
    return name == "GetErrStatusE" || name == "GetPropE";
}

// What the server still serves in the error state.
bool servedInErrorState(const QByteArray &name)
{
    // Consulted by execute only while m_errorState is set; after AbortE the stricter
    // m_onlyClearAllErrors check comes first and lets through ClearAllErrors alone.
    return name == "GetErrStatusE" || name == "GetXtdErrStatus" || name == "ClearAllErrors";
}

// Severity 3, number 8: used for commands sent outside a session, a second or argument-bearing
// StartSession, and an event tag on a method whose name does not end in E.
Error protocolError(const QByteArray &method)
{
    return Error{3, 8, QString::fromLatin1(method), QStringLiteral("Protocol error")};
}

// The refusal for commands sent in the error state. execute skips number 514 when deciding whether
// an error enters the error state, so these refusals never abort queued commands.
Error useClearAllErrors(const QByteArray &method)
{
    return Error{2, 514, QString::fromLatin1(method), QStringLiteral("Use ClearAllErrors to continue")};
}

// Sent by abortPending and abortAll for every command that leaves the queue or the current slot
// unrun, each time followed by that command's completion.
Error transactionAborted(const QByteArray &method)
{
    return Error{2, 6, QString::fromLatin1(method), QStringLiteral("Transaction aborted")};
}

// A method's name for an error's F3 from a line that may not be a command at all.
QByteArray methodOf(const QByteArray &line)
{
    // The five-character tag is skipped, then any spaces. The name is a letter followed by letters
    // and digits, and it stops at the first other character. For example, "00012 GoTo(X(1))" gives
    // "GoTo", while "00012 (X" gives nothing and so "Command".
    QByteArray name;
    qsizetype start = 5;
    while (start < line.size() && line.at(start) == ' ')
        ++start;
    for (qsizetype i = start; i < line.size(); ++i) {
        const char c = line.at(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && !name.isEmpty())))
            break;
        name.append(c);
    }
    return name.isEmpty() ? QByteArray("Command") : name;
}

} // namespace

// Returns the first fired rule of that kind, or null. The pointer points into rules and stays
// valid only while this Transaction is alive and unchanged.
const ScriptRule *IppServer::Transaction::rule(ScriptRule::Kind kind) const
{
    auto found =
        std::find_if(rules.begin(), rules.end(), [kind](const ScriptRule &r) { return r.kind == kind; });
    return found == rules.end() ? nullptr : &*found;
}

// Both timers are single-shot because each start covers one transaction: m_ackTimer covers the
// withheld acknowledgement and m_completionTimer covers the delayed current command.
IppServer::IppServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &IppServer::acceptConnections);
    m_ackTimer.setSingleShot(true);
    connect(&m_ackTimer, &QTimer::timeout, this, &IppServer::ackDelayed);
    m_completionTimer.setSingleShot(true);
    connect(&m_completionTimer, &QTimer::timeout, this, &IppServer::completeCurrent);
}

// Cuts every connection from the client socket to this object, so that a disconnected signal sent
// while children are destroyed cannot reach dropClient.
IppServer::~IppServer()
{
    if (m_client)
        m_client->disconnect(this);
}

bool IppServer::listen(quint16 port)
{
    // Binds to the loopback address only, so clients on other hosts cannot connect.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 IppServer::port() const
{
    return m_server->serverPort();
}

QString IppServer::errorString() const
{
    return m_server->errorString();
}

// remaining starts at the rule's occurrence, and firedRules counts it down once for each arriving
// command of that method.
void IppServer::addRule(const ScriptRule &rule)
{
    m_rules.append(PendingRule{rule, rule.occurrence});
}

// Stops at the first bad line and reports "path:line: reason". Rules from earlier lines stay
// added. Blank and '#' lines give neither a rule nor a reason. error must not be null.
bool IppServer::loadScript(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream stream(&file);
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++lineNumber;
        QString why;
        const auto rule = ScriptRule::parse(line, &why);
        if (!why.isEmpty()) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(why);
            return false;
        }
        if (rule)
            addRule(*rule);
    }
    return true;
}

// Opens in append mode, so earlier runs stay in the file. log writes nothing until this succeeds.
bool IppServer::openLog(const QString &path, QString *error)
{
    m_log.setFileName(path);
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("%1: %2").arg(path, m_log.errorString());
        return false;
    }
    return true;
}

void IppServer::acceptConnections()
{
    // Loops because one newConnection signal may leave several connections pending.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // disconnectFromHost can close the socket at once, and then disconnected has already
        // passed before the connect below. The state check deletes such a socket directly.
        if (m_client) {
            // One client at a time, as a machine has one: the second is closed at once.
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
            continue;
        }
        // m_client is a QPointer, so it reads null if the socket is destroyed by anything else.
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, &IppServer::readLines);
        connect(socket, &QTcpSocket::disconnected, this, &IppServer::dropClient);
        Q_EMIT clientConnected();
    }
}

void IppServer::dropClient()
{
    // Returns early when there is no client, so a second call for the same socket does nothing.
    if (!m_client)
        return;
    // The signals are cut first so that nothing from the dying socket reaches readLines or this
    // slot again.
    m_client->disconnect(this);
    m_client->deleteLater();
    m_client = nullptr;
    // What was under way ends with the connection; the machine keeps its tool and position.
    m_ackTimer.stop();
    m_completionTimer.stop();
    // Rules, received lines and violations survive the drop. A new client must send StartSession
    // again, because m_session is cleared.
    m_unacknowledged.reset();
    m_waitingLines.clear();
    m_queue.clear();
    m_current.reset();
    m_buffer.clear();
    m_session = false;
    m_errorState = false;
    m_onlyClearAllErrors = false;
    Q_EMIT clientDisconnected();
}

void IppServer::readLines()
{
    if (!m_client)
        return;
    // A read may end in the middle of a line. The unfinished part stays in m_buffer until its
    // newline arrives.
    m_buffer.append(m_client->readAll());
    qsizetype end = 0;
    // The condition is re-checked on every line because handling one can close or drop the
    // connection (a drop rule). After that, the rest of the buffer is not handled.
    while (m_client && m_client->state() == QAbstractSocket::ConnectedState &&
           (end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // A line ending in a bare LF is still handled, after it has been recorded as a violation.
        if (line.endsWith('\r'))
            line.chop(1);
        else
            violation(line, QStringLiteral("the line does not end with CR LF"));
        m_received.append(line);
        log("< ", line);
        Q_EMIT lineReceived(line);
        // While an acknowledgement is withheld, later lines are recorded and reported but not
        // handled. ackDelayed replays them in arrival order.
        if (m_unacknowledged) {
            violation(line, QStringLiteral("sent before the acknowledgement of %1")
                                .arg(QString::fromLatin1(m_unacknowledged->command.tag.text())));
            m_waitingLines.append(line);
            continue;
        }
        handleLine(line);
    }
}

void IppServer::handleLine(const QByteArray &line)
{
    QString problem;
    const auto command = Command::read(line, &problem);
    // The line does not parse as a command. The answer then depends on whether a usable tag can
    // still be read from its first five characters.
    if (!command) {
        violation(line, problem);
        const auto tag = Tag::read(line.left(5));
        const bool printable = cmm::ippdme::isPrintableAscii(line);
        // When no tag is readable, or the tag is one that isUnsolicited accepts, the error goes
        // out under Tag{0, true}. Nothing is acknowledged or queued.
        if (!tag || tag->isUnsolicited()) {
            // Whose line it was is unknown: the answer goes under the tag for the unasked.
            const Error error =
                printable ? Error{2, 1, QStringLiteral("Command"), QStringLiteral("Illegal tag")}
                          : Error{3, 7, QStringLiteral("Command"), QStringLiteral("Illegal character")};
            send(Response::errorLine(Tag{0, true}, error).format());
            return;
        }
        // With a readable tag, the line is acknowledged and queued with a preset error, so it
        // completes in order under its own tag. The arguments are everything after position 6.
        Transaction transaction{Command{*tag, line.mid(6)}, {}, {}};
        const QByteArray method = methodOf(line);
        // Checks in order: non-printable characters, then a missing space at position 6 or a line
        // shorter than 7, and otherwise the arguments. For example, "00012GoTo()" has 'G' at index
        // 5 and gets "No space at pos. 6".
        if (!printable)
            transaction.preset =
                Error{3, 7, QString::fromLatin1(method), QStringLiteral("Illegal character")};
        else if (line.size() < 7 || line.at(5) != ' ')
            transaction.preset =
                Error{2, 2, QString::fromLatin1(method), QStringLiteral("No space at pos. 6")};
        else
            transaction.preset =
                Error{3, 502, QString::fromLatin1(method), QStringLiteral("Incorrect arguments")};
        acknowledge(transaction);
        return;
    }
    Transaction transaction{*command, {}, {}};
    const QByteArray name = command->name();
    // A reused tag is only reported. The command is still served.
    if (tagInUse(command->tag))
        violation(line, QStringLiteral("the tag is in use by a command not yet complete"));
    // The command is still acknowledged and queued. The preset protocol error replaces its
    // execution and also keeps it off the fast path.
    if (command->tag.event && !name.endsWith('E')) {
        violation(line, QStringLiteral("only methods of the fast queue (ending with E) take an event tag"));
        transaction.preset = protocolError(name);
    }
    // Rules are counted on arrival, so a rule for the n-th GoTo counts failed and refused GoTo
    // commands as well.
    transaction.rules = firedRules(name);
    // noack parks the whole transaction. Nothing is acknowledged or queued until ackDelayed runs
    // after the rule's milliseconds, which parse sets to NoAckMilliseconds.
    if (const ScriptRule *late = transaction.rule(ScriptRule::Kind::NoAck)) {
        m_unacknowledged = transaction;
        m_ackTimer.start(late->milliseconds);
        return;
    }
    acknowledge(transaction);
}

void IppServer::ackDelayed()
{
    if (!m_unacknowledged)
        return;
    // The parked slot is emptied before acknowledging, so the replay loop below stops only if a
    // replayed line parks a new one, or if the client has gone.
    const Transaction transaction = *m_unacknowledged;
    m_unacknowledged.reset();
    acknowledge(transaction);
    // Lines the client sent too early are served now, in their order.
    while (!m_waitingLines.isEmpty() && !m_unacknowledged && m_client)
        handleLine(m_waitingLines.takeFirst());
}

// The acknowledgement goes out first in every case, including drops and preset errors.
void IppServer::acknowledge(const Transaction &transaction)
{
    const Command &command = transaction.command;
    send(Response::ack(command.tag).format());
    // A drop rule closes the connection after the acknowledgement. The command is never run or
    // completed, and dropClient follows through the disconnected signal.
    if (transaction.rule(ScriptRule::Kind::Drop)) {
        // What the client sent after it is lost with the connection, as on a real cut.
        m_buffer.clear();
        if (m_client)
            m_client->disconnectFromHost();
        return;
    }
    const QByteArray name = command.name();
    // AbortE skips the queue entirely, so it reaches a held or delayed current command at once.
    if (!transaction.preset && name == "AbortE") {
        abortAll(transaction);
        return;
    }
    // A fast command runs even while m_current is held or delayed, and its completion may arrive
    // before that of older commands.
    if (!transaction.preset && command.tag.event && isFastMethod(name)) {
        // The fast queue passes the commands waiting in the normal one.
        finish(transaction, execute(transaction));
        return;
    }
    m_queue.append(transaction);
    runQueue();
}

// Starts queued commands until one stays current (held or delayed) or the queue empties. A command
// that finishes at once leaves m_current empty, so the next one starts in the same call.
void IppServer::runQueue()
{
    while (!m_current && !m_queue.isEmpty() && m_client)
        start(m_queue.takeFirst());
}

void IppServer::start(const Transaction &transaction)
{
    // A held command is never executed. Nothing queued behind it starts until abortAll empties
    // m_current or the client drops.
    if (transaction.rule(ScriptRule::Kind::Hold)) {
        // Held: it stays the current command until an AbortE or the client goes.
        m_current = transaction;
        return;
    }
    // The command is executed before the delay is applied, so the machine's state changes at start
    // and only the answer lines wait for the timer.
    const Result result = execute(transaction);
    if (const ScriptRule *delay = transaction.rule(ScriptRule::Kind::Delay)) {
        m_current = transaction;
        m_currentResult = result;
        m_completionTimer.start(delay->milliseconds);
        return;
    }
    finish(transaction, result);
}

// Timer slot. The current slot is emptied before finish so that runQueue can start the next
// command.
void IppServer::completeCurrent()
{
    if (!m_current)
        return;
    const Transaction transaction = *m_current;
    const Result result = m_currentResult;
    m_current.reset();
    m_currentResult = {};
    finish(transaction, result);
    runQueue();
}

// Wire order: the command's data and error lines, then its completion, then (if the result aborts
// pending) the error and completion of each queued command, then the scripted event.
void IppServer::finish(const Transaction &transaction, const Result &result)
{
    for (const QByteArray &line : result.lines)
        send(line);
    send(Response::complete(transaction.command.tag).format());
    if (result.abortsPending)
        abortPending();
    // The event line goes out untagged in the rule, behind the text of Tag{0, true} and one space.
    if (const ScriptRule *event = transaction.rule(ScriptRule::Kind::Event))
        send(Tag{0, true}.text() + ' ' + event->eventLine);
}

// The queue is copied and emptied before sending. Each waiting command gets "Transaction aborted"
// and its completion, in queue order. Their own rules never take effect.
void IppServer::abortPending()
{
    const QList<Transaction> pending = m_queue;
    m_queue.clear();
    for (const Transaction &transaction : pending) {
        send(Response::errorLine(transaction.command.tag, transactionAborted(transaction.command.name()))
                 .format());
        send(Response::complete(transaction.command.tag).format());
    }
}

// Stopping the timer keeps a delayed current command from completing later; its stored result is
// discarded unsent. AbortE's own completion follows those of the commands it aborted.
void IppServer::abortAll(const Transaction &abort)
{
    m_completionTimer.stop();
    if (m_current) {
        const Tag tag = m_current->command.tag;
        send(Response::errorLine(tag, transactionAborted(m_current->command.name())).format());
        send(Response::complete(tag).format());
        m_current.reset();
        m_currentResult = {};
    }
    abortPending();
    send(Response::complete(abort.command.tag).format());
    // Both flags are set, so execute refuses everything but ClearAllErrors until it is served or a
    // new StartSession comes.
    m_errorState = true;
    m_onlyClearAllErrors = true;
}

IppServer::Result IppServer::execute(const Transaction &transaction)
{
    const Command &command = transaction.command;
    const QByteArray name = command.name();
    Result result;
    QList<Error> errors;
    QList<QByteArray> data;

    // The order of this chain matters. The preset error comes first. StartSession and EndSession
    // work outside a session. Then a session is required, then the AbortE and error-state
    // restrictions apply, then a scripted failure, and only then the real work. A fail rule
    // therefore shows only on a command that would otherwise be served.
    if (transaction.preset) {
        errors.append(*transaction.preset);
    } else if (name == "StartSession") {
        // Only an argument-less StartSession outside a session succeeds. It clears both error
        // flags and resets the machine's report formats, but not its position, homing or tools.
        if (m_session || !command.arguments().isEmpty()) {
            errors.append(protocolError(name));
        } else {
            m_session = true;
            m_errorState = false;
            m_onlyClearAllErrors = false;
            m_machine.resetReport();
        }
    } else if (name == "EndSession") {
        // Always served, so that EndSession() then StartSession() starts afresh whatever the state.
        m_session = false;
    } else if (!m_session) {
        errors.append(protocolError(name));
    } else if (m_onlyClearAllErrors && name != "ClearAllErrors") {
        errors.append(useClearAllErrors(name));
    } else if (m_errorState && !servedInErrorState(name)) {
        errors.append(useClearAllErrors(name));
    } else if (const ScriptRule *fail = transaction.rule(ScriptRule::Kind::Fail)) {
        errors.append(Error{fail->severity, fail->number, QString::fromLatin1(name), fail->text});
    } else if (name == "ClearAllErrors") {
        m_errorState = false;
        m_onlyClearAllErrors = false;
    } else if (name == "GetErrStatusE") {
        // Answered by the server itself, so it works in the error state. It reports 1 while
        // m_errorState is set.
        data.append("ErrStatus(" + QByteArray(m_errorState ? "1" : "0") + ')');
    } else if (name == "GetXtdErrStatus") {
        data.append("IsHomed(" + QByteArray(m_machine.isHomed() ? "1" : "0") + ')');
        data.append("IsUserEnabled(" + QByteArray(m_machine.isUserEnabled() ? "1" : "0") + ')');
    } else {
        // A violation found by the machine is recorded against the command's formatted text, not
        // the raw line.
        SimulatedMachine::Outcome outcome = m_machine.execute(command);
        if (!outcome.violation.isEmpty())
            violation(command.format(), outcome.violation);
        data = outcome.data;
        errors = outcome.errors;
    }

    // Data lines always come before error lines for the same tag.
    for (const QByteArray &line : data)
        result.lines.append(Response::dataLine(command.tag, line).format());
    for (const Error &error : errors) {
        result.lines.append(Response::errorLine(command.tag, error).format());
        // The error that enters the error state drops what waits; in it, its own refusals do not.
        if (error.abortsPending() && error.number != 514) {
            m_errorState = true;
            result.abortsPending = true;
        }
    }
    return result;
}

// Every pending rule for the method counts down on each arrival, so several rules can fire on the
// same command. For example, "delay GoTo 2 100" and "event GoTo 2 X" both fire on the second GoTo.
// Fired rules are removed, so each fires once.
QList<ScriptRule> IppServer::firedRules(const QByteArray &method)
{
    QList<ScriptRule> fired;
    for (qsizetype i = 0; i < m_rules.size();) {
        PendingRule &pending = m_rules[i];
        if (pending.rule.method == method && --pending.remaining == 0) {
            fired.append(pending.rule);
            m_rules.removeAt(i);
            continue;
        }
        ++i;
    }
    return fired;
}

// Compares only with the current command and the queue. A parked unacknowledged command and fast
// commands, which are never queued, do not count.
bool IppServer::tagInUse(const Tag &tag) const
{
    if (m_current && m_current->command.tag == tag)
        return true;
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [&tag](const Transaction &t) { return t.command.tag == tag; });
}

// Lines sent with no client are dropped silently and are neither logged nor signalled. CR LF is
// added on the wire but not in the log or the signal.
void IppServer::send(const QByteArray &line)
{
    if (!m_client)
        return;
    m_client->write(line + "\r\n");
    log("> ", line);
    Q_EMIT lineSent(line);
}

// Recorded as "<line>: <why>" even when no log is open. The violations list only grows during the
// server's life.
void IppServer::violation(const QByteArray &line, const QString &why)
{
    const QString text = QStringLiteral("%1: %2").arg(QString::fromLatin1(line), why);
    m_violations.append(text);
    log("! ", text.toLatin1());
    Q_EMIT violationFound(text);
}

void IppServer::log(const QByteArray &prefix, const QByteArray &line)
{
    // Every line is flushed at once, so the file is complete up to the last line even if the
    // process stops abruptly.
    if (!m_log.isOpen())
        return;
    m_log.write(prefix + line + '\n');
    m_log.flush();
}

} // namespace ippserver
