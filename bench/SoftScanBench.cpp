// A simulated soft scan at scale: the host builds the soft-scan list of feature 17 and the
// simulated machine runs it, its analog probe streaming 100,000 points into the scan data file,
// once along the plane and once over the round boss (where each point is found along the surface).
// Reports the points per second of the whole run, list, tracking and file writing included.

#include "host/core/FeatureObject.h"
#include "host/core/HostResults.h"
#include "host/core/HostSession.h"

#include "cmm/machine/Machine.h"

#include "platform/automation/Variant.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

using automation::Variant;

struct Scan
{
    const char *name;
    std::array<double, 3> first;
    std::array<double, 3> second;
    double increment;
    double bossDiameter;
};

void run(const Scan &scan)
{
    host::HostSession session;
    cmm::Machine &machine = session.machine();
    machine.setBoss({0, 0, scan.bossDiameter});
    host::FeatureObject &feature = *session.featureObject();
    const QString path = session.tempDirectory() + QStringLiteral("/bench-soft-scan.csv");
    feature.setProperty(QStringLiteral("ScanMode"), Variant(true));
    feature.setProperty(QStringLiteral("tmpScanDataFile"), Variant(path));
    feature.setProperty(QStringLiteral("ActivePlane"), Variant(QStringLiteral("XY")));
    feature.setProperty(QStringLiteral("Altitude"), Variant(scan.first[2]));
    feature.setProperty(QStringLiteral("DistTouch"), Variant(scan.increment));
    feature.SetFirstPosition(scan.first[0], scan.first[1], scan.first[2]);
    feature.SetSecondPosition(scan.second[0], scan.second[1], scan.second[2]);
    feature.SetSurfaceNormal(0, 1, 0);
    qint16 type = host::FeatureObject::SoftScanFeature;

    QElapsedTimer timer;
    timer.start();
    feature.NewFeature(type);
    feature.MakeCommandList(0);
    for (const host::CommandList::Record &record : feature.commandList().records()) {
        if (!(record.flags & host::CommandList::FlagSolve))
            machine.execute(Variant(record.text));
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int points = session.results()->scanPointCount();
    std::printf("soft scan %-10s %7d points in %.3f s: %.0f points per second (%s%.1f MB file)\n", scan.name,
                points, seconds, points / seconds,
                machine.lastError().isEmpty() ? "" : qPrintable(machine.lastError() + QStringLiteral("; ")),
                double(QFileInfo(path).size()) / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // 100,000 points at the increment along the plane, and about as many over an arc of a boss
    // of 2 m diameter: the probe first touches the boss at the path's start, so the plane through
    // that touch cuts the boss at both ends of the path and the whole path runs on the boss.
    run({"plane", {0, 0, 0}, {999.99, 0, 0}, 0.01, 0});
    run({"boss", {-300, 2000, 0}, {300, 2000, 0}, 0.0061, 2000});
    return 0;
}
