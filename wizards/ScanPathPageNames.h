#pragma once

#include <QLatin1String>

// Object names of the scan path page's controls. Scripts and tests find every control by these
// names; a control array's element is named "name(index)" (ControlName).
namespace ScanPathPageNames {

inline constexpr QLatin1String lblHeading("lblHeading"); // array; this page holds element 1
inline constexpr QLatin1String fraStartPoint("fraStartPoint");
inline constexpr QLatin1String lblStartPoint("lblStartPoint");     // array 0..5: x0, y0, z0, I, J, K
inline constexpr QLatin1String tlbarStartPoint("tlbarStartPoint"); // array; this page holds element 0
inline constexpr QLatin1String fraEndPoint("fraEndPoint");
inline constexpr QLatin1String lblEndPoint("lblEndPoint"); // array 0..2: x1, y1, z1
inline constexpr QLatin1String tlbarEndPoint("tlbarEndPoint");
inline constexpr QLatin1String fraAddParameters("fraAddParameters");
// array; the rows of the additional parameters frame, as the page's rules place them
inline constexpr QLatin1String lblScanParam("lblScanParam");
inline constexpr QLatin1String txtData("txtData"); // array 0..10; 0..14 in the unknown scan wizard
// The initial scan direction list: "cboScanDirection" in the touch and unknown scan wizards,
// "cboInitDirection" in the soft scan wizard.
inline constexpr QLatin1String cboScanDirection("cboScanDirection");
inline constexpr QLatin1String cboInitDirection("cboInitDirection");
// The soft scan wizard's independent axis list and its "Maintain Surface Track Active" box.
inline constexpr QLatin1String cboIndAxis("cboIndAxis");
inline constexpr QLatin1String chkTrackActive("chkTrackActive");
inline constexpr QLatin1String lblAxis("lblAxis");                 // array 0..3, round the graphic
inline constexpr QLatin1String picScanGraphics("picScanGraphics"); // array 0..3
// The dependent/independent axis list of the unknown scan wizard; hidden in the other wizards.
inline constexpr QLatin1String cboDepIndAxis("cboDepIndAxis");
inline constexpr QLatin1String lblDepIndAxis("lblDepIndAxis");

// The unknown scan wizard's direction options round its direction picture: 0 to 5 "+x", "-x",
// "+y", "-y", "+z", "-z", 6 "[Other]" with the I, J, K labels and boxes txtData(9)..(11).
inline constexpr QLatin1String optScanDirection("optScanDirection"); // array 0..6
inline constexpr QLatin1String lblScanDirect("lblScanDirect");       // array 0..2
inline constexpr QLatin1String Picture1("Picture1");                 // array; this page holds element 0

// Keys of the toolbar buttons, which are also the buttons' object names.
inline constexpr QLatin1String keyTeach("Teach");
inline constexpr QLatin1String keyReset("Reset");
inline constexpr QLatin1String keyCopyToEnd("CopyToEnd");

} // namespace ScanPathPageNames
