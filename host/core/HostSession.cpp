#include "HostSession.h"

#include "CommandListPlan.h"
#include "Context.h"
#include "CoreData.h"
#include "FeatureObject.h"
#include "FeatureResults.h"
#include "HostFaults.h"
#include "HostResults.h"
#include "HostWorkspace.h"
#include "ProbeFile.h"
#include "ReportGraphicsPublisher.h"
#include "Transcript.h"

#include "cmm/machine/Machine.h"
#include "cmm/machine/MachineBackend.h"

#include "host/results/FeaturePlot.h"
#include "host/results/PlotUnknown.h"
#include "host/results/ScanDataFile.h"

#include "platform/automation/ClassFactory.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace host {

using automation::Args;
using automation::AutomationError;
using automation::CallKind;
using automation::Variant;

namespace {

const QString kCoreDataProgId = QStringLiteral("Stenrow.Stenrow");
const QString kFeatureProgId = QStringLiteral("Harnix.Harnix");
const QString kPlotUnknownProgId = QStringLiteral("Drubble.PlotUnknown");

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
    , m_queue(
          std::make_unique<CommandQueue>(*m_machine, *m_transcript, static_cast<CommandQueue::Host &>(*this)))
    , m_context(std::make_shared<Context>(this, m_faults))
    , m_feature(std::make_shared<FeatureObject>(m_faults, m_listPlan))
{
    m_agents = std::make_unique<AgentLink>(
        *m_transcript,
        AgentLink::Links{hostProgIds(),
                         // The report dialog in the agents' server reads our published results back by
                         // address from the user's runtime directory: an address of this process's own keeps
                         // two hosts of one user apart.
                         [this] {
                             if (m_coreData->dataAddress() == 1)
                                 m_coreData->setDataAddress(qint32(QCoreApplication::applicationPid()));
                         },
                         [this] { m_queue->dropAll(); }});
    m_agents->setHome(options.agents);
    connect(m_agents.get(), &AgentLink::started, this, &HostSession::agentStarted);
    connect(m_agents.get(), &AgentLink::terminated, this, &HostSession::agentTerminated);
    connect(m_agents.get(), &AgentLink::completed, this, &HostSession::agentCompleted);
    connect(m_agents.get(), &AgentLink::instructionsReceived, this, &HostSession::instructionsReceived);
    connect(m_queue.get(), &CommandQueue::posted, this, &HostSession::commandPosted);
    connect(m_queue.get(), &CommandQueue::completed, this, &HostSession::commandCompleted);
    connect(m_queue.get(), &CommandQueue::aborted, this, &HostSession::commandAborted);
    connect(m_queue.get(), &CommandQueue::pendingChanged, this, &HostSession::pendingCommandsChanged);
    connect(m_queue.get(), &CommandQueue::touchesPlanned, this, &HostSession::touchesPlanned);
    m_machineChoice = std::make_unique<MachineChoice>(*m_machine, *m_queue, *m_transcript);
    connect(m_machineChoice.get(), &MachineChoice::changed, this, &HostSession::machineBackendChanged);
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
    disconnect(&m_queue->backend(), nullptr, m_machineChoice.get(), nullptr);
    m_queue->closePrompt();
    // A host ends the agent it still runs; nothing the agent raises at this point can be reported.
    if (m_agents->agent()) {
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
    return m_agents->start(progId, commandLine, m_context);
}

void HostSession::terminateAgent()
{
    m_agents->terminate();
}

void HostSession::agentComplete(bool cancelled)
{
    m_agents->complete(cancelled);
}

void HostSession::receiveInstructions(const Variant &lines)
{
    m_agents->receiveInstructions(lines);
}

void HostSession::monitorEvent(const Variant &kind, const Variant &event)
{
    m_agents->monitorEvent(kind, event);
}

// ---- Commands ----------------------------------------------------------------------------------

qint32 HostSession::postCommand(const Variant &command, bool reportError)
{
    return m_queue->post(command, reportError);
}

void HostSession::postPriority(const Variant &command)
{
    m_queue->postPriority(command);
}

void HostSession::abortCommand(qint32 id)
{
    m_queue->abort(id);
}

void HostSession::hold()
{
    m_queue->hold();
}

void HostSession::release()
{
    m_queue->release();
}

int HostSession::pendingCommands() const
{
    return m_queue->pendingCount();
}

QList<qint32> HostSession::pendingIds() const
{
    return m_queue->pendingIds();
}

void HostSession::setDelay(int milliseconds)
{
    m_queue->setDelay(milliseconds);
}

void HostSession::setMachineBackend(std::unique_ptr<cmm::MachineBackend> backend)
{
    m_queue->setBackend(std::move(backend));
}

bool HostSession::runHostText(const QString &text)
{
    if (HostResults::isResultCall(text))
        runResultCall(text);
    else if (FeatureResults::isCommand(text))
        runFeatureCommand(text);
    else
        return false;
    return true;
}

void HostSession::textsRun()
{
    solveWhenScanEnded();
}

void HostSession::commandDone(qint32 id)
{
    m_agents->commandComplete(id);
}

void HostSession::abortedByHost()
{
    m_context->setLastAbortStatus(true);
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
