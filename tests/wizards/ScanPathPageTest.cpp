/*
 * Tests of the scan path page, driven through ScanPathPageTest and a MachineAgent that plays the
 * machine. Each test calls open(), which sets the working plane, initializes the wizard, shows it
 * and loads page step 3. It then types into the numbered boxes or clicks toolbar actions. It
 * checks the box texts, the calls the feature object recorded (value, lastArgs, argsOf, count) and
 * the commands the agent received. Loops reset m_form at the end of each pass so that the next
 * open() builds a fresh form, while the agent and its feature object carry over between passes.
 * The agent's onSend hook lets a test act in the middle of a teach.
 */
#include "ModalAnswerer.h"
#include "ScanPathFixture.h"

#include "wizards/ScanPathPage.h"
#include "wizards/ScanPathPageNames.h"
#include "wizards/WizardControlNames.h"
#include "wizards/WizardForm.h"
#include "wizards/WizardFrame.h"

#include "platform/ui/Beep.h"
#include "platform/ui/ScreenPointer.h"
#include "support/ControlName.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>

using automation::Args;
using automation::CallKind;
using automation::Variant;
using modStringRes::LoadText;
namespace names = ScanPathPageNames;

namespace {

// ---- Start values and captions ----------------------------------------------------------------

TEST_F(ScanPathPageTest, InitializeTagsTheBoxesAndHandsTheStartValuesToTheFeatureObject)
{
    // The agent reports the altitude in the machine's unit. In inch mode the box still shows
    // 2.500, but the feature object receives 2.5 × 25.4 = 63.5.
    for (const bool inches : {false, true}) {
        // The agent and its feature object outlive each form, so clearing the log keeps the first
        // pass's calls out of the second pass's checks.
        m_agent.feature->log.clear();
        m_agent.feature->setValue(QStringLiteral("InchMode"), inches);
        // The expected texts of this test carry three decimals, as many as the resolution set
        // here.
        m_agent.altitude = 2.5;
        m_agent.resolution = 3;
        open();
        // This order fixes the box numbers used throughout the file: 0–2 start point, 3–5 surface
        // normal, 6–8 end point, 9 the touch distance and 10 the altitude.
        const char *tags[] = {"FirstPosition.x",  "FirstPosition.y", "FirstPosition.z",  "SurfaceNormal.i",
                              "SurfaceNormal.j",  "SurfaceNormal.k", "SecondPosition.x", "SecondPosition.y",
                              "SecondPosition.z", "DistTouch",       "Altitude"};
        for (int n = 0; n < 11; ++n)
            EXPECT_EQ(box(n)->property("Tag").toString(), QLatin1String(tags[n])) << n;
        // The normal boxes 3–5 are left out because they show six decimals; the plane test checks
        // them.
        for (int n : {0, 1, 2, 6, 7, 8, 9})
            EXPECT_EQ(text(n), QStringLiteral("0.000")) << n;
        EXPECT_EQ(text(10), QStringLiteral("2.500"));
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetFirstPosition")), {0, 0, 0}, "start");
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSecondPosition")), {0, 0, 0}, "end");
        EXPECT_EQ(m_agent.feature->value(QStringLiteral("DistTouch")).toDouble(), 0.0);
        // The feature object keeps the altitude in millimetres.
        EXPECT_DOUBLE_EQ(m_agent.feature->value(QStringLiteral("Altitude")).toDouble(), inches ? 63.5 : 2.5);
        // Destroying the form lets the next open() initialize and load from scratch with the other
        // inch mode.
        m_form.reset();
    }
}

// Captions and tooltips are compared with LoadText of the same resource id, so the expectations
// follow the string table rather than literal text.
TEST_F(ScanPathPageTest, CaptionsTooltipsAndHiddenControls)
{
    open();
    EXPECT_EQ(label(names::lblHeading, 1)->text(), LoadText(124064));
    EXPECT_EQ(control<QGroupBox>(names::fraStartPoint)->title(), LoadText(124059));
    EXPECT_EQ(control<QGroupBox>(names::fraEndPoint)->title(), LoadText(124058));
    EXPECT_EQ(control<QGroupBox>(names::fraAddParameters)->title(), LoadText(124056));
    EXPECT_EQ(label(names::lblScanParam, 0)->text(), LoadText(124066));
    EXPECT_EQ(label(names::lblScanParam, 2)->text(), LoadText(113096));
    EXPECT_EQ(label(names::lblScanParam, 3)->text(), LoadText(124070));
    // Each entry pairs a toolbar name, an action key and a tooltip id. The start toolbar is an
    // indexed control (index 0), and the end toolbar is addressed by its plain name.
    const std::tuple<QString, QLatin1String, qint32> tips[] = {
        {startBar(), names::keyTeach, 124071},
        {startBar(), names::keyReset, 124072},
        {startBar(), names::keyCopyToEnd, 124214},
        {QString(names::tlbarEndPoint), names::keyTeach, 124073},
        {QString(names::tlbarEndPoint), names::keyReset, 124074},
    };
    for (const auto &[toolbar, key, id] : tips) {
        QAction *action = button(toolbar, key);
        ASSERT_NE(action, nullptr) << qPrintable(toolbar) << " " << qPrintable(QString(key));
        EXPECT_EQ(action->toolTip(), LoadText(id));
        EXPECT_FALSE(action->icon().isNull());
    }
    // The end toolbar has only teach and reset; copying exists only from start to end.
    EXPECT_EQ(control<QToolBar>(names::tlbarEndPoint)->actions().size(), 2);
    // isVisibleTo(page()) tests the control's own hidden state relative to the page, whatever the
    // window's state.
    EXPECT_FALSE(control(names::cboDepIndAxis)->isVisibleTo(page()));
    EXPECT_FALSE(control(names::lblDepIndAxis)->isVisibleTo(page()));
    EXPECT_EQ(m_frame->HelpContextID(), 27002);
    EXPECT_EQ(QApplication::focusWidget(), box(0));
}

// MpOnLine is flipped before the second load, so equal results show that the teach buttons keep
// what the first load decided.
TEST_F(ScanPathPageTest, TeachButtonsFollowTheMachineBeingOnlineAtTheFirstVisitOnly)
{
    for (const bool online : {true, false}) {
        m_agent.machine->setValue(QStringLiteral("MpOnLine"), online);
        open();
        EXPECT_EQ(button(startBar(), names::keyTeach)->isEnabled(), online);
        EXPECT_EQ(button(names::tlbarEndPoint, names::keyTeach)->isEnabled(), online);
        EXPECT_TRUE(button(startBar(), names::keyReset)->isEnabled());
        // This flips the online flag before the second visit so that a follow-up of the machine
        // state would show up as a changed button.
        m_agent.machine->setValue(QStringLiteral("MpOnLine"), !online);
        loadPage();
        EXPECT_EQ(button(startBar(), names::keyTeach)->isEnabled(), online) << "second visit";
        m_form.reset();
    }
}

// ---- Working plane ------------------------------------------------------------------------------

struct PlaneCase
{
    // The index of the axis outside the plane: XY → 2 (Z), YZ → 0 (X), ZX → 1 (Y). It picks the
    // start box, and that plus 6 picks the end box.
    const char *plane;
    int thirdBox;                     // start point box of the third axis
    std::array<const char *, 4> list; // direction list
    // The labels sit around the graphics, indexed like the graphics, in an order that need not
    // match the list. For ZX the list starts with "+Z", but "+Z" is label 1.
    std::array<const char *, 4> axisLabels;
    int graphic;   // shown after the page load
    // A unit vector along the second axis of the plane's name: Y for XY, Z for YZ, X for ZX.
    Vector normal; // reset on every load
};

// Each row is checked both on a first load and after every direction choice in the plane test
// below.
const PlaneCase PlaneCases[] = {
    {"XY", 2, {"+X", "-X", "+Y", "-Y"}, {"+X", "+Y", "-X", "-Y"}, 0, {0, 1, 0}},
    {"YZ", 0, {"+Y", "-Y", "+Z", "-Z"}, {"+Y", "+Z", "-Y", "-Z"}, 0, {0, 0, 1}},
    {"ZX", 1, {"+Z", "-Z", "+X", "-X"}, {"+X", "+Z", "-X", "-Z"}, 1, {1, 0, 0}},
};

// The one graphic shown, or -1 for none and 99 for more than one.
int shownGraphic(const std::function<QWidget *(int)> &graphic)
{
    // -1 stays when no graphic is visible. A second visible graphic turns the result into 99, and
    // a later label lookup with 99 then fails the test.
    int shown = -1;
    for (int i = 0; i < 4; ++i) {
        // The check is made against the window rather than the page, so a graphic hidden by any of
        // its parents counts as not shown.
        if (graphic(i)->isVisibleTo(graphic(i)->window()))
            shown = shown < 0 ? i : 99;
    }
    return shown;
}

TEST_F(ScanPathPageTest, DirectionListGraphicsAndEntriesFollowTheWorkingPlane)
{
    for (const PlaneCase &c : PlaneCases) {
        SCOPED_TRACE(c.plane);
        open(c.plane);
        // The graphics are indexed controls 0–3 under picScanGraphics.
        auto graphic = [this](int i) { return control(ControlName(names::picScanGraphics, i)); };
        auto *list = control<QComboBox>(names::cboScanDirection);
        ASSERT_EQ(list->count(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(list->itemText(i), QLatin1String(c.list[i]));
            EXPECT_EQ(label(names::lblAxis, i)->text(), QLatin1String(c.axisLabels[i]));
        }
        // After a fresh load the first entry is chosen and also handed to the feature object as
        // the initial scan direction.
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(m_agent.feature->value(QStringLiteral("InitScanDirection")).toString(),
                  QLatin1String(c.list[0]));
        EXPECT_EQ(shownGraphic(graphic), c.graphic);

        // Each direction shows the graphic whose arrow points at its axis label.
        for (int i = 0; i < 4; ++i) {
            // Changing the index is enough to run the page's handler: the feature object and the
            // visible graphic follow without any click.
            list->setCurrentIndex(i);
            EXPECT_EQ(m_agent.feature->value(QStringLiteral("InitScanDirection")).toString(),
                      QLatin1String(c.list[i]));
            // Example for ZX: choosing "+X" at index 2 must show graphic 0, because label 0 reads
            // "+X". Entry 0, "+Z", shows graphic 1, matching the table's graphic value.
            EXPECT_EQ(label(names::lblAxis, shownGraphic(graphic))->text(), QLatin1String(c.list[i]));
        }

        // Nothing along the third axis is typed: its normal and end boxes and labels are disabled.
        const int third = c.thirdBox;
        for (int i = 0; i < 3; ++i) {
            // The normal's labels are indices 3–5 of the lblStartPoint array, while the end
            // point's labels are indices 0–2 of lblEndPoint.
            EXPECT_EQ(box(3 + i)->isEnabled(), i != third) << "normal " << i;
            EXPECT_EQ(box(6 + i)->isEnabled(), i != third) << "end " << i;
            EXPECT_EQ(label(names::lblStartPoint, 3 + i)->isEnabled(), i != third);
            EXPECT_EQ(label(names::lblEndPoint, i)->isEnabled(), i != third);
        }
        // Normal boxes show six decimals, unlike the four of typed coordinates.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(text(3 + i),
                      c.normal[i] == 1.0 ? QStringLiteral("1.000000") : QStringLiteral("0.000000"));
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), c.normal, "normal");
        m_form.reset();
    }
}

