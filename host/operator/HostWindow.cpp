/*
 * Builds the host's operator window and wires it to the session. The constructor lays out the
 * widgets, replays the transcript so far, and connects session signals to the views, the
 * instruction list and the agent label. Machine state reaches the screen along two paths, each
 * completed command and a 150 ms poll, and both end in showMachine(). That method also redraws the
 * part whenever the machine's part object changes. Menu scripts run one at a time through a
 * ScriptRunner held by a guarded pointer. Actions that call into the session catch AutomationError
 * and report it, in the transcript or under the part box.
 */
#include "HostWindow.h"

#include "EventLog.h"
#include "MachinePanel.h"
#include "PartView.h"
#include "ReportView.h"
#include "ScriptParser.h"
#include "ScriptRunner.h"
#include "host/desk/OperatorDesk.h"

#include "host/core/HostResults.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "cmm/machine/Machine.h"

#include "platform/automation/AutomationError.h"
#include "platform/io/ApplicationDirectory.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace host {

// Every widget is parented to the window, so Qt deletes them with it. m_scriptDesks starts as just
// the given desk until setScriptDesks replaces it.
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
    , m_lblPosition(new QLabel(this))
    , m_picPlaneView(new PartView(this))
    , m_picIsoView(new PartView(this))
    , m_machinePanel(new MachinePanel(session, this))
    , m_txtEvents(new EventLog(session, this))
    , m_tabLog(new QTabWidget(this))
    , m_poll(new QTimer(this))
    , m_scriptDesks{desk}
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
        // The object name uses only the id's second dot-separated field. For example, "A.B" gives
        // "cmdStartB", "A.B.C" also gives "cmdStartB", and an id with no dot gives plain
        // "cmdStart".
        button->setObjectName(QStringLiteral("cmdStart") + progId.section(QLatin1Char('.'), 1));
        // progId is captured by value, so each button keeps starting its own agent after the loop
        // ends.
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
    // Buttons land in the part row in call order, after the label and the stretching text box.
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
    // Enter applies whatever path is typed; an emptied box chooses no part.
    connect(m_txtPart, &QLineEdit::returnPressed, this, [this] { choosePart(m_txtPart->text()); });

    auto *workspace = new QLabel(QStringLiteral("Workspace: %1").arg(session->workspace()), this);
    workspace->setObjectName(QStringLiteral("lblWorkspace"));
    workspace->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_lblPosition->setObjectName(QStringLiteral("lblPosition"));
    m_lblPosition->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_picPlaneView->setObjectName(QStringLiteral("picPlaneView"));
    m_picIsoView->setObjectName(QStringLiteral("picIsoView"));
    // Only the second view gets a fixed view code here. The first view's code is set later by
    // showMachine from the machine's working plane.
    m_picIsoView->setView(7);
    auto *fitAll = new QPushButton(QStringLiteral("Fit All"), this);
    fitAll->setObjectName(QStringLiteral("cmdFitAll"));
    connect(fitAll, &QPushButton::clicked, this, [this] {
        m_picPlaneView->fitAll();
        m_picIsoView->fitAll();
    });
    auto *viewBox = new QGroupBox(QStringLiteral("Part, planned touches and touched points"), this);
    auto *viewLayout = new QVBoxLayout(viewBox);
    auto *views = new QSplitter(Qt::Horizontal, viewBox);
    views->addWidget(m_picPlaneView);
    views->addWidget(m_picIsoView);
    auto *positionRow = new QHBoxLayout;
    positionRow->addWidget(m_lblPosition, 1);
    positionRow->addWidget(fitAll);
    viewLayout->addLayout(positionRow);
    viewLayout->addWidget(views, 1);
    auto *machineBox = new QGroupBox(QStringLiteral("Simulated machine"), this);
    auto *machineLayout = new QVBoxLayout(machineBox);
    machineLayout->addWidget(m_machinePanel);
    auto *top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(viewBox);
    top->addWidget(machineBox);
    // A 4:1 stretch gives the part views about four fifths of any extra width, and the machine
    // panel the rest.
    top->setStretchFactor(0, 4);
    top->setStretchFactor(1, 1);

    // The events in plain words first; the raw host calls one tab away.
    m_tabLog->setObjectName(QStringLiteral("tabLog"));
    m_tabLog->addTab(m_txtEvents, QStringLiteral("Events"));
    m_tabLog->addTab(m_txtTranscript, QStringLiteral("Host calls"));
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
    results->addWidget(m_tabLog);
    results->addWidget(instructionsBox);
    results->addWidget(reportBox);
    // A 2:1:1 stretch gives the log tabs half of the extra width and the other two boxes a quarter
    // each.
    results->setStretchFactor(0, 2);
    results->setStretchFactor(1, 1);
    results->setStretchFactor(2, 1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(results);
    // A 3:2 stretch gives the views three fifths of the extra height and the logs two fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(agents);
    layout->addLayout(options);
    layout->addLayout(part);
    layout->addWidget(m_lblPartError);
    layout->addWidget(m_lblAgent);
    layout->addWidget(workspace);
    layout->addWidget(splitter, 1);
    // createMenu must come after the QVBoxLayout above exists, because it installs the menu bar
    // through layout().
    createMenu();
    resize(1200, 860);

    // The lines already in the transcript are copied first and lineAdded is connected right after.
    // This way earlier lines appear once, and later lines come through appendLine.
    for (const QString &line : session->transcript()->lines())
        appendLine(line);
    connect(session->transcript(), &Transcript::lineAdded, this, &HostWindow::appendLine);
    // Each received line is listed as its string form, and the list then scrolls to the newest
    // line.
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
    // Start, termination and completion all refresh the agent label and whether Terminate is
    // enabled.
    connect(session, &HostSession::agentStarted, this, &HostWindow::updateState);
    connect(session, &HostSession::agentTerminated, this, &HostWindow::updateState);
    connect(session, &HostSession::agentCompleted, this, &HostWindow::updateState);
    connect(m_cmdTerminate, &QPushButton::clicked, this, &HostWindow::terminateAgent);
    // The checkbox state maps directly onto the session: checked holds posted commands, unchecked
    // releases them.
    connect(m_chkHold, &QCheckBox::toggled, this, [this](bool hold) {
        if (hold)
            m_session->hold();
        else
            m_session->release();
    });
    // Planned and touched points go to both views, so the plane and isometric drawings stay in
    // step.
    connect(session, &HostSession::touchesPlanned, this, [this](const QList<ScanPoint> &points) {
        m_picPlaneView->addPlanned(points);
        m_picIsoView->addPlanned(points);
    });
    connect(session, &HostSession::pointsTouched, this, [this](const QList<ScanPoint> &points) {
        m_picPlaneView->addTouched(points);
        m_picIsoView->addTouched(points);
    });
    // Each agent's run is drawn afresh.
    connect(session, &HostSession::agentStarted, this, [this] {
        m_picPlaneView->clearPoints();
        m_picIsoView->clearPoints();
    });
    connect(session, &HostSession::commandCompleted, this, &HostWindow::showMachine);
    // Scripts and the agents' prompts change the machine too; a poll catches all of it.
    m_poll->setInterval(150);
    connect(m_poll, &QTimer::timeout, this, &HostWindow::showMachine);
    // These three calls fill the label, the part box, the views and the panel before any signal or
    // timer tick arrives.
    m_poll->start();
    updateState();
    showPart();
    showMachine();
}

