#pragma once

#include "host/results/ScanDataFile.h"
#include "platform/automation/Variant.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace cmm {
class Machine;
class MachineBackend;
} // namespace cmm

namespace host {

class Transcript;

// The commands an agent posts (Context.CommandPost), completed one at a time on the machine's
// backend. post gives each command the next id and completes it asynchronously: on the next turn
// of the event loop, or after delay() ms. Completing a command runs its texts in order (the
// machine's on its backend, the host's own through its Host) and logs "complete <id>"; the Host
// then tells the agent. While holding, posted commands stay pending until release(), which
// completes them in order. abort drops a pending command; postPriority executes at once without
// a completion, and "%&17=1" (the operator gave up waiting for the machine) also drops the
// pending "QP Q" queries as the host's own aborts.
//
// The operator at the machine. A text the machine cannot finish without the operator shows the
// host's prompt (HostPrompt) when it comes to be completed, without a nested event loop: the
// agent keeps waiting in its own, and the command counts as pending until the operator has
// answered. A text a real machine runs on holds the command the same way. Commands posted
// meanwhile complete after it, in order. An abort or dropAll closes the prompt. The prompt belongs
// here because the question is the queue's: it holds every command behind it.
class CommandQueue : public QObject
{
    Q_OBJECT
public:
    // What the queue needs of its host.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Runs a text that is the host's own rather than the machine's (a result call, a feature
        // command); false when the text is the machine's.
        virtual bool runHostText(const QString &text) = 0;
        // Every text of a command has run.
        virtual void textsRun() = 0;
        // The command has completed: its agent is told.
        virtual void commandDone(qint32 id) = 0;
        // The host ended a command the agent still waits for (its LastAbortStatus).
        virtual void abortedByHost() = 0;
    };

    CommandQueue(cmm::Machine &machine, Transcript &transcript, Host &host, QObject *parent = nullptr);
    ~CommandQueue() override;

    qint32 post(const automation::Variant &command, bool reportError);
    void postPriority(const automation::Variant &command);
    void abort(qint32 id);
    void hold();
    void release();
    bool isHolding() const { return m_holding; }
    // Commands posted and not yet completed or aborted, the one waiting for the operator or the
    // machine included.
    int pendingCount() const;
    QList<qint32> pendingIds() const;
    int delay() const { return m_delay; }
    // Raises 380 for a delay below 0 or beyond ten minutes.
    void setDelay(int milliseconds);
    qint32 lastCommandId() const { return m_lastCommandId; }
    bool lastReportError() const { return m_lastReportError; }
    // Drops every command not completed: their agent no longer waits for them.
    void dropAll();
    // Closes the operator's prompt at once, as the host goes.
    void closePrompt();

    // What carries out the machine's texts: the virtual machine unless a real one was given.
    cmm::MachineBackend &backend() const { return *m_backend; }
    // Hands the machine's texts to another backend (the virtual machine when null). A command the
    // backend before was running is given up, as the host's abort.
    void setBackend(std::unique_ptr<cmm::MachineBackend> backend);

Q_SIGNALS:
    void posted(qint32 id);
    void completed(qint32 id);
    void aborted(qint32 id);
    void pendingChanged(int count);
    // The vector touches of a command just posted, where the agent means to touch (millimetres,
    // the direction as written).
    void touchesPlanned(const QList<host::ScanPoint> &points);

private:
    struct Pending
    {
        qint32 id;
        automation::Variant command;
    };
    struct Asking;
    // A command whose current text runs on the machine (a real machine answers later).
    struct Running
    {
        Pending command;
        QStringList texts;
        qsizetype current = 0;
    };

    void schedule(qint32 id);
    void completeById(qint32 id);
    void complete(const Pending &command);
    // Executes the command's texts from the given one on; stops to ask the operator when one
    // needs an answer, or while the machine runs one, else completes the command.
    void run(const Pending &command, const QStringList &texts, qsizetype from);
    void finish(qint32 id);
    // Runs one machine text through the backend; false when it runs on (m_running is then set).
    bool startOnMachine(const Pending &command, const QStringList &texts, qsizetype index);
    void machineFinished();
    // A command waits for the operator or the machine: the others wait behind it.
    bool isBusy() const;
    void ask(std::unique_ptr<Asking> asking, const QString &problem);
    void answered(bool accepted, const QString &text);
    void dismissPrompt();
    void resumePending();
    // "%&17=1": the queries ("QP Q") still pending end unanswered.
    void cancelPendingQueries();

    cmm::Machine &m_machine;
    Transcript &m_transcript;
    Host &m_host;
    std::unique_ptr<cmm::MachineBackend> m_backend;
    std::optional<Running> m_running;
    QList<Pending> m_pending;
    std::unique_ptr<Asking> m_asking;
    qint32 m_lastCommandId = 0;
    bool m_lastReportError = true;
    bool m_holding = false;
    int m_delay = 0;
};

} // namespace host