TEST_F(ScanPathPageTest, AChangeOfWorkingPlaneRefillsTheListOnTheNextLoad)
{
    open("XY");
    auto *list = control<QComboBox>(names::cboScanDirection);
    // Index 2 is the operator's choice that must survive a load without rebuild.
    list->setCurrentIndex(2);
    m_agent.setPlane("ZX");
    // Not marked for rebuild: the list and the operator's choice stay.
    loadPage();
    EXPECT_EQ(list->itemText(0), QStringLiteral("+X"));
    EXPECT_EQ(list->currentIndex(), 2);

    // Clearing this frame flag is what makes the next load rebuild the list from the current
    // plane.
    m_frame->state().directionListFilled = false;
    loadPage();
    EXPECT_EQ(list->itemText(0), QStringLiteral("+Z"));
    EXPECT_EQ(list->itemText(3), QStringLiteral("-X"));
    // A rebuilt list starts again at its first entry and hands it to the feature object. The
    // graphic follows the ZX row of the table.
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("InitScanDirection")).toString(), QStringLiteral("+Z"));
    EXPECT_TRUE(control(ControlName(names::picScanGraphics, 1))->isVisibleTo(page()));
    EXPECT_FALSE(control(ControlName(names::picScanGraphics, 0))->isVisibleTo(page()));
}

