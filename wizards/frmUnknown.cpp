#include "frmUnknown.h"

frmUnknown::frmUnknown(QWidget *parent)
    : WizardFrame(WizardKind::Unknown, parent)
{}
