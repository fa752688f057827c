#include "CommandQueue.h"

#include "HostPrompt.h"
#include "HostSessionErrors.h"
#include "Transcript.h"

#include "cmm/machine/Machine.h"
#include "cmm/machine/VirtualCmm.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace host {

using automation::Variant;
using sessionerrors::checkCommand;
using sessionerrors::invalidValue;

// A command that waits for the operator's answer to the machine's question.
struct CommandQueue::Asking
{
    Pending command;
    QStringList texts;
    qsizetype current = 0;
    cmm::Machine::OperatorQuestion question;
    QPointer<HostPrompt> prompt;
    // The window the operator was working in: the prompt is a window of its own, and once it is
    // answered the operator goes on there (a teach's next step, the next box to type in).
    QPointer<QWidget> returnTo;
};

namespace {

constexpr int kLongestDelay = 600000;

} // namespace

CommandQueue::CommandQueue(cmm::Machine &machine, Transcript &transcript, Host &host, QObject *parent)
    : QObject(parent)
    , m_machine(machine)
    , m_transcript(transcript)
    , m_host(host)
    , m_backend(std::make_unique<cmm::VirtualCmm>(machine))
{
    connect(m_backend.get(), &cmm::MachineBackend::finished, this, &CommandQueue::machineFinished);
}

CommandQueue::~CommandQueue()
{
    // A backend that says goodbye to its machine as it goes must not reach a queue half gone.
    m_backend->disconnect();
    closePrompt();
}

void CommandQueue::closePrompt()
{
    if (!m_asking)
        return;
    const QPointer<HostPrompt> prompt = m_asking->prompt;
    m_asking.reset();
    delete prompt.data();
}

namespace {

// The vector touches of a command as the machine reads them (a point and, when given, its
// direction as written), in millimetres. Texts it will refuse are left out: they touch nothing.
QList<ScanPoint> plannedTouches(const Variant &command, const cmm::Machine &machine)
{
    QList<ScanPoint> points;
    const automation::VariantArray texts =
        command.isArray() ? command.toArray() : automation::VariantArray{command};
    for (const Variant &text : texts) {
        if (!text.isString())
            continue;
        const cmm::MachineRequest touch = machine.requestOf(text.toString());
        if (touch.kind != cmm::MachineRequest::Kind::VectorTouch)
            continue;
        points.append({touch.target[0], touch.target[1], touch.target[2], touch.vector[0], touch.vector[1],
                       touch.vector[2]});
    }
    return points;
}

} // namespace

qint32 CommandQueue::post(const Variant &command, bool reportError)
{
    checkCommand(command, "CommandPost");
    const qint32 id = ++m_lastCommandId;
    m_lastReportError = reportError;
    m_pending.append(Pending{id, command});
    m_transcript.add(QStringLiteral("post %1 %2").arg(id).arg(Transcript::format(command)));
    Q_EMIT posted(id);
    Q_EMIT pendingChanged(pendingCount());
    if (const QList<ScanPoint> planned = plannedTouches(command, m_machine); !planned.isEmpty())
        Q_EMIT touchesPlanned(planned);
    if (!m_holding)
        schedule(id);
    return id;
}

void CommandQueue::postPriority(const Variant &command)
{
    checkCommand(command, "CommandPostPriority");
    m_transcript.add(QStringLiteral("priority ") + Transcript::format(command));
    if (command.isString() && command.toString().simplified() == QLatin1String("%&17=1"))
        cancelPendingQueries();
    m_machine.execute(command);
}

void CommandQueue::cancelPendingQueries()
{
    // The operator gave up waiting for the machine's position: a query still pending ends
    // unanswered, as a touch prompt the operator cancelled does.
    auto isQuery = [](const Pending &pending) {
        return pending.command.isString() && pending.command.toString().simplified().compare(
                                                 QLatin1String("QP Q"), Qt::CaseInsensitive) == 0;
    };
    for (qsizetype i = 0; i < m_pending.size();) {
        if (!isQuery(m_pending.at(i))) {
            ++i;
            continue;
        }
        const qint32 id = m_pending.takeAt(i).id;
        m_transcript.add(QStringLiteral("host-abort %1").arg(id));
        m_host.abortedByHost();
        Q_EMIT aborted(id);
        Q_EMIT pendingChanged(pendingCount());
    }
}