TEST_F(ScanPathPageTest, TheStartPointsThirdCoordinateIsCopiedToTheEndPoint)
{
    for (const PlaneCase &c : PlaneCases) {
        SCOPED_TRACE(c.plane);
        open(c.plane);
        // A typed coordinate is reformatted to four decimals when the focus leaves the box, and
        // the end box of the same axis, index plus 6, receives the copy.
        type(c.thirdBox, QStringLiteral("5"));
        EXPECT_EQ(text(c.thirdBox), QStringLiteral("5.0000"));
        EXPECT_EQ(text(c.thirdBox + 6), QStringLiteral("5.0000"));
        Vector expected{0, 0, 0};
        expected[c.thirdBox] = 5;
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetFirstPosition")), expected, "start");
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSecondPosition")), expected, "end");
        // Another coordinate of the start point stays where it is typed.
        const int other = (c.thirdBox + 1) % 3;
        type(other, QStringLiteral("7"));
        EXPECT_EQ(text(other + 6), QStringLiteral("0.0000"));
        m_form.reset();
    }
}

TEST_F(ScanPathPageTest, TheNormalIsResetOnEveryVisit)
{
    open("XY");
    // After these two typings the normal is (1, 0, 0). The reload then restores the plane's
    // default (0, 1, 0) in both the boxes and the feature object.
    type(3, QStringLiteral("1"));
    type(4, QStringLiteral("0"));
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), {1, 0, 0}, "typed");
    loadPage();
    EXPECT_EQ(text(3), QStringLiteral("0.000000"));
    EXPECT_EQ(text(4), QStringLiteral("1.000000"));
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), {0, 1, 0}, "reset");
}

