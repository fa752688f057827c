#pragma once

#include <QList>
#include <QString>

#include <array>
#include <utility>

namespace host {

// Builds the command list that measures a scan from the definition the wizard stored in the
// feature object: switch the machine into its internal scan mode, move clear above the start,
// touch step points along the path from the first to the second position at the increment,
// leave the internal mode and end with the solve record.
//
// Positions, the increment and the commands are in the feature's unit (inches in inch mode);
// the altitude and the clearance are kept in millimetres and converted. The scan runs at the
// altitude: on a working plane, the coordinate along the plane's normal axis of every point is
// the altitude. An initial scan direction ("+X", "-Y", ...) that points against the path makes
// the scan run from the second position to the first. A path of no length, or an increment of
// 0 or less, gives one step point at the start; a path with more than MaxStepPoints points at
// the increment gets MaxStepPoints points spread evenly over it.
class ScanListBuilder
{
public:
    using Vector = std::array<double, 3>;

    struct Definition
    {
        Vector first{};
        Vector second{};
        Vector surfaceNormal{};
        double increment = 0.0;
        double altitudeMm = 0.0;
        double clearanceMm = 0.0;
        bool inchMode = false;
        QString plane;            // "XY", "YZ", "ZX"; anything else: positions as stored
        QString initialDirection; // "+X", "X-", "-Z", ...; empty: as the path runs
    };

    // Where the scan runs once the altitude and the initial direction are applied: from start
    // to end, the probe coming down along the unit normal; the index (0, 1, 2) of the working
    // plane's normal axis, or -1 without a plane. In the feature's unit.
    struct Path
    {
        Vector start{};
        Vector end{};
        Vector normal{};
        int normalAxis = -1;
    };
    static Path pathOf(const Definition &definition);

    static constexpr qsizetype MaxStepPoints = 100000;

    // The records in order, each as flag word and command text.
    static QList<std::pair<qint32, QString>> build(const Definition &definition);

    // The step points from start to end: one per increment and the end when the last falls short
    // of it; only the start for a path of no length or an increment that is not above 0; at most
    // MaxStepPoints, then spread evenly over the path.
    static QList<Vector> stepPoints(const Vector &start, const Vector &end, double increment);
    // The records that enclose every scan list: the internal mode and the move clear above the
    // start along the unit normal by the clearance (in the feature's unit) before, the end of the
    // internal mode and the solve record after.
    static QList<std::pair<qint32, QString>> opening(const Vector &start, const Vector &normal,
                                                     double clearance);
    static QList<std::pair<qint32, QString>> closing();
    // "VT x,y,z,i,j,k".
    static QString vectorTouch(const Vector &point, const Vector &normal);

    // General decimal text: up to 15 significant digits, no trailing zeros, never "-0".
    static QString number(double value);
    // "x,y,z" with number().
    static QString pointText(const Vector &point);
    // The move clear above the point by the distance along the unit normal ("AM X..,Y..,Z..").
    static QString moveAbove(const Vector &point, const Vector &normal, double distance);
};

} // namespace host
