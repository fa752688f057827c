// The command list at scale: loading 100,000 records onto the motion edit page while it is shown
// (MELoadCommandList), and running Start over 10,000 step points with a host that completes each
// command on the next turn of the event loop. Reports times, rates and the peak memory.

#include "host/core/HostSession.h"
#include "server/AgentRegistration.h"

#include "platform/automation/Dispatch.h"
#include "platform/ui/IdleWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <functional>
#include <memory>

namespace {

constexpr qint32 kSendAndStep = 3; // a step point that is sent
constexpr qint32 kSolve = 256;

// The offscreen platform warns on every raise of the wizard window (Start gives the form the
// focus after each motion); writing that noise would be measured too.
void quietOffscreenNoise(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!message.contains(QLatin1String("does not support raise()")))
        fprintf(stderr, "%s\n", qPrintable(message));
}

long peakMemoryMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void planList(host::HostSession &session, int points)
{
    for (int i = 0; i < points; ++i)
        session.planCommandRecord(kSendAndStep, QStringLiteral("VT %1,0,0,0,1,0").arg(i * 0.5));
    session.planCommandRecord(kSolve, QStringLiteral("SOLVE"));
}

// Plays the operator: automatic mode and Next on pages 1 to 4, then hands the motion edit page
// (the fifth wait for the operator) and every later wait to the measurement. Everything runs from
// events, since the wizard's run sits in nested waits of its own.
void driveWizard(host::HostSession &session, const std::function<void(int wait)> &onMotionEditWait)
{
    auto waits = std::make_shared<int>(0);
    auto previous = std::make_shared<QString>();
    QObject::connect(ui::WaitMonitor::instance(), &ui::WaitMonitor::waitsChanged, &session, [=, &session] {
        const QString now = ui::WaitMonitor::instance()->innermost();
        const bool entered = now == QLatin1String("navigation") && *previous != QLatin1String("navigation");
        *previous = now;
        if (!entered)
            return;
        const int wait = ++*waits;
        QTimer::singleShot(0, &session, [=, &session] {
            const automation::DispatchPtr agent = session.agent();
            if (wait == 1)
                agent->put(QStringLiteral("Mode"), qint16(1));
            if (wait < 5)
                agent->put(QStringLiteral("Advance"), true);
            else
                onMotionEditWait(wait);
        });
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreenNoise);
    QApplication app(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    registerAgentClasses();
    const int loadPoints = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int startPoints = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;

    // The wizard refuses a request to close its window from outside (that is the operator's
    // Cancel), so each phase ends with exit() rather than quit(), which asks every window first.

    // Loading: the list is generated and shown once on the way to the page; the measurement is a
    // second load with the page shown.
    {
        host::HostSession session;
        planList(session, loadPoints);
        QObject::connect(&session, &host::HostSession::agentCompleted, &app, [&app] { app.exit(0); });
        driveWizard(session, [&](int) {
            QElapsedTimer timer;
            timer.start();
            session.agent()->call(QStringLiteral("MELoadCommandList"));
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            printf(
                "load %d lines onto the shown motion edit page: %.3f s; peak memory of the process %ld MB\n",
                loadPoints + 1, seconds, peakMemoryMegabytes());
            session.agent()->put(QStringLiteral("Cancel"), true);
        });
        QTimer::singleShot(0, &session, [&] { session.startAgent(QStringLiteral("Tramiq.TouchScan")); });
        app.exec();
        session.terminateAgent();
    }

    // Start: runs the whole list from its first step point.
    {
        host::HostSession session;
        planList(session, startPoints);
        QObject::connect(&session, &host::HostSession::agentCompleted, &app, [&app] { app.exit(0); });
        QElapsedTimer timer;
        driveWizard(session, [&](int wait) {
            if (wait == 5) {
                timer.start();
                session.agent()->call(QStringLiteral("MESetCommand"), {QStringLiteral("START")});
                return;
            }
            // The wizard waits for the operator again: Start has reached the end of the list.
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            printf("start over %d step points: %.3f s, %.0f step points per second (%d commands posted)\n",
                   startPoints, seconds, startPoints / seconds, session.lastCommandId());
            session.agent()->put(QStringLiteral("Cancel"), true);
        });
        QTimer::singleShot(0, &session, [&] { session.startAgent(QStringLiteral("Tramiq.TouchScan")); });
        app.exec();
        session.terminateAgent();
    }
    return 0;
}
