/*
 * Drives the machine parameters page of the scan wizards through a fixture and a fake agent that
 * plays the machine. The fake records every command the page sends and answers queries by writing
 * the fake machine's registers. Through duringWait a test can act in the middle of a send, which
 * is how Next, Cancel and stray clicks during a wait are simulated. Tests cover the first visit's
 * reads and captions, the boxes that have the machine agent change a value, the working plane, the
 * soft probe's tracking values, filter and lock, and the unknown wizard's DCC tab.
 */
#include "FakeWizardAgent.h"
#include "ModalAnswerer.h"
#include "WizardFixture.h"

#include "wizards/MachineParametersPage.h"
#include "wizards/MachineParametersPageNames.h"
#include "wizards/WizardControlNames.h"
#include "wizards/WizardForm.h"
#include "wizards/WizardFrame.h"

#include "platform/ui/Beep.h"
#include "platform/ui/ScreenPointer.h"
#include "support/ControlName.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using automation::Variant;
using modStringRes::LoadText;
namespace names = MachineParametersPageNames;
namespace frame = WizardControlNames;

namespace {

// The host's side of the page's commands: a machine whose settings the queries report in the
// registers, whose machine agent stores what the operator answers to its prompt, and whose
// plane commands move the working plane's axes.
class FakeMachineAgent : public FakeWizardAgent
{
public:
    // Settings are keyed by the query the page sends to read them. The page shows each one with
    // four decimals, so BO 1.5 appears as 1.5000.
    FakeMachineAgent()
    {
        settings = {
            {QStringLiteral("BO"), 1.5},  {QStringLiteral("CL"), 5.0},    {QStringLiteral("OD"), 2.25},
            {QStringLiteral("TU"), 0.1},  {QStringLiteral("TU.Y"), 0.2},  {QStringLiteral("TU.Z"), 0.3},
            {QStringLiteral("TV"), 0.01}, {QStringLiteral("TV.Y"), 0.02}, {QStringLiteral("TV.Z"), 0.03},
            {QStringLiteral("KS"), 5.0},  {QStringLiteral("KT"), 0.5},    {QStringLiteral("FS"), 3.0},
            {QStringLiteral("SD"), 50.0}, {QStringLiteral("SW"), 10.0},   {QStringLiteral("TD"), 4.0},
            {QStringLiteral("AL"), 20.0}};
    }

    // Models one round trip. The command is logged, then the hook may press a wizard button, and
    // the command only takes effect if no button was pressed. An agent call stores the operator's
    // answers, a tolerance query fills three registers, a plane command rewrites the axis
    // registers, and any other known setting fills s7.
    void InternalSendCommand(const Variant &v, const Variant &vError) override
    {
        // Every send starts with no request pending, as the agent's channel does.
        advance = back = cancel = false;
        FakeWizardAgent::InternalSendCommand(v, vError);
        const QString command = v.toString();
        // The hook runs after the flags are cleared, so any flag seen below was set by the hook
        // alone.
        if (duringWait)
            duringWait(command);
        // A command the operator aborted leaves the registers as they were.
        if (advance || back || cancel)
            return;

        // Maps the parameter name in an agent call to the query that the page sends next to read
        // the new value back.
        static const QHash<QString, QString> queries{{QStringLiteral("BACKOFF"), QStringLiteral("BO")},
                                                     {QStringLiteral("CLEARANCE"), QStringLiteral("CL")},
                                                     {QStringLiteral("OVERDRIVE"), QStringLiteral("OD")},
                                                     {QStringLiteral("MOVETOLERANCE"), QStringLiteral("TU")},
                                                     {QStringLiteral("TOUCHTOLERANCE"), QStringLiteral("TV")},
                                                     {QStringLiteral("PROBESPEED"), QStringLiteral("SD")},
                                                     {QStringLiteral("TABLESPEED"), QStringLiteral("SW")},
                                                     {QStringLiteral("TOUCHSPEED"), QStringLiteral("TD")},
                                                     {QStringLiteral("ALTITUDE"), QStringLiteral("AL")}};
        const QString agentCall = QStringLiteral("AG Pirnel.Agent ");
        if (command.startsWith(agentCall)) {
            // An unknown parameter name gives an empty query. For MOVETOLERANCE the query is TU,
            // so answers under TU, TU.Y and TU.Z replace those settings; for BACKOFF only BO is
            // answered.
            const QString query = queries.value(command.mid(agentCall.size()));
            // The agent call only updates the settings. The registers change when the page sends
            // the query afterwards, which is why each change appears as two commands.
            for (const QString &suffix : {QString(), QStringLiteral(".Y"), QStringLiteral(".Z")}) {
                if (answers.contains(query + suffix))
                    settings[query + suffix] = answers.value(query + suffix);
            }
        } else if (command == QLatin1String("TU") || command == QLatin1String("TV")) {
            // A tolerance query reports all three axes at once: the base value in s7, the .Y value
            // in s8 and the .Z value in s10.
            mlb->setValue(QStringLiteral("s7"), settings.value(command));
            mlb->setValue(QStringLiteral("s8"), settings.value(command + QStringLiteral(".Y")));
            mlb->setValue(QStringLiteral("s10"), settings.value(command + QStringLiteral(".Z")));
        } else if (const qsizetype plane = planes.indexOf(command); plane >= 0) {
            for (int axis = 0; axis < 3; ++axis)
                mlb->setValue(QStringLiteral("s%1").arg(axis + 1), qint16(2 + (plane + axis) % 3));
        } else if (settings.contains(command)) {
            mlb->setValue(QStringLiteral("s7"), settings.value(command));
        }
    }

    // The recorded commands as strings, so they can be compared with expected lists.
    QStringList sent() const
    {
        QStringList texts;
        for (const Variant &command : sentCommands)
            texts << command.toString();
        return texts;
    }

    // Order matters: a plane's index in this list sets the axis register values written above.
    const QStringList planes{QStringLiteral("XY"), QStringLiteral("YZ"), QStringLiteral("ZX")};
    QHash<QString, double> settings; // by query; ".Y", ".Z" for the other tolerance axes
    QHash<QString, double> answers;  // what the operator types into the machine agent's prompt
    // Called with each command's text after it is logged and before it takes effect. A test
    // presses buttons here or sets advance, back or cancel to abort the command.
    std::function<void(const QString &)> duringWait;
};

// Holds the fake machine agent the wizard runs on. Its helpers find the page's controls by name
// and array index.
class MachineParametersPageTest : public WizardFixture
{
protected:
    // Defaults to a touch scan. Shows the form active so that focus and activation checks have a
    // window to work in.
    void open(WizardKind kind = WizardKind::TouchScan)
    {
        initialize(kind, m_agent);
        showActive();
    }

