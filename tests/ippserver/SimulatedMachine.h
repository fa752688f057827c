#pragma once

#include "SimulatedTool.h"

#include "cmm/ippdme/IppLine.h"
#include "cmm/part/PartModel.h"

#include <Eigen/Core>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace ippserver {

// The machine behind the tests' I++ DME server: a Cartesian CMM in millimetres (machine
// coordinates only) with touch-trigger tools, homing, straight moves and single point
// measurements against a CAD part; optionally with scanning probes that scan unknown contours in a
// plane (ScanInPlaneEndIsPlane). It runs one method at a time and knows nothing of the
// connection, the session or the error state, which the server keeps.
class SimulatedMachine
{
public:
    // What a method gave: data lines (after "# ") and errors, in the order they are sent. A
    // violation is a command our client should never send: a method the protocol does not have,
    // or arguments that do not fit the method.
    struct Outcome
    {
        QList<QByteArray> data;
        QList<cmm::ippdme::Error> errors;
        QString violation;
    };

    // Where Home() leaves the probe: 200 mm above the demo part's corner.
    static const Eigen::Vector3d HomePosition;
    // Every axis travels within +-VolumeLimit.
    static constexpr double VolumeLimit = 10000.0;
    // The most points one scan may give.
    static constexpr qsizetype MaximumScanPoints = 1000000;
    // Points per data line of a scan.
    static constexpr qsizetype ScanPointsPerLine = 10;

    SimulatedMachine();
    ~SimulatedMachine();

    void setPart(std::shared_ptr<const cmm::part::PartModel> part);
    // Adds a tool, or changes the radius of the one of that name. The first tool is active at start.
    void addTool(const QString &name, double radius);
    // A new machine is homed; --not-homed starts it as one just switched on.
    void setHomed(bool homed);
    // Off by default: a machine without scanning answers every scanning method with 0501 and its
    // tools have no ScanPar. Switching it changes every tool, which start from their defaults.
    void setScanning(bool scanning);
    bool canScan() const { return m_scanning; }

    bool isHomed() const { return m_homed; }
    bool isUserEnabled() const { return m_userEnabled; }
    Eigen::Vector3d position() const { return m_position; }
    const SimulatedTool &activeTool() const { return m_tools.at(m_active); }
    // OnPtMeasReport's and OnScanReport's defaults, and no scanning hints, as StartSession sets them.
    void resetReport();

    // Runs one method (anything but the session, error and abort methods the server runs itself).
    Outcome execute(const cmm::ippdme::Command &command);

    // Whether the protocol has a method of that name (whether or not this machine offers it).
    static bool isProtocolMethod(const QByteArray &name);

private:
    Outcome home(const QByteArray &arguments);
    Outcome get(const QByteArray &arguments);
    Outcome goTo(const QByteArray &arguments);
    Outcome ptMeas(const QByteArray &arguments);
    Outcome onPtMeasReport(const QByteArray &arguments);
    // Reads the items of OnPtMeasReport or OnScanReport into the report, when all are offered.
    Outcome setReport(const QByteArray &arguments, const QList<QByteArray> &offered,
                      QList<QByteArray> *report);
    Outcome changeTool(const QByteArray &arguments);
    Outcome getProp(const QByteArray &arguments);
    Outcome setProp(const QByteArray &arguments);
    Outcome enumProp(const QByteArray &arguments, bool all);
    Outcome onScanReport(const QByteArray &arguments);
    Outcome scanUnknownHint(const QByteArray &arguments);
    Outcome scanUnknownDensity(const QByteArray &arguments);
    Outcome scanInPlaneEndIsPlane(const QByteArray &arguments);

    // The touch of a single point measurement from nominal + (Approach + R) n (n unit); the
    // failure it gives, if any.
    struct Touch
    {
        cmm::part::PartModel::Contact contact;
        Eigen::Vector3d approachPoint = Eigen::Vector3d::Zero();
        std::optional<Outcome> failure;
    };
    Touch touch(const Eigen::Vector3d &nominal, const Eigen::Vector3d &n);

    std::shared_ptr<const cmm::part::PartModel> m_part;
    QList<SimulatedTool> m_tools;
    qsizetype m_active = 0;
    bool m_homed = true;
    bool m_userEnabled = false;
    Eigen::Vector3d m_position = HomePosition;
    QList<QByteArray> m_report;
    QList<QByteArray> m_scanReport;
    bool m_scanning = false;
    // The hints of ScanUnknownHint and ScanUnknownDensity: kept as a real machine keeps them; the
    // density's Dis stands in for a step width of 0.
    double m_minimumRadius = 0.0;
    double m_densityDistance = 0.0;
    double m_densityAngle = 0.0;
    QByteArray m_method;
};

} // namespace ippserver
