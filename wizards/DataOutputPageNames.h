#pragma once

#include <QLatin1String>

// Object names of the data output page's controls. Scripts and tests find every control by these
// names; a control array's element is named "name(index)" (ControlName). The page's heading is
// element 2 of the wizard's lblHeading array (WizardControlNames).
namespace DataOutputPageNames {

inline constexpr QLatin1String fraDataOutput("fraDataOutput");
inline constexpr QLatin1String lblFileName("lblFileName");
inline constexpr QLatin1String txtFileName("txtFileName");
inline constexpr QLatin1String cmdSave("cmdSave");
inline constexpr QLatin1String cmdClear("cmdClear");
inline constexpr QLatin1String chkAppendData("chkAppendData");
inline constexpr QLatin1String chkClearBuffer("chkClearBuffer");
inline constexpr QLatin1String chkBufferMove("chkBufferMove");
inline constexpr QLatin1String chkPlotPoints("chkPlotPoints");
inline constexpr QLatin1String fraFeature("fraFeature");
inline constexpr QLatin1String chkBestFit("chkBestFit");
inline constexpr QLatin1String cboFeatureType("cboFeatureType");
inline constexpr QLatin1String cboCompType("cboCompType");
inline constexpr QLatin1String fraAddInfo("fraAddInfo");
inline constexpr QLatin1String lblQData("lblQData"); // array 0..2
inline constexpr QLatin1String txtQData("txtQData"); // array 0..2: part, piece, R
inline constexpr QLatin1String txtIGES("txtIGES");   // unknown scan wizard only, never shown
// The Save As dialog, a modal file dialog opened by cmdSave.
inline constexpr QLatin1String CommonDialog1("CommonDialog1");

} // namespace DataOutputPageNames