    // The wizard up to the machine parameters page, with the commands of its first visit forgotten.
    void openAtPage(WizardKind kind = WizardKind::TouchScan)
    {
        open(kind);
        load(1);
        load(2);
        // Cleared so that a test's expected command list starts with its own action.
        m_agent.sentCommands.clear();
    }

    // The value boxes form one control array. As the tests use them: 0 back-off, 1 clearance, 2
    // and 3 tracking speed and move zone, 4 to 6 move tolerance, 7 to 9 touch tolerance, 10
    // overdrive.
    QLineEdit *box(int index) const { return control<QLineEdit>(ControlName(names::txtDccData, index)); }
    // The three plane options: 0 sends XY, 1 sends YZ and 2 sends ZX.
    QRadioButton *plane(int index) const
    {
        return control<QRadioButton>(ControlName(names::optWrkPlane, index));
    }

    FakeMachineAgent m_agent;
};

// ---- First visit ----------------------------------------------------------------------------

struct FirstVisitCase
{
    WizardKind kind;
    const char *name;
    // Every command the page sends on its first load, in order.
    QStringList commands;
    QList<int> valueBoxes; // boxes that show a machine value, beside the tolerances
    // Name of the plane group box, which differs between the two kinds.
    QLatin1String planeFrame;
    bool tracking; // the tracking boxes 2 and 3 are shown, to be typed into, and take the focus
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const FirstVisitCase &c, std::ostream *out)
{
    *out << c.name;
}

class FirstVisitTest : public MachineParametersPageTest, public ::testing::WithParamInterface<FirstVisitCase>
{};

TEST_P(FirstVisitTest, ReadsTheMachineOnceAndLoadsTheTexts)
{
    const FirstVisitCase &c = GetParam();
    // The feature already holds the machine's plane, so the check near the end shows that the page
    // leaves it as it is even though XY is sent.
    m_agent.fmc->setValue(QStringLiteral("ActivePlane"), QStringLiteral("XY"));
    open(c.kind);
    load(1);
    // Drops the first step's commands so that only the page's own reads are compared.
    m_agent.sentCommands.clear();
    load(2);

    EXPECT_EQ(m_agent.sent(), c.commands);
    // Expected text per box: each setting with four decimals, so CL 5.0 shows as 5.0000; overdrive
    // sits in box 10.
    const QHash<int, QString> shown{
        {0, QStringLiteral("1.5000")}, {1, QStringLiteral("5.0000")}, {10, QStringLiteral("2.2500")},
        {4, QStringLiteral("0.1000")}, {5, QStringLiteral("0.2000")}, {6, QStringLiteral("0.3000")},
        {7, QStringLiteral("0.0100")}, {8, QStringLiteral("0.0200")}, {9, QStringLiteral("0.0300")}};
    // Checks the kind's value boxes together with the six tolerance boxes that both kinds show.
    for (int index : c.valueBoxes + QList<int>{4, 5, 6, 7, 8, 9}) {
        EXPECT_EQ(box(index)->text(), shown.value(index)) << index;
        EXPECT_TRUE(box(index)->isReadOnly()) << index;
        EXPECT_TRUE(box(index)->isVisible()) << index;
        // The overdrive box has the third row's unit label.
        const int unit = index == 10 ? 2 : index;
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDccUnits, unit))->text(), LoadText(124035)) << index;
    }
    // Only the machine value boxes are checked for this tooltip.
    for (int index : c.valueBoxes)
        EXPECT_EQ(box(index)->toolTip(), LoadText(124271)) << index;
    // Overdrive only where a touch probe runs the scan.
    EXPECT_EQ(m_form->window()->findChild<QLineEdit *>(ControlName(names::txtDccData, 10)) != nullptr,
              c.valueBoxes.contains(10));
    // The tracking boxes exist in both kinds, but on a touch scan they are hidden and disabled.
    for (int index : {2, 3}) {
        EXPECT_EQ(box(index)->isVisible(), c.tracking) << index;
        EXPECT_EQ(box(index)->isEnabled(), c.tracking) << index;
    }
    if (c.tracking) {
        // Tracking speed comes from KS (5.0) and the move zone from KT (0.5).
        EXPECT_EQ(box(2)->text(), QStringLiteral("5.0000"));
        EXPECT_EQ(box(3)->text(), QStringLiteral("0.5000"));
        EXPECT_FALSE(box(2)->isReadOnly());
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDccUnits, 2))->text(), LoadText(124185));
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDccUnits, 3))->text(), LoadText(124035));
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDccData, 2))->text(), LoadText(124182));
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDccData, 3))->text(), LoadText(124183));
        EXPECT_EQ(control<QGroupBox>(names::fraTrackParam)->title(), LoadText(124180));
    }

    // Each pair is a control name and the string resource it must show.
    const QList<QPair<QString, qint32>> captions{
        {names::lblDccSettings, 124064},
        {ControlName(names::lblDccData, 0), 124092},
        {ControlName(names::lblDccData, 1), 124093},
    };
    for (const auto &[name, id] : captions)
        EXPECT_EQ(control<QLabel>(name)->text(), LoadText(id)) << qPrintable(name);
    auto *moveFrame = control<QGroupBox>(names::fraMoveTol);
    auto *touchFrame = control<QGroupBox>(names::fraTouchTol);
    EXPECT_EQ(moveFrame->title(), LoadText(124089));
    EXPECT_EQ(moveFrame->toolTip(), LoadText(124228));
    EXPECT_EQ(touchFrame->title(), LoadText(124090));
    EXPECT_EQ(touchFrame->toolTip(), LoadText(124229));
    EXPECT_EQ(control<QGroupBox>(c.planeFrame)->title(), LoadText(124181));

    // The machine's plane is selected and has the focus; the plane was already active.
    EXPECT_TRUE(plane(0)->isChecked());
    EXPECT_FALSE(plane(1)->isChecked());
    EXPECT_FALSE(plane(2)->isChecked());
    // A soft scan opens on the tracking speed box; a touch scan opens on the selected plane.
    EXPECT_EQ(QApplication::focusWidget(), c.tracking ? static_cast<QWidget *>(box(2)) : plane(0));
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ActivePlane")), Variant(QStringLiteral("XY")));
    EXPECT_TRUE(control(frame::cmdNext)->isEnabled());
    EXPECT_EQ(m_frame->HelpContextID(), 27001);

    // Later visits show the values as they were left.
    m_agent.settings[QStringLiteral("BO")] = 9.0;
    auto *heading = control<QLabel>(names::lblDccSettings);
    heading->setText(QStringLiteral("kept"));
    m_agent.sentCommands.clear();
    load(1);
    load(2);
    // Prints the unexpected commands when the list is not empty.
    EXPECT_TRUE(m_agent.sent().isEmpty()) << qPrintable(m_agent.sent().join(QLatin1Char(',')));
    EXPECT_EQ(box(0)->text(), QStringLiteral("1.5000"));
    EXPECT_EQ(heading->text(), QStringLiteral("kept"));
}

