/*
 * Drives the insert DCC command dialog through the FormDCCTest fixture. Each test opens a new
 * dialog for the fake agent, works its controls by objectName as an operator would, and then
 * checks either the widget states or the command the agent records on Insert. The agent's
 * scanMode, rotaryTable and activePlane and shared().AnalogScanActive are set before open(), and
 * every case reopens the dialog, so each case starts from a dialog initialized with its own
 * settings. Captions are compared with LoadText of their string ids rather than literal text.
 */
#include "reports/FormDCC.h"

#include "FormDCCFixture.h"

#include "platform/ui/HelpWindow.h"
#include "platform/ui/Twips.h"
#include "support/ScreenRes.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using dcctest::FormDCCTest;
using dcctest::InsertKey;
using modStringRes::LoadText;

namespace {

// Checks every caption against its string id, then the starting state: no type chosen, Insert
// disabled, Close as the default button, Cancel hidden and only the first page frame visible.
TEST_F(FormDCCTest, OpensWithItsCaptionsByIdAndInsertDisabledUntilATypeIsChosen)
{
    FormDCC &form = open();
    EXPECT_EQ(form.objectName(), QStringLiteral("FormDCC"));
    EXPECT_EQ(form.windowTitle(), LoadText(113091));
    // Each button's objectName is paired with the id its caption must load from; a mismatch is
    // reported with the name.
    const std::pair<const char *, qint32> buttons[] = {{"cmdSelectTip", 113076}, {"cmdInsert", 113077},
                                                       {"cmdClose", 110013},     {"cmdCancel", 110005},
                                                       {"cmdQueryMP", 113079},   {"cmdHelp", 110008}};
    for (const auto &[name, id] : buttons)
        EXPECT_EQ(button(name)->text(), LoadText(id)) << name;
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("fraDCCType"))->title(), LoadText(113080));
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("fraDefinition"))->title(), LoadText(113082));
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("fraTracking"))->title(), LoadText(124222));
    // The five type options optType(0) to optType(4) take their captions from these ids in index
    // order.
    const qint32 types[] = {113083, 113084, 113085, 124225, 124226};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(control<QRadioButton>(QStringLiteral("optType(%1)").arg(i))->text(), LoadText(types[i]));
    EXPECT_EQ(check("chkWaitMove")->text(), LoadText(113086));
    // All four incremental boxes share one caption id.
    for (const char *name : {"chkIncrX", "chkIncrY", "chkIncrZ", "chkIncrW"})
        EXPECT_EQ(check(name)->text(), LoadText(113087)) << name;
    EXPECT_EQ(control<QLabel>(QStringLiteral("lblScanIncrement"))->text(), LoadText(124227));
    EXPECT_EQ(control<QRadioButton>(QStringLiteral("optTracking(6)"))->text(), LoadText(124068));
    EXPECT_EQ(control<QRadioButton>(QStringLiteral("optTracking(8)"))->text(), LoadText(124224));

    // Mode() starts at NoType, which is why typing into a point box cannot enable Insert yet.
    EXPECT_EQ(form.Mode(), FormDCC::NoType);
    EXPECT_FALSE(insertEnabled());
    EXPECT_TRUE(button("cmdClose")->isDefault());
    EXPECT_FALSE(button("cmdCancel")->isVisible());
    EXPECT_TRUE(control(QStringLiteral("picFrame(0)"))->isVisible());
    EXPECT_FALSE(control(QStringLiteral("picFrame(1)"))->isVisible());
    // Typing a point changes nothing while no type is chosen.
    type("txtX", "5");
    EXPECT_FALSE(insertEnabled());
}