void CommandQueue::abort(qint32 id)
{
    m_transcript.add(QStringLiteral("abort %1").arg(id));
    if (m_asking && m_asking->command.id == id) {
        dismissPrompt();
        Q_EMIT aborted(id);
        Q_EMIT pendingChanged(pendingCount());
        resumePending();
        return;
    }
    if (m_running && m_running->command.id == id) {
        m_running.reset();
        m_backend->abort();
        Q_EMIT aborted(id);
        Q_EMIT pendingChanged(pendingCount());
        resumePending();
        return;
    }
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == id) {
            m_pending.removeAt(i);
            Q_EMIT aborted(id);
            Q_EMIT pendingChanged(pendingCount());
            return;
        }
    }
}

void CommandQueue::hold()
{
    m_holding = true;
}

void CommandQueue::release()
{
    m_holding = false;
    // A completion may let the agent post again or hold again; take one command at a time. A
    // command that waits for the operator keeps the others back until it is answered.
    while (!m_pending.isEmpty() && !m_holding && !isBusy())
        complete(m_pending.takeFirst());
}

int CommandQueue::pendingCount() const
{
    return int(m_pending.size()) + (m_asking ? 1 : 0) + (m_running ? 1 : 0);
}

QList<qint32> CommandQueue::pendingIds() const
{
    QList<qint32> ids;
    if (m_asking)
        ids << m_asking->command.id;
    if (m_running)
        ids << m_running->command.id;
    for (const Pending &p : m_pending)
        ids << p.id;
    return ids;
}

void CommandQueue::setDelay(int milliseconds)
{
    if (milliseconds < 0 || milliseconds > kLongestDelay)
        invalidValue(QStringLiteral("Host.Delay"),
                     QStringLiteral("%1 ms is not between 0 and %2").arg(milliseconds).arg(kLongestDelay));
    m_delay = milliseconds;
}

void CommandQueue::schedule(qint32 id)
{
    if (m_delay == 0)
        QMetaObject::invokeMethod(
            this, [this, id] { completeById(id); }, Qt::QueuedConnection);
    else
        QTimer::singleShot(m_delay, Qt::PreciseTimer, this, [this, id] { completeById(id); });
}

void CommandQueue::completeById(qint32 id)
{
    // A command held meanwhile waits for release(); an aborted or dropped one is gone. While the
    // operator answers the machine (or the machine runs one), the others wait and are scheduled
    // again afterwards.
    if (m_holding || isBusy())
        return;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == id) {
            complete(m_pending.takeAt(i));
            return;
        }
    }
}

void CommandQueue::complete(const Pending &command)
{
    QStringList texts;
    const automation::VariantArray elements =
        command.command.isArray() ? command.command.toArray() : automation::VariantArray{command.command};
    for (const Variant &element : elements)
        texts.append(element.toString());
    run(command, texts, 0);
}

void CommandQueue::run(const Pending &command, const QStringList &texts, qsizetype from)
{
    for (qsizetype i = from; i < texts.size(); ++i) {
        if (std::optional<cmm::Machine::OperatorQuestion> question = m_backend->question(texts.at(i))) {
            auto asking = std::make_unique<Asking>();
            asking->command = command;
            asking->texts = texts;
            asking->current = i;
            asking->question = *question;
            asking->returnTo = QApplication::activeWindow();
            ask(std::move(asking), QString());
            return;
        }
        if (!m_host.runHostText(texts.at(i)) && !startOnMachine(command, texts, i))
            return;
    }
    m_host.textsRun();
    finish(command.id);
}

bool CommandQueue::startOnMachine(const Pending &command, const QStringList &texts, qsizetype index)
{
    // Set before the start: a backend may end the text from within start() by failing at once.
    m_running = Running{command, texts, index};
    const bool ended = m_backend->start(texts.at(index));
    if (ended)
        m_running.reset();
    return ended;
}

void CommandQueue::machineFinished()
{
    if (!m_running)
        return;
    const Running running = *m_running;
    m_running.reset();
    run(running.command, running.texts, running.current + 1);
    resumePending();
}

bool CommandQueue::isBusy() const
{
    return m_asking || m_running;
}