// A touch scan reads overdrive. A soft scan reads KS and KT before the plane, and FS after the
// tolerances.
INSTANTIATE_TEST_SUITE_P(
    Wizards, FirstVisitTest,
    ::testing::Values(FirstVisitCase{WizardKind::TouchScan,
                                     "TouchScan",
                                     {QStringLiteral("BO"), QStringLiteral("CL"), QStringLiteral("OD"),
                                      QStringLiteral("XY"), QStringLiteral("TU"), QStringLiteral("TV")},
                                     {0, 1, 10},
                                     names::fraWrkPlane,
                                     false},
                      FirstVisitCase{WizardKind::SoftScan,
                                     "SoftScan",
                                     {QStringLiteral("BO"), QStringLiteral("CL"), QStringLiteral("KS"),
                                      QStringLiteral("KT"), QStringLiteral("XY"), QStringLiteral("TU"),
                                      QStringLiteral("TV"), QStringLiteral("FS")},
                                     {0, 1},
                                     names::fraWorkPlane,
                                     true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MachineParametersPageTest, AMachineInInchesShowsInchUnitsAndUnconvertedValues)
{
    // Only the machine's unit flag changes. Nothing converts BO, so 0.0625 is shown as 0.0625.
    m_agent.mlb->setValue(QStringLiteral("Inches"), true);
    m_agent.settings[QStringLiteral("BO")] = 0.0625;
    open();
    load(1);
    load(2);
    EXPECT_EQ(box(0)->text(), QStringLiteral("0.0625"));
    for (int index : {0, 1, 2, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDccUnits, index))->text(), LoadText(124034)) << index;
}

TEST_F(MachineParametersPageTest, TheFirstVisitSelectsTheMachinesPlaneAndTellsTheScanPathPage)
{
    // A machine in plane ZX and a feature object that still holds XY.
    m_agent.mlb->setValue(QStringLiteral("s1"), qint16(4));
    m_agent.fmc->setValue(QStringLiteral("ActivePlane"), QStringLiteral("XY"));
    open();
    load(1);
    // Marks the direction list as built, so seeing it cleared shows that the page reported the new
    // plane.
    m_frame->state().directionListFilled = true;
    load(2);
    EXPECT_TRUE(plane(2)->isChecked());
    EXPECT_FALSE(plane(0)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), plane(2));
    EXPECT_TRUE(m_agent.sent().contains(QStringLiteral("ZX")));
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ActivePlane")), Variant(QStringLiteral("ZX")));
    EXPECT_FALSE(m_frame->state().directionListFilled);
}

TEST_F(MachineParametersPageTest, AMachineWithoutAKnownPlaneFailsThePageLoad)
{
    // 7 lies outside the 2 to 4 that the fake's plane commands write; loading the page then raises
    // subscript out of range.
    m_agent.mlb->setValue(QStringLiteral("s1"), qint16(7));
    open();
    load(1);
    qint16 step = 2;
    try {
        // The page is loaded directly so that its error can be caught here.
        m_form->PageLoad(step);
        // Reached only if PageLoad returned without throwing.
        ADD_FAILURE() << "no error";
    } catch (const automation::AutomationError &error) {
        EXPECT_EQ(error.number(), automation::ErrSubscriptOutOfRange);
    }
}

// ---- Changing values on the machine ---------------------------------------------------------

struct ParameterCase
{
    // Index in the value box array; parameter is the agent's name for it, and query is the command
    // that reads it back.
    int box;
    const char *parameter;
    const char *query;
};

class ParameterTest : public MachineParametersPageTest, public ::testing::WithParamInterface<ParameterCase>
{};

TEST_P(ParameterTest, AClickOrEnterHasTheMachineAgentChangeTheValueThenReadsItBack)
{
    const ParameterCase &c = GetParam();
    const QString query = QLatin1String(c.query);
    // Each change is two commands: the agent call, then the query that loads the new value.
    const QStringList expected{QStringLiteral("AG Pirnel.Agent ") + QLatin1String(c.parameter), query};
    openAtPage();

    // The operator's answer, which the fake copies into the settings when the agent call arrives.
    m_agent.answers[query] = 3.5;
    QTest::mouseClick(box(c.box), Qt::LeftButton);
    EXPECT_EQ(m_agent.sent(), expected);
    EXPECT_EQ(box(c.box)->text(), QStringLiteral("3.5000"));

    m_agent.sentCommands.clear();
    m_agent.answers[query] = 0.75;
    // Enter goes to the focused widget, so the box takes the focus first.
    box(c.box)->setFocus();
    QTest::keyClick(box(c.box), Qt::Key_Return);
    EXPECT_EQ(m_agent.sent(), expected);
    EXPECT_EQ(box(c.box)->text(), QStringLiteral("0.7500"));
    // Enter was the box's: the wizard did not go on.
    EXPECT_FALSE(m_agent.advance);
}

// The three boxes that hold a single machine value on this page.
INSTANTIATE_TEST_SUITE_P(Boxes, ParameterTest,
                         ::testing::Values(ParameterCase{0, "BACKOFF", "BO"},
                                           ParameterCase{1, "CLEARANCE", "CL"},
                                           ParameterCase{10, "OVERDRIVE", "OD"}));