// ---- Typing ---------------------------------------------------------------------------------

struct KeyCase
{
    int box;
    const char *text;
    // The caret position before the key is pressed; the minus sign is taken only at position 0.
    int caret;
    char key;
    const char *expected;
    // A refused key beeps exactly once, and an accepted key never beeps.
    bool beeps;
};

TEST_F(ScanPathPageTest, KeysAreFilteredByBox)
{
    open();
    // The rows cover these rules. A minus is taken once, at the front. Box 9 never takes a minus,
    // even when empty, while box 10 does on this page. Only one decimal point is allowed. Letters,
    // commas and spaces are refused under the locale in effect.
    const KeyCase cases[] = {
        {0, "12", 0, '-', "-12", false}, {0, "12", 1, '-', "12", true},   {0, "-12", 0, '-', "-12", true},
        {9, "12", 0, '-', "12", true},   {9, "", 0, '-', "", true},       {10, "", 0, '-', "-", false},
        {0, "12", 2, '.', "12.", false}, {0, "1.2", 3, '.', "1.2", true}, {9, "1", 1, '5', "15", false},
        {3, "1", 1, 'a', "1", true},     {0, "12", 2, ',', "12", true},   {0, "12", 2, ' ', "12", true},
    };
    for (const KeyCase &c : cases) {
        QLineEdit *target = box(c.box);
        target->setText(QString::fromLatin1(c.text));
        target->setCursorPosition(c.caret);
        // The difference of the beep counter isolates the beeps of this one key.
        const int beeps = ui::beepCount();
        QTest::keyClick(target, c.key);
        EXPECT_EQ(target->text(), QLatin1String(c.expected)) << c.box << " '" << c.key << "' on " << c.text;
        EXPECT_EQ(ui::beepCount() - beeps, c.beeps ? 1 : 0) << c.box << " '" << c.key << "' on " << c.text;
    }
    // Backspace passes the filter and edits the text as usual.
    box(9)->setText(QStringLiteral("12"));
    box(9)->setCursorPosition(2);
    QTest::keyClick(box(9), Qt::Key_Backspace);
    EXPECT_EQ(text(9), QStringLiteral("1"));
}

TEST_F(ScanPathPageTest, TheDecimalSeparatorIsTheLocalesOwn)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    // Under the German locale the point key is refused, so "2.5" arrives as "25" and is shown as
    // "25,0000". Only the comma makes a decimal separator.
    type(9, QStringLiteral("2.5"));
    EXPECT_EQ(text(9), QStringLiteral("25,0000"));
    type(9, QStringLiteral("2,5"));
    EXPECT_EQ(text(9), QStringLiteral("2,5000"));
    EXPECT_DOUBLE_EQ(m_agent.feature->value(QStringLiteral("DistTouch")).toDouble(), 2.5);
}

