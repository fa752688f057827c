/*
 * Tests the wizard form as its host agent sees it: start through a one-shot timer, the frame and
 * mode page of each wizard kind, captions from the string tables, button requests, help,
 * disabling, page-load errors and the unknown wizard's advanced settings. Each test initializes a
 * form of one kind with a FakeWizardAgent and mostly shows it active and loads steps; the agent
 * counts calls, records requests and the history of loaded steps, and its fmc and mlb objects hold
 * values the form writes and fail on chosen member names. Message boxes are answered from inside
 * their modal loop by a handler registered before the triggering action.
 */
#include "FakeWizardAgent.h"
#include "ModalAnswerer.h"
#include "WizardFixture.h"

#include "wizards/WizardControlNames.h"
#include "wizards/WizardForm.h"
#include "wizards/WizardFrame.h"

#include "TestEnvironment.h"
#include "platform/io/ApplicationDirectory.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/SharedVariables.h"
#include "support/frmMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using automation::Variant;
using modStringRes::LoadText;
namespace names = WizardControlNames;

namespace {

// What the operator saw in a message box and answered with its first button.
struct MessageSeen
{
    // Set last in the handler, so a wait on it also sees text and title already filled.
    bool finished = false;
    QString text;
    QString title;
};

// Answers the next message box of the system with its first button, from inside its modal loop.
std::shared_ptr<MessageSeen> answerNextMessage()
{
    // Shared so the handler, which runs later inside the modal loop, and the test both hold the
    // same record after this returns.
    auto seen = std::make_shared<MessageSeen>();
    testsupport::onModal(QStringLiteral("frmMessageBox"), [seen](QWidget *box) {
        seen->text = testsupport::messageText(box);
        seen->title = box->windowTitle();
        QTest::mouseClick(testsupport::findControl(box, ControlName(QLatin1String("cmdButton"), 1)),
                          Qt::LeftButton);
        seen->finished = true;
    });
    return seen;
}

// Buttons and labels give their text, group boxes their title; any other type gives an empty
// string, which then fails the comparison.
QString captionOf(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        return frame->title();
    return QString();
}

class WizardFormTest : public WizardFixture
{
protected:
    void initialize(WizardKind kind) { WizardFixture::initialize(kind, m_agent); }

    QWidget *page(int index) const { return control(ControlName(names::picAgent, index)); }

    // Counts picAgent(0), picAgent(1) and so on up to the first missing index; a gap in the
    // numbering ends the count there.
    int containerCount() const
    {
        int count = 0;
        while (m_form->window()->findChild<QWidget *>(ControlName(names::picAgent, count)))
            ++count;
        return count;
    }

    // Index of the one page container shown, or -1 when not exactly one is.
    int shownPage() const
    {
        int shown = -1;
        for (int i = 0; i < containerCount(); ++i) {
            // isVisibleTo the window rather than isVisible, so the check also works while the
            // window itself is hidden.
            if (page(i)->isVisibleTo(m_form->window())) {
                // A second visible container means not exactly one is shown.
                if (shown >= 0)
                    return -1;
                shown = i;
            }
        }
        return shown;
    }

    FakeWizardAgent m_agent;
};

// ---- Start ----------------------------------------------------------------------------------

TEST_F(WizardFormTest, InitializeArmsAOneShotTimerThatStartsTheWizardOnce)
{
    initialize(WizardKind::TouchScan);
    auto *timer = control<QTimer>(names::Timer1);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    // A 1 ms precise single-shot timer: the start waits for the event loop but happens almost at
    // once.
    EXPECT_EQ(timer->interval(), 1);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    // The wizard starts only once the host's call has returned to the event loop.
    EXPECT_EQ(m_agent.mainThreadCalls, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_agent.mainThreadCalls > 0; }, 2000));
    // An extra wait after the first call shows the timer does not fire again: the count stays at
    // 1.
    QTest::qWait(30);
    EXPECT_EQ(m_agent.mainThreadCalls, 1);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(m_frame->HelpContextID(), 3);
    // Initialize leaves the summation array name as an empty string in the feature object.
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("SummationArray")), Variant(QString()));
}

