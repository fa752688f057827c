/*
 * Drives each wizard kind through its pages as the operator would and checks the conveniences
 * around navigation: the tooltip that explains a disabled Next, Alt accelerators on Next, Back and
 * Cancel, F1 help for the page shown, Tab and Space on toolbar buttons, and captions under a
 * pseudo-language that fit and stay in place. Every test goes through open, which sets shared
 * state, initializes the form with the fixture's agent, shows it active and loads the given steps
 * in order. The agent's advance, back and cancel flags record which request a key or click raised,
 * so each case clears them before acting and reads them afterwards.
 */
#include "ScanPathFixture.h"

#include "wizards/DataOutputPageNames.h"
#include "wizards/UnknownScanPathPage.h"
#include "wizards/WizardControlNames.h"

#include "platform/ui/HelpWindow.h"
#include "support/ControlName.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using modStringRes::LoadText;
namespace frame = WizardControlNames;
namespace output = DataOutputPageNames;
namespace path = ScanPathPageNames;

namespace {

// A wizard of each kind in front of the simulated machine, driven as the operator drives it.
class WizardConveniencesTest : public WizardFixture
{
protected:
    // Soft-probe options are switched on before initialize so they are already in place when the
    // form is created and initialized; steps are then loaded in the order given, e.g. {1, 2} loads
    // page 1 and then page 2.
    void open(WizardKind kind, const QList<int> &steps)
    {
        shared().SoftProbeOptionsAvailable = true;
        initialize(kind, m_agent);
        showActive();
        for (int step : steps)
            load(step);
    }

    // QTest key clicks go to the active window, so each key test re-activates the wizard and waits
    // up to 2 seconds; a failing ASSERT here returns only from this helper, not from the calling
    // test.
    void activate()
    {
        m_form->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form->window(), 2000));
    }

    // control() records a failure naming the control and returns null when no child has that
    // objectName.
    QPushButton *next() const { return control<QPushButton>(frame::cmdNext); }
    // Finds the indexed line edit txtData(n) on the scan path page through ControlName.
    QLineEdit *box(int n) const { return control<QLineEdit>(ControlName(path::txtData, n)); }

    // Handed to initialize by reference, so it must outlive the form; the fixture's TearDown
    // resets the form before the members are destroyed.
    MachineAgent m_agent;
};

// ---- Why Next is disabled -------------------------------------------------------------------

class NextReasonTest;
using Act = std::function<void(NextReasonTest &)>;

// One way to leave a page incomplete: the wizard to open and the steps to load, an action that
// spoils the page, the exact tooltip Next must then show, and an action that completes it again.
struct ReasonCase
{
    const char *name;
    WizardKind kind;
    QList<int> steps;
    Act spoil; // leaves the page incomplete
    const char *reason;
    Act mend; // completes it again
};

// Makes gtest name each case by its name in test output instead of dumping the struct's bytes.
void PrintTo(const ReasonCase &c, std::ostream *out)
{
    *out << c.name;
}

// The using declarations make box and control public so the free helpers and the case lambdas,
// which only get a NextReasonTest reference, can call them.
class NextReasonTest : public WizardConveniencesTest, public ::testing::WithParamInterface<ReasonCase>
{
public:
    using WizardConveniencesTest::box;
    using WizardConveniencesTest::control;
};

// The tooltip must follow the cause both ways: the reason while Next is disabled, and an empty
// string once the page is mended and Next is enabled again.
TEST_P(NextReasonTest, TheDisabledNextSaysWhyAndTheTipGoesWithTheCause)
{
    const ReasonCase &c = GetParam();
    open(c.kind, c.steps);
    c.spoil(*this);
    EXPECT_FALSE(next()->isEnabled());
    EXPECT_EQ(next()->toolTip(), QLatin1String(c.reason));
    c.mend(*this);
    EXPECT_TRUE(next()->isEnabled());
    EXPECT_EQ(next()->toolTip(), QString());
}

void setBox(NextReasonTest &t, int n, const char *text)
{
    // Sets the text directly rather than typing it, so the case controls the whole content of the
    // box.
    t.box(n)->setText(QLatin1String(text));
}

