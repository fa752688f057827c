/*
 * Builds the mode page that opens a wizard: a frame with a manual and an automatic mode option, an
 * always-disabled operator prompt list, and a probe compensation box. The constructor lays out the
 * controls with design texts, and loadCaptions then swaps in the resource texts. On each visit,
 * prepare offers automatic mode only when the agent reports DCC, and falls back to manual mode
 * when it does not. It also writes the probe compensation state, and the lock axis state for some
 * variants, to FMC, and returns the control that takes the focus. After that, clicks go through
 * HandlerErrors::Run to the agent and the wizard state.
 */
#include "ModePage.h"

#include "WizardAgent.h"
#include "WizardControlNames.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "WizardVariant.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/modStringRes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

namespace names = WizardControlNames;
using modStringRes::LoadText;

namespace {

// Every text label on the page is made here, with its object name, left and top alignment, and
// word wrap only where the caller asks for it.
QLabel *makeLabel(QWidget *parent, const QString &objectName, const QString &designText, bool wrap)
{
    auto *label = new QLabel(designText, parent);
    label->setObjectName(objectName);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

ModePage::ModePage(WizardPageHost &host, int pageIndex, QWidget *parent)
    : WizardPage(host, pageIndex, parent)
{
    m_lblHeading = makeLabel(
        this, ControlName(names::lblHeading, 0),
        QStringLiteral("[Select the program settings appropriate for measuring this feature.]"), true);
    ui::placeInTwips(m_lblHeading, 240, 120, 7725, 600);

    m_fraMode = new QGroupBox(QStringLiteral("[Mode]"), this);
    m_fraMode->setObjectName(names::fraMode);
    ui::placeInTwips(m_fraMode, 240, 900, 7725, 2430);

    // The bracketed texts are design placeholders; loadCaptions replaces each of them with a
    // resource text.
    const std::array<QString, 2> optionTexts{QStringLiteral("[&Manual Mode]"),
                                             QStringLiteral("[&Automatic Mode]")};
    const std::array<QString, 2> explanations{
        QStringLiteral("[The user must measure this feature manually.]"),
        QStringLiteral("[The machine will measure this feature without user intervention.]")};
    for (int i = 0; i < 2; ++i) {
        m_optMode[i] = new QRadioButton(optionTexts[i], m_fraMode);
        m_optMode[i]->setObjectName(ControlName(names::optMode, i));
        // Rows sit 1005 twips apart inside the frame: option 0 at 360 with its label at 690,
        // option 1 at 1365 with its label at 1695.
        ui::placeInTwips(m_optMode[i], 240, 360 + i * 1005, 4200, 300);
        m_lblMode[i] = makeLabel(m_fraMode, ControlName(names::lblMode, i), explanations[i], true);
        ui::placeInTwips(m_lblMode[i], 600, 690 + i * 1005, 6885, 540);
        connect(m_optMode[i], &QRadioButton::toggled, this,
                [this, i](bool checked) { optModeToggled(i, checked); });
    }
    // Manual mode is never offered for choosing: the form selects it itself when the machine
    // cannot run the scan.
    m_optMode[0]->setEnabled(false);
    m_lblMode[0]->setEnabled(false);

    m_lblOpPrompt = makeLabel(this, names::lblOpPrompt, QStringLiteral("[Operator Prompt:]"), false);
    ui::placeInTwips(m_lblOpPrompt, 240, 3585, 2040, 255);
    // The operator prompt label and list stay disabled; nothing on this page enables them or fills
    // the list.
    m_lblOpPrompt->setEnabled(false);
    m_cboOpPrompt = new QComboBox(this);
    m_cboOpPrompt->setObjectName(names::cboOpPrompt);
    ui::placeInTwips(m_cboOpPrompt, 2400, 3525, 5565, 315);
    m_cboOpPrompt->setEnabled(false);

    m_chkProbeComp = new QCheckBox(QStringLiteral("[Probe &Compensation]"), this);
    m_chkProbeComp->setObjectName(names::chkProbeComp);
    ui::placeInTwips(m_chkProbeComp, 240, 4230, 4200, 300);
    // The variant fixes once, at construction, whether probe compensation can be changed on this
    // wizard.
    m_chkProbeComp->setEnabled(host.variant().probeCompensationAvailable);
    connect(m_chkProbeComp, &QCheckBox::toggled, this, &ModePage::chkProbeCompToggled);

    m_lblProbeComp = makeLabel(
        this, names::lblProbeComp,
        QStringLiteral("[Select this option to correct for the physical radius of the probe.]"), true);
    ui::placeInTwips(m_lblProbeComp, 600, 4560, 7365, 540);
}

void ModePage::loadCaptions()
{
    // The order of the calls has no effect; each control gets its own resource id.
    m_lblHeading->setText(LoadText(113042));
    m_fraMode->setTitle(LoadText(113043));
    m_optMode[0]->setText(LoadText(113044));
    m_optMode[1]->setText(LoadText(113045));
    m_lblMode[0]->setText(LoadText(113046));
    m_lblMode[1]->setText(LoadText(113047));
    m_lblOpPrompt->setText(LoadText(113048));
    m_chkProbeComp->setText(LoadText(113050));
    m_lblProbeComp->setText(LoadText(113049));
}

QWidget *ModePage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    if (host().agent().DCCAvailable()) {
        m_optMode[1]->setEnabled(true);
    } else {
        m_optMode[1]->setEnabled(false);
        // Selected by the form, not by the operator: a failure here belongs to the page load.
        const QSignalBlocker blocker(m_optMode[0]);
        m_optMode[0]->setChecked(true);
        // The blocked signal keeps optModeToggled from running, so this direct call is the only
        // one that passes manual mode to the agent.
        applyMode(0);
    }

    WizardState &state = host().state();
    {
        const QSignalBlocker blocker(m_chkProbeComp);
        m_chkProbeComp->setChecked(state.probeCompensation);
    }
    host().FMC().put(QStringLiteral("ProbeCompState"), state.probeCompensation);
    if (host().variant().modePageWritesLockAxis)
        host().FMC().put(QStringLiteral("LockAxis"), state.lockAxis);

    // The manual option is disabled in the constructor and never enabled, so the focus goes to the
    // automatic option when DCC is available, and to nothing (nullptr) otherwise.
    for (QRadioButton *option : m_optMode) {
        if (option->isEnabled())
            return option;
    }
    return nullptr;
}

void ModePage::optModeToggled(int index, bool checked)
{
    // Switching options also emits toggled(false) for the option being left; ignoring that
    // emission means each switch sends exactly one setMode.
    if (checked)
        HandlerErrors::Run([&] { applyMode(qint16(index)); });
}

void ModePage::chkProbeCompToggled(bool checked)
{
    HandlerErrors::Run([&] { applyProbeCompensation(checked); });
}

void ModePage::applyMode(qint16 index)
{
    host().agent().setMode(index);
}

void ModePage::applyProbeCompensation(bool on)
{
    // The wizard state is stored as well as FMC, so the next prepare restores both the box and the
    // FMC value from it.
    host().state().probeCompensation = on;
    host().FMC().put(QStringLiteral("ProbeCompState"), on);
}
