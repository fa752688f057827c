#pragma once

#include "WizardFrame.h"

// The wizard of the TouchScan agent.
class frmTouchScan : public WizardFrame
{
    Q_OBJECT

public:
    explicit frmTouchScan(QWidget *parent = nullptr);
};