void clickBox(NextReasonTest &t, QLatin1String name)
{
    QWidget *box = t.control(name);
    // Clicks 6 pixels in from the left edge at half the height, so the click lands at the start of
    // the control rather than in the middle of a wide caption.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, NextReasonTest,
    ::testing::Values(
        ReasonCase{"ScanPathIncrementZero",
                   WizardKind::TouchScan,
                   {3},
                   [](NextReasonTest &t) { setBox(t, 9, "0"); },
                   "Increment must be greater than 0",
                   [](NextReasonTest &t) { setBox(t, 9, "0.5"); }},
        ReasonCase{"ScanPathIncrementNotANumber",
                   WizardKind::TouchScan,
                   {3},
                   [](NextReasonTest &t) { setBox(t, 9, "-"); },
                   "Every box must hold a number",
                   [](NextReasonTest &t) { setBox(t, 9, "1"); }},
        ReasonCase{"ScanPathNormalZero",
                   WizardKind::TouchScan,
                   {3},
                   [](NextReasonTest &t) {
                       // Increment box 9 is made valid first so that only the zero normal in boxes
                       // 3 to 5 keeps Next disabled; mending box 5 to -1 gives the normal 0, 0,
                       // -1.
                       setBox(t, 9, "1");
                       for (int n = 3; n < 6; ++n)
                           setBox(t, n, "0");
                   },
                   "The surface normal I, J, K must not be 0, 0, 0",
                   [](NextReasonTest &t) { setBox(t, 5, "-1"); }},
        ReasonCase{"SoftScanPathIncrementZero",
                   WizardKind::SoftScan,
                   {3},
                   [](NextReasonTest &t) {
                       // A soft scan keeps the normal it was given; this one stands on the plane.
                       setBox(t, 4, "1");
                       // With box 4 already set the normal is no longer 0, 0, 0, so the zero
                       // increment is the only cause left.
                       setBox(t, 9, "0");
                   },
                   "Increment must be greater than 0",
                   [](NextReasonTest &t) { setBox(t, 9, "2"); }},
        ReasonCase{"SpaceScanIncrementZero",
                   WizardKind::Unknown,
                   {1, 2},
                   [](NextReasonTest &t) { setBox(t, UnknownScanPathPage::SpatialIncrementBox, "0"); },
                   "Increment must be greater than 0",
                   [](NextReasonTest &t) { setBox(t, UnknownScanPathPage::SpatialIncrementBox, "0.5"); }},
        ReasonCase{"OutputWithoutDestination",
                   WizardKind::TouchScan,
                   {4},
                   [](NextReasonTest &) {},
                   "Choose a file name or send the points to the summation array",
                   [](NextReasonTest &t) { clickBox(t, output::chkBufferMove); }},
        ReasonCase{"OutputFeatureWithoutType",
                   WizardKind::TouchScan,
                   {4},
                   [](NextReasonTest &t) {
                       // Sending the points to the summation array satisfies the destination rule
                       // first; ticking best fit then leaves the missing feature type as the only
                       // cause.
                       clickBox(t, output::chkBufferMove);
                       clickBox(t, output::chkBestFit);
                   },
                   "Choose the type of feature to build",
                   [](NextReasonTest &t) {
                       // A Down key on the focused combo box changes its selection as the operator
                       // would, instead of setting the index in code.
                       auto *types = t.control<QComboBox>(output::cboFeatureType);
                       types->setFocus();
                       QTest::keyClick(types, Qt::Key_Down);
                   }}));

// ---- Keys -----------------------------------------------------------------------------------

struct AcceleratorCase
{
    Qt::Key key;
    const char *caption;
    QLatin1String button;
    // Pointer to the agent flag the press must set; the test compares it with the other two to
    // prove no other request was raised.
    bool FakeWizardAgent::*flag;
};

void PrintTo(const AcceleratorCase &c, std::ostream *out)
{
    *out << qPrintable(QString(c.button));
}

class AcceleratorTest : public WizardConveniencesTest, public ::testing::WithParamInterface<AcceleratorCase>
{};

TEST_P(AcceleratorTest, AltAndTheUnderlinedLetterPressTheButtonOnEveryPage)
{
    const AcceleratorCase &c = GetParam();
    // Back is allowed so its button is enabled and its accelerator can fire on every page.
    m_agent.okToBack = true;
    open(WizardKind::TouchScan, {});
    EXPECT_EQ(control<QPushButton>(c.button)->text(), QLatin1String(c.caption));
    // Each page's own captions leave the letter to the button.
    for (int step = 1; step <= 5; ++step) {
        load(step);
        // Pages 3 and 4 are completed first, increment 1 and the summation-array destination, as
        // in the reason cases, so Next is enabled there too.
        if (step == 3)
            box(9)->setText(QStringLiteral("1"));
        else if (step == 4)
            QTest::mouseClick(control(output::chkBufferMove), Qt::LeftButton, {},
                              QPoint(6, control(output::chkBufferMove)->height() / 2));
        // Cleared right before the key so the wait below sees this step's press and not an earlier
        // one.
        m_agent.*c.flag = false;
        activate();
        QTest::keyClick(m_form->window(), c.key, Qt::AltModifier);
        // A button pressed by its accelerator shows itself pressed for a moment before it clicks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_agent.*c.flag; }, 2000)) << "step " << step;
        // Exactly the flag of the pressed button is set; the other two must still be false.
        for (bool FakeWizardAgent::*flag :
             {&FakeWizardAgent::advance, &FakeWizardAgent::back, &FakeWizardAgent::cancel})
            EXPECT_EQ(m_agent.*flag, flag == c.flag) << "step " << step;
        // All three are reset so the next step starts from no request.
        m_agent.advance = m_agent.back = m_agent.cancel = false;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AcceleratorTest,
    ::testing::Values(AcceleratorCase{Qt::Key_N, "&Next >", frame::cmdNext, &FakeWizardAgent::advance},
                      AcceleratorCase{Qt::Key_B, "< &Back", frame::cmdBack, &FakeWizardAgent::back},
                      AcceleratorCase{Qt::Key_C, "&Cancel", frame::cmdCancel, &FakeWizardAgent::cancel}));

TEST_F(WizardConveniencesTest, F1ShowsTheHelpOfThePageShown)
{
    open(WizardKind::TouchScan, {});
    ASSERT_TRUE(m_frame->HelpAvailable());
    // Help topic expected for each step: step n expects topics[n - 1], e.g. step 3 expects 27002.
    const qint32 topics[] = {27000, 27001, 27002, 27003, 27004};
    for (int step = 1; step <= 5; ++step) {
        load(step);
        activate();
        QTest::keyClick(m_form->window(), Qt::Key_F1);
        ui::HelpWindow *help = ui::HelpWindow::instance();
        ASSERT_NE(help, nullptr) << "step " << step;
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->topic(), topics[step - 1]) << "step " << step;
        // The help window must belong to the wizard window so it stays with it.
        EXPECT_EQ(help->parentWidget(), m_form->window());
    }
}