// Builds the dialog directly, without open(), once for the desktop size and once with the
// large-font flag. The button row is then compared with the sizes that a ScreenRes set up the same
// way reports. Twips become pixels through ui::toPixelsX/Y, so each size may be one pixel off from
// rounding.
TEST_F(FormDCCTest, TheButtonRowRunsFromHelpAtTheRightInTheCallersSizes)
{
    for (const bool largeFont : {false, true}) {
        m_form = std::make_unique<FormDCC>();
        m_current = m_form.get();
        ASSERT_TRUE(m_form->Initialize(&agent, false, largeFont));
        ScreenRes sizes;
        sizes.InitializeForScreen();
        // The expected sizes come from a ScreenRes whose touch-screen flag takes the same value as
        // the third Initialize argument.
        sizes.setTouchScreen(largeFont);
        const QSize expected(ui::toPixelsX(sizes.CmdButtonWidth()), ui::toPixelsY(sizes.CmdButtonHeight()));
        const std::string label = largeFont ? "large" : "desktop";

        const QWidget *page = control(QStringLiteral("picFrame(0)"));
        EXPECT_EQ(button("cmdHelp")->geometry().right(), page->geometry().right()) << label;
        // Ordered from the right: Help is flush with the page's right edge, and each next button
        // lies to the left of the one before it.
        const char *row[] = {"cmdHelp", "cmdClose", "cmdInsert", "cmdSelectTip"};
        for (int i = 0; i < 4; ++i) {
            const QRect place = button(row[i])->geometry();
            EXPECT_NEAR(place.width(), expected.width(), 1) << label << " " << row[i];
            EXPECT_NEAR(place.height(), expected.height(), 1) << label << " " << row[i];
            EXPECT_EQ(place.top(), button("cmdHelp")->geometry().top()) << label << " " << row[i];
            if (i > 0) {
                // The gap is the left edge of the right-hand neighbour minus this button's right
                // edge minus one, because QRect::right is the last pixel column. It must be 120
                // twips, for example 8 pixels where a pixel is 15 twips.
                EXPECT_NEAR(button(row[i - 1])->geometry().left() - place.right() - 1, ui::toPixelsX(120), 1)
                    << label << " " << row[i];
            }
        }
        // The row lies below the page and inside the form; bottom()+1 because bottom() is the last
        // pixel row.
        EXPECT_GT(button("cmdHelp")->geometry().top(), page->geometry().bottom()) << label;
        EXPECT_GE(m_form->height(), button("cmdHelp")->geometry().bottom() + 1) << label;
        // The Query MP button uses the label font size, not the command-button size.
        EXPECT_EQ(button("cmdQueryMP")->font().pointSize(), sizes.LabelFontSize()) << label;
    }
}

TEST_F(FormDCCTest, HelpOpensTheTopicOfTheDialog)
{
    // Stops at once if FindHelpFile fails for 1033, so a missing help file is not reported as a
    // wrong topic.
    ASSERT_TRUE(modUtilities::FindHelpFile(1033, modUtilities::HelpBaseName));
    open();
    click(button("cmdHelp"));
    // The help window must exist before its topic can be read, hence ASSERT.
    ASSERT_NE(ui::HelpWindow::instance(), nullptr);
    EXPECT_EQ(ui::HelpWindow::instance()->topic(), 12009);
}

// The Query MP button follows the agent's MpOnLine value as it is when the dialog is shown. Hiding
// and showing the dialog after the value changes is enough to enable the button.
TEST_F(FormDCCTest, QueryMPFollowsTheMachineAtEveryActivation)
{
    agent.coreData->setValue(QStringLiteral("MpOnLine"), false);
    open();
    EXPECT_FALSE(button("cmdQueryMP")->isEnabled());
    agent.coreData->setValue(QStringLiteral("MpOnLine"), true);
    m_form->hide();
    m_form->show();
    EXPECT_TRUE(button("cmdQueryMP")->isEnabled());
}

// One row of the probe table: the analog-scan setting and scan mode going in; the enabled state of
// each of the five types and whether the scan controls show coming out.
struct ProbeTypesCase
{
    bool analogScanActive;
    qint16 scanMode;
    std::array<bool, 5> enabled;
    bool scanControlsVisible;
};

