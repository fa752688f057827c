/*
 * Creates the concrete form for each wizard kind, handing ownership to the caller.
 */
#include "WizardForm.h"

#include "frmSoftScan.h"
#include "frmTouchScan.h"
#include "frmUnknown.h"

std::unique_ptr<WizardForm> createWizardForm(WizardKind kind)
{
    switch (kind) {
    case WizardKind::SoftScan:
        return std::make_unique<frmSoftScan>();
    case WizardKind::Unknown:
        return std::make_unique<frmUnknown>();
    case WizardKind::TouchScan:
        break;
    }
    // TouchScan and any value outside the enum both end here, so a form is always returned.
    return std::make_unique<frmTouchScan>();
}