TEST_F(WizardFormTest, TheAgentMayReleaseTheFormWhileTheWizardRuns)
{
    // The host's Terminate arrives during the run, which runs inside the form's start timer.
    m_agent.duringMainThread = [this] {
        // Unload and destroy the form from inside the agent's run, which is itself called from the
        // form's timer.
        m_form->Unload();
        m_form.reset();
    };
    initialize(WizardKind::TouchScan);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_agent.mainThreadCalls > 0; }, 2000));
    QTest::qWait(10);
    // The form is gone and the test's fmc handle is the only one left, so the destroyed form kept
    // no reference.
    EXPECT_EQ(m_form, nullptr);
    EXPECT_EQ(m_agent.fmc.use_count(), 1);
}

TEST_F(WizardFormTest, AFormUnloadedBeforeItsTimerFiresNeverStartsTheWizard)
{
    initialize(WizardKind::TouchScan);
    // Unloading before the timer fires must stop the start: the agent's run is never called.
    m_form->Unload();
    QTest::qWait(30);
    EXPECT_EQ(m_agent.mainThreadCalls, 0);
}

// ---- The three wizards ----------------------------------------------------------------------

struct VariantCase
{
    WizardKind kind;
    const char *formName;
    qint32 captionId;
    // Twips; the test converts it with ui::toPixelsY before comparing with the buttons' y.
    int buttonTop;
    int containers;
    qint16 scanMode; // after Initialize, starting from 9
    Variant analogMode;
    Variant appendScanData;
    bool plotPoints; // after Initialize, starting from True
    bool probeCompEnabled;
    Variant lockAxis; // written by the mode page
    bool advancedSettings;
    bool closeBox;
    // Help context id expected for each step, indexed by step - 1.
    QList<qint32> helpIds;
};

void PrintTo(const VariantCase &c, std::ostream *out)
{
    *out << c.formName;
}

class WizardVariantTest : public WizardFormTest, public ::testing::WithParamInterface<VariantCase>
{};

TEST_P(WizardVariantTest, FrameAndModePageFollowTheWizard)
{
    const VariantCase &c = GetParam();
    // Known starting values so the changes the form makes during Initialize show up: scan mode 9
    // and plot points on.
    shared().CurrentScanMode = 9;
    shared().PlotPointsEnabled = true;
    shared().SoftProbeDefault = true;
    initialize(c.kind);
    showActive();
    QWidget *window = m_form->window();

    EXPECT_EQ(window->objectName(), QLatin1String(c.formName));
    EXPECT_EQ(window->windowTitle(), LoadText(c.captionId));
    // All four navigation buttons sit at the wizard's button top, e.g. 6720 twips for the touch
    // scan wizard.
    for (QLatin1String button : {names::cmdBack, names::cmdNext, names::cmdCancel, names::cmdHelp})
        EXPECT_EQ(control(button)->y(), ui::toPixelsY(c.buttonTop)) << qPrintable(QString(button));
    EXPECT_EQ(containerCount(), c.containers);
    EXPECT_EQ(shared().CurrentScanMode, c.scanMode);
    EXPECT_EQ(shared().PlotPointsEnabled, c.plotPoints);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("AnalogMode")), c.analogMode);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("AppendScanData")), c.appendScanData);
    EXPECT_EQ(bool(window->windowFlags() & Qt::WindowCloseButtonHint), c.closeBox);
    // The advanced check box and the tab strip exist only in the wizard with advanced settings.
    EXPECT_EQ(window->findChild<QCheckBox *>(names::chkAdvanced) != nullptr, c.advancedSettings);
    EXPECT_EQ(window->findChild<QTabWidget *>(names::TabStrip1) != nullptr, c.advancedSettings);

    // Each load must emit pageLoaded once, carrying its step.
    QSignalSpy loaded(m_frame, &WizardFrame::pageLoaded);
    QList<qint16> expectedHistory;
    for (int step = 1; step <= c.containers; ++step) {
        load(step);
        expectedHistory.append(qint16(step));
        // Step n shows container n - 1 and no other.
        EXPECT_EQ(shownPage(), step - 1) << "step " << step;
        EXPECT_EQ(m_frame->HelpContextID(), c.helpIds.at(step - 1)) << "step " << step;
        ASSERT_EQ(loaded.count(), step);
        EXPECT_EQ(loaded.last().at(0).toInt(), step);
        if (c.advancedSettings) {
            // The way to the advanced pages shows on the scan path page only (and on them).
            EXPECT_EQ(control(names::chkAdvanced)->isVisible(), step == 2 || step >= 5) << "step " << step;
        }
    }
    // Each load is recorded in the agent's history, so loading 1 to 5 gives {1, 2, 3, 4, 5}.
    EXPECT_EQ(m_agent.history, expectedHistory);

    // Back on the mode page the probe compensation box and the written LockAxis follow the wizard
    // kind.
    load(1);
    EXPECT_EQ(control(names::chkProbeComp)->isEnabled(), c.probeCompEnabled);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("LockAxis")), c.lockAxis);
    if (c.advancedSettings) {
        EXPECT_FALSE(control(names::chkAdvanced)->isVisible());
    }
}

