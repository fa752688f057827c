#include "MachineParametersPage.h"

#include "ClickableFrame.h"
#include "MachineParametersPageNames.h"
#include "MachineParametersVariant.h"
#include "MachineValueBox.h"
#include "WizardAgent.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "WizardVariant.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace names = MachineParametersPageNames;
using automation::Variant;
using modStringRes::LoadText;

namespace {

constexpr int LabelLeft = 240;
constexpr int LabelWidth = 2040;
constexpr int BoxLeft = 2400;
constexpr int BoxWidth = 1335;
constexpr int BoxHeight = 315;
constexpr int TextHeight = 255;
constexpr int TextOffset = 30; // a label's text sits level with the text of its box
constexpr int UnitWidth = 735;

// The soft probe's track speed and move target zone; the touch scan wizard keeps them hidden.
constexpr int TrackSpeedBox = 2;
constexpr int TrackZoneBox = 3;
constexpr int TrackBoxLeft = 6240;

constexpr int ToleranceTop = 2280;
constexpr int ToleranceWidth = 3735;
constexpr int ToleranceHeight = 1755;
constexpr int MoveToleranceLeft = 240;
constexpr int TouchToleranceLeft = 4230;
constexpr int MoveToleranceFirstBox = 4;
constexpr int TouchToleranceFirstBox = 7;
constexpr qint32 MoveToleranceTitle = 124089;
constexpr qint32 TouchToleranceTitle = 124090;
constexpr qint32 MoveToleranceTip = 124228;
constexpr qint32 TouchToleranceTip = 124229;

constexpr QRect WorkingPlaneArea(240, 4320, 7725, 795);
constexpr qint32 WorkingPlaneTitle = 124181;

constexpr qint32 SettingsText = 124064;
constexpr qint32 ChangeOnMachineTip = 124271;
constexpr qint32 InchText = 124034;
constexpr qint32 MillimetreText = 124035;

// The query commands leave X, Y and Z of a tolerance in these registers.
const std::array<QString, 3> ToleranceRegisters{QStringLiteral("s7"), QStringLiteral("s8"),
                                                QStringLiteral("s10")};
// Axis letters and plane names are the machine language's own words, the same in every language.
const std::array<QString, 3> AxisLabels{QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("Z:")};
const std::array<QString, 3> PlaneNames{QStringLiteral("XY"), QStringLiteral("YZ"), QStringLiteral("ZX")};

// The plane option of a first-axis number (2 = X, 3 = Y, 4 = Z), or -1 when there is none.
int planeOfFirstAxis(qint16 s1)
{
    const int index = s1 - 2;
    return index >= 0 && index < int(PlaneNames.size()) ? index : -1;
}

QLabel *makeLabel(QWidget *parent, const QString &objectName, const QString &designText)
{
    auto *label = new QLabel(designText, parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

MachineParametersPage::MachineParametersPage(const MachineParametersVariant &variant, WizardPageHost &host,
                                             int pageIndex, QWidget *parent)
    : WizardPage(host, pageIndex, parent)
    , m_variant(variant)
{
    m_lblDccSettings =
        makeLabel(this, names::lblDccSettings, QStringLiteral("[Adjust any parameter as necessary.]"));
    m_lblDccSettings->setWordWrap(true);
    m_lblDccSettings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeInTwips(m_lblDccSettings, 240, 120, 7725, 495);

    createParameterRows();
    m_tolerances[0] =
        createToleranceGroup(names::fraMoveTol, names::lblMoveTol, MoveToleranceLeft, MoveToleranceFirstBox,
                             QLatin1String("TU"), QLatin1String("AG Pirnel.Agent MOVETOLERANCE"));
    m_tolerances[1] = createToleranceGroup(names::fraTouchTol, names::lblTouchTol, TouchToleranceLeft,
                                           TouchToleranceFirstBox, QLatin1String("TV"),
                                           QLatin1String("AG Pirnel.Agent TOUCHTOLERANCE"));
    for (int group = 0; group < int(m_tolerances.size()); ++group) {
        connect(m_tolerances[group].frame, &ClickableFrame::clicked, this,
                [this, group] { toleranceActivated(group); });
    }
    createWorkingPlane();
}

void MachineParametersPage::createParameterRows()
{
    for (int row = 0; row < m_variant.parameters.size(); ++row) {
        const DccParameter &parameter = m_variant.parameters.at(row);
        QLabel *label = makeLabel(this, ControlName(names::lblDccData, parameter.labelIndex), QString());
        ui::placeInTwips(label, LabelLeft, parameter.topTwips + TextOffset, LabelWidth, TextHeight);
        m_lblDccData[parameter.labelIndex] = label;

        MachineValueBox *box = createValueBox(this, parameter.boxIndex);
        ui::placeInTwips(box, BoxLeft, parameter.topTwips, BoxWidth, BoxHeight);
        connect(box, &MachineValueBox::activated, this, [this, row] { parameterActivated(row); });

        QLabel *unit = createUnitLabel(this, parameter.unitIndex);
        ui::placeInTwips(unit, BoxLeft + BoxWidth + 105, parameter.topTwips + TextOffset, UnitWidth,
                         TextHeight);
    }

    // The tracking boxes belong to the soft probe. Where no row shows them they exist but are
    // neither seen nor reached.
    for (int index : {TrackSpeedBox, TrackZoneBox}) {
        auto *box = new QLineEdit(this);
        box->setObjectName(ControlName(names::txtDccData, index));
        box->setMaxLength(modUtilities::NumberTextMaxLength);
        ui::placeInTwips(box, TrackBoxLeft, 720 + (index - TrackSpeedBox) * 450, BoxWidth, BoxHeight);
        box->hide();
        box->setEnabled(false);
        m_txtDccData[index] = box;
    }
}

MachineParametersPage::ToleranceGroup
MachineParametersPage::createToleranceGroup(QLatin1String frameName, QLatin1String labelName, int left,
                                            int firstBox, QLatin1String query, QLatin1String agentCall)
{
    ToleranceGroup group;
    group.firstBox = firstBox;
    group.query = query;
    group.agentCall = agentCall;
    group.frame = new ClickableFrame(QString(), this);
    group.frame->setObjectName(frameName);
    ui::placeInTwips(group.frame, left, ToleranceTop, ToleranceWidth, ToleranceHeight);
    const int groupIndex = firstBox == MoveToleranceFirstBox ? 0 : 1;
    for (int axis = 0; axis < 3; ++axis) {
        const int top = 390 + axis * 420;
        group.axisLabels[axis] = makeLabel(group.frame, ControlName(labelName, axis), AxisLabels[axis]);
        ui::placeInTwips(group.axisLabels[axis], 240, top + TextOffset, 375, TextHeight);
        MachineValueBox *box = createValueBox(group.frame, firstBox + axis);
        ui::placeInTwips(box, 720, top, BoxWidth, BoxHeight);
        // A tolerance box stands for its frame: the three values are changed together.
        connect(box, &MachineValueBox::activated, this,
                [this, groupIndex] { toleranceActivated(groupIndex); });
        QLabel *unit = createUnitLabel(group.frame, firstBox + axis);
        ui::placeInTwips(unit, 720 + BoxWidth + 105, top + TextOffset, UnitWidth, TextHeight);
    }
    return group;
}

void MachineParametersPage::createWorkingPlane()
{
    m_fraWrkPlane = new QGroupBox(QStringLiteral("[Working Plane]"), this);
    m_fraWrkPlane->setObjectName(m_variant.planeFrameName);
    ui::placeInTwips(m_fraWrkPlane, WorkingPlaneArea);
    for (int index = 0; index < int(m_optWrkPlane.size()); ++index) {
        auto *option = new QRadioButton(PlaneNames[index], m_fraWrkPlane);
        option->setObjectName(ControlName(names::optWrkPlane, index));
        // No wider than its text: a radio button answers clicks on its indicator and text only.
        ui::placeInTwips(option, 480 + index * 1800, 330, 735, 300);
        m_optWrkPlane[index] = option;
        connect(option, &QRadioButton::pressed, this, [this, index] { optWrkPlanePressed(index); });
        connect(option, &QRadioButton::toggled, this,
                [this, index](bool checked) { optWrkPlaneToggled(index, checked); });
        connect(option, &QRadioButton::clicked, this, [this, index] { optWrkPlaneClicked(index); });
    }
}

MachineValueBox *MachineParametersPage::createValueBox(QWidget *parent, int index)
{
    auto *box = new MachineValueBox(parent);
    box->setObjectName(ControlName(names::txtDccData, index));
    box->setAlignment(Qt::AlignRight);
    m_txtDccData[index] = box;
    return box;
}

QLabel *MachineParametersPage::createUnitLabel(QWidget *parent, int index)
{
    QLabel *unit = makeLabel(parent, ControlName(names::lblDccUnits, index), QStringLiteral("mm"));
    m_lblDccUnits[index] = unit;
    return unit;
}

void MachineParametersPage::loadCaptions()
{
    m_lblDccSettings->setText(LoadText(SettingsText));
    for (const DccParameter &parameter : m_variant.parameters) {
        m_lblDccData[parameter.labelIndex]->setText(LoadText(parameter.labelId));
        m_txtDccData[parameter.boxIndex]->setToolTip(LoadText(ChangeOnMachineTip));
    }
    m_tolerances[0].frame->setTitle(LoadText(MoveToleranceTitle));
    m_tolerances[0].frame->setToolTip(LoadText(MoveToleranceTip));
    m_tolerances[1].frame->setTitle(LoadText(TouchToleranceTitle));
    m_tolerances[1].frame->setToolTip(LoadText(TouchToleranceTip));
    m_fraWrkPlane->setTitle(LoadText(WorkingPlaneTitle));
    m_captionsLoaded = true;

    readMachineValues();
    loadUnitLabels();
}

QWidget *MachineParametersPage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    if (m_captionsLoaded && !m_valuesRead)
        readMachineValues();
    const int plane = planeOfFirstAxis(host().state().s1);
    return plane >= 0 ? m_optWrkPlane[plane] : nullptr;
}

void MachineParametersPage::readMachineValues()
{
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });

