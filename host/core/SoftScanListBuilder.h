#pragma once

#include "ScanListBuilder.h"

#include <QList>
#include <QString>

#include <utility>

namespace host {

// Builds the command list of a soft scan (feature 17): an analog probe touches the surface once
// and then stays on it, tracking the surface while the machine drives it along the path and
// streams points at the increment. The records, each with its flag word:
//
//   65  SU INTERNAL
//    1  AM X..,Y..,Z..                         clear above the start along the surface normal
//    3  VT x,y,z,i,j,k                          the probe touches the surface at the start
//    1  AK +X | AK i,j,k                        tracking on, along the surface normal
//    3  AG Soravin.ScanSegment <inc>,WM X..,Y..,Z..   scan to the end, a point per increment
//    1  AD | AD 0                               tracking off: back off, or stay on the surface
//    1  UM INTERNAL
//  256  SOLVE
//
// The path, the normal, the altitude, the clearance, the unit and the initial direction are those
// of the touch scan's list (ScanListBuilder::pathOf). "AK" names an axis ("+Y") when the normal
// is one, else gives its components. The segment waits for the move ("WM"), so that nothing
// after it runs before the scan has ended. A locked third axis leaves that axis's term out of
// the segment: the machine then holds the coordinate, as it holds every axis a move leaves out.
// Without a usable increment (0, negative, not finite) or without a path length there is no
// segment: the touch at the start is the scan. Tracking ends with "AD" when the feature disables
// tracking after the scan, else with "AD 0", which leaves the probe on the surface.
class SoftScanListBuilder
{
public:
    struct Definition
    {
        ScanListBuilder::Definition scan;
        bool lockAxis = false;
        bool disableTracking = false;
    };

    static QList<std::pair<qint32, QString>> build(const Definition &definition);

    // The tracking command for the direction: "AK +X" ... "AK -Z" for an axis, else "AK i,j,k".
    static QString trackingCommand(const ScanListBuilder::Vector &direction);
    // "AG Soravin.ScanSegment <increment>,WM X..,Y..,Z.." to the target; the held axis (0, 1, 2)
    // is left out, -1 holds none.
    static QString scanSegment(double increment, const ScanListBuilder::Vector &target, int heldAxis = -1);
};

} // namespace host