TEST_F(FormDCCTest, TheTypesFollowTheProbeAndItsScanMode)
{
    // Without analog scanning, or with scan mode 0 or 1, only the first three types are enabled.
    // Mode 2 enables types 1, 3 and 4 and disables types 0 and 2.
    const ProbeTypesCase cases[] = {
        {false, 1, {true, true, true, false, false}, false},
        {false, 2, {true, true, true, false, false}, false},
        {true, 0, {true, true, true, false, false}, true},
        {true, 1, {true, true, true, false, false}, true},
        {true, 2, {false, true, false, true, true}, true},
        // A mode we do not know leaves the frame as designed.
        {true, 7, {true, true, true, true, true}, true},
    };
    for (const ProbeTypesCase &c : cases) {
        // Set before open() so the new dialog sees this case's probe state.
        shared().AnalogScanActive = c.analogScanActive;
        agent.scanMode = c.scanMode;
        open();
        const std::string label =
            "analog " + std::to_string(c.analogScanActive) + " mode " + std::to_string(c.scanMode);
        for (int i = 0; i < 5; ++i) {
            auto *option = control(QStringLiteral("optType(%1)").arg(i));
            EXPECT_EQ(option->isEnabled(), c.enabled[std::size_t(i)]) << label << " type " << i;
        }
        EXPECT_EQ(control(QStringLiteral("optType(3)"))->isVisible(), c.scanControlsVisible) << label;
        EXPECT_EQ(control(QStringLiteral("txtScanIncrement"))->isVisible(), c.scanControlsVisible) << label;
        // Wait Move sits above the scan increment box exactly when the scan controls are hidden.
        EXPECT_EQ(check("chkWaitMove")->y() < control(QStringLiteral("txtScanIncrement"))->y(),
                  !c.scanControlsVisible)
            << label;
    }
}

// The expected state after switching to a type from the same starting drive. It covers Wait Move,
// the scan increment, the W row, the X/Y/Z incremental boxes, the I/J/K direction boxes and which
// of the tracking and definition frames is shown.
struct TypeRowCase
{
    int type;
    qint16 scanMode;
    bool waitMoveEnabled;
    bool waitMoveChecked;
    bool scanIncrementEnabled;
    bool wEnabled;
    const char *w;
    bool incrementalEnabled;
    bool incrementalChecked;
    bool directionEnabled;
    const char *direction;
    bool trackingShown;
};

