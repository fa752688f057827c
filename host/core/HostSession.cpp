#include "HostSession.h"

#include "BusAgents.h"
#include "CommandListPlan.h"
#include "Context.h"
#include "CoreData.h"
#include "FeatureObject.h"
#include "FeatureResults.h"
#include "HostFaults.h"
#include "HostPrompt.h"
#include "HostResults.h"
#include "HostSessionErrors.h"
#include "HostWorkspace.h"
#include "ProbeFile.h"
#include "ReportGraphicsPublisher.h"
#include "Transcript.h"

#include "cmm/machine/Machine.h"
#include "cmm/machine/VirtualCmm.h"

#include "host/results/FeaturePlot.h"
#include "host/results/PlotUnknown.h"
#include "host/results/ScanDataFile.h"

#include "platform/automation/ClassFactory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace host {

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::Variant;
using sessionerrors::checkCommand;
using sessionerrors::invalidValue;

// A command that waits for the operator's answer to the machine's question.
struct HostSession::Asking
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

const QString kCoreDataProgId = QStringLiteral("Stenrow.Stenrow");
const QString kFeatureProgId = QStringLiteral("Harnix.Harnix");
const QString kPlotUnknownProgId = QStringLiteral("Drubble.PlotUnknown");
constexpr int kLongestDelay = 600000;

// The session's last fit for its plots; a plot that outlives its session finds none.
FitSource fitSourceOf(HostSession *session)
{
    const QPointer<HostSession> owner = session;
    return [owner]() -> FittedFeature {
        if (!owner)
            return {};
        return {int(owner->coreData()->S4()), &owner->featureResults().lastFit()};
    };
}

} // namespace

HostSession::HostSession(QObject *parent)
    : HostSession(Options(), parent)
{}

HostSession::HostSession(const Options &options, QObject *parent)
    : QObject(parent)
    , m_transcript(new Transcript(this))
    , m_faults(std::make_shared<HostFaults>())
    , m_listPlan(std::make_shared<CommandListPlan>())
    , m_coreData(std::make_shared<CoreData>(m_faults))
    , m_machine(std::make_unique<cmm::Machine>(m_coreData))
    , m_backend(std::make_unique<cmm::VirtualCmm>(*m_machine))
    , m_context(std::make_shared<Context>(this, m_faults))
    , m_feature(std::make_shared<FeatureObject>(m_faults, m_listPlan))
{
    m_agentHome = options.agents;
    connect(m_backend.get(), &cmm::MachineBackend::finished, this, &HostSession::machineFinished);
    m_workspace = std::make_unique<HostWorkspace>(options.workspace, options.keepRegistry);
    m_results = new HostResults(tempDirectory(), this);
    m_featureResults = std::make_unique<FeatureResults>(m_coreData);
    // On the CAD part the machine reports probe centres; the fits are moved onto the surface.
    m_featureResults->setProbingSource([this] {
        const std::shared_ptr<const cmm::part::PartModel> part = m_machine->part();
        return FeatureResults::Probing{part ? m_machine->probeDiameter() / 2 : 0.0, part};
    });
    // The report-graphics library finds this session's results under the address.
    if (m_coreData->dataAddress() == 0)
        m_coreData->setDataAddress(1);
    followScans(*m_feature);
    m_machine->setTouchRecorder([this](const ScanPoint &point) {
        if (m_feature)
            m_results->recordPoint(*m_feature, point);
        Q_EMIT pointsTouched({point});
    });
    m_machine->setScanRecorder([this](const QList<ScanPoint> &points) {
        if (m_feature)
            m_results->recordPoints(*m_feature, points);
        Q_EMIT pointsTouched(points);
    });
    m_machine->setErrorReporter([this](qint32 status, const QString &why) {
        m_transcript->add(QStringLiteral("machine-error %1 %2").arg(status).arg(why));
        Q_EMIT machineError(status, why);
    });
    // "GT <tip>" reads the tip from the probe file PROBESKEY names, as it stands when the command runs.
    m_machine->setTipReader([this](const QString &tip, double *diameterMm) {
        const Variant probesKey = m_machine->property(QStringLiteral("PROBESKEY"));
        const QString file = probesKey.isString() ? ProbeFile::fileName(probesKey.toString()) : QString();
        return ProbeFile::readTip(HostWorkspace::registryRoot(), file, tip, diameterMm);
    });
    m_context->setLanguage(1033);
    m_context->setCommonDataProcess(qint32(QCoreApplication::applicationPid()));
    m_context->setCommonDataHandle(1);
    m_context->setProgramInformationFile(programInformationFile());
    m_context->setUserKey(HostWorkspace::userKey());
    m_context->setMachineKey(HostWorkspace::machineKey());
    registerClasses();
}

