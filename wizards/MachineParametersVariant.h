#pragma once

#include "WizardForm.h"

#include <QLatin1String>
#include <QVector>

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
    // In the order the first visit reads them.
    QVector<DccParameter> parameters;
    // Read after the parameters; while one of them is not above 0 Next stays disabled, and the
    // first takes the focus when the page opens (it is what the operator comes to set).
    QVector<TrackingParameter> tracking;
    QLatin1String planeFrameName;
    // The machine agent's prompt for a tolerance takes the focus; the touch scan wizard takes it
    // back afterwards.
    bool toleranceChangeShowsSelf;
    // The filter frame with the simple averaging count, read with "FS" after the tolerances.
    bool simpleAveraging;
    // The "Lock Third Named Axis" box: the scan stays at the start point's third coordinate.
    bool lockAxisBox;
};

// What a wizard's machine parameters page shows and does, or nullptr for a wizard whose page is
// not built yet (the unknown scan wizard's advanced page, which stays empty until then).
const MachineParametersVariant *machineParametersVariant(WizardKind kind);
