#pragma once

#include "WizardPage.h"

// A page without controls: the filter page of the unknown scan wizard, and the container of every
// page whose controls the wizard does not carry yet. It never keeps the operator from going on.
class EmptyPage : public WizardPage
{
    Q_OBJECT

public:
    using WizardPage::WizardPage;

    void loadCaptions() override {}
    QWidget *prepare(qint16 iStep) override;
};
