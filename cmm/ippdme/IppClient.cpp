#include "IppClient.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <list>
#include <optional>
#include <vector>

namespace cmm::ippdme {

namespace {

// A line may hold 65536 characters; a server that sends more without a line end is broken, and
// we would rather drop its line than grow without bound.
constexpr qsizetype MaximumLineLength = 65536;
// "Transaction aborted": what the server answers for the commands an AbortE stopped.
constexpr int TransactionAbortedNumber = 6;

// The methods the server still takes while it waits for ClearAllErrors(): the debt is not paid
// before them, so that a caller can ask what went wrong before clearing it.
bool takenInErrorState(const QByteArray &name)
{
    return name == "ClearAllErrors" || name == "GetErrStatusE" || name == "GetXtdErrStatus";
}

// Fast-queue commands are told apart by their name alone: it ends in an upper-case E.
bool isEventMethod(const QByteArray &name)
{
    return name.endsWith('E');
}

QString describe(const Error &error)
{
    return QStringLiteral("error %1 (%2): %3")
        .arg(error.number, 4, 10, QLatin1Char('0'))
        .arg(error.method, error.text);
}

QString tagText(Tag tag)
{
    return QString::fromLatin1(tag.text());
}

} // namespace

struct IppClient::Private
{
    struct Transaction
    {
        // Its place in the order of sending: the server answers the standard queue in that order.
        quint64 order = 0;
        Tag tag;
        QByteArray method;
        Done done;
        QList<QByteArray> data;
        Error error;
        bool hasError = false;
        // An error 0006 came: the server stopped it on an AbortE.
        bool abortedByServer = false;
        // Queued when a severe error came: it fails with that error once the erring one ends.
        bool doomed = false;
        bool isAbort = false;
    };
    // A transaction of ours that we ended before the server did (dropped after a severe error or
    // an abort): its late lines are taken quietly instead of being reported as strangers.
    struct Dropped
    {
        Tag tag;
        quint64 order = 0;
    };
    struct Ending
    {
        Transaction transaction;
        Outcome outcome;
    };

    explicit Private(IppClient *client)
        : q(client)
    {}

    IppClient *q;
    QTcpSocket *socket = nullptr;
    QByteArray input;
    bool skippingLongLine = false;
    Tag nextCommandTag{1, false};
    Tag nextEventTag{1, true};
    quint64 nextOrder = 1;
    // Sent and not ended, in the order of sending.
    std::list<Transaction> open;
    // Not sent yet.
    std::deque<Transaction> queue;
    QList<Dropped> dropped;
    // The transaction sent last, until the server answers it (normally with "&").
    std::optional<quint64> awaitingAnswer;
    int abortsInFlight = 0;
    // The transaction whose severe error holds the queue until it ends, and that error.
    std::optional<quint64> severeOn;
    Tag severeTag;
    Error severeError;
    // The server waits for ClearAllErrors() (after a severe error or an AbortE).
    bool owesClear = false;

    bool isConnected() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }

    bool tagInUse(Tag tag) const
    {
        for (const auto &t : open) {
            if (t.tag == tag)
                return true;
        }
        for (const auto &t : queue) {
            if (t.tag == tag)
                return true;
        }
        for (const auto &t : dropped) {
            if (t.tag == tag)
                return true;
        }
        return false;
    }

    Tag takeTag(bool event)
    {
        Tag &next = event ? nextEventTag : nextCommandTag;
        const int span = event ? Tag::LastEventNumber : Tag::LastCommandNumber;
        Tag tag = next;
        // Skip a tag still in flight from the last round; with every tag in flight (never seen)
        // the counter simply goes on.
        for (int i = 0; i < span && tagInUse(tag); ++i)
            tag = tag.next();
        next = tag.next();
        return tag;
    }

    Transaction make(const QByteArray &method, Done done)
    {
        Transaction t;
        t.order = nextOrder++;
        t.tag = takeTag(isEventMethod(Command{{}, method}.name()));
        t.method = method;
        t.done = std::move(done);
        return t;
    }

    void refuse(Done done, const QString &problem)
    {
        if (!done)
            return;
        Outcome outcome;
        outcome.kind = Outcome::Kind::Failed;
        outcome.problem = problem;
        QTimer::singleShot(0, q, [done = std::move(done), outcome] { done(outcome); });
    }

    // Writes one command line; false when that ended the connection.
    bool write(const QByteArray &line)
    {
        QTcpSocket *const s = socket;
        if (s->write(line + "\r\n") < 0) {
            connectionEnded(s->errorString());
            return false;
        }
        Q_EMIT q->lineSent(line);
        return socket == s;
    }

