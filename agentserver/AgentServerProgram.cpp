#include "AgentServerProgram.h"

#include "AgentServer.h"

#include "platform/ui/OffscreenPlatform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusError>

#include <cstdio>

int runAgentServer(int argc, char **argv, const AgentServerAddition &addition)
{
    // The agents show windows; without a display they still run, on Qt's offscreen platform.
    ui::useOffscreenPlatform(ui::OffscreenWhen::Headless);
    QApplication app(argc, argv);
    // The tests' server keeps this name too: a message box's title is the program's name, and
    // the scenarios played against it must read as against the product.
    QApplication::setApplicationName(QStringLiteral("tramiq-agents"));
    // The agents' windows come and go; the server ends by its own rule, not with a window.
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Server of the Tramiq scan agents on the D-Bus session bus (org.tramiq.Agents)."));
    parser.addHelpOption();
    const QCommandLineOption lingerOption(
        QStringLiteral("linger"),
        QStringLiteral("Stay <ms> milliseconds after the last agent has ended, for a new request "
                       "(default: TRAMIQ_AGENTS_LINGER_MS, else 5000)."),
        QStringLiteral("ms"));
    parser.addOption(lingerOption);
    parser.process(app);

    bool ok = false;
    int lingerMs = parser.isSet(lingerOption) ? parser.value(lingerOption).toInt(&ok)
                                              : qEnvironmentVariableIntValue("TRAMIQ_AGENTS_LINGER_MS", &ok);
    if (!ok || lingerMs < 0) {
        if (parser.isSet(lingerOption)) {
            std::fprintf(stderr, "tramiq-agents: --linger takes a number of milliseconds\n");
            return 2;
        }
        lingerMs = 5000;
    }

    const QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected()) {
        std::fprintf(stderr, "tramiq-agents: no session bus: %s\n",
                     qPrintable(connection.lastError().message()));
        return 1;
    }
    AgentServer server(connection, lingerMs);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "tramiq-agents: %s\n", qPrintable(error));
        return 1;
    }
    std::unique_ptr<QObject> added;
    if (addition) {
        added = addition(server, connection, &error);
        if (!added) {
            std::fprintf(stderr, "tramiq-agents: %s\n", qPrintable(error));
            return 1;
        }
    }
    QObject::connect(&server, &AgentServer::finished, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
