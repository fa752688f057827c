#pragma once

#include <functional>

class QIcon;
class QPainter;

namespace ui {

// An icon drawn by code instead of loaded from a file. The drawing works on a 24 x 24 grid and is
// rendered at 24 and 48 pixels, antialiased on a transparent ground, so the icon stays sharp on
// screens of any resolution.
QIcon drawnIcon(const std::function<void(QPainter &)> &draw);

} // namespace ui
