// tramiq-ippserver: the tests' I++ DME server as a program of its own, for the end-to-end scripts.
// It ends on SIGTERM or SIGINT (or, with --once, when its first client has gone) and exits with 3
// when any line it received broke the protocol, listing those lines on standard error.

#include "IppServer.h"

#include "cmm/part/PartModel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shared by the signal handler and the event loop: onSignal writes a byte to end 1, and the
// QSocketNotifier on end 0 turns that byte into a quit. Both ends stay -1 until socketpair fills
// them, which main does before installing the handlers.
int signalPipe[2] = {-1, -1};

// Runs inside a signal handler, so it does nothing but one write() to the pipe; the quit itself
// happens later, in the event loop. The result of write() is dropped because the handler has no
// way to report a failure.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Reports a setup failure on standard error and returns 2. main returns 2 for every bad option and
// failed setup step, 3 for protocol violations and 0 for a clean run.
int fail(const QString &message)
{
    std::fprintf(stderr, "tramiq-ippserver: %s\n", qPrintable(message));
    return 2;
}

} // namespace

// Configures the machine in a fixed order: part, scanning, tools and homing, then the script and
// the log, then listening. Only once the port is known and announced does it arm the signal pipe
// and run the event loop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tramiq-ippserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated CMM that speaks I++ DME, for tests."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port, 0 for any free one."), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption partOption(
        QStringLiteral("part"), QStringLiteral("CAD part (STEP/STL) or \"demo\"."), QStringLiteral("FILE"));
    const QCommandLineOption toolOption(QStringLiteral("tool"), QStringLiteral("A further tool NAME:RADIUS."),
                                        QStringLiteral("NAME:RADIUS"));
    const QCommandLineOption notHomedOption(
        QStringLiteral("not-homed"), QStringLiteral("Start not homed (Home() is needed before moving)."));
    const QCommandLineOption scanningOption(
        QStringLiteral("scanning"),
        QStringLiteral("Offer scanning (ScanPar, OnScanReport, ScanInPlaneEndIsPlane)."));
    const QCommandLineOption scriptOption(
        QStringLiteral("script"), QStringLiteral("Scripted rules, one a line."), QStringLiteral("FILE"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Append every line to FILE."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("Write the port listened on to FILE."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption onceOption(QStringLiteral("once"),
                                        QStringLiteral("End when the first client has gone."));
    parser.addOptions({portOption, partOption, toolOption, notHomedOption, scanningOption, scriptOption,
                       logOption, portFileOption, onceOption});
    parser.process(app);

    ippserver::IppServer server;
    if (parser.isSet(partOption)) {
        const QString value = parser.value(partOption);
        // "demo" is the part the build writes beside the programs, as the host finds it.
        const QString path =
            value.compare(QLatin1String("demo"), Qt::CaseInsensitive) == 0
                ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("parts/demo.step"))
                : value;
        QString error;
        auto part = cmm::part::PartModel::load(path, &error);
        // An empty error from load still gets a message that names the file.
        if (!part)
            return fail(error.isEmpty() ? QStringLiteral("%1 cannot be read as a part").arg(path) : error);
        server.machine().setPart(std::move(part));
    }
    // Before the tools, so that every tool has its ScanPar.
    server.machine().setScanning(parser.isSet(scanningOption));
    for (const QString &tool : parser.values(toolOption)) {
        // The last colon splits the text, so a name may itself hold colons: "Ball:Tip:2.5" gives
        // the name "Ball:Tip" and radius 2.5. No colon, a leading colon (an empty name) or a
        // radius that is not a number all leave ok false. A negative radius is refused too, while
        // 0 passes.
        const qsizetype colon = tool.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const double radius = colon > 0 ? tool.mid(colon + 1).toDouble(&ok) : 0.0;
        if (!ok || radius < 0.0)
            return fail(QStringLiteral("--tool wants NAME:RADIUS, not %1").arg(tool));
        server.machine().addTool(tool.left(colon), radius);
    }
    server.machine().setHomed(!parser.isSet(notHomedOption));
    QString error;
    if (parser.isSet(scriptOption) && !server.loadScript(parser.value(scriptOption), &error))
        return fail(error);
    if (parser.isSet(logOption) && !server.openLog(parser.value(logOption), &error))
        return fail(error);

    bool portOk = false;
    // toUInt alone accepts numbers above 65535, hence the range check before the cast to quint16.
    // A port of 0 lets the system pick one, and server.port() then gives the port actually bound.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("--port wants a number 0..65535"));
    if (!server.listen(quint16(port)))
        return fail(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(server.errorString()));
    if (parser.isSet(portFileOption)) {
        // Written whole or not at all, so that a script polling for it never reads half a number.
        QSaveFile file(parser.value(portFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(server.port()) + '\n') < 0 ||
            !file.commit())
            return fail(QStringLiteral("cannot write %1").arg(parser.value(portFileOption)));
    }
    // Flushed at once, so a script that reads this line through a pipe does not wait for the
    // buffer to fill.
    std::printf("listening on %u\n", unsigned(server.port()));
    std::fflush(stdout);

    // The socket pair is made only after listening has succeeded. The handlers are installed after
    // the notifier, so every byte a signal writes has a reader.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return fail(QStringLiteral("cannot make the signal pipe"));
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // With --once, the first client's disconnect quits the loop just as a signal would.
    if (parser.isSet(onceOption))
        QObject::connect(&server, &ippserver::IppServer::clientDisconnected, &app, &QCoreApplication::quit);

    app.exec();

    // Violations are read after the loop ends, so every line received during the run is counted;
    // any one of them makes the exit code 3.
    const QStringList violations = server.violations();
    for (const QString &violation : violations)
        std::fprintf(stderr, "protocol violation: %s\n", qPrintable(violation));
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    return violations.isEmpty() ? 0 : 3;
}