HostSession::~HostSession()
{
    // A backend that says goodbye to its machine as it goes must not reach a session half gone.
    disconnect(m_backend.get(), nullptr, this, nullptr);
    if (m_asking) {
        const QPointer<HostPrompt> prompt = m_asking->prompt;
        m_asking.reset();
        delete prompt.data();
    }
    // A host ends the agent it still runs; nothing the agent raises at this point can be reported.
    if (m_agent) {
        try {
            terminateAgent();
        } catch (...) {
        }
    }
    // A later session's classes stay: it serves the ProgIDs now.
    for (const QString &progId : hostProgIds())
        automation::unregisterClass(progId, this);
    // The registry the agents wrote to is ours until they are gone; the folder goes with the
    // workspace, last.
    m_workspace->restoreRegistry();
}

// ---- Workspace ---------------------------------------------------------------------------------

bool HostSession::isReady() const
{
    return m_workspace->isReady();
}

QString HostSession::errorString() const
{
    return m_workspace->errorString();
}

QString HostSession::workspace() const
{
    return m_workspace->path();
}

QString HostSession::programInformationFile() const
{
    return m_workspace->programInformationFile();
}

QString HostSession::tempDirectory() const
{
    return m_workspace->tempDirectory();
}

QString HostSession::settingsTempDirectory() const
{
    return m_workspace->settingsTempDirectory();
}

QString HostSession::registryFile() const
{
    return m_workspace->registryFile();
}

QStringList HostSession::hostProgIds()
{
    return QStringList{kCoreDataProgId, kFeatureProgId, kPlotUnknownProgId} + FeaturePlot::progIds();
}

void HostSession::registerClasses()
{
    // The latest session serves the ProgIDs; a class asked for after its session has gone is none.
    const QPointer<HostSession> self = this;
    automation::registerClass(
        kCoreDataProgId,
        [self] { return self ? automation::DispatchPtr(self->m_coreData) : automation::DispatchPtr(); },
        this);
    automation::registerClass(
        kFeatureProgId, [self] { return self ? self->handOutFeatureObject() : automation::DispatchPtr(); },
        this);
    // The scan display loads the picture from the temporary directory the registry names.
    automation::registerClass(
        kPlotUnknownProgId,
        [self] {
            return self
                       ? automation::DispatchPtr(std::make_shared<PlotUnknown>(self->settingsTempDirectory()))
                       : automation::DispatchPtr();
        },
        this);
    for (const QString &progId : FeaturePlot::progIds()) {
        automation::registerClass(
            progId,
            [self, progId] {
                return self ? automation::DispatchPtr(std::make_shared<FeaturePlot>(
                                  progId, self->settingsTempDirectory(), fitSourceOf(self)))
                            : automation::DispatchPtr();
            },
            this);
    }
}

automation::DispatchPtr HostSession::handOutFeatureObject()
{
    // The object prepared for the next agent goes out first, so that what a script put into it
    // before the agent started reaches the agent; every further creation is a feature of its own.
    if (m_featureHandedOut) {
        m_feature = std::make_shared<FeatureObject>(m_faults, m_listPlan);
        m_feature->setInitializeResult(!m_featureInitFails);
        followScans(*m_feature);
    }
    m_featureHandedOut = true;
    return m_feature;
}

void HostSession::followScans(FeatureObject &feature)
{
    // A feature object may outlive the session in the agent's hands.
    const QPointer<HostResults> results = m_results;
    feature.setListObserver([results](FeatureObject &f, FeatureObject::ListEvent event) {
        if (!results)
            return;
        if (event == FeatureObject::ListEvent::Made)
            results->beginScan(f);
        else
            results->finishScan(f);
    });
}

