#pragma once

#include <QLatin1String>

// Object names of the unknown scan wizard's soft probe page (the "Scan" tab of its advanced
// settings). Scripts and tests find every control by these names.
namespace SoftProbePageNames {

inline constexpr QLatin1String fraSoftProbe("fraSoftProbe");
inline constexpr QLatin1String chkSoftProbe("chkSoftProbe");
inline constexpr QLatin1String chkThirdAxis("chkThirdAxis");
inline constexpr QLatin1String fraWrkPlane("fraWrkPlane");
inline constexpr QLatin1String optWrkPlane("optWrkPlane"); // array 0..2: XY, YZ, ZX

} // namespace SoftProbePageNames