TEST_F(FormDCCTest, EachTypeSetsTheBoxesAroundThePoint)
{
    // Drive and DriveWithScan keep the typed W, the ticked Wait Move and the incremental X. Touch
    // keeps the incremental X but clears W and unticks Wait Move. DriveWithTouch clears both and
    // fills I, J and K with 0.000000. Tracking disables every point row and shows the tracking
    // frame instead of the definition frame.
    const TypeRowCase cases[] = {
        {FormDCC::Touch, 1, false, false, false, false, "", true, true, false, "", false},
        {FormDCC::Drive, 1, true, true, false, true, "90.000", true, true, false, "", false},
        {FormDCC::DriveWithTouch, 1, false, false, false, false, "", false, false, true, "0.000000", false},
        {FormDCC::DriveWithScan, 2, true, true, true, true, "90.000", true, true, false, "", false},
        {FormDCC::Tracking, 2, false, false, false, false, "", false, false, false, "", true},
    };
    shared().AnalogScanActive = true;
    // W can be enabled only with a rotary table, so the table is on for every case.
    agent.rotaryTable = true;
    for (const TypeRowCase &c : cases) {
        agent.scanMode = c.scanMode;
        open();
        // The state every case starts from: a drive to W 90 (which ticks Wait Move) and an
        // incremental X.
        chooseType(FormDCC::Drive);
        type("txtW", "90");
        click(check("chkIncrX"));
        type("txtX", "5");
        // ASSERT so that, if the starting state was not reached, no expectation below runs from a
        // wrong start.
        ASSERT_TRUE(check("chkWaitMove")->isChecked());

        chooseType(c.type);
        const std::string label = "type " + std::to_string(c.type);
        EXPECT_EQ(m_current->Mode(), c.type) << label;
        EXPECT_EQ(check("chkWaitMove")->isEnabled(), c.waitMoveEnabled) << label;
        EXPECT_EQ(check("chkWaitMove")->isChecked(), c.waitMoveChecked) << label;
        EXPECT_EQ(box("txtScanIncrement")->isEnabled(), c.scanIncrementEnabled) << label;
        EXPECT_EQ(box("txtW")->isEnabled(), c.wEnabled) << label;
        EXPECT_EQ(control(QStringLiteral("lblW"))->isEnabled(), c.wEnabled) << label;
        EXPECT_EQ(check("chkIncrW")->isEnabled(), c.wEnabled) << label;
        // W holds the kept value reformatted to three decimals, or is empty where the type clears
        // it.
        EXPECT_EQ(text("txtW"), QLatin1String(c.w)) << label;
        // A disabled box shows the button face, an enabled one the window background.
        EXPECT_EQ(box("txtW")->palette().color(QPalette::Base),
                  QApplication::palette().color(c.wEnabled ? QPalette::Base : QPalette::Button))
            << label;
        // X, Y and Z share one enabled state per type; W is checked with its own row above.
        for (const char *name : {"chkIncrX", "chkIncrY", "chkIncrZ"})
            EXPECT_EQ(check(name)->isEnabled(), c.incrementalEnabled) << label << " " << name;
        EXPECT_EQ(check("chkIncrX")->isChecked(), c.incrementalChecked) << label;
        for (const char *name : {"txtI", "txtJ", "txtK"}) {
            EXPECT_EQ(box(name)->isEnabled(), c.directionEnabled) << label << " " << name;
            EXPECT_EQ(text(name), QLatin1String(c.direction)) << label << " " << name;
        }
        EXPECT_EQ(control(QStringLiteral("fraTracking"))->isVisible(), c.trackingShown) << label;
        EXPECT_EQ(control(QStringLiteral("fraDefinition"))->isVisible(), !c.trackingShown) << label;
    }
}

// Tracking needs one of its options before Insert is enabled. Option 6 enables the three tracking
// boxes, and Insert then waits until all three hold a value. Another option disables the boxes
// again, and Insert stays enabled without them.
TEST_F(FormDCCTest, OnlyOtherEnablesTheTrackingBoxes)
{
    shared().AnalogScanActive = true;
    agent.scanMode = 2;
    open();
    chooseType(FormDCC::Tracking);
    EXPECT_FALSE(insertEnabled());
    chooseTracking(6);
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(control(QStringLiteral("txtTracking(%1)").arg(n))->isEnabled());
        EXPECT_TRUE(control(QStringLiteral("lblTracking(%1)").arg(n))->isEnabled());
    }
    type(QStringLiteral("txtTracking(0)"), QStringLiteral("1"));
    type(QStringLiteral("txtTracking(1)"), QStringLiteral("0"));
    EXPECT_FALSE(insertEnabled()) << "K is missing";
    type(QStringLiteral("txtTracking(2)"), QStringLiteral("0"));
    EXPECT_TRUE(insertEnabled());
    // Switching away from option 6 needs no typed values, so Insert remains enabled even though
    // the boxes now hold text but are disabled.
    chooseTracking(2);
    EXPECT_FALSE(control(QStringLiteral("txtTracking(0)"))->isEnabled());
    EXPECT_TRUE(insertEnabled());
}

