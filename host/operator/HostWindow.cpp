#include "HostWindow.h"

#include "ReportView.h"
#include "host/desk/OperatorDesk.h"

#include "host/core/HostResults.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "platform/automation/AutomationError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace host {

HostWindow::HostWindow(HostSession *session, OperatorDesk *desk, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_desk(desk)
    , m_chkNoCode(new QCheckBox(QStringLiteral("No code (command line /NOCODE)"), this))
    , m_chkHold(new QCheckBox(QStringLiteral("Hold posted commands"), this))
    , m_cmdTerminate(new QPushButton(QStringLiteral("Terminate"), this))
    , m_lblAgent(new QLabel(this))
    , m_txtTranscript(new QPlainTextEdit(this))
    , m_lstInstructions(new QListWidget(this))
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Tramiq substitute CMM host"));
    m_chkNoCode->setObjectName(QStringLiteral("chkNoCode"));
    m_chkHold->setObjectName(QStringLiteral("chkHold"));
    m_cmdTerminate->setObjectName(QStringLiteral("cmdTerminate"));
    m_lblAgent->setObjectName(QStringLiteral("lblAgent"));
    m_txtTranscript->setObjectName(QStringLiteral("txtTranscript"));
    m_txtTranscript->setReadOnly(true);
    m_txtTranscript->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_lstInstructions->setObjectName(QStringLiteral("lstInstructions"));

    auto *agents = new QHBoxLayout;
    for (const QString &progId : agentProgIds()) {
        auto *button = new QPushButton(QStringLiteral("Start %1").arg(progId), this);
        button->setObjectName(QStringLiteral("cmdStart") + progId.section(QLatin1Char('.'), 1));
        connect(button, &QPushButton::clicked, this, [this, progId] { startAgent(progId); });
        agents->addWidget(button);
        m_cmdStart.append(button);
    }
    agents->addWidget(m_cmdTerminate);
    agents->addStretch();

    auto *options = new QHBoxLayout;
    options->addWidget(m_chkNoCode);
    options->addWidget(m_chkHold);
    options->addStretch();

    auto *workspace = new QLabel(QStringLiteral("Workspace: %1").arg(session->workspace()), this);
    workspace->setObjectName(QStringLiteral("lblWorkspace"));
    workspace->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *transcriptBox = new QGroupBox(QStringLiteral("Host calls"), this);
    auto *transcriptLayout = new QVBoxLayout(transcriptBox);
    transcriptLayout->addWidget(m_txtTranscript);
    auto *instructionsBox = new QGroupBox(QStringLiteral("Part-program lines received"), this);
    auto *instructionsLayout = new QVBoxLayout(instructionsBox);
    instructionsLayout->addWidget(m_lstInstructions);
    // The part program's report view shows the last plot the program drew.
    auto *reportBox = new QGroupBox(QStringLiteral("Report view"), this);
    auto *reportLayout = new QVBoxLayout(reportBox);
    m_lblReportView = new QLabel(reportBox);
    m_lblReportView->setObjectName(QStringLiteral("lblReportView"));
    m_picReportView = new ReportView(reportBox);
    m_picReportView->setObjectName(QStringLiteral("picReportView"));
    reportLayout->addWidget(m_lblReportView);
    reportLayout->addWidget(m_picReportView, 1);
    auto *results = new QSplitter(Qt::Horizontal, this);
    results->addWidget(instructionsBox);
    results->addWidget(reportBox);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(transcriptBox);
    splitter->addWidget(results);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(agents);
    layout->addLayout(options);
    layout->addWidget(m_lblAgent);
    layout->addWidget(workspace);
    layout->addWidget(splitter, 1);
    resize(900, 680);

    for (const QString &line : session->transcript()->lines())
        appendLine(line);
    connect(session->transcript(), &Transcript::lineAdded, this, &HostWindow::appendLine);
    connect(session, &HostSession::instructionsReceived, this, [this](const automation::VariantArray &lines) {
        for (const automation::Variant &line : lines)
            m_lstInstructions->addItem(line.toString());
        m_lstInstructions->scrollToBottom();
    });
    connect(session->results(), &host::HostResults::plotDrawn, this,
            [this](const QByteArray &svg, const QString &title) {
                m_picReportView->showPlot(svg);
                m_lblReportView->setText(title);
            });
    connect(session, &HostSession::agentStarted, this, &HostWindow::updateState);
    connect(session, &HostSession::agentTerminated, this, &HostWindow::updateState);
    connect(session, &HostSession::agentCompleted, this, &HostWindow::updateState);
    connect(m_cmdTerminate, &QPushButton::clicked, this, &HostWindow::terminateAgent);
    connect(m_chkHold, &QCheckBox::toggled, this, [this](bool hold) {
        if (hold)
            m_session->hold();
        else
            m_session->release();
    });
    updateState();
}

QStringList HostWindow::agentProgIds()
{
    return {QStringLiteral("Tramiq.TouchScan"), QStringLiteral("Tramiq.SoftScan"),
            QStringLiteral("Tramiq.Measure")};
}

void HostWindow::startAgent(const QString &progId)
{
    try {
        m_session->startAgent(progId, m_chkNoCode->isChecked() ? QStringLiteral("/NOCODE") : QString());
    } catch (const automation::AutomationError &error) {
        m_session->transcript()->add(Transcript::errorLine(error));
    }
    m_desk->rescan();
    updateState();
}

void HostWindow::terminateAgent()
{
    try {
        m_session->terminateAgent();
    } catch (const automation::AutomationError &error) {
        m_session->transcript()->add(Transcript::errorLine(error));
    }
    updateState();
}

void HostWindow::appendLine(const QString &line)
{
    m_txtTranscript->appendPlainText(line);
}

void HostWindow::updateState()
{
    QString state = QStringLiteral("No agent running");
    if (m_session->agent()) {
        state = m_session->isAgentCompleted()
                    ? QStringLiteral("%1 has completed%2")
                          .arg(m_session->agentProgId(),
                               m_session->wasCancelled() ? QStringLiteral(" (cancelled)") : QString())
                    : QStringLiteral("%1 is running").arg(m_session->agentProgId());
    }
    m_lblAgent->setText(state);
    m_cmdTerminate->setEnabled(bool(m_session->agent()));
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    // The host ends the agent it still runs before it goes.
    terminateAgent();
    QWidget::closeEvent(event);
}

} // namespace host
