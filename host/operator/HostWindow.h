#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace host {

class HostSession;
class ReportView;
class OperatorDesk;

// The host program's window, for a person trying the agents by hand: a button per agent, the
// no-code switch of the command line, holding of posted commands, the live transcript of the
// host calls and the part-program lines the agents handed over, and the machine's part: the CAD
// file its touches meet (typed, opened with Open Part..., the demo part, or none for the imaginary
// plane and boss).
class HostWindow : public QWidget
{
    Q_OBJECT
public:
    // desk: the one on the agents' windows, told to look for the wizard after each start.
    HostWindow(HostSession *session, OperatorDesk *desk, QWidget *parent = nullptr);

    static QStringList agentProgIds();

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
};

} // namespace host
