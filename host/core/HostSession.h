#pragma once

#include "AgentLink.h"
#include "CommandQueue.h"
#include "MachineChoice.h"

#include "host/results/ScanDataFile.h"
#include "platform/automation/Dispatch.h"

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

class Context;
class CoreData;
struct CommandListPlan;
class FeatureObject;
class FeatureResults;
class HostFaults;
class HostResults;
class HostWorkspace;
class Transcript;

// The substitute CMM host for one run: its workspace, its host objects (context, core-data
// object "Stenrow.Stenrow", feature object "Harnix.Harnix"), the simulated machine, the agent it
// drives and the transcript of every host call. What a script sees of it (the objects and their
// members, the transcript lines, the workspace's files) is described in host/README.md and
// host/SETTINGS.md; this comment keeps the rules the class itself follows.
//
// Workspace (HostWorkspace). A given directory, or a fresh temporary one removed with the session,
// with the session's registry store; the previous store is back once the session's agents are
// gone. With keepRegistry the current store is used as it is and nothing is written into it.
//
// Objects by ProgID. While the session lives, CreateObject("Stenrow.Stenrow") returns the
// session's core-data object (one per host, like the machine's registers) and
// CreateObject("Harnix.Harnix") a feature object: the one prepared for the next agent, and a new
// one for every further creation. featureObject() is the latest, so that what an agent stores
// can be read back. Only the latest session created serves these ProgIDs.
//
// Command lists. Every feature object the session hands out builds its command list as the
// session's plan says: the scripted list (planCommandRecord) once, or a failure while
// Host.MakeCommandListFails is set; otherwise from the scan definition it holds.
//
// Commands (CommandQueue, with the operator's prompts at the machine). Completing a command calls
// the agent's CommandComplete(id); the host's own texts among its texts (result calls, feature
// commands) run here, and the scan is solved when its last point is in. Terminating the agent
// drops the commands still pending: their agent no longer waits for them.
//
// Access by name for scripts: setValue, value and call address an object ("Context", "MLB",
// "FMC", "Machine", "Host") and raise automation errors: 438 naming the object or member when it
// does not exist, type errors for values that do not convert. Script access is never affected by
// a simulated host fault (Host.FailMember).
class HostSession : public QObject, private CommandQueue::Host
{
    Q_OBJECT
public:
    // Where the agents run: linked into this program, or in the agents' server on the session
    // bus, which the host then offers its own classes to (AgentLink).
    using AgentHome = AgentLink::Home;

    struct Options
    {
        QString workspace;         // empty: a fresh temporary directory
        bool keepRegistry = false; // use the current registry store as it is
        AgentHome agents = AgentHome::InProcess;
    };

    explicit HostSession(QObject *parent = nullptr);
    explicit HostSession(const Options &options, QObject *parent = nullptr);
    ~HostSession() override;

    // False when the workspace or its registry store could not be prepared; errorString says why.
    bool isReady() const;
    QString errorString() const;

    QString workspace() const;
    QString programInformationFile() const;
    QString tempDirectory() const;
    // The temporary directory the agents use: the registry's, which a kept store may set
    // elsewhere than tempDirectory().
    QString settingsTempDirectory() const;
    QString registryFile() const;

    Transcript *transcript() const { return m_transcript; }
    // The scans, output files and plots of this host.
    HostResults *results() const { return m_results; }
    // The result array of the measured feature ("SOLVE", "DT", "DV").
    FeatureResults &featureResults() const { return *m_featureResults; }
    cmm::Machine &machine() const { return *m_machine; }
    // What carries out the machine commands: the virtual machine unless a real one was chosen.
    cmm::MachineBackend &machineBackend() const { return m_queue->backend(); }
    // Hands the machine commands to another backend (the virtual machine when null). A command
    // the backend before was running is given up.
    void setMachineBackend(std::unique_ptr<cmm::MachineBackend> backend);
    // The virtual machine, or the real one at "host:port" over I++ DME (MachineChoice): what
    // Machine.Backend and Machine.Address choose, the --machine option and the window.
    void useVirtualMachine() { m_machineChoice->useVirtualMachine(); }
    void useIppMachine(const QString &address) { m_machineChoice->useIppMachine(address); }
    QString machineAddress() const { return m_machineChoice->address(); }
    std::shared_ptr<Context> context() const { return m_context; }
    std::shared_ptr<CoreData> coreData() const { return m_coreData; }
    std::shared_ptr<FeatureObject> featureObject() const { return m_feature; }

