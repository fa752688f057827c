#pragma once

namespace cmm {

// One scanned point: the probe's centre where it touched, and the surface normal there.
// Millimetres, in machine coordinates.
struct ScanPoint
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double i = 0.0;
    double j = 0.0;
    double k = 0.0;

    friend bool operator==(const ScanPoint &, const ScanPoint &) = default;
};

} // namespace cmm