QString HostWindow::demoScriptPath()
{
    return QDir(io::applicationDirectory()).filePath(QStringLiteral("demo.script"));
}

void HostWindow::createMenu()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mnuHost"));
    layout()->setMenuBar(menuBar);
    // The slot is a template parameter, so the same helper takes member-function pointers and
    // lambdas. The returned action is kept only for the two entries that are disabled while a
    // script plays.
    const auto add = [this](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
    m_actOpenScript = add(file, "actOpenScript", QStringLiteral("&Open Script..."), &HostWindow::openScript);
    m_actPlayDemo =
        add(file, "actPlayDemo", QStringLiteral("Play &Demo"), [this] { playScript(demoScriptPath()); });
    add(file, "actSaveTranscript", QStringLiteral("&Save Transcript..."), &HostWindow::askSaveTranscript);
    file->addSeparator();
    add(file, "actClose", QStringLiteral("&Close"), &QWidget::close);
    QMenu *help = menuBar->addMenu(QStringLiteral("&Help"));
    add(help, "actHelp", QStringLiteral("&Help"), &HostWindow::showHelp);
    add(help, "actAbout", QStringLiteral("&About"), &HostWindow::showAbout);
}

bool HostWindow::playScript(const QString &file)
{
    // Only one runner exists at a time. A second request is refused with a note in the events,
    // even when it comes from code rather than the disabled menu entries.
    if (m_runner) {
        m_txtEvents->add(QStringLiteral("A script is playing already; %1 waits").arg(file));
        return false;
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        m_txtEvents->add(QStringLiteral("Cannot read the script %1: %2").arg(file, input.errorString()));
        return false;
    }
    ScriptParser script;
    // The whole file is read and decoded as UTF-8 before parsing. A parse error names the line
    // number and the reason, and no runner is created.
    if (!script.parse(QString::fromUtf8(input.readAll()))) {
        m_txtEvents->add(QStringLiteral("The script %1 has a mistake in line %2: %3")
                             .arg(file)
                             .arg(script.errorLineNumber())
                             .arg(script.errorString()));
        return false;
    }
    // The runner is parented to the window, so it is also deleted if the window goes first;
    // m_runner then turns null by itself.
    m_runner = new ScriptRunner(m_session, m_scriptDesks, script.lines(), file, this);
    m_actOpenScript->setEnabled(false);
    m_actPlayDemo->setEnabled(false);
    m_txtEvents->add(QStringLiteral("Playing the script %1").arg(file));
    // The handler runs inside the runner's own signal, so the runner is released with deleteLater
    // rather than deleted outright. The error text is read before that. The pointer is cleared and
    // the menu re-enabled before scriptFinished is emitted, so listeners already see
    // isPlayingScript() as false.
    connect(m_runner, &ScriptRunner::finished, this, [this, file](int exitCode) {
        m_txtEvents->add(exitCode == 0
                             ? QStringLiteral("The script %1 ran to its end").arg(file)
                             : QStringLiteral("The script %1 failed: %2").arg(file, m_runner->errorString()));
        m_runner->deleteLater();
        m_runner.clear();
        m_actOpenScript->setEnabled(true);
        m_actPlayDemo->setEnabled(true);
        Q_EMIT scriptFinished(exitCode);
    });
    // The finished handler is connected before start(), so it is in place whatever start() does.
    m_runner->start();
    return true;
}