// ---- Agent -------------------------------------------------------------------------------------

bool HostSession::startAgent(const QString &progId, const QString &commandLine)
{
    if (m_agent)
        terminateAgent();
    m_agentCompleted = false;
    m_cancelled = false;
    if (m_agentHome == AgentHome::Bus) {
        if (!m_busAgents)
            m_busAgents = std::make_unique<BusAgents>(hostProgIds());
        // The report dialog in the agents' server reads our published results back by address
        // from the user's runtime directory: an address of this process's own keeps two hosts of
        // one user apart.
        if (m_coreData->dataAddress() == 1)
            m_coreData->setDataAddress(qint32(QCoreApplication::applicationPid()));
        m_agent = m_busAgents->create(progId);
    } else {
        m_agent = automation::CreateObject(progId);
    }
    m_agentProgId = progId;
    Args args{Variant(automation::DispatchPtr(m_context)), Variant(commandLine)};
    const bool initialized = m_agent->invoke(QStringLiteral("Initialize"), CallKind::Method, args).toBool();
    m_transcript->add(QStringLiteral("initialize ") + Transcript::format(Variant(initialized)));
    Q_EMIT agentStarted(progId, initialized);
    return initialized;
}

void HostSession::terminateAgent()
{
    if (!m_agent)
        return;
    const automation::DispatchPtr agent = m_agent;
    m_agent.reset();
    m_retiredAgents.append(agent);
    dropPending();
    Args none;
    try {
        agent->invoke(QStringLiteral("Terminate"), CallKind::Method, none);
    } catch (...) {
        Q_EMIT agentTerminated();
        throw;
    }
    Q_EMIT agentTerminated();
}

void HostSession::agentComplete(bool cancelled)
{
    m_agentCompleted = true;
    m_cancelled = cancelled;
    m_transcript->add(QStringLiteral("agent-complete ") + Transcript::format(Variant(cancelled)));
    Q_EMIT agentCompleted(cancelled);
}

void HostSession::receiveInstructions(const Variant &lines)
{
    automation::VariantArray received;
    if (lines.isArray())
        received = lines.toArray();
    else if (lines.isString())
        received = {lines};
    else
        throw AutomationError(automation::ErrTypeMismatch, QStringLiteral("Context.InstructionAccumulator"),
                              QStringLiteral("Part-program lines are an array of texts, not %1")
                                  .arg(Transcript::format(lines)));
    m_instructions.append(received);
    m_transcript->add(QStringLiteral("instructions ") + Transcript::format(Variant(received)));
    Q_EMIT instructionsReceived(received);
}

void HostSession::monitorEvent(const Variant &kind, const Variant &event)
{
    Q_UNUSED(kind) // the agents report errors only
    automation::VariantArray parts;
    if (event.isArray())
        parts = event.toArray();
    else
        parts = {event};
    m_transcript->add(QStringLiteral("monitor %1 %2 %3")
                          .arg(Transcript::format(parts.value(0)), Transcript::format(parts.value(1)),
                               Transcript::format(parts.value(2))));
}

// ---- Commands ----------------------------------------------------------------------------------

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

qint32 HostSession::postCommand(const Variant &command, bool reportError)
{
    checkCommand(command, "CommandPost");
    const qint32 id = ++m_lastCommandId;
    m_lastReportError = reportError;
    m_pending.append(Pending{id, command});
    m_transcript->add(QStringLiteral("post %1 %2").arg(id).arg(Transcript::format(command)));
    Q_EMIT commandPosted(id);
    Q_EMIT pendingCommandsChanged(pendingCommands());
    if (const QList<ScanPoint> planned = plannedTouches(command, *m_machine); !planned.isEmpty())
        Q_EMIT touchesPlanned(planned);
    if (!m_holding)
        schedule(id);
    return id;
}

void HostSession::postPriority(const Variant &command)
{
    checkCommand(command, "CommandPostPriority");
    m_transcript->add(QStringLiteral("priority ") + Transcript::format(command));
    if (command.isString() && command.toString().simplified() == QLatin1String("%&17=1"))
        cancelPendingQueries();
    m_machine->execute(command);
}

