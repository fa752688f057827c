#pragma once

#include "IppLine.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTcpSocket;

namespace cmm::ippdme {

// A client of an I++ DME server over TCP (port 1294 by default), on Qt's event loop: nothing
// blocks. A transaction is one command line; its answer arrives as the data lines it carries and
// then its end: completed ("%"), or failed with the server's error ("!"), with Transaction aborted
// after an AbortE, or with a lost connection.
//
// The protocol lets a client send its next command only once the server has acknowledged ("&")
// the one before; the client keeps the commands queued until then and numbers them with command
// tags that run from 00001 to 99999 and then start at 00001 again (event commands, the ones whose
// name ends in "E", with event tags E0001..E9999). A severe error (severity 2 or more) makes the
// server drop the transactions it had not finished; those of ours still waiting then fail with
// that error, so no caller waits for an answer that never comes. Lines the server sends under
// E0000 or an event tag of a daemon are events, told apart from the transactions.
//
// After a severe error or an AbortE the server takes nothing but ClearAllErrors() (and the two
// status queries GetErrStatusE() and GetXtdErrStatus()). The client keeps that debt itself: the
// next send() of any other method puts a ClearAllErrors() of its own in front of it, so a caller
// never sees a command refused with "Use ClearAllErrors to continue". A caller that sends
// ClearAllErrors() itself simply pays the debt first.
//
// Callbacks: done is called once per transaction, from the event loop (reading the socket),
// from abort() for the dropped commands, and from disconnectFromServer(); never from inside
// send(). Destroying the client calls no callback any more.
class IppClient : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 1294;

    // How a transaction ended.
    struct Outcome
    {
        enum class Kind { Completed, Failed, Aborted, Disconnected };
        Kind kind = Kind::Completed;
        // The data lines ("#"), in order, without tag and "# ".
        QList<QByteArray> data;
        // The server's error (Failed, Aborted), else empty.
        Error error;
        // Failed, Aborted or Disconnected in words (the server's error text with its number, or why
        // the connection ended).
        QString problem;

        bool ok() const { return kind == Kind::Completed; }
    };
    using Done = std::function<void(const Outcome &)>;

    explicit IppClient(QObject *parent = nullptr);
    ~IppClient() override;

    // "host:port" or "host" (port 1294); an empty host or a port that is not 1..65535 is refused
    // with the reason, nothing is connected then.
    static bool parseAddress(const QString &address, QString *host, quint16 *port, QString *problem);

    // Opens the connection; connected() or connectionLost() follows.
    void connectToServer(const QString &host, quint16 port);
    // Closes the connection at once (lines already written still go out); the transactions not
    // finished end Disconnected.
    void disconnectFromServer();
    bool isConnected() const;

    // Sends the method ("GoTo(X(1), Y(2))") as the next transaction; done is called once, when it
    // ends. A method the grammar refuses, or one sent while not connected (connected() has not
    // come yet, or the connection ended), fails at once (done is still called from the event
    // loop, never from inside send). Returns the tag it got (or will get: tags are given in the
    // order of sending), or a tag numbered 0 when refused. Methods whose name ends in "E" get an
    // event tag.
    Tag send(const QByteArray &method, Done done);
    // Sends "AbortE()" ahead of the queue: the server stops its motion, the queued commands of
    // ours not yet sent are dropped (they end Aborted), and the ones it had end as it reports
    // them. ClearAllErrors() must follow before anything else; send() does that on its own when
    // the next method is not ClearAllErrors(). Nothing queued is sent before the AbortE has
    // completed. The dropped commands' done is called before abort() returns; when not connected
    // the abort's own done fails from the event loop, as a refused send() does.
    void abort(Done done = {});

    // Transactions sent and not ended, the queued ones included.
    int pendingCount() const;

    // For tests only: the number the next command tag (or, for an event tag, the next event tag)
    // gets, so that a test sees the wrap from 99999 to 00001 without sending 99999 commands.
    void setNextTagForTesting(Tag tag);

Q_SIGNALS:
    void connected();
    // The connection ended (or could not be made); why, in words.
    void connectionLost(const QString &why);
    // A line sent or received, as on the wire without CR LF (the host's I++ log).
    void lineSent(const QByteArray &line);
    void lineReceived(const QByteArray &line);
    // A line under E0000 or a daemon's event tag: an unsolicited error (error set) or event data.
    // (Not named "event": that would hide QObject::event(QEvent *).)
    void serverEvent(const cmm::ippdme::Response &response);
    // A line the grammar refuses, or an answer to a tag nobody waits for; why.
    void protocolProblem(const QByteArray &line, const QString &why);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace cmm::ippdme
