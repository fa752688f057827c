#include "MachineParametersVariant.h"

#include "MachineParametersPageNames.h"

namespace {

constexpr int FirstRowTop = 720;
constexpr int RowPitch = 450;

const DccParameter Backoff{
    0, 0, 124092, 0, QLatin1String("BO"), QLatin1String("AG Pirnel.Agent BACKOFF"), FirstRowTop};
const DccParameter Clearance{
    1, 1, 124093, 1, QLatin1String("CL"), QLatin1String("AG Pirnel.Agent CLEARANCE"), FirstRowTop + RowPitch};
// The overdrive box keeps its own index but borrows the third row's label and unit.
const DccParameter Overdrive{10,
                             2,
                             124094,
                             2,
                             QLatin1String("OD"),
                             QLatin1String("AG Pirnel.Agent OVERDRIVE"),
                             FirstRowTop + 2 * RowPitch};

// The speed goes to both speed properties: the probe tracks the surface at the same speed on its
// way to the scan as along it.
const TrackingParameter TrackSpeed{2,
                                   124182,
                                   QLatin1String("KS"),
                                   QLatin1String("TrackSpeed"),
                                   {QLatin1String("TrackSpeed"), QLatin1String("TrackSpeed2")},
                                   124184,
                                   124185};
const TrackingParameter TrackMoveZone{
    3,      124183, QLatin1String("KT"), QLatin1String("TrackMoveZone"), {QLatin1String("TrackMoveZone")},
    124034, 124035};

// A touch probe does not track the surface: no tracking values, no filter, no axis lock.
const MachineParametersVariant TouchScanParameters{
    .parameters = {Backoff, Clearance, Overdrive},
    .tracking = {},
    .planeFrameName = MachineParametersPageNames::fraWrkPlane,
    .toleranceChangeShowsSelf = true,
    .simpleAveraging = false,
    .lockAxisBox = false,
};

// An analog probe has no overdrive to show; it tracks the surface, averages its readings and may
// be held in the working plane.
const MachineParametersVariant SoftScanParameters{
    .parameters = {Backoff, Clearance},
    .tracking = {TrackSpeed, TrackMoveZone},
    .planeFrameName = MachineParametersPageNames::fraWorkPlane,
    .toleranceChangeShowsSelf = false,
    .simpleAveraging = true,
    .lockAxisBox = true,
};

} // namespace

const MachineParametersVariant *machineParametersVariant(WizardKind kind)
{
    switch (kind) {
    case WizardKind::TouchScan:
        return &TouchScanParameters;
    case WizardKind::SoftScan:
        return &SoftScanParameters;
    case WizardKind::Unknown:
        break;
    }
    return nullptr;
}
