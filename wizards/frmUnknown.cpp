/*
 * The unknown wizard's frame, plus two reads of the choices left by its advanced soft probe page.
 */
#include "frmUnknown.h"

#include "WizardState.h"
#include "support/SharedVariables.h"

frmUnknown::frmUnknown(QWidget *parent)
    : WizardFrame(WizardKind::Unknown, parent)
{}

bool frmUnknown::AnalogProbe() const
{
    return shared().SoftProbeDefault;
}

bool frmUnknown::ThirdAxisData()
{
    return state().thirdAxisData;
}
