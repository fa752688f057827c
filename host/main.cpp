// The substitute CMM host program: with a window for a person, or playing a script as the
// scripted operator (--script), printing the transcript of the host calls.
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"
#include "host/core/WorkspaceFiles.h"
#include "host/desk/LocalDesk.h"
#include "host/operator/AgentsDesk.h"
#include "host/operator/HostWindow.h"
#include "host/operator/ScriptParser.h"
#include "host/operator/ScriptRunner.h"
#include "server/AgentRegistration.h"

#include "cmm/machine/Machine.h"

#include "platform/automation/AutomationError.h"
#include "platform/ui/OffscreenPlatform.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

bool readScript(const QString &name, QString *text, QString *error)
{
    QFile file;
    bool opened = false;
    if (name == QLatin1String("-"))
        opened = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        *error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

void printLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display the program still runs, on Qt's offscreen platform: that is how the
    // scripted operator runs on a build machine.
    ui::useOffscreenPlatform(ui::OffscreenWhen::Headless);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tramiq-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Substitute CMM host for the Tramiq scan agents."));
    parser.addHelpOption();
    const QCommandLineOption scriptOption(
        QStringLiteral("script"), QStringLiteral("Play the operator script <file> (- reads standard input)."),
        QStringLiteral("file"));
    const QCommandLineOption workspaceOption(
        QStringLiteral("workspace"),
        QStringLiteral("Use <directory> as the host's workspace (registry store, program information file, "
                       "temporary files) instead of a fresh temporary one."),
        QStringLiteral("directory"));
    const QCommandLineOption windowOption(
        QStringLiteral("window"),
        QStringLiteral("With --script, show the host window too, as a person trying the agents sees it."));
    const QCommandLineOption agentsOption(
        QStringLiteral("agents"),
        QStringLiteral(
            "Where the agents run: \"in-process\" (linked into this program, the default) or \"bus\" "
            "(the agents' server tramiq-agents on the D-Bus session bus)."),
        QStringLiteral("where"), QStringLiteral("in-process"));
    const QCommandLineOption partOption(
        QStringLiteral("part"),
        QStringLiteral(
            "The machine's part: a STEP or STL <file> its touches meet, \"demo\" for the demo part, "
            "or \"none\" for the imaginary plane and boss. Default: the demo part in the window, "
            "none with --script (a script chooses with Machine.Part)."),
        QStringLiteral("file"));
    const QCommandLineOption demoOption(
        QStringLiteral("play-demo"),
        QStringLiteral("In the window, play the demo (File > Play Demo) at once."));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("With the window, save a picture of it to <file> and end: once the demo or script "
                       "played from the menu ends, or with --screenshot-points once that many points are "
                       "touched."),
        QStringLiteral("file"));
    const QCommandLineOption screenshotPointsOption(
        QStringLiteral("screenshot-points"),
        QStringLiteral("Take the --screenshot after <n> touched points."), QStringLiteral("n"),
        QStringLiteral("0"));
    const QCommandLineOption machineOption(
        QStringLiteral("machine"),
        QStringLiteral("Drive the real machine whose I++ DME server is at <address> (host:port, port 1294 "
                       "when left out) instead of the virtual machine."),
        QStringLiteral("address"));
    const QCommandLineOption ippLogOption(
        QStringLiteral("ipp-log"),
        QStringLiteral("Record every I++ DME line sent and received in the transcript (Host.IppLog)."));
    parser.addOption(machineOption);
    parser.addOption(ippLogOption);
    parser.addOption(demoOption);
    parser.addOption(screenshotOption);
    parser.addOption(screenshotPointsOption);
    parser.addOption(scriptOption);
    parser.addOption(partOption);
    parser.addOption(workspaceOption);
    parser.addOption(windowOption);
    parser.addOption(agentsOption);
    parser.process(app);
    const QString agents = parser.value(agentsOption);
    if (agents != QLatin1String("in-process") && agents != QLatin1String("bus")) {
        std::fprintf(stderr, "tramiq-host: --agents takes \"in-process\" or \"bus\", not \"%s\"\n",
                     qPrintable(agents));
        return 2;
    }

    QString scriptText;
    host::ScriptParser script;
    const bool scripted = parser.isSet(scriptOption);
    const QString scriptFile = parser.value(scriptOption);
    const QString scriptName = scriptFile == QLatin1String("-") ? QStringLiteral("<stdin>") : scriptFile;
    if (scripted) {
        QString error;
        if (!readScript(scriptFile, &scriptText, &error)) {
            std::fprintf(stderr, "tramiq-host: %s\n", qPrintable(error));
            return 1;
        }
        if (!script.parse(scriptText)) {
            std::fprintf(stderr, "%s:%d: %s\n    %d | %s\n", qPrintable(scriptName), script.errorLineNumber(),
                         qPrintable(script.errorString()), script.errorLineNumber(),
                         qPrintable(script.errorLineText()));
            return 1;
        }
    }

    registerAgentClasses();
    host::HostSession::Options options;
    options.workspace = parser.value(workspaceOption);
    options.agents = agents == QLatin1String("bus") ? host::HostSession::AgentHome::Bus
                                                    : host::HostSession::AgentHome::InProcess;
    host::HostSession session(options);
    if (!session.isReady()) {
        std::fprintf(stderr, "tramiq-host: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    QString part =
        parser.isSet(partOption) ? parser.value(partOption) : (scripted ? QString() : QStringLiteral("demo"));
    if (part == QLatin1String("none"))
        part.clear();
    if (const QString problem = session.machine().loadPart(part); !problem.isEmpty()) {
        std::fprintf(stderr, "tramiq-host: --part: %s\n", qPrintable(problem));
        // A part asked for must be there; without the demo part the window still works.
        if (parser.isSet(partOption))
            return 1;
    }
    if (parser.isSet(ippLogOption))
        session.setValue(QStringLiteral("Host"), QStringLiteral("IppLog"), {}, automation::Variant(true));
    if (parser.isSet(machineOption)) {
        try {
            session.setValue(QStringLiteral("Machine"), QStringLiteral("Address"), {},
                             automation::Variant(parser.value(machineOption)));
            session.setValue(QStringLiteral("Machine"), QStringLiteral("Backend"), {},
                             automation::Variant(QStringLiteral("ippdme")));
        } catch (const automation::AutomationError &error) {
            std::fprintf(stderr, "tramiq-host: --machine: %s\n", qPrintable(error.description()));
            return 1;
        }
    }
    // What the run produced stays in the workspace: the part program and the last report picture.
    host::WorkspaceFiles workspaceFiles(&session);
    // The operator's desks: the one on the windows of this process (the host's own, and the
    // agents' while they run here), and the one on the agents' windows wherever they run now. The
    // lines they watch for (page loads, answered messages) go into the transcript as they happen.
    host::LocalDesk hostDesk;
    host::AgentsDesk agentsDesk(&session, &hostDesk);
    for (host::OperatorDesk *desk :
         {static_cast<host::OperatorDesk *>(&hostDesk), static_cast<host::OperatorDesk *>(&agentsDesk)})
        QObject::connect(desk, &host::OperatorDesk::transcriptLine, session.transcript(),
                         &host::Transcript::add);
    const QList<host::OperatorDesk *> desks{&agentsDesk, &hostDesk};

    if (scripted) {
        std::unique_ptr<host::HostWindow> window;
        if (parser.isSet(windowOption)) {
            window = std::make_unique<host::HostWindow>(&session, &agentsDesk);
            window->setScriptDesks(desks);
            window->show();
        }
        QObject::connect(session.transcript(), &host::Transcript::lineAdded, &printLine);
        host::ScriptRunner runner(&session, desks, script.lines(), scriptName);
        // Every event loop is left, the nested ones of the agent's waits included, once the
        // runner has terminated the agent.
        QObject::connect(&runner, &host::ScriptRunner::finished, &app,
                         [](int code) { QCoreApplication::exit(code); });
        // The agents' windows come and go during a script; none of them ends the program.
        app.setQuitOnLastWindowClosed(false);
        runner.start();
        app.exec();
        if (!runner.isFinished()) {
            std::fprintf(stderr, "tramiq-host: the program ended before the script did\n");
            return 1;
        }
        return runner.exitCode();
    }

    host::HostWindow window(&session, &agentsDesk);
    window.setScriptDesks(desks);
    window.show();
    int exitCode = 0;
    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        const int points = parser.value(screenshotPointsOption).toInt();
        // The window drawn by itself, at once: the touches come many to a turn of the event loop,
        // and a picture of the screen would show them only after the next repaint.
        bool shot = false;
        const auto shoot = [&window, &session, &shot, file, &exitCode] {
            if (shot)
                return;
            shot = true;
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "tramiq-host: cannot write the screenshot %s\n", qPrintable(file));
                exitCode = 1;
            }
            // Ended from the event loop, not from within the machine's command: the agent goes
            // first, so that every event loop of its run is left.
            QTimer::singleShot(0, &window, [&session, &exitCode] {
                session.terminateAgent();
                QCoreApplication::exit(exitCode);
            });
        };
        if (points > 0) {
            auto touched = std::make_shared<int>(0);
            QObject::connect(&session, &host::HostSession::pointsTouched, &window,
                             [touched, points, shoot](const QList<host::ScanPoint> &added) {
                                 *touched += int(added.size());
                                 if (*touched >= points)
                                     shoot();
                             });
        }
        QObject::connect(&window, &host::HostWindow::scriptFinished, &window,
                         [shoot, points, &exitCode](int code) {
                             if (code != 0)
                                 exitCode = code;
                             if (points == 0)
                                 shoot();
                         });
    }
    if (parser.isSet(demoOption))
        QTimer::singleShot(
            0, &window, [&window] { window.findChild<QAction *>(QStringLiteral("actPlayDemo"))->trigger(); });
    const int code = app.exec();
    return exitCode != 0 ? exitCode : code;
}
