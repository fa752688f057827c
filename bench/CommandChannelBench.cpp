// Round trips of the command channel: the agent posts a command and waits until the host
// completes it on the next turn of the event loop. The sends run while the wizard waits on its
// first page, as a page's own sends do.

#include "host/core/HostSession.h"
#include "server/AgentRegistration.h"

#include "platform/automation/Dispatch.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

automation::DispatchPtr g_agent;

void CommandRoundTrip(benchmark::State &state)
{
    const automation::Variant command(QStringLiteral("QP"));
    for (auto _ : state)
        g_agent->call(QStringLiteral("InternalSendCommand"), {command});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CommandRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAgentClasses();

    host::HostSession session;
    if (!session.isReady() || !session.startAgent(QStringLiteral("Tramiq.TouchScan"))) {
        fprintf(stderr, "bench: the agent could not be started\n");
        return 1;
    }
    g_agent = session.agent();
    int status = 0;
    QObject::connect(&session, &host::HostSession::agentCompleted, &app, [&] { app.exit(status); });
    // Runs once the wizard shows its first page and waits for the operator.
    QTimer::singleShot(100, [&] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_agent->put(QStringLiteral("Cancel"), true);
    });
    app.exec();
    session.terminateAgent();
    g_agent.reset();
    return status;
}
