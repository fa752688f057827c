#include "SoftProbePage.h"

#include "SoftProbePageNames.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "WorkingPlaneBox.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace names = SoftProbePageNames;
using modStringRes::LoadText;

namespace {

constexpr QRect SoftProbeArea(240, 240, 7545, 1215);
constexpr QRect SoftProbeBoxArea(240, 360, 6000, 300);
constexpr QRect ThirdAxisBoxArea(240, 780, 6000, 300);
constexpr QRect WorkingPlaneArea(240, 1680, 7545, 795);

constexpr qint32 SoftProbeTitle = 124086;
constexpr qint32 SoftProbeText = 124087;
constexpr qint32 ThirdAxisText = 124088;
// The same words as the machine parameters page's working plane frame.
constexpr qint32 WorkingPlaneTitle = 124181;

} // namespace

SoftProbePage::SoftProbePage(WizardPageHost &host, int pageIndex, QWidget *parent)
    : WizardPage(host, pageIndex, parent)
{
    m_fraSoftProbe = new QGroupBox(QStringLiteral("[Soft Probe Parameters]"), this);
    m_fraSoftProbe->setObjectName(names::fraSoftProbe);
    ui::placeInTwips(m_fraSoftProbe, SoftProbeArea);

    m_chkSoftProbe = new QCheckBox(QStringLiteral("[Enable Soft Probe]"), m_fraSoftProbe);
    m_chkSoftProbe->setObjectName(names::chkSoftProbe);
    ui::placeInTwips(m_chkSoftProbe, SoftProbeBoxArea);
    connect(m_chkSoftProbe, &QCheckBox::toggled, this,
            [this](bool checked) { HandlerErrors::Run([this, checked] { chkSoftProbeClicked(checked); }); });

    // Third-axis data is always collected: the box keeps the choice but is never offered.
    m_chkThirdAxis = new QCheckBox(QStringLiteral("[Enable Third Axis Data Collection]"), m_fraSoftProbe);
    m_chkThirdAxis->setObjectName(names::chkThirdAxis);
    ui::placeInTwips(m_chkThirdAxis, ThirdAxisBoxArea);
    m_chkThirdAxis->setChecked(true);
    m_chkThirdAxis->hide();
    connect(m_chkThirdAxis, &QCheckBox::toggled, this,
            [this](bool checked) { HandlerErrors::Run([this, checked] { chkThirdAxisClicked(checked); }); });

    m_fraWrkPlane = WorkingPlaneBox::create(this, names::fraWrkPlane, names::optWrkPlane, WorkingPlaneArea,
                                            m_optWrkPlane);
    for (int index = 0; index < int(m_optWrkPlane.size()); ++index) {
        connect(m_optWrkPlane[index], &QRadioButton::clicked, this,
                [this, index] { HandlerErrors::Run([this, index] { optWrkPlaneClicked(index); }); });
    }
}

void SoftProbePage::loadCaptions()
{
    m_fraSoftProbe->setTitle(LoadText(SoftProbeTitle));
    m_chkSoftProbe->setText(LoadText(SoftProbeText));
    m_chkThirdAxis->setText(LoadText(ThirdAxisText));
    m_fraWrkPlane->setTitle(LoadText(WorkingPlaneTitle));

    // The first visit shows the machine's working plane. Nothing is written: the feature object
    // and the machine already agree on it.
    const int current = host().state().s1 - 2;
    for (int index = 0; index < int(m_optWrkPlane.size()); ++index) {
        QRadioButton *option = m_optWrkPlane[index];
        const QSignalBlocker blocker(option);
        option->setAutoExclusive(false);
        option->setChecked(index == current);
        option->setAutoExclusive(true);
    }
}

QWidget *SoftProbePage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    // Without the machine's soft probe options the choice is not the operator's to make.
    const SharedVariables &variables = shared();
    const bool available = variables.SoftProbeOptionsAvailable;
    m_chkSoftProbe->setEnabled(available);
    m_chkThirdAxis->setEnabled(available);
    if (available) {
        m_chkSoftProbe->setChecked(variables.SoftProbeDefault);
        m_chkThirdAxis->setChecked(host().state().thirdAxisData);
    }
    // The form gives the focus to the advanced settings box, the way back.
    return nullptr;
}

void SoftProbePage::chkSoftProbeClicked(bool checked)
{
    shared().SoftProbeDefault = checked;
    host().FMC().put(QStringLiteral("AnalogMode"), checked);
}

void SoftProbePage::chkThirdAxisClicked(bool checked)
{
    host().state().thirdAxisData = checked;
    host().FMC().put(QStringLiteral("ThirdAxisData"), checked);
}

void SoftProbePage::optWrkPlaneClicked(int index)
{
    // The feature's plane only: the machine keeps its own, and the scan path page keeps its
    // direction options.
    host().FMC().put(QStringLiteral("ActivePlane"), WorkingPlaneBox::planeNames()[std::size_t(index)]);
}