bool HostWindow::isPlayingScript() const
{
    return !m_runner.isNull();
}

void HostWindow::openScript()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Script"), QString(),
                                     QStringLiteral("Operator scripts (*.script);;All files (*)"));
    if (!file.isEmpty())
        playScript(file);
}

bool HostWindow::saveTranscript(const QString &file)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any earlier file untouched. Text mode turns each '\n' into the platform's line
    // ending. Open and commit failures both end at the same error message.
    QSaveFile output(file);
    if (output.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (const QString &line : m_session->transcript()->lines())
            output.write(line.toUtf8() + '\n');
        if (output.commit()) {
            m_txtEvents->add(QStringLiteral("Transcript saved to %1").arg(file));
            return true;
        }
    }
    m_txtEvents->add(QStringLiteral("Cannot save the transcript to %1: %2").arg(file, output.errorString()));
    return false;
}

void HostWindow::askSaveTranscript()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Transcript"),
                                                      QStringLiteral("transcript.txt"),
                                                      QStringLiteral("Text files (*.txt);;All files (*)"));
    if (!file.isEmpty())
        saveTranscript(file);
}

void HostWindow::showHelp()
{
    // The project's README beside the program, else a few words.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("HostHelp"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Tramiq host: help"));
    auto *text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("txtHelp"));
    text->setOpenExternalLinks(true);
    QFile readme(QDir(io::applicationDirectory()).filePath(QStringLiteral("README.md")));
    // The README is read as UTF-8 and rendered as Markdown. Its links open in the system browser
    // instead of inside the dialog.
    if (readme.open(QIODevice::ReadOnly))
        text->setMarkdown(QString::fromUtf8(readme.readAll()));
    else
        text->setPlainText(QStringLiteral(
            "Start an agent with its button and follow its wizard. The view shows the part, the touches "
            "the agent planned and the points the machine touched; File > Play Demo plays a scan of the "
            "demo part. The events list what happened; the host calls tab holds the raw transcript."));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    dialog->resize(760, 640);
    dialog->show();
}

