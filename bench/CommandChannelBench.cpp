// Round trips of the command channel: the agent posts a command and waits until the host
// completes it on the next turn of the event loop. The sends run while the wizard waits on its
// first page, as a page's own sends do. Measured with the agent in the host's process and with it
// in the agents' server on the session bus (started by bus activation), in one run, so that the
// ratio of the two is read off one machine at one time. Without a session bus, or without the
// agents' server, the bus figure is left out and said so.

#include "host/core/HostSession.h"
#include "server/AgentRegistration.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>

namespace {

using AgentHome = host::HostSession::AgentHome;

std::map<AgentHome, double> g_rates;

void commandRoundTrip(benchmark::State &state, automation::DispatchPtr agent, AgentHome home)
{
    const automation::Variant command(QStringLiteral("QP"));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        agent->call(QStringLiteral("InternalSendCommand"), {command});
    state.SetItemsProcessed(state.iterations());
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (seconds > 0)
        g_rates[home] = double(state.iterations()) / seconds;
}

// Starts the touch scan agent where home says and, once its wizard waits on the first page,
// measures its sends; then cancels the run and goes on with next(). In one process the wizard's
// run is on the stack from there on, so the measurement runs inside its wait, as a page's own
// sends do.
void measure(host::HostSession &session, AgentHome home, const char *name, std::function<void()> next)
{
    session.setAgentHome(home);
    try {
        if (!session.startAgent(QStringLiteral("Tramiq.TouchScan")))
            throw automation::AutomationError(5000, QStringLiteral("bench"),
                                              QStringLiteral("Initialize failed"));
    } catch (const automation::AutomationError &error) {
        std::printf("%s: not measured (%s)\n", name, qPrintable(error.description()));
        QTimer::singleShot(0, std::move(next));
        return;
    }
    QTimer::singleShot(home == AgentHome::Bus ? 500 : 100, [&session, home, name, next = std::move(next)] {
        const automation::DispatchPtr agent = session.agent();
        benchmark::RegisterBenchmark(
            name, [agent, home](benchmark::State &state) { commandRoundTrip(state, agent, home); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        // A reporter of our own: the library's default one serves one run only.
        static benchmark::ConsoleReporter reporter;
        reporter.SetOutputStream(&std::cout);
        reporter.SetErrorStream(&std::cerr);
        benchmark::RunSpecifiedBenchmarks(&reporter, name);
        benchmark::ClearRegisteredBenchmarks();
        agent->put(QStringLiteral("Cancel"), true);
        QTimer::singleShot(100, [&session, next] {
            session.terminateAgent();
            next();
        });
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAgentClasses();

    host::HostSession session;
    if (!session.isReady()) {
        std::fprintf(stderr, "bench: the host session could not be prepared\n");
        return 1;
    }
    QTimer::singleShot(0, [&] {
        measure(session, AgentHome::InProcess, "CommandRoundTrip/in-process", [&] {
            if (!QDBusConnection::sessionBus().isConnected()) {
                std::printf("CommandRoundTrip/bus: not measured (no session bus)\n");
                app.exit(0);
                return;
            }
            measure(session, AgentHome::Bus, "CommandRoundTrip/bus", [&] { app.exit(0); });
        });
    });
    app.exec();
    benchmark::Shutdown();

    const auto inProcess = g_rates.find(AgentHome::InProcess);
    const auto bus = g_rates.find(AgentHome::Bus);
    if (inProcess != g_rates.end())
        std::printf("command round trips in process:   %10.0f per second\n", inProcess->second);
    if (bus != g_rates.end()) {
        std::printf("command round trips over the bus: %10.0f per second (goal: at least 10000)\n",
                    bus->second);
        if (inProcess != g_rates.end())
            std::printf("over the bus / in process: %.3f\n", bus->second / inProcess->second);
    }
    return 0;
}