    for (const DccParameter &parameter : m_variant.parameters) {
        if (!LoadDccValue(m_txtDccData[parameter.boxIndex], parameter.query))
            return;
    }

    const int plane = planeOfFirstAxis(host().state().s1);
    if (plane < 0) {
        // The machine names no working plane the page knows; the run loop reports it.
        throw automation::AutomationError::standard(automation::ErrSubscriptOutOfRange,
                                                    QString(host().variant().formName));
    }
    showWorkingPlane(plane);
    if (!applyWorkingPlane(plane))
        return;

    for (const ToleranceGroup &group : m_tolerances) {
        if (!loadTolerances(group))
            return;
    }
    m_valuesRead = true;
}

bool MachineParametersPage::LoadDccValue(QLineEdit *box, QLatin1String query)
{
    if (!send(query))
        return false;
    showRegister(box, QStringLiteral("s7"));
    return true;
}

bool MachineParametersPage::loadTolerances(const ToleranceGroup &group)
{
    if (!send(group.query))
        return false;
    for (int axis = 0; axis < 3; ++axis)
        showRegister(m_txtDccData[group.firstBox + axis], ToleranceRegisters[axis]);
    return true;
}

void MachineParametersPage::loadUnitLabels()
{
    const QString unit =
        LoadText(host().MLB().get(QStringLiteral("Inches")).toBool() ? InchText : MillimetreText);
    for (QLabel *label : m_lblDccUnits) {
        if (label)
            label->setText(unit);
    }
}