// Without a rotary table W stays disabled even for a drive. With one, typing W ticks Wait Move.
// Unticking Wait Move then asks the operator: No keeps both W and the tick, Yes clears W, and the
// drive has nothing left to insert.
TEST_F(FormDCCTest, WIsForARotaryTableAndDropsOnlyWithTheOperatorsYes)
{
    open();
    chooseType(FormDCC::Drive);
    EXPECT_FALSE(box("txtW")->isEnabled()) << "no rotary table";

    agent.rotaryTable = true;
    open();
    chooseType(FormDCC::Drive);
    ASSERT_TRUE(box("txtW")->isEnabled());
    EXPECT_FALSE(check("chkWaitMove")->isChecked());
    type("txtW", "90");
    EXPECT_TRUE(check("chkWaitMove")->isChecked());

    // Exactly one answer is queued, for the one question this click raises.
    messages.answers = {2}; // No
    click(check("chkWaitMove"));
    // ASSERT because the checks below read shown.at(0).
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, LoadText(113090));
    EXPECT_EQ(messages.shown.at(0).title, LoadText(113091));
    EXPECT_TRUE(check("chkWaitMove")->isChecked());
    // W still holds 90, reformatted to three decimals when it lost focus.
    EXPECT_EQ(text("txtW"), QStringLiteral("90.000"));

    messages.answers = {1}; // Yes
    click(check("chkWaitMove"));
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_FALSE(check("chkWaitMove")->isChecked());
    EXPECT_EQ(text("txtW"), QString());
    // With W gone and no other axis typed, the drive has no point, so Insert is disabled.
    EXPECT_FALSE(insertEnabled());
}

// A command case: the type to choose, the scan mode it needs, the operator's steps, and the
// command text and record type the agent must receive.
struct CommandCase
{
    const char *name;
    int type;
    qint16 scanMode;
    std::function<void(FormDCCTest &)> enter;
    const char *command;
    qint16 recordType;
};

TEST_F(FormDCCTest, EachTypeInsertsItsCommandAtTheInsertKey)
{
    using T = FormDCCTest;
    // Builds a step that only picks a tracking option, for the cases whose command follows from
    // the option alone.
    const auto tracking = [](int option) { return [option](T &t) { t.chooseTracking(option); }; };
    const CommandCase cases[] = {
        {"touch", FormDCC::Touch, 1,
         [](T &t) {
             t.type("txtX", "10.5");
             t.click(t.check("chkIncrZ"));
             t.type("txtZ", "-2");
         },
         "SU INTERNAL,X10.5,ZI-2", 75},
        {"drive with wait", FormDCC::Drive, 1,
         [](T &t) {
             t.type("txtX", "100");
             t.type("txtY", "20.25");
             t.click(t.check("chkWaitMove"));
         },
         "WM X100,Y20.25", 11},
        {"drive", FormDCC::Drive, 1, [](T &t) { t.type("txtZ", "-7.125"); }, "AM Z-7.125", 11},
        {"W 90", FormDCC::Drive, 1, [](T &t) { t.type("txtW", "90"); }, "WM W90", 11},
        {"W 0 without wait", FormDCC::Drive, 1,
         [](T &t) {
             t.type("txtW", "0");
             t.click(t.check("chkWaitMove"));
         },
         "AM W0", 11},
        {"drive with touch", FormDCC::DriveWithTouch, 1,
         [](T &t) {
             t.type("txtX", "10");
             t.type("txtY", "20");
             t.type("txtZ", "0");
             t.type("txtK", "1");
         },
         "VT 10,20,0,0,0,1,NV", 75},
        {"scan", FormDCC::DriveWithScan, 2,
         [](T &t) {
             t.type("txtScanIncrement", "0.5");
             t.type("txtX", "40");
             t.click(t.check("chkIncrY"));
             t.type("txtY", "-3");
         },
         "AG Soravin.ScanSegment 0.5,AM X40,YI-3", 75},
        {"scan with wait", FormDCC::DriveWithScan, 2,
         [](T &t) {
             t.type("txtScanIncrement", "2");
             t.type("txtZ", "1");
             t.click(t.check("chkWaitMove"));
         },
         "AG Soravin.ScanSegment 2,WM Z1", 75},
        {"+X", FormDCC::Tracking, 2, tracking(0), "AK +X", 75},
        {"-X", FormDCC::Tracking, 2, tracking(1), "AK -X", 75},
        {"+Y", FormDCC::Tracking, 2, tracking(2), "AK +Y", 75},
        {"-Y", FormDCC::Tracking, 2, tracking(3), "AK -Y", 75},
        {"+Z", FormDCC::Tracking, 2, tracking(4), "AK +Z", 75},
        {"-Z", FormDCC::Tracking, 2, tracking(5), "AK -Z", 75},
        {"other", FormDCC::Tracking, 2,
         [](T &t) {
             t.chooseTracking(6);
             t.type(QStringLiteral("txtTracking(0)"), QStringLiteral("0.5"));
             t.type(QStringLiteral("txtTracking(1)"), QStringLiteral("0.5"));
             t.type(QStringLiteral("txtTracking(2)"), QStringLiteral("0"));
         },
         "AK 0.5,0.5,0", 75},
        {"other, three decimals", FormDCC::Tracking, 2,
         [](T &t) {
             t.chooseTracking(6);
             t.type(QStringLiteral("txtTracking(0)"), QStringLiteral("-0.25"));
             t.type(QStringLiteral("txtTracking(1)"), QStringLiteral("0"));
             t.type(QStringLiteral("txtTracking(2)"), QStringLiteral("0.968"));
         },
         "AK -0.25,0,0.968", 75},
        {"back off", FormDCC::Tracking, 2, tracking(7), "AD", 75},
        {"remain", FormDCC::Tracking, 2, tracking(8), "AD 0", 75},
    };
    // These settings open every type and the W row for all cases; only the scan mode changes per
    // case.
    shared().AnalogScanActive = true;
    agent.rotaryTable = true;
    for (const CommandCase &c : cases) {
        agent.scanMode = c.scanMode;
        open();
        chooseType(c.type);
        // The steps run on the fixture itself, so they use the same helpers as the tests.
        c.enter(*this);
        // ASSERT so that a case whose Insert stayed disabled does not go on to compare the empty
        // Insertion that insert() returns.
        ASSERT_TRUE(insertEnabled()) << c.name;
        const FakeDccAgent::Insertion insertion = insert();
        EXPECT_EQ(insertion.command, QLatin1String(c.command)) << c.name;
        EXPECT_EQ(insertion.type, c.recordType) << c.name;
        // Every command is inserted at the key the fixture set with setInsertKey.
        EXPECT_EQ(insertion.key, QLatin1String(InsertKey)) << c.name;
    }
}

