#include "HostWindow.h"

#include "ReportView.h"
#include "host/desk/OperatorDesk.h"

#include "host/core/HostResults.h"
#include "host/core/HostSession.h"
#include "host/core/Machine.h"
#include "host/core/Transcript.h"

#include "platform/automation/AutomationError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    , m_txtPart(new QLineEdit(this))
    , m_lblPartError(new QLabel(this))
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
    m_txtPart->setObjectName(QStringLiteral("txtPart"));
    m_txtPart->setPlaceholderText(QStringLiteral("No part: the touches meet an imaginary plane and boss"));
    m_lblPartError->setObjectName(QStringLiteral("lblPartError"));
    m_lblPartError->setWordWrap(true);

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

    auto *part = new QHBoxLayout;
    auto *partLabel = new QLabel(QStringLiteral("&Part:"), this);
    partLabel->setBuddy(m_txtPart);
    part->addWidget(partLabel);
    part->addWidget(m_txtPart, 1);
    const auto addPartButton = [this, part](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        part->addWidget(button);
        return button;
    };
    connect(addPartButton("cmdOpenPart", QStringLiteral("Open Part...")), &QPushButton::clicked, this,
            &HostWindow::openPart);
    connect(addPartButton("cmdDemoPart", QStringLiteral("Demo Part")), &QPushButton::clicked, this,
            [this] { choosePart(QStringLiteral("demo")); });
    connect(addPartButton("cmdNoPart", QStringLiteral("No Part")), &QPushButton::clicked, this,
            [this] { choosePart(QString()); });
    connect(m_txtPart, &QLineEdit::returnPressed, this, [this] { choosePart(m_txtPart->text()); });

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
    layout->addLayout(part);
    layout->addWidget(m_lblPartError);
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
    showPart();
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

void HostWindow::choosePart(const QString &path)
{
    try {
        m_session->setValue(QStringLiteral("Machine"), QStringLiteral("Part"), {}, automation::Variant(path));
        m_lblPartError->clear();
    } catch (const automation::AutomationError &error) {
        m_lblPartError->setText(error.description());
    }
    showPart();
}

void HostWindow::openPart()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Part"), QString(),
                                     QStringLiteral("CAD parts (*.step *.stp *.stl);;All files (*)"));
    if (!file.isEmpty())
        choosePart(file);
}

void HostWindow::showPart()
{
    m_txtPart->setText(m_session->machine().partPath());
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