TEST_F(MachineParametersPageTest, TypingIntoAValueBoxChangesNothing)
{
    openAtPage();
    // The machine value boxes plus the first and last tolerance boxes.
    for (int index : {0, 1, 10, 4, 9}) {
        QLineEdit *target = box(index);
        const QString before = target->text();
        target->setFocus();
        // Text, a sign, deletions and a paste all meet a read-only box.
        QTest::keyClicks(target, QStringLiteral("-7.5x"));
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_Delete);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(target->text(), before) << index;
    }
    // Neither the keys nor the focus changes reach the machine.
    EXPECT_TRUE(m_agent.sent().isEmpty()) << qPrintable(m_agent.sent().join(QLatin1Char(',')));
}

struct ToleranceCase
{
    WizardKind kind;
    // The group box that is clicked; axisLabel names its array of axis labels.
    QLatin1String frame;
    QLatin1String axisLabel;
    // firstBox is the first axis's box; the other two follow at +1 and +2.
    int firstBox;
    const char *parameter;
    const char *query;
    // Whether the form's window is active again after the change.
    bool takesFocusBack;
};

// Names each case by query and kind, since TU occurs in both kinds.
void PrintTo(const ToleranceCase &c, std::ostream *out)
{
    *out << c.query << (c.kind == WizardKind::SoftScan ? " soft" : " touch");
}

class ToleranceTest : public MachineParametersPageTest, public ::testing::WithParamInterface<ToleranceCase>
{};

TEST_P(ToleranceTest, AClickOnTheFrameItsLabelsOrItsBoxesRefreshesAllThree)
{
    const ToleranceCase &c = GetParam();
    const QString query = QLatin1String(c.query);
    const QStringList expected{QStringLiteral("AG Pirnel.Agent ") + QLatin1String(c.parameter), query};
    openAtPage(c.kind);

    auto *frameBox = control<QGroupBox>(c.frame);
    // Three targets: a point near the frame's lower right corner, the axis label at index 1, and
    // the last of the three boxes.
    const QList<QPair<QWidget *, QPoint>> targets{
        {frameBox, QPoint(frameBox->width() - 4, frameBox->height() - 4)},
        {control(ControlName(c.axisLabel, 1)), QPoint(2, 2)},
        {box(c.firstBox + 2), QPoint(2, 2)},
    };
    // Raised by 1 for each target, so each click must show fresh values: 2.0, then 3.0, then 4.0.
    double answer = 1.0;
    for (const auto &[target, where] : targets) {
        // Another window has the focus while the machine agent asks for the new values.
        QWidget prompt;
        prompt.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&prompt, 2000));
        m_agent.sentCommands.clear();
        answer += 1.0;
        m_agent.answers[query] = answer;
        // Distinct offsets per axis show a value landing in the wrong box. With answer 2.0 the
        // boxes read 2.0000, 2.5000 and 2.2500.
        m_agent.answers[query + QStringLiteral(".Y")] = answer + 0.5;
        m_agent.answers[query + QStringLiteral(".Z")] = answer + 0.25;

        QTest::mouseClick(target, Qt::LeftButton, {}, where);
        EXPECT_EQ(m_agent.sent(), expected) << qPrintable(target->objectName());
        EXPECT_EQ(box(c.firstBox)->text(), modUtilities::FormatNumber(answer, QStringLiteral("0.0000")));
        EXPECT_EQ(box(c.firstBox + 1)->text(),
                  modUtilities::FormatNumber(answer + 0.5, QStringLiteral("0.0000")));
        EXPECT_EQ(box(c.firstBox + 2)->text(),
                  modUtilities::FormatNumber(answer + 0.25, QStringLiteral("0.0000")));
        // Lets pending activation events arrive before the window check.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow() == m_form->window(), c.takesFocusBack)
            << qPrintable(target->objectName());
    }
}

// In the soft scan case the other window stays active after the change.
INSTANTIATE_TEST_SUITE_P(Frames, ToleranceTest,
                         ::testing::Values(ToleranceCase{WizardKind::TouchScan, names::fraMoveTol,
                                                         names::lblMoveTol, 4, "MOVETOLERANCE", "TU", true},
                                           ToleranceCase{WizardKind::TouchScan, names::fraTouchTol,
                                                         names::lblTouchTol, 7, "TOUCHTOLERANCE", "TV", true},
                                           ToleranceCase{WizardKind::SoftScan, names::fraMoveTol,
                                                         names::lblMoveTol, 4, "MOVETOLERANCE", "TU",
                                                         false}));

// ---- Working plane --------------------------------------------------------------------------

TEST_F(MachineParametersPageTest, ChoosingAPlaneSendsItAndOnlyANewPlaneRebuildsTheDirections)
{
    openAtPage();
    // Taken by reference, so the flag set before each click is the one the page clears.
    WizardState &state = m_frame->state();

    // rebuild says whether the click must clear the direction list flag.
    struct Step
    {
        int option;
        QString command;
        bool rebuild;
    };
    const QList<Step> steps{{1, QStringLiteral("YZ"), true},
                            {1, QStringLiteral("YZ"), false}, // clicked again: sent again, list kept
                            {2, QStringLiteral("ZX"), true},
                            {0, QStringLiteral("XY"), true}};
    for (const Step &step : steps) {
        // Reset on each step so that a cleared flag can only come from this click.
        state.directionListFilled = true;
        m_agent.sentCommands.clear();
        QTest::mouseClick(plane(step.option), Qt::LeftButton);
        EXPECT_EQ(m_agent.sent(), QStringList{step.command});
        EXPECT_TRUE(plane(step.option)->isChecked());
        EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ActivePlane")), Variant(step.command));
        EXPECT_EQ(state.directionListFilled, !step.rebuild) << qPrintable(step.command);
    }

    // The arrow keys move the choice as a click does.
    m_agent.sentCommands.clear();
    plane(0)->setFocus();
    // One step right from option 0 lands on option 1.
    QTest::keyClick(plane(0), Qt::Key_Right);
    EXPECT_TRUE(plane(1)->isChecked());
    EXPECT_EQ(m_agent.sent(), QStringList{QStringLiteral("YZ")});
}

// ---- The operator's requests during a wait --------------------------------------------------