TEST_F(ScanPathPageTest, FocusSelectsTheTextAndLeavingReformatsIt)
{
    open();
    box(1)->setText(QStringLiteral("3.5"));
    // Moving the focus away and back triggers the focus-in handling on box 1.
    box(10)->setFocus(Qt::OtherFocusReason);
    box(1)->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(box(1)->selectedText(), QStringLiteral("3.5"));
    box(10)->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(text(1), QStringLiteral("3.5000"));
    EXPECT_FALSE(box(1)->hasSelectedText());

    // A positive increment together with the default normal (0, 1, 0) is enough for Next.
    type(9, QStringLiteral("1"));
    EXPECT_TRUE(nextEnabled());
    // Not a number: left as typed, not applied, and Next waits for a number.
    type(3, QStringLiteral("-"));
    EXPECT_EQ(text(3), QStringLiteral("-"));
    EXPECT_FALSE(nextEnabled());
    // The lone "-" was never applied, so the feature object still holds the normal from the load.
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), {0, 1, 0}, "normal");
    type(3, QStringLiteral("1"));
    EXPECT_EQ(text(3), QStringLiteral("1.000000"));
    EXPECT_TRUE(nextEnabled());
}

struct NextCase
{
    const char *increment;
    std::array<const char *, 3> normal;
    // Whether Next is enabled for these three texts in the increment and normal boxes.
    bool allowed;
};

TEST_F(ScanPathPageTest, NextNeedsAPositiveIncrementAndANormal)
{
    open();
    // The increment must parse and be greater than zero. Each normal box must parse, and the
    // normal may not be all zeros. A negative component is accepted, and the normal need not be of
    // unit length.
    const NextCase cases[] = {
        {"1.5", {"0", "1", "0"}, true}, {"0", {"0", "1", "0"}, false},   {"-1", {"0", "1", "0"}, false},
        {"1", {"0", "0", "0"}, false},  {"1", {"-0.5", "0", "0"}, true}, {"", {"0", "1", "0"}, false},
        {"-", {"0", "1", "0"}, false},  {"1", {"0", "-", "0"}, false},   {"1", {"", "1", "0"}, false},
    };
    for (const NextCase &c : cases) {
        // setText without a change of focus is enough: Next's state follows every text change.
        for (int i = 0; i < 3; ++i)
            box(3 + i)->setText(QString::fromLatin1(c.normal[i]));
        box(9)->setText(QString::fromLatin1(c.increment));
        EXPECT_EQ(nextEnabled(), c.allowed)
            << c.increment << " / " << c.normal[0] << "," << c.normal[1] << "," << c.normal[2];
    }
}

