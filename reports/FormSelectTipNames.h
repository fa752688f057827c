#pragma once

#include <QLatin1String>

// Object names of the select tip dialog's controls. Scripts and tests find every control by these
// names; a control array's element is named "name(index)" (ControlName).
namespace FormSelectTipNames {

inline constexpr QLatin1String form("FormSelectTip");
inline constexpr QLatin1String lvProbes("lvProbes");
inline constexpr QLatin1String fraMotion("fraMotion");
inline constexpr QLatin1String optMotion("optMotion"); // array 0..3
inline constexpr QLatin1String fraMove("fraMove");
inline constexpr QLatin1String lblAxisMove("lblAxisMove");       // array 0..2: X, Y, Z
inline constexpr QLatin1String txtAxesMove("txtAxesMove");       // array 0..2
inline constexpr QLatin1String chkIncremental("chkIncremental"); // array 0..2
inline constexpr QLatin1String cmdGetPosition("cmdGetPosition");
inline constexpr QLatin1String fraWorkingPlane("fraWorkingPlane");
inline constexpr QLatin1String optPlane("optPlane"); // array 0..2: XY, YZ, ZX
inline constexpr QLatin1String cmdCalibrate("cmdCalibrate");
inline constexpr QLatin1String cmdOk("cmdOk");
inline constexpr QLatin1String cmdCancel("cmdCancel");
inline constexpr QLatin1String cmdHelp("cmdHelp");

} // namespace FormSelectTipNames