const QList<qint32> ScanHelp{27000, 27001, 27002, 27003, 27004};

// Touch scan: caption 124075, buttons at 6720, 5 pages, scan mode set to 1 and analog mode off.
// Soft scan: its own caption, buttons at 6780, scan mode 2, analog on, probe compensation disabled
// and LockAxis written as false. Unknown: 7 pages, scan mode left at 9, plot points left on,
// AppendScanData not written, advanced settings present, no close box and help id 3 on every page.
INSTANTIATE_TEST_SUITE_P(
    Wizards, WizardVariantTest,
    ::testing::Values(VariantCase{WizardKind::TouchScan, "frmTouchScan", 124075, 6720, 5, 1, Variant(false),
                                  Variant(false), false, true, Variant(), false, true, ScanHelp},
                      VariantCase{WizardKind::SoftScan, "frmSoftScan", 124188, 6780, 5, 2, Variant(true),
                                  Variant(false), false, false, Variant(false), false, true, ScanHelp},
                      VariantCase{WizardKind::Unknown,
                                  "frmUnknown",
                                  124075,
                                  6720,
                                  7,
                                  9,
                                  Variant(true),
                                  Variant(),
                                  true,
                                  true,
                                  Variant(),
                                  true,
                                  false,
                                  {3, 3, 3, 3, 3, 3, 3}}));

TEST_F(WizardFormTest, AnUnknownWizardWithoutSoftProbeStartsTouchScanning)
{
    // With soft probe not the default the unknown wizard writes AnalogMode false, unlike the true
    // of its parameterized case.
    shared().SoftProbeDefault = false;
    initialize(WizardKind::Unknown);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("AnalogMode")), Variant(false));
}

// ---- Captions -------------------------------------------------------------------------------

TEST_F(WizardFormTest, CaptionsComeFromTheStringTablesOncePerPage)
{
    initialize(WizardKind::TouchScan);
    showActive();
    load(1);
    // Next and Cancel take their first letter as accelerator; Back and Help name theirs.
    const QList<QPair<QString, QString>> accelerated{
        {names::cmdBack, LoadText(110009)},
        {names::cmdNext, QLatin1Char('&') + LoadText(110010)},
        {names::cmdCancel, QLatin1Char('&') + LoadText(110005)},
    };
    // Back's table text already holds its ampersand while Next and Cancel get one in front; each
    // caption must end up with exactly one.
    for (const auto &[name, text] : accelerated) {
        EXPECT_EQ(text.count(QLatin1Char('&')), 1) << qPrintable(name);
        EXPECT_EQ(captionOf(control(name)), text) << qPrintable(name);
    }
    const QList<QPair<QString, qint32>> captions{
        {names::cmdHelp, 110008},
        {ControlName(names::lblHeading, 0), 113042},
        {names::fraMode, 113043},
        {ControlName(names::optMode, 0), 113044},
        {ControlName(names::optMode, 1), 113045},
        {ControlName(names::lblMode, 0), 113046},
        {ControlName(names::lblMode, 1), 113047},
        {names::lblOpPrompt, 113048},
        {names::chkProbeComp, 113050},
        {names::lblProbeComp, 113049},
    };
    for (const auto &[name, id] : captions) {
        // A text must not be empty, so an empty caption cannot match an empty table entry.
        EXPECT_FALSE(LoadText(id).isEmpty()) << id;
        EXPECT_EQ(captionOf(control(name)), LoadText(id)) << qPrintable(name);
    }

    auto *heading = control<QLabel>(ControlName(names::lblHeading, 0));
    // The heading is overwritten and the page reloaded; it keeps the new text, so captions are not
    // set again on each load.
    heading->setText(QStringLiteral("kept"));
    load(2);
    load(1);
    EXPECT_EQ(heading->text(), QStringLiteral("kept"));
}

