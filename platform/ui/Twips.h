#pragma once

// Lengths in twips (1440 to the inch) and their screen pixels. Dialog layouts are worked out in
// twips so they come out the same at every screen resolution; the horizontal and vertical pixel
// sizes are kept apart because a screen's logical resolution may differ between the two.
namespace ui {

double twipsPerPixelX();
double twipsPerPixelY();

// Conversions round to the nearest whole pixel or twip.
int toPixelsX(int twips);
int toPixelsY(int twips);
int toTwipsX(int pixels);
int toTwipsY(int pixels);

// The primary screen's size in twips.
int screenWidthTwips();
int screenHeightTwips();

} // namespace ui
