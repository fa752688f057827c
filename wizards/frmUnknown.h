#pragma once

#include "WizardFrame.h"

// The wizard of the Measure agent.
class frmUnknown : public WizardFrame
{
    Q_OBJECT

public:
    explicit frmUnknown(QWidget *parent = nullptr);

    // Whether the scan is made with the soft probe: the shared soft-probe choice, which the
    // advanced soft probe page changes.
    bool AnalogProbe() const;
    // Whether data of the third axis is collected, as the advanced soft probe page leaves it.
    bool ThirdAxisData();
};