void CommandQueue::setBackend(std::unique_ptr<cmm::MachineBackend> backend)
{
    if (m_running) {
        // The backend before cannot finish it any more: the agent learns it as an abort by the host.
        const qint32 id = m_running->command.id;
        m_running.reset();
        m_backend->abort();
        m_transcript.add(QStringLiteral("host-abort %1").arg(id));
        m_host.abortedByHost();
        Q_EMIT aborted(id);
    }
    // The backend before ends its machine's session as it goes; nothing it says then is news.
    m_backend->disconnect();
    m_backend = backend ? std::move(backend) : std::make_unique<cmm::VirtualCmm>(m_machine);
    connect(m_backend.get(), &cmm::MachineBackend::finished, this, &CommandQueue::machineFinished);
    Q_EMIT pendingChanged(pendingCount());
    resumePending();
}

void CommandQueue::ask(std::unique_ptr<Asking> asking, const QString &problem)
{
    const cmm::Machine::OperatorQuestion &question = asking->question;
    auto *prompt = new HostPrompt;
    prompt->setWindowTitle(question.title);
    prompt->setPrompt(problem.isEmpty() ? question.prompt
                                        : problem + QStringLiteral("\n\n") + question.prompt);
    prompt->setText(question.defaultText);
    asking->prompt = prompt;
    m_asking = std::move(asking);
    // Shown without a nested event loop: the agent's own wait keeps running, and a host call
    // that completes commands (release) does not stop at the prompt.
    connect(prompt, &QDialog::finished, this, [this, prompt](int result) {
        if (m_asking && m_asking->prompt == prompt)
            answered(result == QDialog::Accepted, prompt->text());
    });
    prompt->show();
    prompt->activateWindow();
}

void CommandQueue::answered(bool accepted, const QString &text)
{
    std::unique_ptr<Asking> asking = std::move(m_asking);
    asking->prompt->deleteLater();
    asking->prompt = nullptr;
    const QString command = asking->texts.at(asking->current);
    m_transcript.add(QStringLiteral("prompt %1 -> %2")
                         .arg(Transcript::format(Variant(command)),
                              Transcript::format(accepted ? Variant(text) : Variant::null())));
    const auto returnToOperatorWindow = [&asking] {
        if (asking->returnTo && asking->returnTo->isVisible())
            asking->returnTo->activateWindow();
    };
    if (!accepted && asking->question.cancelAborts) {
        returnToOperatorWindow();
        // The operator did not touch: there is nothing to report, and the agent must not read
        // a position as the touch.
        m_transcript.add(QStringLiteral("host-abort %1").arg(asking->command.id));
        m_host.abortedByHost();
        Q_EMIT aborted(asking->command.id);
        Q_EMIT pendingChanged(pendingCount());
        resumePending();
        return;
    }
    if (!accepted)
        m_backend->declined(command);
    if (accepted) {
        const cmm::MachineBackend::Answered outcome = m_backend->answer(command, text);
        if (!outcome.problem.isEmpty()) {
            asking->question.defaultText = text;
            ask(std::move(asking), outcome.problem);
            return;
        }
        if (!outcome.ended) {
            // The machine carries the answer out (a real machine's touch): the command goes on
            // when it has.
            returnToOperatorWindow();
            m_running = Running{asking->command, asking->texts, asking->current};
            Q_EMIT pendingChanged(pendingCount());
            return;
        }
    }
    returnToOperatorWindow();
    run(asking->command, asking->texts, asking->current + 1);
    resumePending();
}

void CommandQueue::dismissPrompt()
{
    if (!m_asking)
        return;
    const std::unique_ptr<Asking> asking = std::move(m_asking);
    if (HostPrompt *prompt = asking->prompt) {
        disconnect(prompt, nullptr, this, nullptr);
        prompt->done(QDialog::Rejected);
        prompt->deleteLater();
    }
}

void CommandQueue::resumePending()
{
    if (m_holding || isBusy())
        return;
    for (const Pending &pending : std::as_const(m_pending))
        schedule(pending.id);
}

void CommandQueue::finish(qint32 id)
{
    m_transcript.add(QStringLiteral("complete %1").arg(id));
    Q_EMIT completed(id);
    Q_EMIT pendingChanged(pendingCount());
    m_host.commandDone(id);
}

void CommandQueue::dropAll()
{
    if (m_running) {
        m_running.reset();
        m_backend->abort();
    }
    if (m_pending.isEmpty() && !m_asking)
        return;
    dismissPrompt();
    m_pending.clear();
    Q_EMIT pendingChanged(0);
}

} // namespace host