// An enabling case: the type, the operator's steps and whether Insert must be enabled afterwards.
struct EnablingCase
{
    const char *name;
    int type;
    std::function<void(FormDCCTest &)> enter;
    bool enabled;
};

TEST_F(FormDCCTest, InsertWaitsForWhatTheCommandNeeds)
{
    using T = FormDCCTest;
    // Insert needs at least one point value for Touch and Drive, and X, Y, Z plus a nonzero
    // direction for DriveWithTouch. A scan needs an increment and an end at X, Y or Z. Tracking
    // needs an option.
    const EnablingCase cases[] = {
        {"touch without a point", FormDCC::Touch, [](T &) {}, false},
        {"touch at Y", FormDCC::Touch, [](T &t) { t.type("txtY", "1"); }, true},
        // A box holding only a sign would reach the machine as 0.
        {"touch at a lone minus", FormDCC::Touch, [](T &t) { t.type("txtY", "-"); }, false},
        {"drive at W", FormDCC::Drive, [](T &t) { t.type("txtW", "45"); }, true},
        {"drive with touch without Z", FormDCC::DriveWithTouch,
         [](T &t) {
             t.type("txtX", "1");
             t.type("txtY", "1");
             t.type("txtI", "1");
         },
         false},
        {"drive with touch without a direction", FormDCC::DriveWithTouch,
         [](T &t) {
             t.type("txtX", "1");
             t.type("txtY", "1");
             t.type("txtZ", "1");
         },
         false},
        {"drive with touch along -J", FormDCC::DriveWithTouch,
         [](T &t) {
             t.type("txtX", "1");
             t.type("txtY", "1");
             t.type("txtZ", "1");
             t.type("txtJ", "-1");
         },
         true},
        {"scan without increment", FormDCC::DriveWithScan, [](T &t) { t.type("txtX", "1"); }, false},
        // A scan segment ends at X, Y, Z: W alone gives it no end.
        {"scan to W alone", FormDCC::DriveWithScan,
         [](T &t) {
             t.type("txtScanIncrement", "1");
             t.type("txtW", "10");
         },
         false},
        {"tracking without an option", FormDCC::Tracking, [](T &) {}, false},
    };
    shared().AnalogScanActive = true;
    // As the probe test shows, a scan mode the dialog does not know leaves every type enabled.
    agent.scanMode = 7; // every type open
    agent.rotaryTable = true;
    for (const EnablingCase &c : cases) {
        open();
        if (c.type == FormDCC::DriveWithScan) {
            // W is enabled by a drive before, as the operator would have it.
            chooseType(FormDCC::Drive);
        }
        chooseType(c.type);
        c.enter(*this);
        EXPECT_EQ(insertEnabled(), c.enabled) << c.name;
        // insert() returns an empty command when the click inserted nothing, so a disabled Insert
        // must also leave the agent's list unchanged.
        EXPECT_EQ(insert().command.isEmpty(), !c.enabled) << c.name;
    }
}