TEST_F(WizardFormTest, TheUnknownWizardLabelsItsAdvancedSettings)
{
    initialize(WizardKind::Unknown);
    EXPECT_EQ(control<QCheckBox>(names::chkAdvanced)->text(), LoadText(124098));
    EXPECT_EQ(control<QLabel>(names::lblAdvSetPage)->text(), LoadText(124099));
    auto *tabs = control<QTabWidget>(names::TabStrip1);
    ASSERT_EQ(tabs->count(), 3);
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(tabs->tabText(tab), LoadText(124083 + tab));
    // Tabs and page label stay hidden until the advanced settings are opened.
    EXPECT_FALSE(tabs->isVisibleTo(m_form->window()));
    EXPECT_FALSE(control(names::lblAdvSetPage)->isVisibleTo(m_form->window()));
}

// ---- Mode page ------------------------------------------------------------------------------

struct DccCase
{
    // Whether the agent reports DCC available.
    bool dcc;
    int selected;    // option selected after the load
    qint16 mode;     // the agent's Mode after the load
    int focusOption; // -1: no mode option has the focus
};

void PrintTo(const DccCase &c, std::ostream *out)
{
    *out << (c.dcc ? "with DCC" : "without DCC");
}

class ModePageTest : public WizardFormTest, public ::testing::WithParamInterface<DccCase>
{};

TEST_P(ModePageTest, TheMachineDecidesTheMode)
{
    const DccCase &c = GetParam();
    m_agent.dccAvailable = c.dcc;
    // The agent starts with the opposite mode, so the expected mode can only come from the load
    // writing it.
    m_agent.mode = c.mode == 0 ? 1 : 0; // the opposite, so the load has to set it
    initialize(WizardKind::TouchScan);
    showActive();
    load(1);

    auto *manual = control<QRadioButton>(ControlName(names::optMode, 0));
    auto *automatic = control<QRadioButton>(ControlName(names::optMode, 1));
    // The manual option is always disabled; the automatic one only with DCC.
    EXPECT_FALSE(manual->isEnabled());
    EXPECT_EQ(automatic->isEnabled(), c.dcc);
    EXPECT_EQ(manual->isChecked(), c.selected == 0);
    EXPECT_EQ(automatic->isChecked(), c.selected == 1);
    EXPECT_EQ(m_agent.mode, c.mode);
    QWidget *focus = QApplication::focusWidget();
    EXPECT_EQ(focus == manual, c.focusOption == 0);
    EXPECT_EQ(focus == automatic, c.focusOption == 1);
}

// Without DCC: manual selected, mode 0, no option focused. With DCC: automatic selected, mode 1,
// focus on the automatic option.
INSTANTIATE_TEST_SUITE_P(Dcc, ModePageTest,
                         ::testing::Values(DccCase{false, 0, 0, -1}, DccCase{true, 1, 1, 1}));

TEST_F(WizardFormTest, ProbeCompensationGoesToTheFeatureObjectAndSurvivesAVisit)
{
    initialize(WizardKind::TouchScan);
    showActive();
    load(1);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ProbeCompState")), Variant(false));

    auto *box = control<QCheckBox>(names::chkProbeComp);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ProbeCompState")), Variant(true));

    // Coming back to the page hands the operator's choice to the feature object again.
    m_agent.fmc->setValue(QStringLiteral("ProbeCompState"), false);
    load(2);
    load(1);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ProbeCompState")), Variant(true));

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ProbeCompState")), Variant(false));
}

TEST_F(WizardFormTest, AFailingHostCallInAClickIsReportedAndTheWizardGoesOn)
{
    initialize(WizardKind::TouchScan);
    showActive();
    load(1);
    // Writing ProbeCompState now fails, so the click's host call raises an error.
    m_agent.fmc->failingMembers << QStringLiteral("ProbeCompState");

    // Registered before the click, since the message box opens inside the click and its modal loop
    // blocks until answered.
    const auto seen = answerNextMessage();
    QTest::mouseClick(control(names::chkProbeComp), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->finished; }, 5000));
    EXPECT_EQ(seen->text, QStringLiteral("5000 - ProbeCompState failed"));
    EXPECT_EQ(seen->title, QStringLiteral("Harnix.Harnix"));
    // The error is reported and the wizard window stays open.
    EXPECT_TRUE(m_form->window()->isVisible());
}

// ---- Buttons --------------------------------------------------------------------------------

struct ButtonCase
{
    QLatin1String button;
    bool FakeWizardAgent::*flag;
};

void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << qPrintable(QString(c.button));
}

class ButtonTest : public WizardFormTest, public ::testing::WithParamInterface<ButtonCase>
{};

