#pragma once

#include <QLatin1String>

// Object names of the insert DCC command dialog's controls. Scripts and tests find every control
// by these names; a control array's element is named "name(index)" (ControlName).
namespace FormDCCNames {

inline constexpr QLatin1String form("FormDCC");
inline constexpr QLatin1String picFrame("picFrame"); // array 0..1: main page, waiting for the machine
inline constexpr QLatin1String fraDCCType("fraDCCType");
inline constexpr QLatin1String
    optType("optType"); // array 0..4: Touch, Drive, Drive with Touch, Scan, Tracking
inline constexpr QLatin1String fraDefinition("fraDefinition");
inline constexpr QLatin1String cmdQueryMP("cmdQueryMP");
inline constexpr QLatin1String txtX("txtX");
inline constexpr QLatin1String txtY("txtY");
inline constexpr QLatin1String txtZ("txtZ");
inline constexpr QLatin1String txtW("txtW");
inline constexpr QLatin1String txtI("txtI");
inline constexpr QLatin1String txtJ("txtJ");
inline constexpr QLatin1String txtK("txtK");
inline constexpr QLatin1String lblX("lblX");
inline constexpr QLatin1String lblY("lblY");
inline constexpr QLatin1String lblZ("lblZ");
inline constexpr QLatin1String lblW("lblW");
inline constexpr QLatin1String lblI("lblI");
inline constexpr QLatin1String lblJ("lblJ");
inline constexpr QLatin1String lblK("lblK");
inline constexpr QLatin1String chkIncrX("chkIncrX");
inline constexpr QLatin1String chkIncrY("chkIncrY");
inline constexpr QLatin1String chkIncrZ("chkIncrZ");
inline constexpr QLatin1String chkIncrW("chkIncrW");
inline constexpr QLatin1String fraTracking("fraTracking");
inline constexpr QLatin1String optTracking("optTracking"); // array 0..8: +X .. -Z, Other, two Disable
inline constexpr QLatin1String txtTracking("txtTracking"); // array 0..2: I, J, K
inline constexpr QLatin1String lblTracking("lblTracking"); // array 0..2: "I:", "J:", "K:"
inline constexpr QLatin1String chkWaitMove("chkWaitMove");
inline constexpr QLatin1String lblScanIncrement("lblScanIncrement");
inline constexpr QLatin1String txtScanIncrement("txtScanIncrement");
inline constexpr QLatin1String lblMsg("lblMsg");
inline constexpr QLatin1String cmdSelectTip("cmdSelectTip");
inline constexpr QLatin1String cmdInsert("cmdInsert");
inline constexpr QLatin1String cmdClose("cmdClose");
inline constexpr QLatin1String cmdCancel("cmdCancel");
inline constexpr QLatin1String cmdHelp("cmdHelp");

// The select-tip dialog's window, which ShowSelf brings to the front while it is open.
inline constexpr QLatin1String selectTipForm("FormSelectTip");

} // namespace FormDCCNames
