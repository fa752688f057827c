#include "PeerObject.h"
#include "PeerTypedInterface.h"
#include "bus/Endpoint.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

// Exports one PeerObject at /peer/Object for the connection named on the command line, writes
// its own unique bus name on a line, and ends when that connection leaves the bus. Asked to
// (ExportTyped), it exports at the path given another object with a typed interface. A second
// object at /peer/Gate opens the gate that the first waits for (WaitForGate).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    bus::Endpoint endpoint(QDBusConnection::sessionBus());
    const QString owner = QString::fromLocal8Bit(argv[1]);
    auto object = std::make_shared<PeerObject>([&endpoint, &owner](const QString &path) {
        return endpoint.exportObject(path, std::make_shared<PeerObject>(), owner,
                                     std::make_shared<PeerTypedInterface>());
    });
    if (!endpoint.exportObject(QStringLiteral("/peer/Object"), object, owner) ||
        !endpoint.exportObject(QStringLiteral("/peer/Gate"), std::make_shared<PeerObject>(), owner))
        return 1;
    QObject::connect(&endpoint, &bus::Endpoint::peerGone, &app, [&](const QString &peer) {
        if (peer == owner)
            app.quit();
    });
    std::printf("%s\n", qPrintable(endpoint.uniqueName()));
    std::fflush(stdout);
    return app.exec();
}