TEST_F(MachineParametersPageTest, CancelDuringTheMachineAgentsPromptEndsTheChangeAndStaysRequested)
{
    openAtPage();
    // Cancel is pressed while the agent call is in flight. The fake then skips updating the
    // settings, and the page sends no query.
    m_agent.duringWait = [this](const QString &command) {
        if (command.startsWith(QLatin1String("AG ")))
            QTest::mouseClick(control(frame::cmdCancel), Qt::LeftButton);
    };
    QTest::mouseClick(box(1), Qt::LeftButton);
    EXPECT_EQ(m_agent.sent(), QStringList{QStringLiteral("AG Pirnel.Agent CLEARANCE")});
    // The flag stays set, because the fake only clears it at the start of a send and no send
    // follows.
    EXPECT_TRUE(m_agent.cancel);
    // Clearance keeps its first-visit value of 5.0.
    EXPECT_EQ(box(1)->text(), QStringLiteral("5.0000"));

    m_agent.sentCommands.clear();
    // A tolerance frame's change is cut off the same way, and its query is never sent.
    QTest::mouseClick(control(names::fraTouchTol), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(m_agent.sent(), QStringList{QStringLiteral("AG Pirnel.Agent TOUCHTOLERANCE")});
    EXPECT_TRUE(m_agent.cancel);
}

TEST_F(MachineParametersPageTest, AFirstVisitEndedByNextIsReadAgainOnTheNextVisit)
{
    open();
    load(1);
    m_agent.duringWait = [this](const QString &command) {
        if (command == QLatin1String("CL"))
            m_agent.advance = true; // the operator pressed Next while the query ran
    };
    m_agent.sentCommands.clear();
    load(2);
    // Reading stops after CL, so OD, the plane and the tolerances are never sent.
    EXPECT_EQ(m_agent.sent(), (QStringList{QStringLiteral("BO"), QStringLiteral("CL")}));
    EXPECT_TRUE(m_agent.advance);
    // The aborted read leaves the clearance box empty.
    EXPECT_EQ(box(1)->text(), QString());

    // Without the hook the next visit reads everything again, since the first visit never
    // finished.
    m_agent.duringWait = nullptr;
    load(1);
    m_agent.sentCommands.clear();
    load(2);
    EXPECT_EQ(m_agent.sent(),
              (QStringList{QStringLiteral("BO"), QStringLiteral("CL"), QStringLiteral("OD"),
                           QStringLiteral("XY"), QStringLiteral("TU"), QStringLiteral("TV")}));
    EXPECT_EQ(box(1)->text(), QStringLiteral("5.0000"));
}

TEST_F(MachineParametersPageTest, ClicksWhileThePageWaitsForTheMachineAreIgnored)
{
    openAtPage();
    // Acts only during the back-off agent call, clicking the overdrive box, the move tolerance
    // frame and plane YZ.
    m_agent.duringWait = [this](const QString &command) {
        if (command != QLatin1String("AG Pirnel.Agent BACKOFF"))
            return;
        QTest::mouseClick(box(10), Qt::LeftButton);
        QTest::mouseClick(control(names::fraMoveTol), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(plane(1), Qt::LeftButton);
    };
    QTest::mouseClick(box(0), Qt::LeftButton);
    // Only the back-off change went through; none of the three clicks sent anything.
    EXPECT_EQ(m_agent.sent(), (QStringList{QStringLiteral("AG Pirnel.Agent BACKOFF"), QStringLiteral("BO")}));
    EXPECT_TRUE(plane(0)->isChecked());
    EXPECT_FALSE(plane(1)->isChecked());
    // The plane click neither checked YZ nor reached the feature.
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ActivePlane")), Variant(QStringLiteral("XY")));
}

TEST_F(MachineParametersPageTest, AFailingQueryInAClickIsReportedAndThePageGoesOn)
{
    openAtPage();
    // Reading s7 now fails, so the back-off read-back fails inside the click handler.
    m_agent.mlb->failingMembers << QStringLiteral("s7");
    QString message;
    // The handler's error shows in the system's message box; its first button answers it.
    testsupport::onModal(QStringLiteral("frmMessageBox"), [&](QWidget *box) {
        message = testsupport::messageText(box);
        QTest::mouseClick(testsupport::findControl(box, ControlName(QLatin1String("cmdButton"), 1)),
                          Qt::LeftButton);
    });
    QTest::mouseClick(box(0), Qt::LeftButton);
    // The message carries the fake's error text for s7.
    EXPECT_EQ(message, QStringLiteral("5000 - s7 failed"));

    m_agent.mlb->failingMembers.clear();
    m_agent.sentCommands.clear();
    // With s7 working again, the next click runs its full change, so the failure did not leave the
    // page stuck.
    QTest::mouseClick(box(1), Qt::LeftButton);
    EXPECT_EQ(m_agent.sent(),
              (QStringList{QStringLiteral("AG Pirnel.Agent CLEARANCE"), QStringLiteral("CL")}));
}

// ---- The soft probe's tracking values, filter and axis lock ------------------------------------

// The operator types a tracking value as a person does: into the box, then on to the next control.
void typeInto(QLineEdit *target, const QString &text, QWidget *next)
{
    // The click comes first, as a person's would; selectAll then makes the whole text replaceable
    // whatever the click did to the caret.
    QTest::mouseClick(target, Qt::LeftButton);
    target->setFocus(Qt::TabFocusReason);
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClicks(target, text);
    // TabFocusReason makes both focus changes look like Tab presses to the page.
    next->setFocus(Qt::TabFocusReason);
}

struct TrackingCase
{
    const char *name;
    // Sets both the feature's and the machine's unit flags.
    bool inches;
    int box;
    // The text typed into the box, in the case's units.
    const char *typed;
    QList<QPair<QString, double>> properties; // feature properties and the value they hold
};

void PrintTo(const TrackingCase &c, std::ostream *out)
{
    *out << c.name;
}

class TrackingTest : public MachineParametersPageTest, public ::testing::WithParamInterface<TrackingCase>
{};

TEST_P(TrackingTest, ATypedValueReachesTheFeatureInMillimetres)
{
    const TrackingCase &c = GetParam();
    m_agent.fmc->setValue(QStringLiteral("InchMode"), c.inches);
    m_agent.mlb->setValue(QStringLiteral("Inches"), c.inches);
    openAtPage(WizardKind::SoftScan);
    EXPECT_EQ(control<QLabel>(ControlName(names::lblDccUnits, 2))->text(),
              LoadText(c.inches ? 124184 : 124185));
    EXPECT_EQ(box(c.box)->property("Tag").toString(),
              QLatin1String(c.box == 2 ? "TrackSpeed" : "TrackMoveZone"));

    typeInto(box(c.box), QLatin1String(c.typed), plane(0));
    // In inches, 2 × 25.4 = 50.8 and 0.5 × 25.4 = 12.7; millimetre values pass through unchanged.
    // A speed fills both TrackSpeed properties, the zone only one property.
    for (const auto &[property, value] : c.properties)
        EXPECT_DOUBLE_EQ(m_agent.fmc->value(property).toDouble(), value) << qPrintable(property);
    // Leaving the box shows the value in the display format; the machine was told nothing.
    EXPECT_EQ(box(c.box)->text(),
              modUtilities::FormatNumber(QString::fromLatin1(c.typed).toDouble(), QStringLiteral("0.0000")));
    EXPECT_TRUE(m_agent.sent().isEmpty()) << qPrintable(m_agent.sent().join(QLatin1Char(',')));
}

INSTANTIATE_TEST_SUITE_P(
    Values, TrackingTest,
    ::testing::Values(
        TrackingCase{"SpeedInInches",
                     true,
                     2,
                     "2",
                     {{QStringLiteral("TrackSpeed"), 50.8}, {QStringLiteral("TrackSpeed2"), 50.8}}},
        TrackingCase{"SpeedInMillimetres",
                     false,
                     2,
                     "2.5",
                     {{QStringLiteral("TrackSpeed"), 2.5}, {QStringLiteral("TrackSpeed2"), 2.5}}},
        TrackingCase{"ZoneInInches", true, 3, "0.5", {{QStringLiteral("TrackMoveZone"), 12.7}}},
        TrackingCase{"ZoneInMillimetres", false, 3, "1", {{QStringLiteral("TrackMoveZone"), 1.0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MachineParametersPageTest, TheFirstVisitHandsTheMachinesTrackingValuesToTheFeature)
{
    // Only the feature's inch flag is set. The machine's KS 5.0 and KT 0.5 still arrive multiplied
    // by 25.4, giving 127 and 12.7.
    m_agent.fmc->setValue(QStringLiteral("InchMode"), true);
    openAtPage(WizardKind::SoftScan);
    EXPECT_DOUBLE_EQ(m_agent.fmc->value(QStringLiteral("TrackSpeed")).toDouble(), 5.0 * 25.4);
    EXPECT_DOUBLE_EQ(m_agent.fmc->value(QStringLiteral("TrackSpeed2")).toDouble(), 5.0 * 25.4);
    EXPECT_DOUBLE_EQ(m_agent.fmc->value(QStringLiteral("TrackMoveZone")).toDouble(), 0.5 * 25.4);

    // Only the tracking keywords are the page's; the machine's own values change nothing.
    auto *page = dynamic_cast<MachineParametersPage *>(m_frame->page(1));
    ASSERT_NE(page, nullptr);
    // SetKeywordValue takes a keyword and its text; back-off is not one of this page's keywords.
    page->SetKeywordValue(QStringLiteral("Backoff"), QStringLiteral("1"));
    // Text that is not a number leaves the earlier value in place.
    page->SetKeywordValue(QStringLiteral("trackspeed"), QStringLiteral("abc"));
    EXPECT_FALSE(m_agent.fmc->values().contains(QStringLiteral("backoff")));
    EXPECT_DOUBLE_EQ(m_agent.fmc->value(QStringLiteral("TrackSpeed")).toDouble(), 5.0 * 25.4);
    // A lowercase keyword is accepted, and 1 inch is stored as 25.4 in TrackSpeed2.
    page->SetKeywordValue(QStringLiteral("trackspeed"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(m_agent.fmc->value(QStringLiteral("TrackSpeed2")).toDouble(), 25.4);
}

TEST_F(MachineParametersPageTest, NextNeedsBothTrackingValuesAboveZero)
{
    // A machine speed of 0 makes the page open with Next disabled.
    m_agent.settings[QStringLiteral("KS")] = 0.0;
    openAtPage(WizardKind::SoftScan);
    auto *next = control(frame::cmdNext);
    EXPECT_FALSE(next->isEnabled());

    // The disabled button's tooltip gives the reason.
    EXPECT_EQ(next->toolTip(), QStringLiteral("Speed must be greater than 0"));

    struct Step
    {
        int box;
        const char *typed;
        bool next;
        const char *reason; // the disabled Next's tooltip
    };
    // Trace: speed 3 with zone 0.5 passes; zone 0 fails; zone 0.25 passes; an empty speed fails as
    // not a number; .5 reads as 0.5 and passes. Next's tooltip is empty whenever it is enabled.
    const Step steps[] = {{2, "3", true, ""},
                          {3, "0", false, "Move Target Zone must be greater than 0"},
                          {3, "0.25", true, ""},
                          {2, "", false, "Every box must hold a number"},
                          {2, ".5", true, ""}};
    for (const Step &step : steps) {
        box(step.box)->setFocus(Qt::TabFocusReason);
        box(step.box)->selectAll();
        QTest::keyClick(box(step.box), Qt::Key_Backspace);
        QTest::keyClicks(box(step.box), QLatin1String(step.typed));
        // Checked without leaving the box, so Next follows the text as it is typed.
        EXPECT_EQ(next->isEnabled(), step.next) << step.box << " " << step.typed;
        EXPECT_EQ(next->toolTip(), QLatin1String(step.reason)) << step.box << " " << step.typed;
    }
}

TEST_F(MachineParametersPageTest, ATrackingBoxTakesDigitsAndOneSeparatorOnly)
{
    openAtPage(WizardKind::SoftScan);
    QLineEdit *speed = box(2);
    // The box has the focus when the page opens, its text selected for typing over.
    EXPECT_EQ(QApplication::focusWidget(), speed);
    // Starts empty so that the typed keys alone decide the result.
    speed->setText(QString());
    const int beeps = ui::beepCount();
    // Each refused key is dropped on the spot, so the later 5 still lands after 1.2, giving 1.25.
    QTest::keyClicks(speed, QStringLiteral("-1.2.x5"));
    EXPECT_EQ(speed->text(), QStringLiteral("1.25"));
    EXPECT_EQ(ui::beepCount() - beeps, 3); // "-", the second ".", "x"
    QTest::keyClick(speed, Qt::Key_Backspace);
    EXPECT_EQ(speed->text(), QStringLiteral("1.2"));

    // Clicks on the tracking boxes ask the machine for nothing.
    QTest::mouseClick(box(3), Qt::LeftButton);
    QTest::keyClick(box(3), Qt::Key_Return);
    EXPECT_TRUE(m_agent.sent().isEmpty()) << qPrintable(m_agent.sent().join(QLatin1Char(',')));
    // Focus gained selects the text; focus lost keeps the selection no longer.
    speed->setFocus(Qt::TabFocusReason);
    box(3)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box(3)->selectedText(), box(3)->text());
    speed->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(box(3)->hasSelectedText());
}

struct AveragingCase
{
    // The machine's FS value, taken as a count.
    double machine;
    int shown; // position in the list, -1 for none
};

class AveragingTest : public MachineParametersPageTest, public ::testing::WithParamInterface<AveragingCase>
{};

TEST_P(AveragingTest, TheMachinesCountIsSelectedAndHandedToTheFeature)
{
    const AveragingCase &c = GetParam();
    m_agent.settings[QStringLiteral("FS")] = c.machine;
    openAtPage(WizardKind::SoftScan);
    auto *list = control<QComboBox>(names::cboSimpleAverage);
    // Eight entries, positions 0 to 7, each position matching the count it offers.
    EXPECT_EQ(list->count(), 8);
    EXPECT_EQ(list->currentIndex(), c.shown);
    // The feature gets the machine's count as a qint16 even when the list has no entry for it, as
    // with 9.
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("FilterSimpleAvg")), Variant(qint16(c.machine)));
    EXPECT_EQ(control<QLabel>(ControlName(names::lblDccData, 10))->text(), LoadText(124216));
    EXPECT_EQ(control<QGroupBox>(names::fraFilter)->title(), QStringLiteral("Filtering"));

    // Choosing an entry hands its position to the feature at once.
    list->setCurrentIndex(7);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("FilterSimpleAvg")), Variant(qint16(7)));
}

INSTANTIATE_TEST_SUITE_P(Counts, AveragingTest,
                         ::testing::Values(AveragingCase{3.0, 3}, AveragingCase{0.0, 0},
                                           // A count the list does not offer leaves it without a choice.
                                           AveragingCase{9.0, -1}));

TEST_F(MachineParametersPageTest, TheLockBoxSetsTheLockAndShowsItOnTheNextVisit)
{
    openAtPage(WizardKind::SoftScan);
    auto *lock = control<QCheckBox>(names::chkLock);
    EXPECT_EQ(lock->text(), LoadText(124272));
    EXPECT_FALSE(lock->isChecked());
    QTest::mouseClick(lock, Qt::LeftButton);
    // The click updates the wizard state and the feature together.
    EXPECT_TRUE(m_frame->state().lockAxis);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("LockAxis")), Variant(true));

    // The mode page hands the choice to the feature again; the page shows it when it opens.
    m_agent.fmc->setValue(QStringLiteral("LockAxis"), false);
    // Loading step 1 copies the state's true back to the feature.
    load(1);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("LockAxis")), Variant(true));
    // The box and the state now disagree, so the check after loading shows that the page follows
    // the state.
    lock->setChecked(false);
    m_frame->state().lockAxis = true;
    load(2);
    EXPECT_TRUE(lock->isChecked());

    // A second click clears both the state and the feature.
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_FALSE(m_frame->state().lockAxis);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("LockAxis")), Variant(false));
}

