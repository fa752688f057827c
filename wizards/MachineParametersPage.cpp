/*
 * Builds and runs the machine parameters page: rows of values the machine reports, two tolerance
 * frames, and, as the variant asks, a working plane, tracking values, a filter frame and an axis
 * lock. Values come in by sending a query through the agent and reading registers of the MLB
 * object, and changes go out as agent calls that are read back. The page's choices are put on the
 * FMC object. The m_sending flag marks the page's own commands in progress, and activations during
 * them are ignored or undone. A send ended by Next, Back or Cancel stops each sequence, leaving
 * the request for the run loop.
 */
#include "MachineParametersPage.h"

#include "ClickableFrame.h"
#include "MachineParametersPageNames.h"
#include "MachineParametersVariant.h"
#include "MachineValueBox.h"
#include "NumberBoxWatcher.h"
#include "WizardAgent.h"
#include "WizardPageHost.h"
#include "WizardState.h"
#include "WizardVariant.h"
#include "WorkingPlaneBox.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>

namespace names = MachineParametersPageNames;
using automation::Variant;
using modStringRes::LoadText;

namespace {

// Positions and sizes are in twips, as ui::placeInTwips takes them. Labels start at LabelLeft,
// value boxes at BoxLeft, and each unit label sits just right of its box.
constexpr int LabelLeft = 240;
constexpr int LabelWidth = 2040;
constexpr int BoxLeft = 2400;
constexpr int BoxWidth = 1335;
constexpr int BoxHeight = 315;
constexpr int TextHeight = 255;
constexpr int TextOffset = 30; // a label's text sits level with the text of its box
constexpr int UnitWidth = 735;

// The soft probe's track speed and move target zone; a wizard without them keeps them hidden.
constexpr int TrackSpeedBox = 2;
constexpr int TrackZoneBox = 3;
// A hidden tracking box is placed here, with each next index 450 twips lower.
constexpr int TrackBoxLeft = 6240;
// One line between the clearance and the tolerances, the values side by side.
constexpr QRect TrackingArea(240, 1560, 7725, 690);
constexpr int TrackingTop = 300;
// Tracking rows stand side by side in the frame: row r starts at 120 + r * 3840 twips, so row 1
// starts at 3960.
constexpr int TrackingPitch = 3840;
constexpr qint32 TrackingTitle = 124180;

// The soft probe's filter frame and axis lock, below the working plane.
constexpr QRect FilterArea(240, 5235, 3735, 795);
constexpr int SimpleAverageLabel = 10; // lblDccData(10)
constexpr qint32 SimpleAverageText = 124216;
// The filter list offers the counts 0 to 7 in order, so a count's list index equals the count.
// loadSimpleAveraging relies on this.
constexpr int MaxSimpleAverage = 7;
constexpr QRect LockArea(4230, 5475, 3735, 300);
constexpr qint32 LockText = 124272;
// In inch mode, SetKeywordValue multiplies a tracking value by this before storing it; 2 becomes
// 50.8.
constexpr double MillimetresPerInch = 25.4;

// These are ids of string table texts, passed to LoadText.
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
// Axis letters are the machine language's own words, the same in every language.
const std::array<QString, 3> AxisLabels{QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("Z:")};

// The plane option of a first-axis number (2 = X, 3 = Y, 4 = Z), or -1 when there is none.
int planeOfFirstAxis(qint16 s1)
{
    // For example, s1 = 4 gives index 2, while s1 = 1 gives -1, as does any index at or past the
    // size of the plane list.
    const int index = s1 - 2;
    return index >= 0 && index < int(WorkingPlaneBox::planeNames().size()) ? index : -1;
}

// The label is owned by its parent, which deletes it along with itself.
QLabel *makeLabel(QWidget *parent, const QString &objectName, const QString &designText)
{
    auto *label = new QLabel(designText, parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

// Every control is built here, and the variant alone decides which optional parts exist. Later
// methods test the pointers of those parts, such as m_lblDccSettings or m_fraWrkPlane, before
// using them.
MachineParametersPage::MachineParametersPage(const MachineParametersVariant &variant, WizardPageHost &host,
                                             int pageIndex, QWidget *parent)
    : WizardPage(host, pageIndex, parent)
    , m_variant(variant)
{
    if (m_variant.settingsLabel) {
        m_lblDccSettings =
            makeLabel(this, names::lblDccSettings, QStringLiteral("[Adjust any parameter as necessary.]"));
        m_lblDccSettings->setWordWrap(true);
        m_lblDccSettings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ui::placeInTwips(m_lblDccSettings, 240, 120, 7725, 495);
    }

    createParameterRows();
    // Group 0 is the move tolerance and group 1 the touch tolerance. Each pairs its query ("TU" or
    // "TV") with the agent call that changes it, and loadCaptions titles them in this order.
    m_tolerances[0] = createToleranceGroup(m_variant.tolerances[0], 0, QLatin1String("TU"),
                                           QLatin1String("AG Pirnel.Agent MOVETOLERANCE"));
    m_tolerances[1] = createToleranceGroup(m_variant.tolerances[1], 1, QLatin1String("TV"),
                                           QLatin1String("AG Pirnel.Agent TOUCHTOLERANCE"));
    // With a clickable frame, a click anywhere on it does what activating one of its three boxes
    // does.
    if (m_variant.toleranceFrameClickable) {
        for (int group = 0; group < int(m_tolerances.size()); ++group) {
            connect(m_tolerances[group].frame, &ClickableFrame::clicked, this,
                    [this, group] { toleranceActivated(group); });
        }
    }
    if (!m_variant.planeFrameName.isEmpty())
        createWorkingPlane();
    if (!m_variant.tracking.isEmpty())
        createTrackingFrame();
    if (m_variant.simpleAveraging)
        createFilterFrame();
    if (m_variant.lockAxisBox) {
        m_chkLock = new QCheckBox(QStringLiteral("[Lock Third Named Axis]"), this);
        m_chkLock->setObjectName(names::chkLock);
        ui::placeInTwips(m_chkLock, LockArea);
        // The box starts unchecked. Each toggle updates the shared state and the feature object
        // through chkLockClicked.
        connect(m_chkLock, &QCheckBox::toggled, this,
                [this](bool checked) { HandlerErrors::Run([this, checked] { chkLockClicked(checked); }); });
    }
}

MachineParametersPage::~MachineParametersPage()
{
    // A box losing the focus while the page goes away must not reach a half-destroyed page.
    delete m_trackingWatcher;
}

// Each row places its label, value box and unit label at the row's topTwips. The label and the box
// go into their arrays at the indexes the variant gives, which need not be equal. A row that
// cannot be changed shows its label and box disabled.
void MachineParametersPage::createParameterRows()
{
    for (int row = 0; row < m_variant.parameters.size(); ++row) {
        const DccParameter &parameter = m_variant.parameters.at(row);
        QLabel *label = makeLabel(this, ControlName(m_variant.labelName, parameter.labelIndex), QString());
        ui::placeInTwips(label, LabelLeft, parameter.topTwips + TextOffset, LabelWidth, TextHeight);
        m_lblDccData[parameter.labelIndex] = label;

        MachineValueBox *box = createValueBox(this, m_variant.boxName, parameter.boxIndex);
        m_txtDccData[parameter.boxIndex] = box;
        ui::placeInTwips(box, BoxLeft, parameter.topTwips, BoxWidth, BoxHeight);
        // The row number is captured, not the box index, so that changeParameter finds the row's
        // agent call and query.
        connect(box, &MachineValueBox::activated, this, [this, row] { parameterActivated(row); });
        if (!parameter.changeable) {
            label->setEnabled(false);
            box->setEnabled(false);
        }

        QLabel *unit = createUnitLabel(this, parameter.unitIndex);
        // The unit label sits 105 twips right of the box: 2400 + 1335 + 105 = 3840.
        ui::placeInTwips(unit, BoxLeft + BoxWidth + 105, parameter.topTwips + TextOffset, UnitWidth,
                         TextHeight);
    }

    // The tracking boxes belong to the soft probe. Where no row shows them they exist but are
    // neither seen nor reached.
    if (!m_variant.keepsHiddenTrackingBoxes)
        return;
    // Example: if the tracking rows show only box 2, then box 3 is created here hidden and
    // disabled, so m_txtDccData[3] still holds a control named by ControlName(txtDccData, 3).
    for (int index : {TrackSpeedBox, TrackZoneBox}) {
        const bool shown = std::any_of(m_variant.tracking.cbegin(), m_variant.tracking.cend(),
                                       [index](const TrackingParameter &p) { return p.boxIndex == index; });
        if (shown)
            continue;
        auto *box = new QLineEdit(this);
        box->setObjectName(ControlName(names::txtDccData, index));
        box->setMaxLength(modUtilities::NumberTextMaxLength);
        // Box 2 lands at 720 twips and box 3 at 1170.
        ui::placeInTwips(box, TrackBoxLeft, 720 + (index - TrackSpeedBox) * 450, BoxWidth, BoxHeight);
        box->hide();
        box->setEnabled(false);
        m_txtDccData[index] = box;
    }
}

MachineParametersPage::ToleranceGroup
MachineParametersPage::createToleranceGroup(const ToleranceFrame &layout, int groupIndex, QLatin1String query,
                                            QLatin1String agentCall)
{
    // Lays out rows X, Y and Z from 390 twips down, 420 apart, so Z's box sits at 1230. Box and
    // unit names count from layout.firstBox. The unit labels stay out of m_lblDccUnits, and
    // loadUnitLabels reaches them through the group.
    ToleranceGroup group;
    group.query = query;
    group.agentCall = agentCall;
    group.frame = new ClickableFrame(QString(), this);
    group.frame->setObjectName(layout.frameName);
    ui::placeInTwips(group.frame, layout.areaTwips);
    for (int axis = 0; axis < 3; ++axis) {
        const int top = 390 + axis * 420;
        group.axisLabels[axis] =
            makeLabel(group.frame, ControlName(layout.labelName, axis), AxisLabels[axis]);
        ui::placeInTwips(group.axisLabels[axis], 240, top + TextOffset, 375, TextHeight);
        MachineValueBox *box = createValueBox(group.frame, layout.boxName, layout.firstBox + axis);
        ui::placeInTwips(box, 720, top, BoxWidth, BoxHeight);
        group.boxes[axis] = box;
        // A tolerance box stands for its frame: the three values are changed together.
        connect(box, &MachineValueBox::activated, this,
                [this, groupIndex] { toleranceActivated(groupIndex); });
        group.units[axis] = makeLabel(group.frame, ControlName(layout.unitName, layout.firstBox + axis),
                                      QStringLiteral("mm"));
        ui::placeInTwips(group.units[axis], 720 + BoxWidth + 105, top + TextOffset, UnitWidth, TextHeight);
    }
    return group;
}

void MachineParametersPage::createWorkingPlane()
{
    // WorkingPlaneBox::create fills m_optWrkPlane. Pressed, toggled and clicked are all needed: a
    // click on the already checked option toggles nothing, and the page only sees it by comparing
    // the press with the click.
    m_fraWrkPlane = WorkingPlaneBox::create(this, m_variant.planeFrameName, names::optWrkPlane,
                                            WorkingPlaneArea, m_optWrkPlane);
    for (int index = 0; index < int(m_optWrkPlane.size()); ++index) {
        QRadioButton *option = m_optWrkPlane[index];
        connect(option, &QRadioButton::pressed, this, [this, index] { optWrkPlanePressed(index); });
        connect(option, &QRadioButton::toggled, this,
                [this, index](bool checked) { optWrkPlaneToggled(index, checked); });
        connect(option, &QRadioButton::clicked, this, [this, index] { optWrkPlaneClicked(index); });
    }
}

void MachineParametersPage::createTrackingFrame()
{
    m_fraTrackParam = new QGroupBox(QStringLiteral("[Track Parameters]"), this);
    m_fraTrackParam->setObjectName(names::fraTrackParam);
    ui::placeInTwips(m_fraTrackParam, TrackingArea);
    const char *designTexts[] = {"[Speed:]", "[Move Target Zone:]"};
    // m_trackingValues holds one number per tracking row, zero until SetKeywordValue stores a
    // readable text.
    m_trackingValues.fill(0.0, m_variant.tracking.size());
    // The watcher reports by row. A key is filtered, gaining the focus selects the box's text, and
    // losing it reformats the number.
    m_trackingWatcher = new NumberBoxWatcher(
        {[this](int row, int &keyAscii) { trackingKeyPressed(row, keyAscii); },
         [this](int row) {
             modUtilities::SelectText(m_txtDccData[m_variant.tracking.at(row).boxIndex], true);
         },
         [this](int row) { trackingFocusLost(row); }},
        this);
    for (int row = 0; row < m_variant.tracking.size(); ++row) {
        const int index = m_variant.tracking.at(row).boxIndex;
        const int top = TrackingTop;
        const int left = 120 + row * TrackingPitch;
        QLabel *label = makeLabel(m_fraTrackParam, ControlName(names::lblDccData, index),
                                  row < 2 ? QString::fromLatin1(designTexts[row]) : QString());
        ui::placeInTwips(label, left, top + TextOffset, 1740, TextHeight);
        m_lblDccData[index] = label;

        auto *box = new QLineEdit(m_fraTrackParam);
        box->setObjectName(ControlName(names::txtDccData, index));
        box->setAlignment(Qt::AlignRight);
        box->setMaxLength(modUtilities::NumberTextMaxLength);
        // The keyword is also kept in the box's Tag property. SetKeywordValue matches rows by the
        // same keyword, ignoring case.
        box->setProperty("Tag", QString(m_variant.tracking.at(row).keyword));
        ui::placeInTwips(box, left + 1740, top, 1020, BoxHeight);
        m_trackingWatcher->watch(box, row);
        // This signal carries only what the operator types, since setTrackingText blocks it for
        // the page's own text.
        connect(box, &QLineEdit::textChanged, this,
                [this, row] { HandlerErrors::Run([this, row] { trackingChanged(row); }); });
        m_txtDccData[index] = box;

        QLabel *unit = createUnitLabel(m_fraTrackParam, index);
        ui::placeInTwips(unit, left + 2850, top + TextOffset, 840, TextHeight);
    }
}

void MachineParametersPage::createFilterFrame()
{
    // The frame's title has no text of its own in the string tables.
    m_fraFilter = new QGroupBox(QStringLiteral("Filtering"), this);
    m_fraFilter->setObjectName(names::fraFilter);
    ui::placeInTwips(m_fraFilter, FilterArea);
    QLabel *label = makeLabel(m_fraFilter, ControlName(names::lblDccData, SimpleAverageLabel),
                              QStringLiteral("[Simple Averaging:]"));
    ui::placeInTwips(label, 240, 330 + TextOffset, 1800, TextHeight);
    m_lblDccData[SimpleAverageLabel] = label;
    m_cboSimpleAverage = new QComboBox(m_fraFilter);
    m_cboSimpleAverage->setObjectName(names::cboSimpleAverage);
    for (int count = 0; count <= MaxSimpleAverage; ++count)
        m_cboSimpleAverage->addItem(QString::number(count));
    // No count is chosen until loadSimpleAveraging reads the machine's count.
    m_cboSimpleAverage->setCurrentIndex(-1);
    ui::placeInTwips(m_cboSimpleAverage, 2160, 330, 960, BoxHeight);
    connect(m_cboSimpleAverage, &QComboBox::currentIndexChanged, this,
            [this] { HandlerErrors::Run([this] { cboSimpleAverageClicked(); }); });
}

MachineValueBox *MachineParametersPage::createValueBox(QWidget *parent, QLatin1String name, int index)
{
    auto *box = new MachineValueBox(parent);
    box->setObjectName(ControlName(name, index));
    box->setAlignment(Qt::AlignRight);
    return box;
}

// The label is stored in m_lblDccUnits under the given index, so loadUnitLabels switches it to the
// machine's unit. Tracking rows pass their box index.
QLabel *MachineParametersPage::createUnitLabel(QWidget *parent, int index)
{
    QLabel *unit = makeLabel(parent, ControlName(names::lblDccUnits, index), QStringLiteral("mm"));
    m_lblDccUnits[index] = unit;
    return unit;
}

// Puts string table texts on every control that exists, then marks the captions loaded and reads
// the machine's values and units. If the reading stops early, m_valuesRead stays false and prepare
// reads again on the next visit.
void MachineParametersPage::loadCaptions()
{
    if (m_lblDccSettings)
        m_lblDccSettings->setText(LoadText(SettingsText));
    for (const DccParameter &parameter : m_variant.parameters) {
        m_lblDccData[parameter.labelIndex]->setText(LoadText(parameter.labelId));
        m_txtDccData[parameter.boxIndex]->setToolTip(LoadText(ChangeOnMachineTip));
    }
    m_tolerances[0].frame->setTitle(LoadText(MoveToleranceTitle));
    m_tolerances[0].frame->setToolTip(LoadText(MoveToleranceTip));
    m_tolerances[1].frame->setTitle(LoadText(TouchToleranceTitle));
    m_tolerances[1].frame->setToolTip(LoadText(TouchToleranceTip));
    if (m_fraWrkPlane)
        m_fraWrkPlane->setTitle(LoadText(WorkingPlaneTitle));
    if (m_fraTrackParam)
        m_fraTrackParam->setTitle(LoadText(TrackingTitle));
    for (const TrackingParameter &parameter : m_variant.tracking)
        m_lblDccData[parameter.boxIndex]->setText(LoadText(parameter.labelId));
    if (m_fraFilter)
        m_lblDccData[SimpleAverageLabel]->setText(LoadText(SimpleAverageText));
    if (m_chkLock)
        m_chkLock->setText(LoadText(LockText));
    m_captionsLoaded = true;

    readMachineValues();
    loadUnitLabels();
}

// Returns the control to focus. This is the first tracking box if there is one. Otherwise it is
// the first value box when no plane is shown, else the option of the machine's current plane, or
// nothing when the plane is unknown.
QWidget *MachineParametersPage::prepare(qint16 iStep)
{
    Q_UNUSED(iStep)
    if (m_captionsLoaded && !m_valuesRead)
        readMachineValues();
    // Only checks the box, never unchecks it. Checking fires chkLockClicked, which also tells the
    // feature object.
    if (m_chkLock && host().state().lockAxis)
        m_chkLock->setChecked(true);
    if (!m_variant.tracking.isEmpty())
        return m_txtDccData[m_variant.tracking.first().boxIndex];
    if (!m_fraWrkPlane) {
        // Without a plane to choose, the operator starts at the first value.
        return m_variant.parameters.isEmpty() ? nullptr : m_txtDccData[m_variant.parameters.first().boxIndex];
    }
    const int plane = planeOfFirstAxis(host().state().s1);
    return plane >= 0 ? m_optWrkPlane[plane] : nullptr;
}

NextVerdict MachineParametersPage::nextAllowed()
{
    // A text that is not a number raises, which keeps Next disabled as well.
    for (const TrackingParameter &parameter : m_variant.tracking) {
        // Example: "0" refuses Next and names the row's label, while "0.5" passes.
        if (Variant(m_txtDccData[parameter.boxIndex]->text()).toDouble() <= 0.0)
            return NextVerdict::notAboveZero(LoadText(parameter.labelId));
    }
    return NextVerdict::allow();
}

// Finds the tracking row by keyword, ignoring case, and keeps the number. It then writes the
// number to every property the row names on the feature object, multiplied by 25.4 in inch mode.
// An unknown tag changes nothing.
void MachineParametersPage::SetKeywordValue(const QString &tag, const QString &text)
{
    for (int row = 0; row < m_variant.tracking.size(); ++row) {
        const TrackingParameter &parameter = m_variant.tracking.at(row);
        if (tag.compare(parameter.keyword, Qt::CaseInsensitive) != 0)
            continue;
        double value = 0.0;
        try {
            value = Variant(text).toDouble();
        } catch (const automation::AutomationError &) {
            // The feature object keeps the last good value; the missing Next tells the operator.
            return;
        }
        m_trackingValues[row] = value;
        automation::Dispatch &fmc = host().FMC();
        const bool inches = fmc.get(QStringLiteral("InchMode")).toBool();
        for (const QLatin1String &property : parameter.properties)
            fmc.put(QString(property), inches ? value * MillimetresPerInch : value);
        return;
    }
}

// Reads in a fixed order: value rows, tracking rows, working plane, both tolerance groups, then
// the filter count. Each step returns at once when navigation ended a send, leaving m_valuesRead
// false. The scope guard clears m_sending on every way out, including the throw.
void MachineParametersPage::readMachineValues()
{
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });

    for (const DccParameter &parameter : m_variant.parameters) {
        if (!LoadDccValue(m_txtDccData[parameter.boxIndex], parameter.query))
            return;
    }
    for (int row = 0; row < m_variant.tracking.size(); ++row) {
        if (!send(m_variant.tracking.at(row).query))
            return;
        // Every tracking query leaves its value in s7, like the single value rows.
        setTrackingText(row, registerText(QStringLiteral("s7")));
    }

    if (m_fraWrkPlane) {
        const int plane = planeOfFirstAxis(host().state().s1);
        if (plane < 0) {
            // The machine names no working plane the page knows; the run loop reports it.
            throw automation::AutomationError::standard(automation::ErrSubscriptOutOfRange,
                                                        QString(host().variant().formName));
        }
        // The options show the plane first; applyWorkingPlane then sends it to the machine again.
        showWorkingPlane(plane);
        if (!applyWorkingPlane(plane))
            return;
    }

    for (const ToleranceGroup &group : m_tolerances) {
        if (!loadTolerances(group))
            return;
    }
    if (m_cboSimpleAverage && !loadSimpleAveraging())
        return;
    m_valuesRead = true;
}

// The machine's count goes to the feature object before the list is set, so the count is kept even
// when the list offers no such entry.
bool MachineParametersPage::loadSimpleAveraging()
{
    if (!send(QStringLiteral("FS")))
        return false;
    const qint16 count = host().MLB().get(QStringLiteral("s7")).toInteger();
    host().FMC().put(QStringLiteral("FilterSimpleAvg"), Variant(count));
    {
        // A count the list does not offer leaves it without a choice; the feature object keeps
        // the machine's count until the operator chooses one.
        const QSignalBlocker blocker(m_cboSimpleAverage);
        // Signals are blocked here, and the explicit call below handles the choice exactly once.
        // Example: a count of 9 leaves index -1, the call stores nothing, and the feature object
        // keeps 9.
        m_cboSimpleAverage->setCurrentIndex(count >= 0 && count <= MaxSimpleAverage ? count : -1);
    }
    cboSimpleAverageClicked();
    return true;
}

// Sends the query and shows register s7 in the box. It returns false when navigation ended the
// wait, leaving the box as it was.
bool MachineParametersPage::LoadDccValue(QLineEdit *box, QLatin1String query)
{
    if (!send(query))
        return false;
    showRegister(box, QStringLiteral("s7"));
    return true;
}

// The query leaves X, Y and Z in registers s7, s8 and s10, which fill the group's three boxes in
// that order.
bool MachineParametersPage::loadTolerances(const ToleranceGroup &group)
{
    if (!send(group.query))
        return false;
    for (int axis = 0; axis < 3; ++axis)
        showRegister(group.boxes[axis], ToleranceRegisters[axis]);
    return true;
}

// Sets every unit label to the machine's inch or millimetre text. Tracking units come last because
// each row has its own texts, which overwrite the general text just set at their indexes.
void MachineParametersPage::loadUnitLabels()
{
    // A page that always reads "mm" keeps its design-time unit.
    if (!m_variant.unitsFollowMachine)
        return;
    const bool inches = host().MLB().get(QStringLiteral("Inches")).toBool();
    const QString unit = LoadText(inches ? InchText : MillimetreText);
    for (QLabel *label : m_lblDccUnits) {
        // Indexes without a label are skipped.
        if (label)
            label->setText(unit);
    }
    for (const ToleranceGroup &group : m_tolerances) {
        for (QLabel *label : group.units)
            label->setText(unit);
    }
    for (const TrackingParameter &parameter : m_variant.tracking) {
        m_lblDccUnits[parameter.boxIndex]->setText(
            LoadText(inches ? parameter.inchUnitId : parameter.millimetreUnitId));
    }
}

// ---- The tracking values --------------------------------------------------------------------

void MachineParametersPage::setTrackingText(int row, const QString &text)
{
    // Text put in by the page itself is applied here, so that a failure belongs to the step that
    // put it in; the box's own change signal is for what the operator types.
    QLineEdit *box = m_txtDccData[m_variant.tracking.at(row).boxIndex];
    {
        // The block keeps the page's own text from reaching trackingChanged through the signal.
        const QSignalBlocker blocker(box);
        box->setText(text);
    }
    // Called directly, so the value reaches the feature object and the buttons are updated once.
    trackingChanged(row);
}

// An empty box leaves the feature object's value as it was, and the navigation buttons are updated
// in every case.
void MachineParametersPage::trackingChanged(int row)
{
    const TrackingParameter &parameter = m_variant.tracking.at(row);
    const QString text = m_txtDccData[parameter.boxIndex]->text();
    if (!text.isEmpty())
        SetKeywordValue(QString(parameter.keyword), text);
    host().UpdateNavButtons();
}

void MachineParametersPage::trackingKeyPressed(int row, int &keyAscii)
{
    // A tracking speed or zone is never negative.
    modUtilities::FilterNumericKey(keyAscii, m_txtDccData[m_variant.tracking.at(row).boxIndex], false, true);
}

// Reformats a readable number in the state's display format. setTrackingText runs only when the
// text actually changes, so an unchanged box sends nothing again.
void MachineParametersPage::trackingFocusLost(int row)
{
    QLineEdit *box = m_txtDccData[m_variant.tracking.at(row).boxIndex];
    modUtilities::SelectText(box, false);
    const QString text = box->text();
    QString formatted = text;
    try {
        formatted = modUtilities::FormatNumber(Variant(text).toDouble(), host().state().displayFormat);
    } catch (const automation::AutomationError &) {
        // Left as typed: the box shows the operator what keeps Next disabled.
    }
    if (formatted != text)
        setTrackingText(row, formatted);
    host().UpdateNavButtons();
}

// ---- Filter and axis lock -------------------------------------------------------------------

void MachineParametersPage::cboSimpleAverageClicked()
{
    // With no choice (-1), nothing is stored, and the feature object keeps the count
    // loadSimpleAveraging gave it.
    if (m_cboSimpleAverage->currentIndex() < 0)
        return;
    // The item text is read back as an integer; with items "0" to "7" it equals the index.
    host().FMC().put(QStringLiteral("FilterSimpleAvg"),
                     Variant(Variant(m_cboSimpleAverage->currentText()).toInteger()));
}

void MachineParametersPage::chkLockClicked(bool checked)
{
    // The shared state remembers the lock, so prepare checks the box again on a later visit.
    host().state().lockAxis = checked;
    host().FMC().put(QStringLiteral("LockAxis"), checked);
}

void MachineParametersPage::parameterActivated(int row)
{
    // Activation while the page's own commands run is ignored. Errors of the change become a
    // message through HandlerErrors.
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

// Sends the row's agent call and reads the value back with the row's query, stopping if navigation
// ended either send. A row marked goesToScanPath then hands the new text to the scan path page.
void MachineParametersPage::changeParameter(int row)
{
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });
    const DccParameter &parameter = m_variant.parameters.at(row);
    QLineEdit *box = m_txtDccData[parameter.boxIndex];
    if (!send(parameter.agentCall) || !LoadDccValue(box, parameter.query))
        return;
    if (parameter.goesToScanPath) {
        // The scan path page is told only when the host returns one for the variant's scan path
        // index.
        if (WizardPage *scanPath = host().page(host().variant().pageIndexOf(PageType::ScanPath)))
            scanPath->machineAltitudeChanged(box->text());
    }
}

