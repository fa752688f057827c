#pragma once

#include "WizardFrame.h"

// The wizard of the SoftScan agent.
class frmSoftScan : public WizardFrame
{
    Q_OBJECT

public:
    explicit frmSoftScan(QWidget *parent = nullptr);
};