TEST_F(FormDCCTest, AbsoluteAndIncrementalTextsAreKeptApart)
{
    open();
    chooseType(FormDCC::Drive);
    type("txtX", "10");
    click(check("chkIncrX"));
    EXPECT_EQ(text("txtX"), QString());
    type("txtX", "2.5");
    click(check("chkIncrX"));
    EXPECT_EQ(text("txtX"), QStringLiteral("10.000"));
    EXPECT_EQ(insert().command, QStringLiteral("AM X10"));
    click(check("chkIncrX"));
    EXPECT_EQ(text("txtX"), QStringLiteral("2.500"));
    EXPECT_EQ(insert().command, QStringLiteral("AM XI2.5"));
    // Y has texts of its own.
    EXPECT_EQ(text("txtY"), QString());
}

TEST_F(FormDCCTest, ADecimalCommaIsWrittenWithAPoint)
{
    // With a German default locale the box takes and shows a decimal comma, while the command
    // carries a point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open();
    chooseType(FormDCC::Touch);
    type("txtX", "10,5");
    EXPECT_EQ(text("txtX"), QStringLiteral("10,500"));
    type("txtY", "-0,25");
    EXPECT_EQ(insert().command, QStringLiteral("SU INTERNAL,X10.5,Y-0.25"));
}

// A probe compensation case: the word given to setProbeComp, the type, the active plane, the X/Y/Z
// to type, the expected I/J/K texts, and whether those boxes are enabled.
struct ProbeCompCase
{
    const char *word;
    int type;
    const char *plane;
    std::array<const char *, 3> point;
    std::array<const char *, 3> direction;
    bool directionEnabled;
    const char *command; // empty: Insert stays disabled
};

