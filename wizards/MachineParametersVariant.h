#pragma once

#include "WizardForm.h"

#include <QLatin1String>
#include <QRect>
#include <QVector>

#include <array>

// One machine value that the page shows in a box of its own: read with a query command, changed
// only through the host's machine agent.
struct DccParameter
{
    int boxIndex;   // txtDccData(n)
    int labelIndex; // lblDccData(n)
    qint32 labelId;
    int unitIndex;           // lblDccUnits(n)
    QLatin1String query;     // two-letter command that leaves the value in s7
    QLatin1String agentCall; // lets the operator change the value on the machine
    int topTwips;            // row position on the page
    // The unknown scan wizard shows the rotary table's speed but leaves it to the table's own
    // settings: its box is disabled.
    bool changeable = true;
    // The altitude is also a value of the scan path: a changed altitude goes into that page's
    // box, and from there to the feature object.
    bool goesToScanPath = false;
};

// A frame of three tolerance boxes, X, Y, Z, filled by one query.
struct ToleranceFrame
{
    QLatin1String frameName;
    QLatin1String labelName; // the "X:", "Y:", "Z:" labels
    QLatin1String boxName;
    QLatin1String unitName; // the unit labels beside the boxes, with the boxes' indices
    int firstBox;           // index of the X box in its array
    QRect areaTwips;
};

// A tracking value of the soft probe: read from the machine once, then typed by the operator on
// the page, which hands it to the feature object itself (the machine agent has no word for it).
// Its box, label and unit share one index: txtDccData(n), lblDccData(n), lblDccUnits(n).
struct TrackingParameter
{
    int boxIndex;
    qint32 labelId;
    QLatin1String query;   // read on the first visit, answered in s7
    QLatin1String keyword; // the box's tag, the keyword its value is applied by
    // Feature properties that take the value; they hold millimetres whatever the machine shows.
    QVector<QLatin1String> properties;
    qint32 inchUnitId; // unit text on a machine in inches
    qint32 millimetreUnitId;
};

// What tells the machine parameters pages of the wizards apart.
struct MachineParametersVariant
{
    // Names of the value boxes and their labels: the unknown scan wizard's page was laid out on
    // its own and names them differently.
    QLatin1String boxName;
    QLatin1String labelName;
    // The "Adjust any parameter" line above the values; the unknown scan wizard's tab has the
    // advanced settings label of the form instead.
    bool settingsLabel;
    // In the order the first visit reads them.
    QVector<DccParameter> parameters;
    // Read after the parameters; while one of them is not above 0 Next stays disabled, and the
    // first takes the focus when the page opens (it is what the operator comes to set).
    QVector<TrackingParameter> tracking;
    // Move tolerance, then touch tolerance.
    std::array<ToleranceFrame, 2> tolerances;
    // A click on a tolerance frame's own area changes its values, not only a click on its boxes.
    bool toleranceFrameClickable;
    // Empty in a wizard that sets the working plane on a page of its own.
    QLatin1String planeFrameName;
    // The unit labels follow the machine's unit; the unknown scan wizard's always read "mm".
    bool unitsFollowMachine;
    // The tracking boxes of a soft probe exist, hidden and disabled, where no tracking value is
    // shown; the unknown scan wizard's page has no such boxes.
    bool keepsHiddenTrackingBoxes;
    // The machine agent's prompt for a tolerance takes the focus; the touch scan wizard takes it
    // back afterwards.
    bool toleranceChangeShowsSelf;
    // The filter frame with the simple averaging count, read with "FS" after the tolerances.
    bool simpleAveraging;
    // The "Lock Third Named Axis" box: the scan stays at the start point's third coordinate.
    bool lockAxisBox;
};

// What a wizard's machine parameters page shows and does.
const MachineParametersVariant *machineParametersVariant(WizardKind kind);
