/*
 * Declares the wizard's first page, where the mode and probe compensation are chosen; the page
 * keeps owning pointers to its child controls, and the host drives it through loadCaptions and
 * prepare.
 */
#pragma once

#include "WizardPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// The first page of every wizard: manual or automatic mode, and probe compensation.
class ModePage : public WizardPage
{
    Q_OBJECT

public:
    ModePage(WizardPageHost &host, int pageIndex, QWidget *parent);

    void loadCaptions() override;
    QWidget *prepare(qint16 iStep) override;

private:
    void optModeToggled(int index, bool checked);
    void chkProbeCompToggled(bool checked);
    void applyMode(qint16 index);
    void applyProbeCompensation(bool on);

    QLabel *m_lblHeading = nullptr;
    QGroupBox *m_fraMode = nullptr;
    // Index 0 is manual and index 1 is automatic; ModePage passes that index straight to the
    // agent's setMode.
    std::array<QRadioButton *, 2> m_optMode{};
    std::array<QLabel *, 2> m_lblMode{};
    QLabel *m_lblOpPrompt = nullptr;
    QComboBox *m_cboOpPrompt = nullptr;
    QCheckBox *m_chkProbeComp = nullptr;
    QLabel *m_lblProbeComp = nullptr;
};