TEST_F(ScanPathPageTest, TheKeywordSetterIgnoresWhatIsNotANumber)
{
    open();
    ScanPathPage *scanPath = page();
    // Keywords match regardless of case, and a value that does not parse is dropped, leaving 0.25
    // in place.
    scanPath->SetKeywordValue(QStringLiteral("disttouch"), QStringLiteral("0.25"));
    scanPath->SetKeywordValue(QStringLiteral("DistTouch"), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(m_agent.feature->value(QStringLiteral("DistTouch")).toDouble(), 0.25);
    // This count is taken so that both the unknown component "w" and the unknown keyword can be
    // shown to make no call at all.
    const int calls = int(m_agent.feature->count());
    scanPath->SetKeywordValue(QStringLiteral("FirstPosition.w"), QStringLiteral("1"));
    scanPath->SetKeywordValue(QStringLiteral("Backoff"), QStringLiteral("1"));
    EXPECT_EQ(m_agent.feature->count(), calls);
    // A single component sets the whole vector, with the other components at 0.
    scanPath->SetKeywordValue(QStringLiteral("DirectionVector.j"), QStringLiteral("-1"));
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetDirectionVector")), {0, -1, 0}, "direction");
}

// ---- Toolbars -------------------------------------------------------------------------------

struct TeachCase
{
    bool compensation;
    bool inches;
    Vector backOff;
    // The agent moves the probe by 0.5 times the back-off direction on each "IM". The teach sends
    // "IM" until the distance from the touch is more than 1 mm.
    int moves;    // "IM" commands until the probe was far enough
    Vector point; // stored start point
    Vector normal;
};

TEST_F(ScanPathPageTest, TeachingTheStartPointWaitsUntilTheProbeHasBackedAway)
{
    // The third row shows the arithmetic. Each "IM" moves the probe (0.375, −0.5, 0), which is
    // 0.625 long, so the second move (1.25) is far enough. The normal is the back-off direction
    // scaled to unit length: (0.75, −1, 0) / 1.25 = (0.6, −0.8, 0). The point is the touch minus
    // the radius times the normal: 10 − 0.6 = 9.4 and 20 + 0.8 = 20.8. In inches the threshold is
    // 1/25.4, so the first 0.5 move suffices.
    const TeachCase cases[] = {
        // Backing away exactly 1 mm is not yet enough.
        {false, false, {0, 1, 0}, 3, {10, 20, 5}, {0, 1, 0}},
        // A probe of diameter 2: the point lies 1 unit from the touch, against the normal.
        {true, false, {0, 1, 0}, 3, {10, 19, 5}, {0, 1, 0}},
        {true, false, {0.75, -1, 0}, 2, {9.4, 20.8, 5}, {0.6, -0.8, 0}},
        // In inches 1 mm is 1/25.4 of the machine's unit.
        {false, true, {-1, 0, 0}, 1, {10, 20, 5}, {-1, 0, 0}},
    };
    for (const TeachCase &c : cases) {
        SCOPED_TRACE(c.moves);
        m_agent.feature->setValue(QStringLiteral("InchMode"), c.inches);
        m_agent.backOffDirection = c.backOff;
        m_agent.commands.clear();
        open();
        // Compensation is set after the load and before the click, so the teach reads it when it
        // runs.
        m_frame->state().probeCompensation = c.compensation;
        // Every command sent during the teach checks that the teach button is disabled, so a
        // second teach cannot start inside the first.
        m_agent.onSend = [this](const QString &) {
            EXPECT_FALSE(button(startBar(), names::keyTeach)->isEnabled()) << "teach inside teach";
        };
        click(startBar(), names::keyTeach);
        m_agent.onSend = nullptr;

        // "PR" comes first, and the agent answers it with the probe diameter in s7. "QU" leaves
        // the probe at the touch, and then come the position queries.
        QStringList expected{QStringLiteral("PR"), QStringLiteral("QU @Measure Start Point@")};
        for (int i = 0; i < c.moves; ++i)
            expected << QStringLiteral("IM");
        EXPECT_EQ(m_agent.commands, expected);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetFirstPosition")), c.point, "point");
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), c.normal, "normal");
        // The stored point and normal also reach the boxes, formatted with four and six decimals.
        EXPECT_EQ(text(1), modUtilities::FormatNumber(c.point[1], QStringLiteral("0.0000")));
        EXPECT_EQ(text(3), modUtilities::FormatNumber(c.normal[0], QStringLiteral("0.000000")));
        EXPECT_TRUE(button(startBar(), names::keyTeach)->isEnabled());
        m_form.reset();
    }
}

// A touch the machine reports as not a number, or so far out that a back-off step is lost in the
// coordinate's rounding, ends the teach with a message: nothing is taught, and the position is not
// asked for without end.
TEST_F(ScanPathPageTest, ATeachEndsWithAMessageWhenTheMachineCannotReportAUsablePosition)
{
    // Two kinds of failure are covered. A non-finite touch ends the teach before any "IM". A touch
    // at 1e308 is a value where adding 0.5 leaves the coordinate unchanged, so the probe never
    // seems to move, and the teach gives up after 10000 queries.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        Vector touch;
        int positionQueries; // "IM" commands sent
        qint32 message;
    };
    const Case cases[] = {
        {"infinite", {0, inf, 0}, 0, 113110},
        {"not a number", {nan, 0, 0}, 0, 113110},
        {"beyond a back-off step", {0, 1e308, 0}, 10000, 113111},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_agent.touchPoint = c.touch;
        m_agent.commands.clear();
        open();
        // The number of SetFirstPosition calls is taken before the click, so the check below can
        // show that the failed teach added none.
        const int firstPositions = int(m_agent.feature->argsOf(QStringLiteral("SetFirstPosition")).size());
        testsupport::MessageAnswerer answerer;
        click(startBar(), names::keyTeach);

        EXPECT_EQ(m_agent.commands.count(QStringLiteral("IM")), c.positionQueries);
        ASSERT_EQ(answerer.shown.size(), 1);
        // Only the first 30 characters of the resource text are compared, because the shown
        // message need only start with it.
        EXPECT_TRUE(answerer.shown.at(0).text.startsWith(modStringRes::LoadText(c.message).left(30)))
            << answerer.shown.at(0).text.toStdString();
        EXPECT_EQ(m_agent.feature->argsOf(QStringLiteral("SetFirstPosition")).size(), firstPositions);
        EXPECT_TRUE(button(startBar(), names::keyTeach)->isEnabled());
        m_form.reset();
    }
}

