#include "ScanPathRules.h"

#include "ScanPathPageNames.h"

namespace {

const QVector<ScanParameterRow> TouchProbeRows = {
    {0, 124066, "[Increment]", ScanParameterField::Increment},
    {2, 113096, "[Altitude]", ScanParameterField::Altitude},
    {3, 124070, "[Scan Direction]", ScanParameterField::Direction},
};

// The soft probe chooses its independent axis and where it starts tracking; the automatic
// tracking label is kept, hidden, for the tracking options to come.
const QVector<ScanParameterRow> SoftProbeRows = {
    {0, 124066, "[Increment]", ScanParameterField::Increment},
    {1, 124186, "[Ind. Axis]", ScanParameterField::IndependentAxis},
    {2, 124187, "[Initial Direction]", ScanParameterField::Direction},
    {4, 124091, "[Altitude]", ScanParameterField::Altitude},
    {3, 124060, "[Automatic Tracking]", ScanParameterField::None},
};

const ScanPathRules TouchScanRules{
    .resetsNormalOnEveryLoad = true,
    .thirdAxisHeldOnlyWhenLocked = false,
    .altitudeMayBeNegative = true,
    .teachAlwaysCompensates = false,
    .startResetNormal = ResetNormal::DepIndAxis,
    .endResetKeepsThirdAxis = true,
    .parameterRows = TouchProbeRows,
    .directionListName = ScanPathPageNames::cboScanDirection,
    .trackActiveBox = false,
    .initialValuesFromFeature = false,
    .startCopiesToEnd = true,
    .scanInSpace = false,
};

// A soft probe tracks the surface: the taught normal stays, the radius always counts, and the
// probe may follow the surface along all three axes unless the operator locks the third. The
// surface normal of a reset is the plane's second axis, the direction the probe meets a wall
// standing on the plane.
const ScanPathRules SoftScanRules{
    .resetsNormalOnEveryLoad = false,
    .thirdAxisHeldOnlyWhenLocked = true,
    .altitudeMayBeNegative = false,
    .teachAlwaysCompensates = true,
    .startResetNormal = ResetNormal::WorkingPlane,
    .endResetKeepsThirdAxis = false,
    .parameterRows = SoftProbeRows,
    .directionListName = ScanPathPageNames::cboInitDirection,
    .trackActiveBox = true,
    .initialValuesFromFeature = true,
    .startCopiesToEnd = true,
    .scanInSpace = false,
};

// The unknown scan wizard scans in space: nothing is held to a plane, the taught normal stays,
// and the end point is where the operator puts it. Its parameter rows are its page's own.
const ScanPathRules UnknownScanRules = [] {
    ScanPathRules rules = TouchScanRules;
    rules.resetsNormalOnEveryLoad = false;
    rules.startResetNormal = ResetNormal::DepIndAxisLeftOut;
    rules.endResetKeepsThirdAxis = false;
    rules.parameterRows = {};
    rules.startCopiesToEnd = false;
    rules.scanInSpace = true;
    return rules;
}();

} // namespace

const ScanPathRules &scanPathRules(WizardKind kind)
{
    switch (kind) {
    case WizardKind::SoftScan:
        return SoftScanRules;
    case WizardKind::Unknown:
        return UnknownScanRules;
    case WizardKind::TouchScan:
        break;
    }
    return TouchScanRules;
}