    // Sends the next queued command when the server has answered the one before and nothing
    // holds the queue (an AbortE or a severe error waiting for its transaction's end).
    void pump()
    {
        while (isConnected() && !awaitingAnswer && abortsInFlight == 0 && !severeOn && !queue.empty()) {
            open.push_back(std::move(queue.front()));
            queue.pop_front();
            awaitingAnswer = open.back().order;
            if (!write(Command{open.back().tag, open.back().method}.format()))
                return;
        }
    }

    Tag enqueue(const QByteArray &method, Done done)
    {
        const QByteArray name = Command{{}, method}.name();
        if (owesClear && !takenInErrorState(name)) {
            queue.push_back(make("ClearAllErrors()", {}));
            owesClear = false;
        }
        if (name == "ClearAllErrors")
            owesClear = false;
        queue.push_back(make(method, std::move(done)));
        const Tag tag = queue.back().tag;
        pump();
        return tag;
    }

    Tag sendAbort(Done done)
    {
        if (!isConnected()) {
            refuse(std::move(done), QStringLiteral("not connected to an I++ DME server"));
            return {};
        }
        std::deque<Transaction> unsent;
        unsent.swap(queue);
        Transaction abort = make("AbortE()", std::move(done));
        abort.isAbort = true;
        const Tag tag = abort.tag;
        ++abortsInFlight;
        owesClear = true;
        open.push_back(std::move(abort));
        std::vector<Ending> endings;
        for (auto &t : unsent) {
            Outcome outcome;
            outcome.kind = Outcome::Kind::Aborted;
            outcome.problem = QStringLiteral("aborted before it was sent");
            endings.push_back({std::move(t), outcome});
        }
        QPointer<IppClient> self(q);
        write(Command{tag, "AbortE()"}.format());
        if (self)
            finish(endings);
        return tag;
    }

    static Outcome outcomeOf(const Transaction &t)
    {
        Outcome outcome;
        outcome.data = t.data;
        outcome.error = t.error;
        if (t.abortedByServer) {
            outcome.kind = Outcome::Kind::Aborted;
            outcome.problem = describe(t.error);
        } else if (t.hasError && t.error.abortsPending()) {
            outcome.kind = Outcome::Kind::Failed;
            outcome.problem = describe(t.error);
        }
        return outcome;
    }

    void record(Transaction &t, const Error &error)
    {
        if (error.number == TransactionAbortedNumber) {
            t.error = error;
            t.abortedByServer = true;
        } else if (!t.abortedByServer && (!t.hasError || error.severity > t.error.severity)) {
            t.error = error;
        }
        t.hasError = true;
        // While an abort runs the server reports each stopped command itself.
        if (error.abortsPending() && abortsInFlight == 0 && !severeOn) {
            severeOn = t.order;
            severeTag = t.tag;
            severeError = error;
            owesClear = true;
            for (auto &queued : queue)
                queued.doomed = true;
        }
    }

    // Ends the open command transactions other than the one given (the server has dropped them)
    // and keeps their tags to take their late lines quietly.
    void dropOpenCommands(std::vector<Ending> &endings, const Outcome &outcome)
    {
        for (auto it = open.begin(); it != open.end();) {
            if (it->tag.event) {
                ++it;
                continue;
            }
            if (awaitingAnswer == it->order)
                awaitingAnswer.reset();
            dropped.append({it->tag, it->order});
            Outcome o = outcome;
            o.data = it->data;
            endings.push_back({std::move(*it), o});
            it = open.erase(it);
        }
    }

