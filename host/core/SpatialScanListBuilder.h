#pragma once

#include "ScanListBuilder.h"

#include <QList>
#include <QString>

#include <utility>

namespace host {

// Builds the command list of a scan in space (the unknown scan): the start point, its surface
// normal and the end point were taught in three dimensions, and the scan runs in no working
// plane. Neither the altitude nor the working plane nor an initial direction moves the points.
//
// The path starts at the first position and runs along the direction vector (any length; a
// zero vector takes the direction from the first position to the second) as far as the second
// position lies along it, so the direction chooses the line and the end point how far it goes.
// A direction pointing away from the end point is turned round: the scan always runs toward the
// end point. The probe comes to the surface along the unit surface normal (+Z without one).
//
// Touch probe (AnalogMode false): the touch scan's records, a "VT" step point per increment.
//
// Soft probe (AnalogMode true): the probe touches the surface at the start, tracks along the
// automatic tracking direction ("+X" ... "-Z"; the surface normal when none is chosen) and the
// machine drives it through the targets: NoTargets points spread evenly over the path, the last
// the path's end. Each target is one scan segment, a step record the controller passes through,
// recording a point at every increment on the way. Fewer than one target counts as one, more
// than MaxStepPoints as MaxStepPoints. Without a usable increment or a path length there is no
// segment. Tracking ends with "AD" when the feature disables tracking, else with "AD 0".
class SpatialScanListBuilder
{
public:
    using Vector = ScanListBuilder::Vector;

    struct Definition
    {
        Vector first{};
        Vector second{};
        Vector surfaceNormal{};
        Vector direction{};
        double increment = 0.0;
        double clearanceMm = 0.0;
        bool inchMode = false;
        bool analog = false;
        QString trackingDirection; // "+X" ... "-Z"; anything else: the surface normal
        qint64 targets = 0;
        bool disableTracking = false;
    };

    // Where the scan runs, in the feature's unit: from start to end, the unit normal.
    struct Path
    {
        Vector start{};
        Vector end{};
        Vector normal{};
    };
    static Path pathOf(const Definition &definition);

    static QList<std::pair<qint32, QString>> build(const Definition &definition);

    // Whether the points, the normal, the direction and the clearance are finite numbers: a list
    // of others is not made, as the machine would take them for other numbers.
    static bool isFinite(const Definition &definition);

    // The targets of the soft probe's segments: count points evenly over the path, the last its
    // end (count clamped to 1 .. MaxStepPoints).
    static QList<Vector> targets(const Path &path, qint64 count);
};

} // namespace host
