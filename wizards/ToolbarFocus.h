#pragma once

class QToolBar;

// The pages' toolbars are rows of command buttons, not a window's toolbar: an operator working
// from the keyboard reaches each enabled button with Tab and presses it with Space. A toolbar
// keeps its buttons out of the focus chain otherwise.
void makeToolbarTabReachable(QToolBar *toolbar);