// A number box takes as many characters as any number needs and no more, so that typing into it
// stays quick however long the operator holds a key down.
TEST_F(ScanPathPageTest, ANumberBoxTakesNoMoreCharactersThanAnyNumberNeeds)
{
    open();
    for (int n : {0, 6}) {
        SCOPED_TRACE(n);
        // 400 key presses, far more than the limit, are typed into a start box and an end box.
        type(n, QString(400, QLatin1Char('1')));
        EXPECT_EQ(box(n)->maxLength(), modUtilities::NumberTextMaxLength);
        EXPECT_EQ(text(n).size(), modUtilities::NumberTextMaxLength);
    }
    // The largest double, written out as the boxes show numbers, still fits whole.
    const QString largest =
        modUtilities::FormatNumber(std::numeric_limits<double>::max(), QStringLiteral("0.000000"));
    EXPECT_LT(largest.size(), modUtilities::NumberTextMaxLength);
}

struct EndCase
{
    const char *plane;
    Vector taught; // as the machine reports the touch
    // The end point that teaching the end point should store.
    Vector teachEnd;
    // The end point that the end toolbar's reset should store.
    Vector resetEnd;
};

// Only the end's third coordinate is taken from the start. For XY, teaching gives (7, 8, 3), and
// resetting zeros the plane's two axes but keeps that 3.
TEST_F(ScanPathPageTest, TheEndPointKeepsTheStartPointsThirdCoordinate)
{
    // Start point 1, 2, 3 typed before; the end point is touched at 7, 8, 9.
    const EndCase cases[] = {
        {"XY", {7, 8, 9}, {7, 8, 3}, {0, 0, 3}},
        {"YZ", {7, 8, 9}, {1, 8, 9}, {1, 0, 0}},
        {"ZX", {7, 8, 9}, {7, 2, 9}, {0, 2, 0}},
    };
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.plane);
        open(c.plane);
        m_agent.touchPoint = c.taught;
        // Backing off along (1, 1, 1) lets the teach finish with a few "IM" commands.
        m_agent.backOffDirection = {1, 1, 1};
        type(0, QStringLiteral("1"));
        type(1, QStringLiteral("2"));
        type(2, QStringLiteral("3"));

        click(QString(names::tlbarEndPoint), names::keyTeach);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSecondPosition")), c.teachEnd, "teach");
        // Command 0 is "PR", and command 1 is the end point's "QU" request.
        EXPECT_EQ(m_agent.commands.at(1), QStringLiteral("QU @Measure End Point@"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(text(6 + i), modUtilities::FormatNumber(c.teachEnd[i], QStringLiteral("0.0000")));

        click(QString(names::tlbarEndPoint), names::keyReset);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSecondPosition")), c.resetEnd, "reset");
        // The commands are cleared here because this loop does not clear them before open().
        m_agent.commands.clear();
        m_form.reset();
    }
}

TEST_F(ScanPathPageTest, ResetAndCopyOfTheStartPoint)
{
    // The first letter of DepIndAxis, upper or lower case, picks the normal for a start reset: X,
    // Y or Z. An empty value leaves the normal from the boxes, here 0.6, 0.8, 0.
    const std::pair<const char *, Vector> cases[] = {
        {"XY", {1, 0, 0}}, {"xz", {1, 0, 0}}, {"YX", {0, 1, 0}},   {"YZ", {0, 1, 0}},
        {"ZX", {0, 0, 1}}, {"ZY", {0, 0, 1}}, {"", {0.6, 0.8, 0}},
    };
    open("YZ");
    for (const auto &[axes, normal] : cases) {
        type(0, QStringLiteral("4"));
        type(1, QStringLiteral("6"));
        box(3)->setText(QStringLiteral("0.6"));
        box(4)->setText(QStringLiteral("0.8"));
        box(5)->setText(QStringLiteral("0"));
        // In YZ the third axis is X, so box 0's 4 is already on the end point. Copying then brings
        // Y = 6 as well, giving (4, 6, 0).
        click(startBar(), names::keyCopyToEnd);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSecondPosition")), {4, 6, 0}, "copy");
        EXPECT_EQ(text(7), QStringLiteral("6.0000"));

        m_agent.feature->setValue(QStringLiteral("DepIndAxis"), QString::fromLatin1(axes));
        click(startBar(), names::keyReset);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetFirstPosition")), {0, 0, 0}, axes);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), normal, axes);
        EXPECT_EQ(text(0), QStringLiteral("0.0000"));
    }
}

