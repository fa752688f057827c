#pragma once

#include "WizardFrame.h"

// The wizard of the Measure agent.
class frmUnknown : public WizardFrame
{
    Q_OBJECT

public:
    explicit frmUnknown(QWidget *parent = nullptr);
};
