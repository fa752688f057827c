#pragma once

#include "WizardPage.h"

// A page without controls: the filter page of the unknown scan wizard. It never keeps the operator
// from going on.
class EmptyPage : public WizardPage
{
    Q_OBJECT

public:
    using WizardPage::WizardPage;

    void loadCaptions() override {}
    QWidget *prepare(qint16 iStep) override;
};