TEST_F(ScanPathPageTest, NextBackOrCancelDuringTeachingEndsTheTeachAndKeepsTheRequest)
{
    struct Request
    {
        const char *name;
        // Sets one of the agent's request flags from inside a command, as if the operator pressed
        // that button.
        std::function<void(MachineAgent &)> press;
        // Reads the same flag afterwards to show that the teach left the request in place for the
        // wizard.
        std::function<bool(MachineAgent &)> pending;
    };
    const Request requests[] = {
        {"Cancel", [](MachineAgent &a) { a.cancel = true; }, [](MachineAgent &a) { return a.cancel; }},
        {"Back", [](MachineAgent &a) { a.back = true; }, [](MachineAgent &a) { return a.back; }},
        {"Next", [](MachineAgent &a) { a.advance = true; }, [](MachineAgent &a) { return a.advance; }},
    };
    // When the request comes during "IM", it is raised on the first query, so the teach stops
    // after one "IM".
    for (const char *during : {"QU @Measure Start Point@", "IM"}) {
        for (const Request &request : requests) {
            SCOPED_TRACE(std::string(request.name) + " during " + during);
            m_agent.commands.clear();
            m_agent.cancel = m_agent.back = m_agent.advance = false;
            open();
            const int startCalls = m_agent.feature->count(QStringLiteral("SetFirstPosition"));
            m_agent.onSend = [&](const QString &command) {
                if (command == QLatin1String(during))
                    request.press(m_agent);
            };
            click(startBar(), names::keyTeach);
            m_agent.onSend = nullptr;
            // The command that carried the request is the last one sent: nothing follows it.
            EXPECT_EQ(m_agent.commands.last(), QLatin1String(during));
            EXPECT_TRUE(request.pending(m_agent));
            // A teach ended by a request stores nothing and changes no box, and it still enables
            // the teach button again.
            EXPECT_EQ(m_agent.feature->count(QStringLiteral("SetFirstPosition")), startCalls);
            EXPECT_EQ(text(0), QStringLiteral("0.0000"));
            EXPECT_TRUE(button(startBar(), names::keyTeach)->isEnabled());
            m_form.reset();
        }
    }
}

TEST_F(ScanPathPageTest, TheWizardMayBeClosedWhileTeaching)
{
    open();
    // The host ends the agent while the probe is backing away: the form goes with it.
    m_agent.onSend = [this](const QString &command) {
        if (command == QLatin1String("IM")) {
            m_form->Unload();
            m_form.reset();
        }
    };
    // The toolbar and its action widget are looked up before the click, because the form is gone
    // by the time the click returns.
    auto *bar = control<QToolBar>(startBar());
    QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(names::keyTeach)), Qt::LeftButton);
    m_agent.onSend = nullptr;
    EXPECT_EQ(m_form, nullptr);
    // "PR", "QU" and the single "IM" during which the form closed.
    EXPECT_EQ(m_agent.commands.size(), 3);
}

// The soft scan wizard's page is the same page with its own rules.
TEST_F(ScanPathPageTest, TheSoftScanPageKeepsTheNormalAndRefusesANegativeAltitude)
{
    // The soft scan form is built and shown step by step, like open() but without setting the
    // plane, so the agent's XY plane from its constructor stays.
    m_form = createWizardForm(WizardKind::SoftScan);
    m_frame = dynamic_cast<WizardFrame *>(m_form.get());
    ASSERT_TRUE(m_form->Initialize(&m_agent, 1033));
    m_form->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form->window(), 2000));
    loadPage();
    box(3)->setText(QStringLiteral("1"));
    box(4)->setText(QStringLiteral("0"));
    // A second load keeps the normal as typed and unformatted, unlike the touch scan page's reset
    // on every visit.
    loadPage();
    EXPECT_EQ(text(3), QStringLiteral("1"));
    EXPECT_EQ(text(4), QStringLiteral("0"));

    const int beeps = ui::beepCount();
    box(10)->setText(QStringLiteral("2"));
    box(10)->setCursorPosition(0);
    // On this page the altitude box refuses a leading minus with one beep, where the touch scan
    // page accepts it.
    QTest::keyClick(box(10), '-');
    EXPECT_EQ(text(10), QStringLiteral("2"));
    EXPECT_EQ(ui::beepCount() - beeps, 1);
}

} // namespace
