#pragma once

#include <QLatin1String>

// Object names of the machine parameters page's controls. Scripts and tests find every control by
// these names; a control array's element is named "name(index)" (ControlName).
namespace MachineParametersPageNames {

inline constexpr QLatin1String lblDccSettings("lblDccSettings");
// Value boxes: 0 backoff, 1 clearance, 2 and 3 the soft probe's track speed and move target zone,
// 4..6 move tolerance X, Y, Z, 7..9 touch tolerance X, Y, Z, 10 overdrive.
inline constexpr QLatin1String txtDccData("txtDccData");
inline constexpr QLatin1String lblDccData("lblDccData");   // array, labels of the value boxes
inline constexpr QLatin1String lblDccUnits("lblDccUnits"); // array, unit beside value box n
// The unknown scan wizard's names: txtDCC(0)..(6) probe speed, table speed, overdrive, touch
// speed, backoff, clearance, altitude, labelled by lblDCC(n); txtMoveTol(0)..(2) and
// txtTouchTol(0)..(2) in fraMoveTolerance and fraTouchTolerance.
inline constexpr QLatin1String txtDCC("txtDCC");
inline constexpr QLatin1String lblDCC("lblDCC");
inline constexpr QLatin1String txtMoveTol("txtMoveTol");
inline constexpr QLatin1String txtTouchTol("txtTouchTol");
inline constexpr QLatin1String fraMoveTolerance("fraMoveTolerance");
inline constexpr QLatin1String fraTouchTolerance("fraTouchTolerance");
inline constexpr QLatin1String lblMoveTolUnits("lblMoveTolUnits");   // array 0..2
inline constexpr QLatin1String lblTouchTolUnits("lblTouchTolUnits"); // array 0..2
inline constexpr QLatin1String fraMoveTol("fraMoveTol");
inline constexpr QLatin1String fraTouchTol("fraTouchTol");
inline constexpr QLatin1String lblMoveTol("lblMoveTol");   // array 0..2: "X:", "Y:", "Z:"
inline constexpr QLatin1String lblTouchTol("lblTouchTol"); // array 0..2: "X:", "Y:", "Z:"
// The working plane frame is "fraWrkPlane" in the touch scan wizard and "fraWorkPlane" in the soft
// scan wizard; the page's description names it.
inline constexpr QLatin1String fraWrkPlane("fraWrkPlane");
inline constexpr QLatin1String fraWorkPlane("fraWorkPlane");
inline constexpr QLatin1String optWrkPlane("optWrkPlane"); // array 0..2: XY, YZ, ZX
// The soft probe's controls: the frame of the tracking boxes 2 and 3, the filter frame with the
// simple averaging list (labelled by lblDccData(10)) and the axis lock.
inline constexpr QLatin1String fraTrackParam("fraTrackParam");
inline constexpr QLatin1String fraFilter("fraFilter");
inline constexpr QLatin1String cboSimpleAverage("cboSimpleAverage");
inline constexpr QLatin1String chkLock("chkLock");

} // namespace MachineParametersPageNames
