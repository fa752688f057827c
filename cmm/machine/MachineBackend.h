#pragma once

#include "Machine.h"

#include <QObject>
#include <QString>

#include <optional>

namespace cmm {

// What carries out the machine commands of a host's command queue: the virtual machine
// (VirtualCmm) or a real one (IppDmeMachine, over I++ DME). Both carry out the typed requests the
// Machine reads from each text and keep the Machine as the one account of position, probe, units
// and registers; the host runs one command text at a time through its backend and moves on when
// the backend says the text has ended.
class MachineBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // "virtual" or "ippdme", as Machine.Backend names them.
    virtual QString name() const = 0;
    // Starts one command text. True when it has ended already (the registers hold its answer);
    // false when it runs on: finished() follows once, unless abort() comes first.
    virtual bool start(const QString &command) = 0;
    // What the operator must answer before the command can start, if anything.
    virtual std::optional<Machine::OperatorQuestion> question(const QString &command) = 0;
    // The operator's answer to question(). A problem means the operator is asked again; else, as
    // with start(), ended tells whether the command has ended or finished() follows.
    struct Answered
    {
        QString problem;
        bool ended = true;
    };
    virtual Answered answer(const QString &command, const QString &text) = 0;
    // The operator cancelled the question.
    virtual void declined(const QString &command) = 0;
    // The command that runs is given up (the agent aborted it, or the agent ended): stop it;
    // finished() does not follow.
    virtual void abort() = 0;
    // The backend in words, for the window ("virtual machine", "I++ DME at cmm1:1294, ready").
    virtual QString stateText() const = 0;

Q_SIGNALS:
    void finished();
    void stateChanged();
};

} // namespace cmm
