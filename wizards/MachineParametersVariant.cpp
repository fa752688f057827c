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

constexpr QRect MoveToleranceArea(240, 2280, 3735, 1755);
constexpr QRect TouchToleranceArea(4230, 2280, 3735, 1755);

const std::array<ToleranceFrame, 2> ScanTolerances{
    ToleranceFrame{MachineParametersPageNames::fraMoveTol, MachineParametersPageNames::lblMoveTol,
                   MachineParametersPageNames::txtDccData, MachineParametersPageNames::lblDccUnits, 4,
                   MoveToleranceArea},
    ToleranceFrame{MachineParametersPageNames::fraTouchTol, MachineParametersPageNames::lblTouchTol,
                   MachineParametersPageNames::txtDccData, MachineParametersPageNames::lblDccUnits, 7,
                   TouchToleranceArea},
};

// The unknown scan wizard's tab: seven values in one column, the tolerances beside them.
constexpr int UnknownFirstRowTop = 240;
constexpr int UnknownRowPitch = 450;

const DccParameter ProbeSpeed{
    0, 0, 124095, 0, QLatin1String("SD"), QLatin1String("AG Pirnel.Agent PROBESPEED"), UnknownFirstRowTop};
const DccParameter TableSpeed{1,
                              1,
                              124096,
                              1,
                              QLatin1String("SW"),
                              QLatin1String("AG Pirnel.Agent TABLESPEED"),
                              UnknownFirstRowTop + UnknownRowPitch,
                              false};
const DccParameter UnknownOverdrive{2,
                                    2,
                                    124094,
                                    2,
                                    QLatin1String("OD"),
                                    QLatin1String("AG Pirnel.Agent OVERDRIVE"),
                                    UnknownFirstRowTop + 2 * UnknownRowPitch};
const DccParameter TouchSpeed{3,
                              3,
                              124097,
                              3,
                              QLatin1String("TD"),
                              QLatin1String("AG Pirnel.Agent TOUCHSPEED"),
                              UnknownFirstRowTop + 3 * UnknownRowPitch};
const DccParameter UnknownBackoff{4,
                                  4,
                                  124092,
                                  4,
                                  QLatin1String("BO"),
                                  QLatin1String("AG Pirnel.Agent BACKOFF"),
                                  UnknownFirstRowTop + 4 * UnknownRowPitch};
const DccParameter UnknownClearance{5,
                                    5,
                                    124093,
                                    5,
                                    QLatin1String("CL"),
                                    QLatin1String("AG Pirnel.Agent CLEARANCE"),
                                    UnknownFirstRowTop + 5 * UnknownRowPitch};
const DccParameter Altitude{6,
                            6,
                            124091,
                            6,
                            QLatin1String("AL"),
                            QLatin1String("AG Pirnel.Agent ALTITUDE"),
                            UnknownFirstRowTop + 6 * UnknownRowPitch,
                            true,
                            true};

// A touch probe does not track the surface: no tracking values, no filter, no axis lock.
const MachineParametersVariant TouchScanParameters{
    .boxName = MachineParametersPageNames::txtDccData,
    .labelName = MachineParametersPageNames::lblDccData,
    .settingsLabel = true,
    .parameters = {Backoff, Clearance, Overdrive},
    .tracking = {},
    .tolerances = ScanTolerances,
    .toleranceFrameClickable = true,
    .planeFrameName = MachineParametersPageNames::fraWrkPlane,
    .unitsFollowMachine = true,
    .keepsHiddenTrackingBoxes = true,
    .toleranceChangeShowsSelf = true,
    .simpleAveraging = false,
    .lockAxisBox = false,
};

// An analog probe has no overdrive to show; it tracks the surface, averages its readings and may
// be held in the working plane.
const MachineParametersVariant SoftScanParameters{
    .boxName = MachineParametersPageNames::txtDccData,
    .labelName = MachineParametersPageNames::lblDccData,
    .settingsLabel = true,
    .parameters = {Backoff, Clearance},
    .tracking = {TrackSpeed, TrackMoveZone},
    .tolerances = ScanTolerances,
    .toleranceFrameClickable = true,
    .planeFrameName = MachineParametersPageNames::fraWorkPlane,
    .unitsFollowMachine = true,
    .keepsHiddenTrackingBoxes = true,
    .toleranceChangeShowsSelf = false,
    .simpleAveraging = true,
    .lockAxisBox = true,
};

// The unknown scan wizard's "DCC" tab shows every speed and distance of the machine, only for
// looking at and for changing through the machine agent; the working plane is on the next tab,
// and the page is left through the advanced settings box, which takes no focus back.
const MachineParametersVariant UnknownScanParameters{
    .boxName = MachineParametersPageNames::txtDCC,
    .labelName = MachineParametersPageNames::lblDCC,
    .settingsLabel = false,
    .parameters = {ProbeSpeed, TableSpeed, UnknownOverdrive, TouchSpeed, UnknownBackoff, UnknownClearance,
                   Altitude},
    .tracking = {},
    .tolerances =
        {ToleranceFrame{MachineParametersPageNames::fraMoveTolerance, MachineParametersPageNames::lblMoveTol,
                        MachineParametersPageNames::txtMoveTol, MachineParametersPageNames::lblMoveTolUnits,
                        0, QRect(4470, 240, 3315, 1755)},
         ToleranceFrame{MachineParametersPageNames::fraTouchTolerance,
                        MachineParametersPageNames::lblTouchTol, MachineParametersPageNames::txtTouchTol,
                        MachineParametersPageNames::lblTouchTolUnits, 0, QRect(4470, 2115, 3315, 1755)}},
    .toleranceFrameClickable = false,
    .planeFrameName = QLatin1String(),
    .unitsFollowMachine = false,
    .keepsHiddenTrackingBoxes = false,
    .toleranceChangeShowsSelf = false,
    .simpleAveraging = false,
    .lockAxisBox = false,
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
        return &UnknownScanParameters;
    }
    return nullptr;
}