void HostWindow::showAbout()
{
    QMessageBox::about(
        this, QStringLiteral("About the Tramiq host"),
        QStringLiteral("Tramiq substitute CMM host\n\nA simulated coordinate-measuring "
                       "machine and its host, for trying and testing the Tramiq scan agents."));
}

void HostWindow::showMachine()
{
    const cmm::Machine &machine = m_session->machine();
    const bool inches = machine.inches();
    // The machine reports lengths in millimetres; inches divide by 25.4 and show four decimals.
    // For example, x = 25.4 shows as "1.0000 in" in inches and as "25.400 mm" otherwise.
    const double scale = inches ? 1 / 25.4 : 1.0;
    const QString unit = inches ? QStringLiteral("in") : QStringLiteral("mm");
    const int decimals = inches ? 4 : 3;
    const auto number = [&](double millimetres) {
        return QString::number(millimetres * scale, 'f', decimals);
    };
    // %4, the unit, is used twice, so it follows both the position and the probe diameter.
    m_lblPosition->setText(
        QStringLiteral("X %1   Y %2   Z %3 %4     Probe diameter %5 %4     %6")
            .arg(number(machine.x()), number(machine.y()), number(machine.z()), unit,
                 number(machine.probeDiameter()),
                 machine.onLine() ? QStringLiteral("On line (DCC)") : QStringLiteral("Off line (manual)")));
    const Eigen::Vector3d probe(machine.x(), machine.y(), machine.z());
    m_picPlaneView->setProbe(probe, machine.probeDiameter());
    m_picIsoView->setProbe(probe, machine.probeDiameter());
    // The view is reset only when the plane string changes. The raw string is compared, but the
    // choice is made on its upper-case form: "ZX" picks code 2, "YZ" picks 5, and anything else,
    // empty included, picks 1.
    if (machine.plane() != m_shownPlane) {
        m_shownPlane = machine.plane();
        const QString plane = m_shownPlane.toUpper();
        m_picPlaneView->setView(plane == QLatin1String("ZX") ? 2 : plane == QLatin1String("YZ") ? 5 : 1);
    }
    // This compares part objects, not paths. A newly loaded part redraws even when its file is the
    // same.
    if (machine.part() != m_shownPart)
        showPart();
    // The panel is refreshed on every poll tick, which is why MachinePanel leaves alone a field
    // the person is editing.
    m_machinePanel->refresh();
}

QStringList HostWindow::agentProgIds()
{
    return {QStringLiteral("Tramiq.TouchScan"), QStringLiteral("Tramiq.SoftScan"),
            QStringLiteral("Tramiq.Measure")};
}

void HostWindow::startAgent(const QString &progId)
{
    try {
        // A checked no-code box passes "/NOCODE" as the agent's command line; otherwise the
        // command line is empty.
        m_session->startAgent(progId, m_chkNoCode->isChecked() ? QStringLiteral("/NOCODE") : QString());
    } catch (const automation::AutomationError &error) {
        // A failed start is written to the transcript, so it shows in the host calls tab through
        // lineAdded.
        m_session->transcript()->add(Transcript::errorLine(error));
    }
    // rescan runs even after a failed start, and then the label is brought up to date.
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
        // The part is set through the session's Machine object with an empty index list. The value
        // is a file path, "demo", or the empty string.
        m_session->setValue(QStringLiteral("Machine"), QStringLiteral("Part"), {}, automation::Variant(path));
        m_lblPartError->clear();
    } catch (const automation::AutomationError &error) {
        m_lblPartError->setText(error.description());
    }
    // showPart runs either way, so after a refused path the box goes back to the path the machine
    // actually holds.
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
    // Recording the shown part keeps showMachine from calling showPart again for the same part
    // object.
    m_shownPart = m_session->machine().part();
    m_picPlaneView->setPart(m_shownPart);
    m_picIsoView->setPart(m_shownPart);
}

void HostWindow::appendLine(const QString &line)
{
    m_txtTranscript->appendPlainText(line);
}

void HostWindow::updateState()
{
    QString state = QStringLiteral("No agent running");
    if (m_session->agent()) {
        // For example, a cancelled agent reads "<id> has completed (cancelled)", a finished one
        // drops the bracket, and a live one reads "<id> is running".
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
    // terminateAgent catches the session's AutomationError itself, so the close event is still
    // passed on after such a failure.
    QWidget::closeEvent(event);
}

} // namespace host
