#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace cmm::part {
class PartModel;
}

namespace host {

class EventLog;
class HostSession;
class MachinePanel;
class OperatorDesk;
class PartView;
class ReportView;
class ScriptRunner;

// The host program's window, for a person trying the agents by hand: a button per agent, the
// no-code switch of the command line, holding of posted commands, the live transcript of the
// host calls and the part-program lines the agents handed over, and the machine's part: the CAD
// file its touches meet (typed, opened with Open Part..., the demo part, or none for the imaginary
// plane and boss).
//
// It shows what the machine does: the part drawn from its edges with the touches the agent
// planned, the points touched and the probe, in the working plane's view and an isometric one; the
// position readout; the simulated machine's settings (MachinePanel); the events in plain words
// beside the raw transcript. Its menu plays scripts (the demo among them) as --script does. The
// window only shows and forwards: the session and its machine decide everything; the window polls
// the machine's position as cheaply as a label's text.
class HostWindow : public QWidget
{
    Q_OBJECT
public:
    // desk: the one on the agents' windows, told to look for the wizard after each start.
    HostWindow(HostSession *session, OperatorDesk *desk, QWidget *parent = nullptr);

    static QStringList agentProgIds();
    // The desks a script played from the menu acts through (by default only the one given).
    void setScriptDesks(const QList<OperatorDesk *> &desks) { m_scriptDesks = desks; }
    // The demo script beside the program.
    static QString demoScriptPath();

    // Plays the script file as the scripted operator does; false (and why, in the events) when it
    // cannot be read or a script is playing already. scriptFinished tells how it ended.
    bool playScript(const QString &file);
    bool isPlayingScript() const;
    bool saveTranscript(const QString &file);

Q_SIGNALS:
    void scriptFinished(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startAgent(const QString &progId);
    void terminateAgent();
    void appendLine(const QString &line);
    void updateState();
    // Makes the file the machine's part ("" none, "demo" the demo part); the reason goes under the
    // box when it cannot.
    void choosePart(const QString &path);
    void openPart();
    void showPart();
    // The position readout, the probe in the views and the machine panel, from the machine.
    void showMachine();
    void createMenu();
    void openScript();
    void askSaveTranscript();
    void showHelp();
    void showAbout();

    HostSession *m_session;
    OperatorDesk *m_desk;
    QList<QPushButton *> m_cmdStart;
    QCheckBox *m_chkNoCode;
    QCheckBox *m_chkHold;
    QPushButton *m_cmdTerminate;
    QLineEdit *m_txtPart;
    QLabel *m_lblPartError;
    QLabel *m_lblAgent;
    QPlainTextEdit *m_txtTranscript;
    QListWidget *m_lstInstructions;
    ReportView *m_picReportView;
    QLabel *m_lblReportView;
    QLabel *m_lblPosition;
    PartView *m_picPlaneView;
    PartView *m_picIsoView;
    MachinePanel *m_machinePanel;
    EventLog *m_txtEvents;
    QTabWidget *m_tabLog;
    QAction *m_actOpenScript = nullptr;
    QAction *m_actPlayDemo = nullptr;
    QTimer *m_poll;
    QList<OperatorDesk *> m_scriptDesks;
    QPointer<ScriptRunner> m_runner;
    std::shared_ptr<const cmm::part::PartModel> m_shownPart;
    QString m_shownPlane;
};

} // namespace host