// An axis word puts one signed unit along its axis: NPR gives +1 and PR gives −1, in either case
// of letters, and the I/J/K boxes stay editable. An R word takes the point's direction within the
// active plane and disables the boxes. For example, 3,4 in XY has length 5 and gives 0.6,0.8; RPR
// reverses it. A point with no length in the plane, or with an empty or lone-minus box, gives no
// direction and keeps Insert disabled. The command then ends with CV instead of NV.
TEST_F(FormDCCTest, TheProbeCompensationGivesTheDirection)
{
    const ProbeCompCase cases[] = {
        {"NPR,0,0",
         FormDCC::Touch,
         "XY",
         {"1", "2", "3"},
         {"1.000000", "0.000000", "0.000000"},
         true,
         "VT 1,2,3,1,0,0,CV"},
        {"pr,0,0",
         FormDCC::DriveWithTouch,
         "XY",
         {"1", "2", "3"},
         {"-1.000000", "0.000000", "0.000000"},
         true,
         "VT 1,2,3,-1,0,0,CV"},
        {"0,NPR,0",
         FormDCC::Touch,
         "XY",
         {"1", "2", "3"},
         {"0.000000", "1.000000", "0.000000"},
         true,
         "VT 1,2,3,0,1,0,CV"},
        {"0,0,PR",
         FormDCC::Touch,
         "XY",
         {"1", "2", "3"},
         {"0.000000", "0.000000", "-1.000000"},
         true,
         "VT 1,2,3,0,0,-1,CV"},
        {"XYZ", FormDCC::Touch, "XY", {"1", "2", "3"}, {"0.000000", "0.000000", "0.000000"}, true, ""},
        {"R",
         FormDCC::Touch,
         "XY",
         {"3", "4", "5"},
         {"0.600000", "0.800000", "0.000000"},
         false,
         "VT 3,4,5,0.6,0.8,0,CV"},
        {"RPR",
         FormDCC::DriveWithTouch,
         "XY",
         {"3", "4", "5"},
         {"-0.600000", "-0.800000", "0.000000"},
         false,
         "VT 3,4,5,-0.6,-0.8,0,CV"},
        {"r",
         FormDCC::Touch,
         "YZ",
         {"7", "0", "-2"},
         {"0.000000", "0.000000", "-1.000000"},
         false,
         "VT 7,0,-2,0,0,-1,CV"},
        {"R", FormDCC::Touch, "ZX", {"0", "5", "0"}, {"0.000000", "0.000000", "0.000000"}, false, ""},
        // A point that is not whole has no direction.
        {"R", FormDCC::Touch, "XY", {"3", "", "5"}, {"0.000000", "0.000000", "0.000000"}, false, ""},
        {"R", FormDCC::Touch, "XY", {"3", "-", "5"}, {"0.000000", "0.000000", "0.000000"}, false, ""},
    };
    for (const ProbeCompCase &c : cases) {
        // The plane is set before open() so the dialog initializes with this case's active plane.
        agent.activePlane = QLatin1String(c.plane);
        FormDCC &form = open();
        // ProbeComp is empty after Initialize, so the word set next is the only one in force.
        EXPECT_EQ(form.ProbeComp(), QString()) << "after Initialize";
        form.setProbeComp(QLatin1String(c.word));
        chooseType(c.type);
        const std::string label = std::string(c.word) + " " + c.plane;
        // With a compensation word, the incremental boxes are disabled for both touch types.
        EXPECT_FALSE(check("chkIncrX")->isEnabled()) << label;
        const char *boxes[] = {"txtX", "txtY", "txtZ"};
        for (int n = 0; n < 3; ++n)
            if (*c.point[n])
                type(boxes[n], c.point[n]);
        const char *directions[] = {"txtI", "txtJ", "txtK"};
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(text(directions[n]), QLatin1String(c.direction[n])) << label << " " << directions[n];
            EXPECT_EQ(box(directions[n])->isEnabled(), c.directionEnabled) << label;
        }
        // An empty expected command means Insert stayed disabled, since insert() then returns an
        // empty Insertion.
        EXPECT_EQ(insert().command, QLatin1String(c.command)) << label;
    }
}

TEST_F(FormDCCTest, ADriveKeepsNoDirectionWithAProbeCompensation)
{
    // A drive ignores the compensation word: the direction boxes stay empty and disabled, and the
    // command is a plain AM.
    FormDCC &form = open();
    form.setProbeComp(QStringLiteral("NPR,0,0"));
    chooseType(FormDCC::Drive);
    EXPECT_EQ(text("txtI"), QString());
    EXPECT_FALSE(box("txtI")->isEnabled());
    type("txtX", "1");
    EXPECT_EQ(insert().command, QStringLiteral("AM X1"));
}

} // namespace