    void complete(std::list<Transaction>::iterator it)
    {
        std::vector<Ending> endings;
        Transaction t = std::move(*it);
        open.erase(it);
        if (awaitingAnswer == t.order)
            awaitingAnswer.reset();
        if (!t.tag.event) {
            // Answers come in the order of sending: a dropped command older than this one has
            // had all the lines it will ever get.
            dropped.removeIf([&t](const Dropped &d) { return d.order < t.order; });
        }
        const Outcome outcome = outcomeOf(t);
        const bool wasAbort = t.isAbort;
        const bool heldQueue = severeOn == t.order;
        endings.push_back({std::move(t), outcome});
        if (wasAbort && --abortsInFlight == 0) {
            // The server reports every stopped command before the AbortE's end; one it left out
            // would otherwise wait for ever.
            Outcome aborted;
            aborted.kind = Outcome::Kind::Aborted;
            aborted.problem = QStringLiteral("aborted (the server did not report it)");
            dropOpenCommands(endings, aborted);
        }
        if (heldQueue) {
            severeOn.reset();
            Outcome failed;
            failed.kind = severeError.number == TransactionAbortedNumber ? Outcome::Kind::Aborted
                                                                         : Outcome::Kind::Failed;
            failed.error = severeError;
            failed.problem = QStringLiteral("%1 (raised by %2; the server dropped the commands after it)")
                                 .arg(describe(severeError), tagText(severeTag));
            dropOpenCommands(endings, failed);
            for (auto queued = queue.begin(); queued != queue.end();) {
                if (!queued->doomed) {
                    ++queued;
                    continue;
                }
                endings.push_back({std::move(*queued), failed});
                queued = queue.erase(queued);
            }
        }
        if (finish(endings))
            pump();
    }

    // Calls the callbacks of the ended transactions; false when one of them destroyed the client.
    bool finish(std::vector<Ending> &endings)
    {
        QPointer<IppClient> self(q);
        for (auto &ending : endings) {
            if (!self)
                return false;
            if (ending.transaction.done)
                ending.transaction.done(ending.outcome);
        }
        return !self.isNull();
    }

    void handleLine(const QByteArray &line)
    {
        QString why;
        const auto response = Response::read(line, &why);
        if (!response) {
            Q_EMIT q->protocolProblem(line, why);
            return;
        }
        if (response->tag.isUnsolicited()) {
            Q_EMIT q->serverEvent(*response);
            return;
        }
        auto it = open.begin();
        while (it != open.end() && it->tag != response->tag)
            ++it;
        if (it == open.end()) {
            for (qsizetype i = 0; i < dropped.size(); ++i) {
                if (dropped.at(i).tag == response->tag) {
                    if (response->kind == Response::Kind::Complete)
                        dropped.removeAt(i);
                    return;
                }
            }
            if (response->tag.event)
                Q_EMIT q->serverEvent(*response);
            else
                Q_EMIT q->protocolProblem(
                    line, QStringLiteral("an answer under %1, which no command of ours waits for")
                              .arg(tagText(response->tag)));
            return;
        }
        // Whatever the server answers, it has read the line: the next one may go.
        const bool released = awaitingAnswer == it->order;
        if (released)
            awaitingAnswer.reset();
        switch (response->kind) {
        case Response::Kind::Ack:
            break;
        case Response::Kind::Data:
            it->data.append(response->data);
            break;
        case Response::Kind::Error:
            record(*it, response->error);
            break;
        case Response::Kind::Complete:
            complete(it);
            return;
        }
        if (released)
            pump();
    }

    void readAvailable()
    {
        QTcpSocket *const s = socket;
        if (!s)
            return;
        input += s->readAll();
        QPointer<IppClient> self(q);
        while (self && socket == s) {
            const qsizetype end = input.indexOf('\n');
            if (end < 0) {
                if (input.size() > MaximumLineLength + 1) {
                    Q_EMIT q->protocolProblem(
                        input.left(80),
                        QStringLiteral("a line longer than %1 characters").arg(MaximumLineLength));
                    input.clear();
                    skippingLongLine = true;
                }
                return;
            }
            QByteArray line = input.left(end);
            input.remove(0, end + 1);
            if (skippingLongLine) {
                skippingLongLine = false;
                continue;
            }
            if (!line.endsWith('\r')) {
                Q_EMIT q->lineReceived(line);
                if (self && socket == s)
                    Q_EMIT q->protocolProblem(line, QStringLiteral("a line ended by LF without CR"));
                continue;
            }
            line.chop(1);
            Q_EMIT q->lineReceived(line);
            if (self && socket == s)
                handleLine(line);
        }
    }

    // The connection ended (or could not be made): everything unfinished ends Disconnected, in
    // the order of sending, and connectionLost tells why once.
    void connectionEnded(const QString &why)
    {
        QTcpSocket *const s = socket;
        if (!s)
            return;
        // Lines that came before the end still count.
        if (s->bytesAvailable() > 0) {
            QPointer<IppClient> self(q);
            readAvailable();
            if (!self || socket != s)
                return;
        }
        socket = nullptr;
        QObject::disconnect(s, nullptr, q, nullptr);
        s->abort();
        s->deleteLater();
        input.clear();
        skippingLongLine = false;
        awaitingAnswer.reset();
        abortsInFlight = 0;
        severeOn.reset();
        owesClear = false;
        dropped.clear();
        Outcome outcome;
        outcome.kind = Outcome::Kind::Disconnected;
        outcome.problem = QStringLiteral("the connection ended: %1").arg(why);
        std::vector<Ending> endings;
        for (auto &t : open) {
            Outcome o = outcome;
            o.data = t.data;
            endings.push_back({std::move(t), o});
        }
        for (auto &t : queue)
            endings.push_back({std::move(t), outcome});
        open.clear();
        queue.clear();
        QPointer<IppClient> self(q);
        if (finish(endings) && self)
            Q_EMIT q->connectionLost(why);
    }
};