void MachineParametersPage::parameterActivated(int row)
{
    if (m_sending)
        return;
    HandlerErrors::Run([this, row] { changeParameter(row); });
}

void MachineParametersPage::toleranceActivated(int group)
{
    if (m_sending)
        return;
    HandlerErrors::Run([this, group] { changeTolerance(m_tolerances[group]); });
}

void MachineParametersPage::changeParameter(int row)
{
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });
    const DccParameter &parameter = m_variant.parameters.at(row);
    if (send(parameter.agentCall))
        LoadDccValue(m_txtDccData[parameter.boxIndex], parameter.query);
}

void MachineParametersPage::changeTolerance(const ToleranceGroup &group)
{
    {
        m_sending = true;
        const auto done = qScopeGuard([this] { m_sending = false; });
        if (!send(group.agentCall) || !loadTolerances(group))
            return;
    }
    if (m_variant.toleranceChangeShowsSelf)
        host().ShowSelf();
}

void MachineParametersPage::optWrkPlanePressed(int index)
{
    m_pressedPlane = index;
    m_pressedPlaneWasChecked = m_optWrkPlane[index]->isChecked();
}

void MachineParametersPage::optWrkPlaneToggled(int index, bool checked)
{
    if (!checked)
        return;
    // Selected by the form as the operator's request to leave is already pending (a first
    // reading ended by Next): sending now would cancel that request. The next visit reads and
    // sets the plane.
    if (navigationRequested())
        return;
    if (m_sending) {
        // The plane cannot change while the machine is busy with the page's commands.
        showWorkingPlane(m_planeIndex);
        return;
    }
    HandlerErrors::Run([this, index] { selectWorkingPlane(index); });
}

