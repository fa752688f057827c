#include "PeerObject.h"
#include "bus/Endpoint.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

// Exports one PeerObject at /peer/Object for the connection named on the command line, writes
// its own unique bus name on a line, and ends when that connection leaves the bus.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    bus::Endpoint endpoint(QDBusConnection::sessionBus());
    const QString owner = QString::fromLocal8Bit(argv[1]);
    if (!endpoint.exportObject(QStringLiteral("/peer/Object"), std::make_shared<PeerObject>(), owner))
        return 1;
    QObject::connect(&endpoint, &bus::Endpoint::peerGone, &app, [&](const QString &peer) {
        if (peer == owner)
            app.quit();
    });
    std::printf("%s\n", qPrintable(endpoint.uniqueName()));
    std::fflush(stdout);
    return app.exec();
}
