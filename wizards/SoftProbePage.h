#pragma once

#include "WizardPage.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QRadioButton;

// The unknown scan wizard's advanced "Scan" tab: whether the scan is made with the soft probe,
// and the working plane the feature is described in. Both are choices of the feature object
// only: the page sends the machine nothing.
class SoftProbePage : public WizardPage
{
    Q_OBJECT

public:
    SoftProbePage(WizardPageHost &host, int pageIndex, QWidget *parent);

    void loadCaptions() override;
    QWidget *prepare(qint16 iStep) override;

private:
    void chkSoftProbeClicked(bool checked);
    void chkThirdAxisClicked(bool checked);
    void optWrkPlaneClicked(int index);

    QGroupBox *m_fraSoftProbe = nullptr;
    QCheckBox *m_chkSoftProbe = nullptr;
    QCheckBox *m_chkThirdAxis = nullptr;
    QGroupBox *m_fraWrkPlane = nullptr;
    std::array<QRadioButton *, 3> m_optWrkPlane{};
};
