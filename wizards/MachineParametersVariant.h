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

// What tells the machine parameters pages of the wizards apart.
struct MachineParametersVariant
{
    // In the order the first visit reads them.
    QVector<DccParameter> parameters;
    QLatin1String planeFrameName;
    // The machine agent's prompt for a tolerance takes the focus; the touch scan wizard takes it
    // back afterwards.
    bool toleranceChangeShowsSelf;
};

// What a wizard's machine parameters page shows and does, or nullptr for a wizard whose page is
// not built yet (the unknown scan wizard's advanced page, which stays empty until then).
const MachineParametersVariant *machineParametersVariant(WizardKind kind);