void HostSession::cancelPendingQueries()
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
        m_transcript->add(QStringLiteral("host-abort %1").arg(id));
        m_context->setLastAbortStatus(true);
        Q_EMIT commandAborted(id);
        Q_EMIT pendingCommandsChanged(pendingCommands());
    }
}

void HostSession::abortCommand(qint32 id)
{
    m_transcript->add(QStringLiteral("abort %1").arg(id));
    if (m_asking && m_asking->command.id == id) {
        dismissPrompt();
        Q_EMIT commandAborted(id);
        Q_EMIT pendingCommandsChanged(pendingCommands());
        resumePending();
        return;
    }
    if (m_running && m_running->command.id == id) {
        m_running.reset();
        m_backend->abort();
        Q_EMIT commandAborted(id);
        Q_EMIT pendingCommandsChanged(pendingCommands());
        resumePending();
        return;
    }
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == id) {
            m_pending.removeAt(i);
            Q_EMIT commandAborted(id);
            Q_EMIT pendingCommandsChanged(pendingCommands());
            return;
        }
    }
}

void HostSession::hold()
{
    m_holding = true;
}

void HostSession::release()
{
    m_holding = false;
    // A completion may let the agent post again or hold again; take one command at a time. A
    // command that waits for the operator keeps the others back until it is answered.
    while (!m_pending.isEmpty() && !m_holding && !isBusy())
        complete(m_pending.takeFirst());
}

int HostSession::pendingCommands() const
{
    return int(m_pending.size()) + (m_asking ? 1 : 0) + (m_running ? 1 : 0);
}

QList<qint32> HostSession::pendingIds() const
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

void HostSession::setDelay(int milliseconds)
{
    if (milliseconds < 0 || milliseconds > kLongestDelay)
        invalidValue(QStringLiteral("Host.Delay"),
                     QStringLiteral("%1 ms is not between 0 and %2").arg(milliseconds).arg(kLongestDelay));
    m_delay = milliseconds;
}

void HostSession::schedule(qint32 id)
{
    if (m_delay == 0)
        QMetaObject::invokeMethod(
            this, [this, id] { completeById(id); }, Qt::QueuedConnection);
    else
        QTimer::singleShot(m_delay, Qt::PreciseTimer, this, [this, id] { completeById(id); });
}

void HostSession::completeById(qint32 id)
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

void HostSession::complete(const Pending &command)
{
    QStringList texts;
    const automation::VariantArray elements =
        command.command.isArray() ? command.command.toArray() : automation::VariantArray{command.command};
    for (const Variant &element : elements)
        texts.append(element.toString());
    run(command, texts, 0);
}

void HostSession::run(const Pending &command, const QStringList &texts, qsizetype from)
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
        if (HostResults::isResultCall(texts.at(i)))
            runResultCall(texts.at(i));
        else if (FeatureResults::isCommand(texts.at(i)))
            runFeatureCommand(texts.at(i));
        else if (!startOnMachine(command, texts, i))
            return;
    }
    solveWhenScanEnded();
    finish(command.id);
}

bool HostSession::startOnMachine(const Pending &command, const QStringList &texts, qsizetype index)
{
    // Set before the start: a backend may end the text from within start() by failing at once.
    m_running = Running{command, texts, index};
    const bool ended = m_backend->start(texts.at(index));
    if (ended)
        m_running.reset();
    return ended;
}

void HostSession::machineFinished()
{
    if (!m_running)
        return;
    const Running running = *m_running;
    m_running.reset();
    run(running.command, running.texts, running.current + 1);
    resumePending();
}

bool HostSession::isBusy() const
{
    return m_asking || m_running;
}

void HostSession::setMachineBackend(std::unique_ptr<cmm::MachineBackend> backend)
{
    if (m_running) {
        // The backend before cannot finish it any more: the agent learns it as an abort by the host.
        const qint32 id = m_running->command.id;
        m_running.reset();
        m_backend->abort();
        m_transcript->add(QStringLiteral("host-abort %1").arg(id));
        m_context->setLastAbortStatus(true);
        Q_EMIT commandAborted(id);
    }
    // The backend before ends its machine's session as it goes; nothing it says then is news.
    disconnect(m_backend.get(), nullptr, this, nullptr);
    m_backend = backend ? std::move(backend) : std::make_unique<cmm::VirtualCmm>(*m_machine);
    connect(m_backend.get(), &cmm::MachineBackend::finished, this, &HostSession::machineFinished);
    Q_EMIT pendingCommandsChanged(pendingCommands());
    resumePending();
}