TEST_F(MachineParametersPageTest, TheTouchScanPageHasNoSoftProbeControls)
{
    openAtPage(WizardKind::TouchScan);
    for (QLatin1String name :
         {names::fraTrackParam, names::fraFilter, names::cboSimpleAverage, names::chkLock})
        EXPECT_EQ(m_form->window()->findChild<QWidget *>(name), nullptr) << name.data();
    // No trackspeed value was handed to the feature either.
    EXPECT_FALSE(m_agent.fmc->values().contains(QStringLiteral("trackspeed")));
}

// ---- The unknown scan wizard's DCC tab ------------------------------------------------------

class UnknownDccTabTest : public MachineParametersPageTest
{
protected:
    // The wizard at its scan path page, the advanced settings then opened at their first tab.
    void openDccTab()
    {
        open(WizardKind::Unknown);
        load(1);
        load(2);
        m_agent.sentCommands.clear();
        // Opening the advanced settings is what reads the machine, so its commands are the ones
        // recorded.
        QTest::mouseClick(control<QCheckBox>(frame::chkAdvanced), Qt::LeftButton);
    }

    // The DCC tab's value boxes: 0 probe speed, 1 table speed, 2 overdrive, 3 touch speed, 4
    // back-off, 5 clearance, 6 altitude.
    QLineEdit *dcc(int index) const { return control<QLineEdit>(ControlName(names::txtDCC, index)); }
};

