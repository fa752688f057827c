#pragma once

#include "WizardForm.h"

// What tells the motion edit pages of the wizards apart: how the buttons follow the current
// line. The soft probe stays on the surface between step points, so its wizard neither records
// nor steps back from inside the list.
struct MotionEditVariant
{
    // The line made current also becomes the selected line before the buttons are set.
    bool selectsCurrentLine;
    // Record may be enabled when the first line is current.
    bool recordOnFirstLine;
    // Step Back and Record may be enabled when a line between the first and the last is current.
    bool stepBackBetween;
    bool recordBetween;
};

const MotionEditVariant &motionEditVariant(WizardKind kind);
