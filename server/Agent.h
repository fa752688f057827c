#pragma once

#include "AgentDialogs.h"
#include "AgentVariant.h"
#include "CommandChannel.h"
#include "CommandListCursor.h"
#include "CommandListForm.h"
#include "CommandListPlayer.h"
#include "RunState.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/KeyedList.h"
#include "reports/DccDialogAgent.h"
#include "reports/ReportDialogAgent.h"
#include "reports/ScanDisplayAgent.h"
#include "wizards/WizardAgent.h"

#include <functional>
#include <memory>

class MotionEditView;
class WizardForm;

// One scan agent. TouchScan, SoftScan and Measure are this class with their variant; the host
// calls it by member name, the wizard form through WizardAgent. The command list is replayed by
// its CommandListPlayer, which sees the agent as its command channel and form.
class Agent : public automation::Dispatch,
              public WizardAgent,
              public ScanDisplayAgent,
              public ReportDialogAgent,
              public DccDialogAgent,
              public CommandChannel,
              public CommandListForm,
              public std::enable_shared_from_this<Agent>
{
public:
    explicit Agent(const AgentVariant &variant);
    ~Agent() override;

    const AgentVariant &variant() const { return m_variant; }

    // Call by name, with the member list of the agent's published interface.
    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;
    QStringList memberList() const override;
    // The published members of the agent of that variant, in interface order.
    static const automation::DispatchTable<Agent> &dispatchTable(const AgentVariant &variant);

    // Lets tests put a form of their own in place of the real wizard.
    using FormFactory = std::function<std::unique_ptr<WizardForm>(WizardKind)>;
    static void setFormFactoryForTesting(FormFactory factory);
    // Lets tests answer the agents' dialogs; a member left empty is the real dialog.
    static void setDialogsForTesting(const AgentDialogs &dialogs);

    // Lifecycle.
    bool Initialize(const automation::DispatchPtr &obj, const QString &sCmd);
    void Terminate();
    void PostEnable();
    void PostDisable();
    void ShowSelf();
    void PostErrorEvent(qint32 number, const QString &source, const QString &description);

    // Run loop.
    void MainThread() override;
    void AddHistory(qint16 iValue) override;
    bool WaitForNavigation();
    qint16 PopPage();
    void ReportCompletion(bool cancelled);

    // Command channel.
    void InternalSendCommand(const automation::Variant &v,
                             const automation::Variant &vError = automation::Variant()) override;
    bool CallbackSendCommand(const automation::Variant &vCmd);
    void CommandComplete(qint32 lID);
    void InternalPostPriority(const automation::Variant &v);
    void InternalInsertCommand(const QString &sKey, const QString &sCmd, qint16 iType);

    // Command list.
    void MELoadCommandList() override;
    void MESetCommand(const QString &sKey) override;

    // Measurement settings.
    void SetTolerance(const QString &sKey, double dValue);
    void AxisCount(qint16 iAxis, qint16 iValue);
    void SetOrder(qint16 iIndex);
    void SetActivePlane(qint16 iValue);
    QString ActivePlane() const { return m_activePlane; }
    void SetProbeCompType(qint16 iValue);
    QString ProbeCompType() const { return m_probeCompType; }
    bool FeatureInternal() const;
    double Altitude() override;
    void setAltitude(double value) override;
    qint16 Resolution() override;
    QString LinearFormat() override;
    QString AngularFormat();
    bool DCCAvailable() override;
    bool RotaryTable();
    double ProbeRadius();
    void TouchKeyPad(const QString &sPrompt, const automation::DispatchPtr &ctrl);
    void TouchKeyboard(const QString &sPrompt, const automation::DispatchPtr &ctrl) override;
    bool CreateUnknownPlot(const automation::DispatchPtr &ctl, const QString &FileName,
                           qint16 iViewNo) override;

    // Host objects.
    automation::DispatchPtr Context() override { return m_context; }
    automation::DispatchPtr FMC() override;
    automation::DispatchPtr MLB() override;
    automation::DispatchPtr CallbackCommon() const { return m_mlb; }
    automation::DispatchPtr agentObject() override { return weak_from_this().lock(); }

    // The report rows and columns kept from one inspection report to the next.
    automation::KeyedList &reportRows() { return *m_reportRows; }
    automation::KeyedList &reportColumns() { return *m_reportColumns; }
    // Closes the finish page's dialog while it is open, when the agent is terminated.
    void setOpenDialogCloser(std::function<void()> closer) { m_closeOpenDialog = std::move(closer); }
    // A dialog that takes the focus itself when the host asks the agent to show itself: the
    // wizard underneath cannot take it while the dialog is modal.
    void setOpenDialogShower(std::function<void()> shower) { m_showOpenDialog = std::move(shower); }

    // Plain state.
    QString Name() const { return m_variant.name; }
    bool AutoFeatureMode() const { return false; }
    bool TeachMode() override { return m_process == 1; }
    bool SkipMode() const { return m_process == 2; }
    qint16 ScanMode() const;
    void setScanMode(qint16 value);
    qint16 Mode() override { return m_mode; }
    void setMode(qint16 value) override { m_mode = value; }
    bool AutoMode() const { return m_mode == 1; }
    bool OkToBack() override { return m_okToBack; }
    bool Advance() override { return m_run.advance; }
    void setAdvance(bool value) override { m_run.advance = value; }
    bool bAck() override { return m_run.back; }
    void setBack(bool value) override { m_run.back = value; }
    bool Cancel() override { return m_run.cancel; }
    void setCancel(bool value) override { m_run.cancel = value; }
    qint16 PointsNeeded() const;
    void setPointsNeeded(qint16 value) { m_run.pointsNeeded = value; }
    qint16 Title() const { return 0; }
    QString FileName() override { return m_fileName; }
    void setFileName(const QString &value) override { m_fileName = value; }
    QString Prompt() const { return m_prompt; }
    void setPrompt(const QString &value) { m_prompt = value; }
    qint16 Process() const { return m_process; }
    void setProcess(qint16 value) { m_process = value; }
    bool Touch() const { return m_touch; }
    bool Large() const { return m_large; }
    bool ReportCircles() const { return m_reportCircles; }
    void setReportCircles(bool value) { m_reportCircles = value; }

    // State the tests and the pages of later steps look at.
    qint16 currentPage() const { return m_currentPage; }
    const automation::KeyedList &pageHistory() const { return m_pageHistory; }
    bool commandPending() const { return m_commandPending; }
    qint32 lastCommandId() const { return m_lastCommandId; }
    bool hostAborted() const { return m_hostAborted; }
    bool terminating() const { return m_run.terminating; }
    qint32 pendingEditCommand() const { return m_run.pendingEditCommand; }
    WizardForm *form() const { return m_form.get(); }

    // The command channel of the command-list player.
    void sendCommand(const automation::Variant &command,
                     const automation::Variant &reportError = automation::Variant()) override;
    void abortLastCommand() override;
    bool hostAbortedLastCommand() const override { return m_hostAborted; }
    automation::Dispatch &answers() override;
    QString linearFormat() override { return LinearFormat(); }

    // The form as the command-list player and the agent's dialogs see it.
    void disableForm(bool disable) override;
    void bringFormToFront() override;
    QString formCaption() override;
    MotionEditView *motionEditView() override;

private:
    bool runPage(qint16 page);
    void showPage(qint16 page);
    // Finish page (AgentFinish.cpp).
    bool runFinishPage();
    void showWizardAgain();
    void sendRecordsBeyondCursor();
    void sendAfterFinishingList();
    void resetAnalogProbe();
    void appendCommand(const QString &command);
    QString outputCommand();
    bool outputTextsCarried();
    QString plotCommand();
    void handOverInstructions(const QString &featureName);

    // Command-list page (AgentCommandList.cpp); the replay is the player's.
    void runCommandListPage();

    WizardForm &wizardForm();
    void readSavedDefaults();
    void writeSavedDefaults();
    void releaseForm();
    automation::Variant getFrom(const automation::DispatchPtr &object, const char *member) const;

    const AgentVariant &m_variant;

    automation::DispatchPtr m_context;
    automation::DispatchPtr m_mlb;
    automation::DispatchPtr m_fmc;
    automation::DispatchPtr m_plot;
    // The host's objects let go of by Terminate, held until the agent itself ends: code of the
    // agent may still be on the stack below Terminate (which can arrive during any call into the
    // host), and when the host is another process our reference is the only one.
    QList<automation::DispatchPtr> m_released;
    std::unique_ptr<WizardForm> m_form;

    qint16 m_mode = 0;
    qint16 m_process = 0;
    QString m_activePlane;
    QString m_probeCompType;
    QString m_prompt;
    bool m_okToBack = false;
    RunState m_run;
    bool m_touch = false;
    bool m_large = false;
    QString m_fileName;
    bool m_reportCircles = false;
    qint16 m_currentPage = 0;
    automation::KeyedList m_pageHistory;
    bool m_commandPending = false;
    qint32 m_lastCommandId = 0;
    bool m_hostAborted = false;
    CommandListCursor m_cursor;
    CommandListPlayer m_player;
    std::shared_ptr<automation::KeyedList> m_reportRows;
    std::shared_ptr<automation::KeyedList> m_reportColumns;
    std::function<void()> m_closeOpenDialog;
    std::function<void()> m_showOpenDialog;
};
