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

const MachineParametersVariant TouchScanParameters{
    .parameters = {Backoff, Clearance, Overdrive},
    .planeFrameName = MachineParametersPageNames::fraWrkPlane,
    .toleranceChangeShowsSelf = true,
};

// An analog probe has no overdrive to show.
const MachineParametersVariant SoftScanParameters{
    .parameters = {Backoff, Clearance},
    .planeFrameName = MachineParametersPageNames::fraWorkPlane,
    .toleranceChangeShowsSelf = false,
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