TEST_P(ButtonTest, AButtonSetsItsRequestOnly)
{
    m_agent.okToBack = true;
    initialize(WizardKind::TouchScan);
    showActive();
    // Page 2 with Back allowed, so Next, Back and Cancel are all enabled when clicked.
    load(2);
    QTest::mouseClick(control(GetParam().button), Qt::LeftButton);
    for (bool FakeWizardAgent::*flag :
         {&FakeWizardAgent::advance, &FakeWizardAgent::back, &FakeWizardAgent::cancel})
        EXPECT_EQ(m_agent.*flag, flag == GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTest,
                         ::testing::Values(ButtonCase{names::cmdNext, &FakeWizardAgent::advance},
                                           ButtonCase{names::cmdBack, &FakeWizardAgent::back},
                                           ButtonCase{names::cmdCancel, &FakeWizardAgent::cancel}));

TEST_F(WizardFormTest, EnterPressesNextWhichKeepsTheBusyPointerUntilTheNextPageHasLoaded)
{
    initialize(WizardKind::TouchScan);
    showActive();
    load(1);
    auto *next = control<QPushButton>(names::cmdNext);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(next->isDefault());
    // The focus is on the automatic mode option; Enter there presses the default button.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Return on the focused option presses the default button, Next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(m_agent.advance);
    // The busy pointer stays after the request and only the next page load restores the default.
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Hourglass);
    load(2);
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
}

TEST_F(WizardFormTest, BackIsOfferedWhenTheAgentAllowsIt)
{
    initialize(WizardKind::TouchScan);
    showActive();
    // Loads page 1, 2 and 1 again with Back allowed only for page 2; each load must apply the
    // agent's current answer.
    for (bool okToBack : {false, true, false}) {
        m_agent.okToBack = okToBack;
        load(okToBack ? 2 : 1);
        EXPECT_EQ(control(names::cmdBack)->isEnabled(), okToBack);
    }
}

TEST_F(WizardFormTest, TheCloseBoxCancelsAndOnlyTheAgentUnloads)
{
    initialize(WizardKind::TouchScan);
    showActive();
    load(1);
    QWidget *window = m_form->window();
    // close() returns false: the close is refused and turned into a cancel request, with the
    // window still shown.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(m_agent.cancel);
    EXPECT_FALSE(m_agent.advance);

    m_form->Unload();
    EXPECT_FALSE(window->isVisible());
    // The form has let go of the agent and the host objects.
    EXPECT_EQ(m_agent.fmc.use_count(), 1);
    EXPECT_EQ(m_agent.mlb.use_count(), 1);
    qint16 step = 1;
    // Loading a page after Unload throws an automation error.
    EXPECT_THROW(m_form->PageLoad(step), automation::AutomationError);
    // A second Unload must be accepted without failing.
    m_form->Unload(); // the agent's Terminate unloads again
}

TEST_F(WizardFormTest, HelpWithoutAHelpFileSaysSo)
{
    create(WizardKind::TouchScan);
    // The form is shown first so it loads with its texts before the help lookup happens in
    // Initialize.
    m_form->window()->show(); // loads the form and its texts
    const testsupport::TempDir emptyDirectory;
    // The application directory points at an empty temporary directory only during Initialize and
    // is restored before the ASSERT, so a failure cannot leave the override behind.
    io::setApplicationDirectoryForTesting(emptyDirectory.path());
    const bool initialized = m_form->Initialize(&m_agent, 1033);
    io::setApplicationDirectoryForTesting(QString());
    ASSERT_TRUE(initialized);
    EXPECT_FALSE(m_frame->HelpAvailable());
    load(1);

    const auto seen = answerNextMessage();
    QTest::mouseClick(control(names::cmdHelp), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->finished; }, 5000));
    // Pressing Help without a help file shows table text 113030.
    EXPECT_EQ(seen->text, LoadText(113030));
}

TEST_F(WizardFormTest, TheHelpFileNextToTheProgramIsFound)
{
    initialize(WizardKind::TouchScan);
    EXPECT_TRUE(m_frame->HelpAvailable());
}

