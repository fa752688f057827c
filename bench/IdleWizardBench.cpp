// Processor time of a wizard that waits for the operator: the TouchScan wizard shows its first
// page and nobody presses anything for the given number of seconds (5 by default).

#include "host/core/HostSession.h"
#include "server/AgentRegistration.h"

#include "platform/automation/Dispatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

namespace {

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    registerAgentClasses();

    host::HostSession session;
    if (!session.isReady() || !session.startAgent(QStringLiteral("Tramiq.TouchScan"))) {
        fprintf(stderr, "bench: the agent could not be started\n");
        return 1;
    }
    QObject::connect(&session, &host::HostSession::agentCompleted, &app, [&] { app.exit(0); });

    double cpuAtStart = 0.0;
    QElapsedTimer wall;
    // Measure from a moment when the first page is surely up and waiting.
    QTimer::singleShot(500, [&] {
        cpuAtStart = processCpuSeconds();
        wall.start();
        QTimer::singleShot(seconds * 1000, [&] {
            const double cpu = processCpuSeconds() - cpuAtStart;
            const double elapsed = double(wall.elapsed()) / 1000.0;
            printf("idle wizard: %.3f s processor time over %.3f s wall time (%.2f%% of one core)\n", cpu,
                   elapsed, 100.0 * cpu / elapsed);
            session.agent()->put(QStringLiteral("Cancel"), true);
        });
    });
    const int status = app.exec();
    session.terminateAgent();
    return status;
}
