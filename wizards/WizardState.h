#pragma once

#include <QString>

// What the pages of one wizard form share beside the agent and the host objects: the choices one
// page makes that another page acts on, and the working plane read at every page load.
struct WizardState
{
    // The mode page's probe compensation box; the teach buttons and the compensation list use it.
    bool probeCompensation = false;
    // The soft scan wizard's "lock third named axis" choice, handed to the feature object by the
    // mode page and set on the machine parameters page.
    bool lockAxis = false;
    // The unknown scan wizard's third-axis data collection, taken from the feature object when
    // the wizard is initialized and set on its soft probe page.
    bool thirdAxisData = false;
    // Number format of coordinates, from the agent's resolution ("0.0000" for 4 decimals).
    QString displayFormat;
    // The scan path page's direction list matches the working plane. The form's load step and a
    // change of working plane on the machine parameters page clear it; the scan path page then
    // refills the list on its next load.
    bool directionListFilled = false;
    // Axis indices of the working plane's first, second and third axis (2 = X, 3 = Y, 4 = Z).
    qint16 s1 = 0;
    qint16 s2 = 0;
    qint16 s3 = 0;
};
