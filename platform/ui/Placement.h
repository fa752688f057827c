#pragma once

#include <initializer_list>

class QRect;
class QWidget;

// Forms and dialogs are designed in twips; every control is placed through here so a design keeps
// its proportions at any screen resolution.
namespace ui {

// A rectangle of a design in twips as screen pixels. The edges are converted, not the size: two
// controls that meet in the design meet on the screen too, with neither a gap nor an overlap,
// which the message box's rows of buttons and the keypad's keys rely on. A control's size can
// therefore differ by one pixel from its width or height converted alone.
QRect toPixels(const QRect &twips);

// Places a control at a rectangle of its design in twips, in its parent's coordinates.
void placeInTwips(QWidget *control, int left, int top, int width, int height);
void placeInTwips(QWidget *control, const QRect &twips);

// A button of a row and its width in twips.
struct RowButton
{
    QWidget *button;
    int width;
};

// Lays a dialog's button row out from the right, in twips: the first button ends at `right`
// (exclusive), each next one stands `gap` to the left of the one before, all at `top`.
void placeRowFromRight(std::initializer_list<RowButton> buttons, int right, int top, int height, int gap);

} // namespace ui