TEST_F(WizardFormTest, DisableAllAndPostDisableLockWhatTheyShould)
{
    initialize(WizardKind::TouchScan);
    m_agent.okToBack = true;
    load(2);
    const QList<QLatin1String> navigation{names::cmdNext, names::cmdBack, names::cmdCancel};
    // DisableAll locks Next, Back and Cancel but leaves Help enabled; DisableAll(false) enables
    // the three again.
    m_form->DisableAll(true);
    for (QLatin1String name : navigation)
        EXPECT_FALSE(control(name)->isEnabled()) << qPrintable(QString(name));
    EXPECT_TRUE(control(names::cmdHelp)->isEnabled());
    m_form->DisableAll(false);
    for (QLatin1String name : navigation)
        EXPECT_TRUE(control(name)->isEnabled()) << qPrintable(QString(name));

    // PostDisable disables the whole window, Help included, and PostEnable undoes it.
    m_form->PostDisable();
    EXPECT_FALSE(m_form->window()->isEnabled());
    EXPECT_FALSE(control(names::cmdHelp)->isEnabled());
    m_form->PostEnable();
    EXPECT_TRUE(m_form->window()->isEnabled());
    EXPECT_TRUE(control(names::cmdHelp)->isEnabled());
}

// ---- Page load failures ---------------------------------------------------------------------

TEST_F(WizardFormTest, PageLoadLeavesItsErrorsToTheRunLoop)
{
    initialize(WizardKind::TouchScan);
    // Steps 0 and 6 are outside the touch scan wizard's 5 pages and must throw.
    for (int step : {0, 6}) {
        qint16 iStep = qint16(step);
        EXPECT_THROW(m_form->PageLoad(iStep), automation::AutomationError) << step;
    }
    // Making s2 fail turns a valid load of step 1 into an error with number 5000 from the mlb
    // object's source.
    m_agent.mlb->failingMembers << QStringLiteral("s2");
    qint16 iStep = 1;
    try {
        m_form->PageLoad(iStep);
        ADD_FAILURE() << "no error";
    } catch (const automation::AutomationError &error) {
        EXPECT_EQ(error.number(), 5000);
        EXPECT_EQ(error.source(), QStringLiteral("Stenrow.Stenrow"));
    }
    // A failed load is not recorded in the history and leaves the default pointer.
    EXPECT_TRUE(m_agent.history.isEmpty());
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
}

// ---- Advanced settings of the unknown scan wizard -------------------------------------------

TEST_F(WizardFormTest, TheAdvancedSettingsOpenOverTheScanPathPageAndReturnToIt)
{
    initialize(WizardKind::Unknown);
    showActive();
    load(1);
    load(2);
    auto *advanced = control<QCheckBox>(names::chkAdvanced);
    auto *tabs = control<QTabWidget>(names::TabStrip1);

    // Opening the advanced settings hides Back and Next, shows the tabs and label, and shows
    // container 4, the first tab's page.
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_FALSE(control(names::cmdBack)->isVisible());
    EXPECT_FALSE(control(names::cmdNext)->isVisible());
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_TRUE(control(names::lblAdvSetPage)->isVisible());
    EXPECT_EQ(shownPage(), 4);
    // The "DCC" tab comes first; the operator starts at its first machine value.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("txtDCC(0)")));

    QTabBar *bar = tabs->tabBar();
    // Clicking the second tab switches to container 5.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(shownPage(), 5);

    // Closing the advanced settings returns to container 1, the scan path page, with the
    // navigation buttons back.
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(shownPage(), 1);
    EXPECT_TRUE(control(names::cmdBack)->isVisible());
    EXPECT_TRUE(control(names::cmdNext)->isVisible());
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_FALSE(control(names::lblAdvSetPage)->isVisible());
    // The advanced pages are loaded as steps 5 and 6, container index plus one, then the return
    // reloads steps 1 and 2.
    EXPECT_EQ(m_agent.history, (QList<qint16>{1, 2, 5, 6, 1, 2}));

    // The advanced settings open again where the operator left them.
    QTest::mouseClick(advanced, Qt::LeftButton);
    // Reopening shows container 5 again, the tab last chosen.
    EXPECT_EQ(shownPage(), 5);
}

// ---- Side picture ---------------------------------------------------------------------------

TEST_F(WizardFormTest, TheSidePictureHasTheWizardsColour)
{
    initialize(WizardKind::SoftScan);
    QWidget *picture = control(names::picType);
    EXPECT_EQ(picture->geometry(),
              QRect(ui::toPixelsX(90), ui::toPixelsY(120), ui::toPixelsX(1650), ui::toPixelsY(6315)));
    const QImage image = picture->grab().toImage();
    // The pixel at (2, 2) carries the soft scan wizard's colour.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0x00, 0xC0, 0xC0));
}

} // namespace