void MachineParametersPage::changeTolerance(const ToleranceGroup &group)
{
    {
        // m_sending is cleared when this block ends, before ShowSelf runs. ShowSelf follows only a
        // completed send and read.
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
    // Remembers the pressed option and whether it was already checked, so optWrkPlaneClicked can
    // detect a click on the chosen plane.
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
    // Reset so that each press is compared with one click only.
    m_pressedPlane = -1;
    if (!reclicked || m_sending)
        return;
    HandlerErrors::Run([this, index] { selectWorkingPlane(index); });
}

void MachineParametersPage::selectWorkingPlane(int index)
{
    // m_sending stays set through the send, which holds off value and tolerance activations and
    // further plane toggles.
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });
    applyWorkingPlane(index);
}

void MachineParametersPage::showWorkingPlane(int index)
{
    // An index of -1 clears every option. Signals are blocked, so showing a plane never sends it.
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
    // The index must lie within the plane list. Callers pass an option index or a non-negative
    // result of planeOfFirstAxis.
    const QString &plane = WorkingPlaneBox::planeNames()[std::size_t(index)];
    automation::Dispatch &fmc = host().FMC();
    m_planeIndex = index;
    // The plane names are compared ignoring case; only a real change makes the scan path page fill
    // its list again.
    if (fmc.get(QStringLiteral("ActivePlane")).toString().compare(plane, Qt::CaseInsensitive) != 0) {
        // The scan path page lists directions of the plane's axes; it fills the list again.
        host().state().directionListFilled = false;
    }
    const bool completed = send(plane);
    // ActivePlane is set whether or not the send completed; only the return value tells the caller
    // to stop.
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
    // Any one of Next, Back or Cancel counts as a pending request.
    return agent.Advance() || agent.bAck() || agent.Cancel();
}

void MachineParametersPage::showRegister(QLineEdit *box, const QString &name)
{
    box->setText(registerText(name));
}

QString MachineParametersPage::registerText(const QString &name)
{
    // Reads a register of the MLB object as a number and formats it in the state's display format.
    // Value rows, tracking rows and tolerances all use this.
    const double value = host().MLB().get(name).toDouble();
    return modUtilities::FormatNumber(value, host().state().displayFormat);
}