struct ToolbarCase
{
    // objectName of the toolbar and of the action inside it whose button is checked.
    QString toolbar;
    QLatin1String key;
};

TEST_F(WizardConveniencesTest, TabReachesTheToolbarButtonsAndSpacePressesThem)
{
    open(WizardKind::TouchScan, {3});
    // The start point toolbar is indexed (index 0) while the end point toolbar has a plain name,
    // hence ControlName for one and a QString for the other.
    const ToolbarCase cases[] = {{ControlName(path::tlbarStartPoint, 0), path::keyReset},
                                 {QString(path::tlbarEndPoint), path::keyReset}};
    for (const ToolbarCase &c : cases) {
        auto *bar = control<QToolBar>(c.toolbar);
        QWidget *button = bar->widgetForAction(bar->findChild<QAction *>(c.key));
        ASSERT_NE(button, nullptr);
        // Tabbing starts from the first data box of the page so the walk covers the page's tab
        // order.
        box(0)->setFocus(Qt::OtherFocusReason);
        int presses = 0;
        // At most 40 Tab presses, so a button left out of the tab chain fails the ASSERT instead
        // of looping forever.
        while (QApplication::focusWidget() != button && presses < 40) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ++presses;
        }
        ASSERT_EQ(QApplication::focusWidget(), button) << qPrintable(c.toolbar);

        // Space on the focused tool button must trigger its action exactly once.
        QSignalSpy triggered(bar->findChild<QAction *>(c.key), &QAction::triggered);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(triggered.count(), 1) << qPrintable(c.toolbar);
    }
}

// ---- Room for translated captions -----------------------------------------------------------

// The width a caption needs: its text and the control's own parts beside it (a button's frame,
// a check box's indicator).
int neededWidth(QWidget *control)
{
    const QStyle *style = control->style();
    // Check box: text advance plus the indicator width and the spacing between indicator and text.
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->fontMetrics().horizontalAdvance(box->text()) +
               style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
    if (auto *button = qobject_cast<QPushButton *>(control))
        return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    // Any other control is measured as a label, text only.
    auto *label = qobject_cast<QLabel *>(control);
    return label->fontMetrics().size(Qt::TextShowMnemonic, label->text()).width();
}

TEST_F(WizardConveniencesTest, PseudoLanguageCaptionsAreNotCutOffAndKeepTheirPlace)
{
    const QList<QString> captions{output::cmdSave, output::lblFileName, output::chkBufferMove,
                                  frame::cmdNext,  frame::cmdBack,      frame::cmdCancel};
    // Geometry of each control under the default language, the reference for position and growth.
    QMap<QString, QRect> english;
    open(WizardKind::TouchScan, {4});
    for (const QString &name : captions)
        english.insert(name, control(name)->geometry());
    // The form is destroyed before the language changes so the second open builds a new form with
    // the new texts.
    m_form.reset();

    qint32 pig = -1;
    modStringRes::SetLanguage(pig);
    open(WizardKind::TouchScan, {4});
    int grown = 0;
    for (const QString &name : captions) {
        QWidget *widget = control(name);
        const QRect place = widget->geometry();
        EXPECT_GE(place.width(), neededWidth(widget)) << qPrintable(name);
        // Only the width changes: the control stays where the design put it.
        EXPECT_EQ(place.left(), english.value(name).left()) << qPrintable(name);
        EXPECT_EQ(place.top(), english.value(name).top()) << qPrintable(name);
        // The grown control must still end inside its parent.
        EXPECT_LE(place.right(), widget->parentWidget()->width()) << qPrintable(name);
        if (place.width() > english.value(name).width())
            ++grown;
    }
    // At least one caption must have widened, otherwise the check would prove nothing about room
    // for longer text.
    EXPECT_GT(grown, 0) << "the pseudo-language needs more room somewhere";
    // The check box takes its caption from the string table, and that text must differ from the
    // English one, showing the pseudo-language is in effect.
    EXPECT_EQ(control<QAbstractButton>(output::chkBufferMove)->text(), LoadText(124053));
    EXPECT_NE(LoadText(124053), QStringLiteral("Send Points to Summation Array"));
}

} // namespace