IppClient::IppClient(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{}

IppClient::~IppClient()
{
    if (d->socket) {
        QObject::disconnect(d->socket, nullptr, this, nullptr);
        d->socket->abort();
        delete d->socket;
        d->socket = nullptr;
    }
}

bool IppClient::parseAddress(const QString &address, QString *host, quint16 *port, QString *problem)
{
    const auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return false;
    };
    const QString text = address.trimmed();
    QString hostPart = text;
    QString portPart;
    bool hasPort = false;
    if (text.startsWith(QLatin1Char('['))) {
        // An IPv6 address with a port is written in brackets: "[::1]:1294".
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return refuse(QStringLiteral("no \"]\" after the IPv6 address in \"%1\"").arg(text));
        hostPart = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return refuse(QStringLiteral("text after the IPv6 address in \"%1\"").arg(text));
            portPart = rest.mid(1);
            hasPort = true;
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        hostPart = text.left(colon);
        portPart = text.mid(colon + 1);
        hasPort = true;
    }
    // More than one colon without brackets is an IPv6 address without a port.
    hostPart = hostPart.trimmed();
    if (hostPart.isEmpty())
        return refuse(QStringLiteral("no host in the address \"%1\"").arg(text));
    if (hostPart.contains(QLatin1Char(' ')))
        return refuse(QStringLiteral("a space in the host \"%1\"").arg(hostPart));
    quint16 portNumber = DefaultPort;
    if (hasPort) {
        bool ok = false;
        const int value = portPart.trimmed().toInt(&ok);
        if (!ok || value < 1 || value > 65535)
            return refuse(QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(portPart));
        portNumber = quint16(value);
    }
    if (host)
        *host = hostPart;
    if (port)
        *port = portNumber;
    return true;
}

void IppClient::connectToServer(const QString &host, quint16 port)
{
    if (d->socket)
        d->connectionEnded(QStringLiteral("a new connection was opened"));
    auto *socket = new QTcpSocket(this);
    d->socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        // Command lines are short and each waits for an answer: send them at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Q_EMIT connected();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this] { d->readAvailable(); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        d->connectionEnded(error == QAbstractSocket::RemoteHostClosedError
                               ? QStringLiteral("the server closed the connection")
                               : socket->errorString());
    });
    connect(socket, &QTcpSocket::disconnected, this,
            [this] { d->connectionEnded(QStringLiteral("the server closed the connection")); });
    socket->connectToHost(host, port);
}

void IppClient::disconnectFromServer()
{
    // Lines already handed to the socket still go out (a closing EndSession()); the transactions
    // not finished end Disconnected.
    if (d->socket)
        d->socket->flush();
    d->connectionEnded(QStringLiteral("the client closed the connection"));
}

bool IppClient::isConnected() const
{
    return d->isConnected();
}

Tag IppClient::send(const QByteArray &method, Done done)
{
    QString problem;
    if (!isMethod(method, &problem)) {
        d->refuse(
            std::move(done),
            QStringLiteral("\"%1\" is not a method call: %2").arg(QString::fromLatin1(method), problem));
        return {};
    }
    if (!d->isConnected()) {
        d->refuse(std::move(done), QStringLiteral("not connected to an I++ DME server"));
        return {};
    }
    if (Command{{}, method}.name() == "AbortE")
        return d->sendAbort(std::move(done));
    return d->enqueue(method, std::move(done));
}

void IppClient::abort(Done done)
{
    d->sendAbort(std::move(done));
}

int IppClient::pendingCount() const
{
    return int(d->open.size() + d->queue.size());
}

void IppClient::setNextTagForTesting(Tag tag)
{
    const int last = tag.event ? Tag::LastEventNumber : Tag::LastCommandNumber;
    tag.number = std::clamp(tag.number, 1, last);
    (tag.event ? d->nextEventTag : d->nextCommandTag) = tag;
}

} // namespace cmm::ippdme