TEST_F(UnknownDccTabTest, ShowsTheSevenMachineValuesAndTheTolerancesInMillimetreLabels)
{
    // The unit labels read "mm" even on a machine in inches; the values are shown as answered.
    m_agent.mlb->setValue(QStringLiteral("Inches"), true);
    openDccTab();

    // The seven settings in box order, then both tolerances.
    EXPECT_EQ(m_agent.sent(),
              (QStringList{QStringLiteral("SD"), QStringLiteral("SW"), QStringLiteral("OD"),
                           QStringLiteral("TD"), QStringLiteral("BO"), QStringLiteral("CL"),
                           QStringLiteral("AL"), QStringLiteral("TU"), QStringLiteral("TV")}));
    const QStringList values{QStringLiteral("50.0000"), QStringLiteral("10.0000"), QStringLiteral("2.2500"),
                             QStringLiteral("4.0000"),  QStringLiteral("1.5000"),  QStringLiteral("5.0000"),
                             QStringLiteral("20.0000")};
    // String resources for the seven labels, in box order.
    const QList<qint32> labels{124095, 124096, 124094, 124097, 124092, 124093, 124091};
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(dcc(n)->text(), values.at(n)) << n;
        EXPECT_TRUE(dcc(n)->isReadOnly()) << n;
        EXPECT_TRUE(dcc(n)->isVisible()) << n;
        // Only the table speed box is disabled.
        EXPECT_EQ(dcc(n)->isEnabled(), n != 1) << n;
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDCC, n))->text(), LoadText(labels.at(n))) << n;
        EXPECT_EQ(control<QLabel>(ControlName(names::lblDccUnits, n))->text(), QStringLiteral("mm")) << n;
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(control<QLineEdit>(ControlName(names::txtMoveTol, axis))->text(),
                  QString::number(0.1 * (axis + 1), 'f', 4));
        EXPECT_EQ(control<QLineEdit>(ControlName(names::txtTouchTol, axis))->text(),
                  QString::number(0.01 * (axis + 1), 'f', 4));
        EXPECT_EQ(control<QLabel>(ControlName(names::lblMoveTolUnits, axis))->text(), QStringLiteral("mm"));
    }
    EXPECT_EQ(control<QGroupBox>(names::fraMoveTolerance)->title(), LoadText(124089));
    EXPECT_EQ(control<QGroupBox>(names::fraTouchTolerance)->title(), LoadText(124090));
    // The working plane is on the next tab; the operator starts at the first value.
    QWidget *tab = control(ControlName(frame::picAgent, 4));
    EXPECT_EQ(tab->findChild<QRadioButton *>(), nullptr);
    EXPECT_EQ(tab->findChild<QLabel *>(names::lblDccSettings), nullptr);
    EXPECT_EQ(tab->findChild<QLineEdit *>(ControlName(names::txtDccData, 2)), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), dcc(0));
    EXPECT_EQ(m_frame->HelpContextID(), 3);

    // Typing changes nothing: the boxes only display the machine's values.
    dcc(4)->setFocus();
    QTest::keyClicks(dcc(4), QStringLiteral("9"));
    EXPECT_EQ(dcc(4)->text(), QStringLiteral("1.5000"));

    // A later visit shows the values as they were left.
    m_agent.sentCommands.clear();
    // Closing and reopening the advanced settings reads nothing again.
    QTest::mouseClick(control<QCheckBox>(frame::chkAdvanced), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>(frame::chkAdvanced), Qt::LeftButton);
    EXPECT_TRUE(m_agent.sent().isEmpty()) << qPrintable(m_agent.sent().join(QLatin1Char(',')));
}