    // Creates the agent by ProgID and calls its Initialize(context, commandLine); returns what
    // Initialize returned. An agent still alive is terminated first. Errors of CreateObject and
    // Initialize reach the caller; an agent whose Initialize failed is kept, to be terminated.
    bool startAgent(const QString &progId, const QString &commandLine = QString());
    AgentHome agentHome() const { return m_agents->home(); }
    // Applies to the next startAgent (a script's Host.Agents).
    void setAgentHome(AgentHome home) { m_agents->setHome(home); }
    // The ProgIDs of the host's own classes, which its agents create.
    static QStringList hostProgIds();
    automation::DispatchPtr agent() const { return m_agents->agent(); }
    QString agentProgId() const { return m_agents->progId(); }
    // Calls the agent's Terminate, as a host does at the end of a job, and lets it go. The
    // session keeps a reference until it ends: the agent's run may still be on the call stack.
    void terminateAgent();
    bool isAgentCompleted() const { return m_agents->isCompleted(); }
    bool wasCancelled() const { return m_agents->wasCancelled(); }
    // Every part-program line the agents handed over, in order.
    automation::VariantArray instructions() const { return m_agents->instructions(); }

    qint32 postCommand(const automation::Variant &command, bool reportError);
    void postPriority(const automation::Variant &command);
    void abortCommand(qint32 id);
    void hold();
    void release();
    bool isHolding() const { return m_queue->isHolding(); }
    // Commands posted and not yet completed or aborted, the one waiting for the operator included.
    int pendingCommands() const;
    QList<qint32> pendingIds() const;
    int delay() const { return m_queue->delay(); }
    void setDelay(int milliseconds);
    qint32 lastCommandId() const { return m_queue->lastCommandId(); }
    bool lastReportError() const { return m_queue->lastReportError(); }

    // Reports from the context.
    void agentComplete(bool cancelled);
    void receiveInstructions(const automation::Variant &lines);
    void monitorEvent(const automation::Variant &kind, const automation::Variant &event);

    void setValue(const QString &object, const QString &member, const automation::Args &indices,
                  const automation::Variant &value);
    automation::Variant value(const QString &object, const QString &member,
                              const automation::Args &indices = {});
    automation::Variant call(const QString &object, const QString &member, automation::Args &args);

    static QStringList objectNames();
    static QStringList hostSettingNames();

    // Adds a record to the list the next MakeCommandList of any feature object produces in full
    // (a script's "list" lines); the records given before that call make up the list.
    void planCommandRecord(qint32 flags, const QString &text);
    bool makeCommandListFails() const;
    void setMakeCommandListFails(bool fails);

Q_SIGNALS:
    void agentStarted(const QString &progId, bool initialized);
    void agentTerminated();
    void agentCompleted(bool cancelled);
    void instructionsReceived(const automation::VariantArray &lines);
    void commandPosted(qint32 id);
    void commandCompleted(qint32 id);
    void commandAborted(qint32 id);
    void pendingCommandsChanged(int count);
    // For the window's view of the part: the vector touches ("VT") of a command just posted, where
    // the agent means to touch (millimetres, the direction as written), ...
    void touchesPlanned(const QList<host::ScanPoint> &points);
    // ... the points the machine recorded as it ran them (millimetres) ...
    void pointsTouched(const QList<host::ScanPoint> &points);
    // ... and each error the machine ended a command with.
    void machineError(qint32 status, const QString &why);
    // The machine backend changed, or its state did (connected, ready, lost).
    void machineBackendChanged();

private:
    void registerClasses();
    automation::DispatchPtr handOutFeatureObject();
    void followScans(FeatureObject &feature);
    // What the command queue asks of its host.
    bool runHostText(const QString &text) override;
    void textsRun() override;
    void commandDone(qint32 id) override;
    void abortedByHost() override;
    void runResultCall(const QString &command);
    void runFeatureCommand(const QString &command);
    void solveWhenScanEnded();
    automation::Variant hostValue(const QString &member) const;
    void setHostValue(const QString &member, const automation::Variant &value);
    automation::Variant invokeObject(const QString &object, const QString &member, automation::CallKind kind,
                                     automation::Args &args);

    // Declared first: its folder goes last, after everything that may write into it.
    std::unique_ptr<HostWorkspace> m_workspace;

    Transcript *m_transcript;
    HostResults *m_results = nullptr;
    std::unique_ptr<FeatureResults> m_featureResults;
    std::shared_ptr<HostFaults> m_faults;
    std::shared_ptr<CommandListPlan> m_listPlan;
    std::shared_ptr<CoreData> m_coreData;
    std::unique_ptr<cmm::Machine> m_machine;
    // Declared after the machine its backend drives, so it goes first.
    std::unique_ptr<CommandQueue> m_queue;
    // Declared after the queue whose backend it chooses, so it goes first.
    std::unique_ptr<MachineChoice> m_machineChoice;
    std::shared_ptr<Context> m_context;
    std::shared_ptr<FeatureObject> m_feature;
    bool m_featureHandedOut = false;
    bool m_featureInitFails = false;

    // Declared last: the agents go first.
    std::unique_ptr<AgentLink> m_agents;
};

} // namespace host