void MachineParametersPage::optWrkPlaneClicked(int index)
{
    // A click on the option already chosen toggles nothing, yet the operator asked for the plane:
    // the machine is told again.
    const bool reclicked = m_pressedPlane == index && m_pressedPlaneWasChecked;
    m_pressedPlane = -1;
    if (!reclicked || m_sending)
        return;
    HandlerErrors::Run([this, index] { selectWorkingPlane(index); });
}

void MachineParametersPage::selectWorkingPlane(int index)
{
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });
    applyWorkingPlane(index);
}

void MachineParametersPage::showWorkingPlane(int index)
{
    for (int option = 0; option < int(m_optWrkPlane.size()); ++option) {
        QRadioButton *button = m_optWrkPlane[option];
        const QSignalBlocker blocker(button);
        // Clearing every option, as before the first reading, needs the group's exclusiveness off.
        button->setAutoExclusive(false);
        button->setChecked(option == index);
        button->setAutoExclusive(true);
    }
}

bool MachineParametersPage::applyWorkingPlane(int index)
{
    const QString &plane = PlaneNames[index];
    automation::Dispatch &fmc = host().FMC();
    m_planeIndex = index;
    if (fmc.get(QStringLiteral("ActivePlane")).toString().compare(plane, Qt::CaseInsensitive) != 0) {
        // The scan path page lists directions of the plane's axes; it fills the list again.
        host().state().directionListFilled = false;
    }
    const bool completed = send(plane);
    fmc.put(QStringLiteral("ActivePlane"), plane);
    return completed;
}

bool MachineParametersPage::send(const QString &command)
{
    WizardAgent &agent = host().agent();
    agent.InternalSendCommand(Variant(command));
    // Next, Back or Cancel pressed during the wait ended it. The request must stay set for the
    // run loop, and the next send would clear it: the page sends nothing more.
    return !navigationRequested();
}

bool MachineParametersPage::navigationRequested()
{
    WizardAgent &agent = host().agent();
    return agent.Advance() || agent.bAck() || agent.Cancel();
}

void MachineParametersPage::showRegister(QLineEdit *box, const QString &name)
{
    const double value = host().MLB().get(name).toDouble();
    box->setText(modUtilities::FormatNumber(value, host().state().displayFormat));
}
