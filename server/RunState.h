#pragma once

#include "platform/automation/Variant.h"

#include <QtGlobal>

// The state of a run that the agent and its command-list player share: what the operator asked
// for last (Next, Back, Cancel, a motion edit button), whether the agent is being terminated, and
// the number of probe points the host asked for.
struct RunState
{
    bool advance = false;
    bool back = false;
    bool cancel = false;
    bool terminating = false;
    qint32 pendingEditCommand = 0; // a motion edit request (PendingEditCommand), 0 for none
    qint32 pointsNeeded = 0;       // PointsNeeded as the host set it

    void clearNavigation()
    {
        advance = false;
        back = false;
        cancel = false;
    }
    // PointsNeeded as a 16-bit number, as the published property reads it (raises overflow 6 for
    // a number the host set beyond that range).
    qint16 pointsNeededValue() const { return automation::Variant(pointsNeeded).toInteger(); }
    bool navigationRequested() const { return advance || back || cancel; }
    // The run cannot go on: the operator cancelled or the agent is ending.
    bool stopped() const { return cancel || terminating; }
};
