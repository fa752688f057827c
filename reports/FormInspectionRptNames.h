#pragma once

#include <QLatin1String>

// Object names of the feature report's controls. Scripts and tests find every control by these
// names; a control array's element is named "name(index)" (ControlName). The grid's own controls
// are named in ResultGrid.h.
namespace FormInspectionRptNames {

inline constexpr QLatin1String form("FormInspectionRpt");
inline constexpr QLatin1String tabReport("tabReport");
inline constexpr QLatin1String picAgent("picAgent"); // array 0..2: format, nominals, form plot
inline constexpr QLatin1String lblHeading("lblHeading");
inline constexpr QLatin1String lblMagnification("lblMagnification");
inline constexpr QLatin1String picFormPlot("picFormPlot");
inline constexpr QLatin1String txtMagnification("txtMagnification");
inline constexpr QLatin1String chkFeatureName("chkFeatureName");
inline constexpr QLatin1String txtFeatureName("txtFeatureName");
inline constexpr QLatin1String chkSeqNum("chkSeqNum");
inline constexpr QLatin1String lblSeqNum("lblSeqNum");
inline constexpr QLatin1String chkFeatureType("chkFeatureType");
inline constexpr QLatin1String lblFeatureType("lblFeatureType");
inline constexpr QLatin1String chkIDData("chkIDData");
inline constexpr QLatin1String cboIDData("cboIDData");
inline constexpr QLatin1String txtID("txtID");
inline constexpr QLatin1String chkCharClass("chkCharClass");
inline constexpr QLatin1String cboCharClass("cboCharClass");
inline constexpr QLatin1String lblCharClass("lblCharClass");
inline constexpr QLatin1String chkShowValues("chkShowValues");
inline constexpr QLatin1String chkColHead("chkColHead");
inline constexpr QLatin1String chkShowGraph("chkShowGraph");
inline constexpr QLatin1String picGraphic("picGraphic");
inline constexpr QLatin1String chkShowForm("chkShowForm");
inline constexpr QLatin1String cmdOK("cmdOK");
inline constexpr QLatin1String cmdCancel("cmdCancel");
inline constexpr QLatin1String cmdHelp("cmdHelp");
inline constexpr QLatin1String cmdRepeat("cmdRepeat");
inline constexpr QLatin1String cmdRemeasure("cmdRemeasure");

// Keys of the tabs of tabReport (the tab's data).
inline constexpr QLatin1String formatTab("Format");
inline constexpr QLatin1String nominalsTab("NomTol");
inline constexpr QLatin1String formPlotTab("FormPlot");

} // namespace FormInspectionRptNames
