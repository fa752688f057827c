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

// Widens a control whose caption does not fit its design width any more (a translation, a larger
// font): buttons, check boxes, option buttons and one-line labels. The control keeps its place:
// it grows to the right, a right-aligned label to the left, a centred one to both sides, and is
// moved back only as far as needed to stay inside its parent. A control that grew is raised, so
// its caption reads in full over a neighbour it now reaches. A caption that fits changes nothing.
// Every control placed by placeInTwips is fitted when it is shown and when its font changes.
void fitCaption(QWidget *control);

// The width a control needs to show its caption in full, in pixels; 0 for a control without a
// caption of one line.
int captionWidth(const QWidget *control);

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