void HostSession::runResultCall(const QString &command)
{
    const HostResults::Outcome outcome = m_results->run(command, m_feature.get(), m_machine->inches());
    m_transcript->add((outcome.ok ? QStringLiteral("agent-call ") : QStringLiteral("agent-call-error ")) +
                      outcome.message);
    // The part program learns of a failed output through the status, as of a failed motion.
    m_coreData->setS0(outcome.ok ? 0 : -1);
}

void HostSession::runFeatureCommand(const QString &command)
{
    const FeatureResults::Outcome outcome = m_featureResults->execute(command, m_feature.get());
    ReportGraphicsPublisher::publish(*m_coreData);
    m_transcript->add((outcome.ok ? QStringLiteral("feature ") : QStringLiteral("feature-error ")) +
                      outcome.message);
}

void HostSession::solveWhenScanEnded()
{
    // The agents never send the solve record: the host solves when the scan's last point is in.
    FeatureResults::Outcome outcome;
    if (m_feature && m_featureResults->solveWhenScanEnded(*m_feature, m_results->scanRevision(), &outcome)) {
        m_transcript->add((outcome.ok ? QStringLiteral("feature ") : QStringLiteral("feature-error ")) +
                          outcome.message);
        ReportGraphicsPublisher::publish(*m_coreData);
    }
}

void HostSession::ask(std::unique_ptr<Asking> asking, const QString &problem)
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

void HostSession::answered(bool accepted, const QString &text)
{
    std::unique_ptr<Asking> asking = std::move(m_asking);
    asking->prompt->deleteLater();
    asking->prompt = nullptr;
    const QString command = asking->texts.at(asking->current);
    m_transcript->add(QStringLiteral("prompt %1 -> %2")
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
        m_transcript->add(QStringLiteral("host-abort %1").arg(asking->command.id));
        m_context->setLastAbortStatus(true);
        Q_EMIT commandAborted(asking->command.id);
        Q_EMIT pendingCommandsChanged(pendingCommands());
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
            Q_EMIT pendingCommandsChanged(pendingCommands());
            return;
        }
    }
    returnToOperatorWindow();
    run(asking->command, asking->texts, asking->current + 1);
    resumePending();
}

void HostSession::dismissPrompt()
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

void HostSession::resumePending()
{
    if (m_holding || isBusy())
        return;
    for (const Pending &pending : std::as_const(m_pending))
        schedule(pending.id);
}

void HostSession::finish(qint32 id)
{
    m_transcript->add(QStringLiteral("complete %1").arg(id));
    Q_EMIT commandCompleted(id);
    Q_EMIT pendingCommandsChanged(pendingCommands());
    if (!m_agent)
        return;
    Args args{Variant(id)};
    try {
        m_agent->invoke(QStringLiteral("CommandComplete"), CallKind::Method, args);
    } catch (const AutomationError &error) {
        // The completion came from the event loop: nobody above could handle the error.
        m_transcript->add(Transcript::errorLine(error));
    }
}

void HostSession::dropPending()
{
    if (m_running) {
        m_running.reset();
        m_backend->abort();
    }
    if (m_pending.isEmpty() && !m_asking)
        return;
    dismissPrompt();
    m_pending.clear();
    Q_EMIT pendingCommandsChanged(0);
}

// ---- Command lists -----------------------------------------------------------------------------

void HostSession::planCommandRecord(qint32 flags, const QString &text)
{
    m_listPlan->planned = true;
    m_listPlan->records.append({flags, text});
}

bool HostSession::makeCommandListFails() const
{
    return m_listPlan->makeFails;
}

void HostSession::setMakeCommandListFails(bool fails)
{
    m_listPlan->makeFails = fails;
}

} // namespace host