struct UnknownParameterCase
{
    // Index in the DCC box array; box 1 has no case because it cannot change.
    int box;
    const char *parameter;
    const char *query;
};

// Names each case by its parameter in gtest output.
void PrintTo(const UnknownParameterCase &c, std::ostream *out)
{
    *out << c.parameter;
}

class UnknownParameterTest : public UnknownDccTabTest,
                             public ::testing::WithParamInterface<UnknownParameterCase>
{};

TEST_P(UnknownParameterTest, AClickHasTheMachineAgentChangeTheValueThenReadsItBack)
{
    const UnknownParameterCase &c = GetParam();
    openDccTab();
    // Drops the reads made when the tab opened.
    m_agent.sentCommands.clear();
    m_agent.answers[QLatin1String(c.query)] = 3.5;
    QTest::mouseClick(dcc(c.box), Qt::LeftButton);
    EXPECT_EQ(m_agent.sent(), (QStringList{QStringLiteral("AG Pirnel.Agent ") + QLatin1String(c.parameter),
                                           QLatin1String(c.query)}));
    EXPECT_EQ(dcc(c.box)->text(), QStringLiteral("3.5000"));
}

// Every DCC box except the table speed.
INSTANTIATE_TEST_SUITE_P(
    Boxes, UnknownParameterTest,
    ::testing::Values(UnknownParameterCase{0, "PROBESPEED", "SD"}, UnknownParameterCase{2, "OVERDRIVE", "OD"},
                      UnknownParameterCase{3, "TOUCHSPEED", "TD"}, UnknownParameterCase{4, "BACKOFF", "BO"},
                      UnknownParameterCase{5, "CLEARANCE", "CL"}, UnknownParameterCase{6, "ALTITUDE", "AL"}));

TEST_F(UnknownDccTabTest, ANewAltitudeAlsoGoesToTheScanPathPageAndTheFeature)
{
    openDccTab();
    m_agent.answers[QStringLiteral("AL")] = 7.25;
    // The new altitude is copied to txtData(14) on the scan path page and to the feature's
    // Altitude.
    QTest::mouseClick(dcc(6), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtData(14)"))->text(), QStringLiteral("7.2500"));
    EXPECT_DOUBLE_EQ(m_agent.fmc->value(QStringLiteral("Altitude")).toDouble(), 7.25);
}

TEST_F(UnknownDccTabTest, TheTableSpeedIsShownButNotChanged)
{
    openDccTab();
    m_agent.sentCommands.clear();
    // The disabled box starts no agent call.
    QTest::mouseClick(dcc(1), Qt::LeftButton);
    EXPECT_TRUE(m_agent.sent().isEmpty());
    EXPECT_FALSE(control<QLabel>(ControlName(names::lblDCC, 1))->isEnabled());
}

TEST_F(UnknownDccTabTest, AClickOnAToleranceBoxRefreshesItsThreeBoxesButTheFrameItselfDoesNothing)
{
    openDccTab();
    m_agent.sentCommands.clear();
    // Only TV.Z is answered, so the other two axes keep 0.01 and 0.02.
    m_agent.answers[QStringLiteral("TV.Z")] = 0.5;
    auto *touchFrame = control<QGroupBox>(names::fraTouchTolerance);
    // On this tab a click inside the frame that misses its boxes is ignored.
    QTest::mouseClick(touchFrame, Qt::LeftButton, {},
                      QPoint(touchFrame->width() - 5, touchFrame->height() - 5));
    EXPECT_TRUE(m_agent.sent().isEmpty());

    QTest::mouseClick(control<QLineEdit>(ControlName(names::txtTouchTol, 0)), Qt::LeftButton);
    EXPECT_EQ(m_agent.sent(),
              (QStringList{QStringLiteral("AG Pirnel.Agent TOUCHTOLERANCE"), QStringLiteral("TV")}));
    EXPECT_EQ(control<QLineEdit>(ControlName(names::txtTouchTol, 2))->text(), QStringLiteral("0.5000"));
    EXPECT_EQ(control<QLineEdit>(ControlName(names::txtMoveTol, 2))->text(), QStringLiteral("0.3000"));
}

} // namespace
