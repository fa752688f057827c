#pragma once

#include <QLatin1String>

// Object names of the frame's controls and of the mode page, shared by the three wizard forms.
// Scripts and tests find every control by these names; a control array's element is named
// "name(index)" (ControlName).
namespace WizardControlNames {

// Frame
inline constexpr QLatin1String picType("picType");
inline constexpr QLatin1String picAgent("picAgent"); // array, one per page
inline constexpr QLatin1String cmdBack("cmdBack");
inline constexpr QLatin1String cmdNext("cmdNext");
inline constexpr QLatin1String cmdCancel("cmdCancel");
inline constexpr QLatin1String cmdHelp("cmdHelp");
inline constexpr QLatin1String Timer1("Timer1");
inline constexpr QLatin1String Line1("Line1"); // etched separator, dark half
inline constexpr QLatin1String Line2("Line2"); // etched separator, light half

// Frame of the unknown scan wizard
inline constexpr QLatin1String chkAdvanced("chkAdvanced");
inline constexpr QLatin1String lblAdvSetPage("lblAdvSetPage");
inline constexpr QLatin1String TabStrip1("TabStrip1");

// Mode page
inline constexpr QLatin1String lblHeading("lblHeading"); // array; the mode page holds element 0
inline constexpr QLatin1String fraMode("fraMode");
inline constexpr QLatin1String optMode("optMode"); // array 0..1
inline constexpr QLatin1String lblMode("lblMode"); // array 0..1
inline constexpr QLatin1String lblOpPrompt("lblOpPrompt");
inline constexpr QLatin1String cboOpPrompt("cboOpPrompt");
inline constexpr QLatin1String chkProbeComp("chkProbeComp");
inline constexpr QLatin1String lblProbeComp("lblProbeComp");

} // namespace WizardControlNames
