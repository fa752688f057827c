/*
 * Picks the motion edit variant for a wizard kind: soft scans get SoftProbeList, while touch
 * scans, Unknown and any kind not listed get TouchProbeList.
 */
#include "MotionEditVariant.h"

namespace {

constexpr MotionEditVariant TouchProbeList{
    .selectsCurrentLine = false,
    .recordOnFirstLine = true,
    .stepBackBetween = true,
    .recordBetween = true,
};

constexpr MotionEditVariant SoftProbeList{
    .selectsCurrentLine = true,
    .recordOnFirstLine = false,
    .stepBackBetween = false,
    .recordBetween = false,
};

} // namespace

const MotionEditVariant &motionEditVariant(WizardKind kind)
{
    switch (kind) {
    case WizardKind::SoftScan:
        return SoftProbeList;
    case WizardKind::TouchScan:
    case WizardKind::Unknown:
        break;
    }
    return TouchProbeList;
}
