/*
 * Tests UnknownScanPathPage, the Measure agent's scan path page, against the simulated
 * MachineAgent. The tests cover how a new scan starts in each working plane, how the targets and
 * increment boxes are limited and gate Next, and how the direction follows typed points, axis
 * pairs and options. They also cover how switching to the soft probe on the advanced tab changes
 * the pairs and options offered, which keys each box takes, and how teaching and reset fill the
 * points and the normal. Boxes go by index: 0-2 start, 3-5 normal, 6-8 end, 9-11 direction, then
 * boxes tagged DistTouch, NoTargets and Altitude.
 */
#include "ScanPathFixture.h"

#include "wizards/SoftProbePageNames.h"
#include "wizards/UnknownScanPathPage.h"
#include "wizards/WizardState.h"

#include "platform/ui/Beep.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <ostream>

using automation::Variant;
using modStringRes::LoadText;
namespace names = ScanPathPageNames;
namespace frame = WizardControlNames;

namespace {

using Page = UnknownScanPathPage;

// The Measure agent's scan path page in front of the simulated machine, reached as the operator
// does: mode page, then scan path page.
class UnknownScanPathPageTest : public WizardFixture
{
protected:
    void open(const char *plane = "XY")
    {
        // The machine offers a soft probe; the operator may switch to it.
        shared().SoftProbeOptionsAvailable = true;
        m_agent.setPlane(plane);
        initialize(WizardKind::Unknown, m_agent);
        showActive();
        // Page 1 and then page 2 are loaded, as the Next button would, so the scan path page is
        // reached after the mode page.
        load(1);
        load(2);
    }

    QLineEdit *box(int n) const { return control<QLineEdit>(ControlName(names::txtData, n)); }
    QString text(int n) const { return box(n)->text(); }
    QRadioButton *option(int n) const
    {
        return control<QRadioButton>(ControlName(names::optScanDirection, n));
    }
    QComboBox *pairs() const { return control<QComboBox>(names::cboDepIndAxis); }
    QLabel *parameterLabel(int n) const { return control<QLabel>(ControlName(names::lblScanParam, n)); }
    bool nextEnabled() const { return control<QPushButton>(frame::cmdNext)->isEnabled(); }
    automation::Args last(const char *member) const
    {
        return m_agent.feature->lastArgs(QLatin1String(member));
    }

    // Types as a person: clicks into the box, replaces its text, then moves the focus on.
    void type(int n, const QString &keys)
    {
        QLineEdit *target = box(n);
        QTest::mouseClick(target, Qt::LeftButton);
        target->selectAll();
        // With no keys, Backspace deletes the selected text; keyClicks of nothing would leave the
        // old text in place.
        if (keys.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, keys);
        // Moving the focus away ends the edit, which is when the page checks and formats the box;
        // for example, a typed "0" in the targets box becomes "600".
        pairs()->setFocus(Qt::TabFocusReason);
    }

    void choosePair(const QString &pair)
    {
        const int index = pairs()->findText(pair);
        // The pair's text goes into the failure message, so a pair missing from the combo names
        // itself.
        ASSERT_GE(index, 0) << qPrintable(pair);
        pairs()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt raises only for user choices, so the
        // signal is emitted by hand to run the page's handler.
        Q_EMIT pairs()->activated(index);
    }

    void clickOption(int n)
    {
        // The click is made 6 pixels in at half the height, on the indicator, for the same reason
        // as with check boxes.
        QTest::mouseClick(option(n), Qt::LeftButton, {}, QPoint(6, option(n)->height() / 2));
    }

    void click(const QString &toolbar, QLatin1String key)
    {
        auto *bar = control<QToolBar>(toolbar);
        // The action is found by its object name, and its tool button gets the click.
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(key)), Qt::LeftButton);
    }

    // The advanced settings opened, the soft probe switched on the "Scan" tab, and back.
    void switchProbe(bool soft)
    {
        auto *advanced = control<QCheckBox>(frame::chkAdvanced);
        QTest::mouseClick(advanced, Qt::LeftButton);
        QTabBar *bar = control<QTabWidget>(frame::TabStrip1)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        auto *probe = control<QCheckBox>(SoftProbePageNames::chkSoftProbe);
        ASSERT_TRUE(probe->isEnabled());
        // The probe box is clicked only when its state differs, so switchProbe(true) on an already
        // soft probe changes nothing.
        if (probe->isChecked() != soft)
            QTest::mouseClick(probe, Qt::LeftButton, {}, QPoint(6, probe->height() / 2));
        ASSERT_EQ(shared().SoftProbeDefault, soft);
        // Unticking the advanced box again returns to the scan path page, index 1.
        QTest::mouseClick(advanced, Qt::LeftButton);
    }

    // Tests set its plane, touch point and back-off direction, and read the feature's values and
    // arguments and the commands sent.
    MachineAgent m_agent;
};

struct PlaneCase
{
    const char *plane;
    const char *pair;
    Vector normal;
    Vector direction;
};

// gtest prints each parameter with this, so failures name the plane.
void PrintTo(const PlaneCase &c, std::ostream *out)
{
    *out << c.plane;
}

class PlaneStartTest : public UnknownScanPathPageTest, public ::testing::WithParamInterface<PlaneCase>
{};

// A new scan starts in the working plane: its pair of axes, the normal standing on it and a
// direction along it, with the start and end at the origin and the most targets.
TEST_P(PlaneStartTest, InitializeStartsTheScanInTheWorkingPlane)
{
    const PlaneCase &c = GetParam();
    // Only initialize runs here, with no page load, so the checks cover what initialization alone
    // sends and shows.
    m_agent.setPlane(c.plane);
    initialize(WizardKind::Unknown, m_agent);

    EXPECT_EQ(pairs()->currentText(), QLatin1String(c.pair));
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("DepIndAxis")), Variant(QLatin1String(c.pair)));
    expectVector(last("SetSurfaceNormal"), c.normal, "normal");
    expectVector(last("SetDirectionVector"), c.direction, "direction");
    expectVector(last("SetFirstPosition"), {0, 0, 0}, "start");
    expectVector(last("SetSecondPosition"), {0, 0, 0}, "end");
    for (int i = 0; i < 3; ++i) {
        // The normal and direction boxes show six decimals.
        EXPECT_EQ(text(3 + i), modUtilities::FormatNumber(c.normal[i], QStringLiteral("0.000000")));
        EXPECT_EQ(text(9 + i), modUtilities::FormatNumber(c.direction[i], QStringLiteral("0.000000")));
    }
    // A new scan starts at 600 targets.
    EXPECT_EQ(text(Page::TargetsBox), QStringLiteral("600"));
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("NoTargets")).toDouble(), 600.0);
    EXPECT_EQ(text(Page::SpatialIncrementBox), QStringLiteral("0.0000"));
    const char *tags[] = {"DirectionVector.i", "DirectionVector.j", "DirectionVector.k",
                          "DistTouch",         "NoTargets",         "Altitude"};
    // Boxes 9 up to SpatialBoxCount carry their feature names in their "Tag" property, in this
    // order.
    for (int n = 9; n < Page::SpatialBoxCount; ++n)
        EXPECT_EQ(box(n)->property("Tag").toString(), QLatin1String(tags[n - 9])) << n;
}

// The normal is the axis missing from the pair and the direction is the pair's second axis: XY
// gives a Z normal and a Y direction.
INSTANTIATE_TEST_SUITE_P(Planes, PlaneStartTest,
                         ::testing::Values(PlaneCase{"XY", "XY", {0, 0, 1}, {0, 1, 0}},
                                           PlaneCase{"YZ", "YZ", {1, 0, 0}, {0, 0, 1}},
                                           PlaneCase{"ZX", "ZX", {0, 1, 0}, {1, 0, 0}}));

TEST_F(UnknownScanPathPageTest, TheTargetsBoxHoldsOneToSixHundredAndOnlyASoftProbeUsesIt)
{
    open();
    // With the touch probe, the targets box and its label are disabled.
    EXPECT_FALSE(box(Page::TargetsBox)->isEnabled());
    EXPECT_FALSE(parameterLabel(1)->isEnabled());

    switchProbe(true);
    ASSERT_TRUE(box(Page::TargetsBox)->isEnabled());
    EXPECT_TRUE(parameterLabel(1)->isEnabled());
    const struct
    {
        const char *typed;
        const char *shown;
        double targets;
    } cases[] = {
        {"250", "250", 250}, {"0", "600", 600}, {"601", "600", 600}, {"1", "1", 1}, {"", "600", 600}};
    for (const auto &c : cases) {
        // The text is set without typing, so each case starts from a value that no expectation
        // equals.
        box(Page::TargetsBox)->setText(QStringLiteral("42"));
        type(Page::TargetsBox, QLatin1String(c.typed));
        EXPECT_EQ(text(Page::TargetsBox), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(m_agent.feature->value(QStringLiteral("NoTargets")).toDouble(), c.targets) << c.typed;
    }

    switchProbe(false);
    EXPECT_FALSE(box(Page::TargetsBox)->isEnabled());
}

TEST_F(UnknownScanPathPageTest, NextNeedsAnIncrementAboveZero)
{
    open();
    // The increment starts at "0.0000", so Next is off until a positive value is typed.
    EXPECT_FALSE(nextEnabled());
    type(Page::SpatialIncrementBox, QStringLiteral("0.5"));
    EXPECT_TRUE(nextEnabled());
    EXPECT_DOUBLE_EQ(m_agent.feature->value(QStringLiteral("DistTouch")).toDouble(), 0.5);
    // No normal is asked for: the scan in space takes the one the operator leaves.
    for (int n = 3; n < 6; ++n)
        type(n, QStringLiteral("0"));
    EXPECT_TRUE(nextEnabled());
    type(Page::SpatialIncrementBox, QStringLiteral("0"));
    EXPECT_FALSE(nextEnabled());
}

TEST_F(UnknownScanPathPageTest, TheDirectionFollowsTheTypedPoints)
{
    open();
    // The direction boxes follow the points only when the "Other" option is chosen.
    clickOption(Page::OtherOption);
    const struct
    {
        Vector start;
        Vector end;
        Vector direction;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {1, 0, 0}},
        {{1, 1, 1}, {4, 5, 1}, {0.6, 0.8, 0}},
        {{0, 0, 2}, {0, 0, -3}, {0, 0, -1}},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < 3; ++i) {
            type(i, QString::number(c.start[i]));
            type(6 + i, QString::number(c.end[i]));
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(text(9 + i), modUtilities::FormatNumber(c.direction[i], QStringLiteral("0.000000")));
        expectVector(last("SetDirectionVector"), c.direction, "direction");
    }

    // Equal points give no direction: the last one stays.
    const qsizetype sent = m_agent.feature->count(QStringLiteral("SetDirectionVector"));
    // After the last case the start is (0, 0, 2) and the end is (0, 0, -3); typing -3 makes the
    // two points equal.
    type(2, QStringLiteral("-3"));
    EXPECT_EQ(m_agent.feature->count(QStringLiteral("SetDirectionVector")), sent);
    EXPECT_EQ(text(11), QStringLiteral("-1.000000"));
}

struct PairCase
{
    const char *before; // chosen first, or nullptr
    const char *pair;
    // These are the six axis options in the order +X, -X, +Y, -Y, +Z, -Z.
    std::array<bool, 6> enabled;
    int checked;
    Vector direction;
};

// The name reads "before>pair", with an empty before when no pair is chosen first.
void PrintTo(const PairCase &c, std::ostream *out)
{
    *out << (c.before ? c.before : "") << ">" << c.pair;
}

class TouchPairTest : public UnknownScanPathPageTest, public ::testing::WithParamInterface<PairCase>
{};

// A touch probe sets off along one of the pair's two axes or along a vector; an option outside
// the pair gives way to the pair's own direction.
TEST_P(TouchPairTest, ThePairOfAxesEnablesItsDirectionsAndChoosesOneWhenNoneOfThemIs)
{
    const PairCase &c = GetParam();
    open("YZ"); // the page opens on "YZ", where the design's "-z" stays chosen
    ASSERT_TRUE(option(5)->isChecked());
    // The earlier pair sets which option is checked when the tested pair is chosen.
    if (c.before)
        choosePair(QLatin1String(c.before));
    choosePair(QLatin1String(c.pair));

    EXPECT_EQ(m_agent.feature->value(QStringLiteral("DepIndAxis")), Variant(QLatin1String(c.pair)));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(option(i)->isEnabled(), c.enabled[i]) << "option " << i;
    EXPECT_TRUE(option(Page::OtherOption)->isEnabled());
    EXPECT_TRUE(option(c.checked)->isChecked());
    expectVector(last("SetDirectionVector"), c.direction, "direction");
    EXPECT_FALSE(box(Page::TargetsBox)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TouchPairTest,
    ::testing::Values(PairCase{nullptr, "XY", {true, true, true, true, false, false}, 2, {0, 1, 0}},
                      PairCase{nullptr, "YX", {true, true, true, true, false, false}, 0, {1, 0, 0}},
                      PairCase{"XY", "YZ", {false, false, true, true, true, true}, 2, {0, 1, 0}},
                      PairCase{"YX", "YZ", {false, false, true, true, true, true}, 4, {0, 0, 1}},
                      PairCase{"YX", "ZY", {false, false, true, true, true, true}, 2, {0, 1, 0}},
                      PairCase{"XY", "ZX", {true, true, false, false, true, true}, 0, {1, 0, 0}},
                      PairCase{"XY", "XZ", {true, true, false, false, true, true}, 4, {0, 0, 1}},
                      // The kept option is applied again: the scan goes where the page shows.
                      PairCase{nullptr, "ZX", {true, true, false, false, true, true}, 5, {0, 0, -1}}));

TEST_F(UnknownScanPathPageTest, OtherTakesTheVectorOfTheBoxesAndAnAxisOptionItsAxis)
{
    open();
    // The direction boxes are disabled until "Other" is chosen.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(box(9 + i)->isEnabled());
    clickOption(Page::OtherOption);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(box(9 + i)->isEnabled());
        EXPECT_TRUE(control(ControlName(names::lblScanDirect, i))->isEnabled());
    }
    type(9, QStringLiteral("0"));
    // Box 9 is typed 0 and box 10 is typed -1, while box 11 keeps the XY plane's 0, so the vector
    // sent is (0, -1, 0).
    type(10, QStringLiteral("-1"));
    expectVector(last("SetDirectionVector"), {0, -1, 0}, "typed");

    clickOption(0);
    // An axis option sends its unit vector and disables the boxes.
    expectVector(last("SetDirectionVector"), {1, 0, 0}, "+x");
    EXPECT_FALSE(box(9)->isEnabled());
    clickOption(Page::OtherOption);
    // Returning to "Other" sends the vector the boxes still hold.
    expectVector(last("SetDirectionVector"), {0, -1, 0}, "back to the boxes");
}

TEST_F(UnknownScanPathPageTest, ASoftProbeTracksAlongTheChosenAxisAndHasNoVector)
{
    // The default is set before open, so the page opens with the soft probe.
    shared().SoftProbeDefault = true;
    open();
    EXPECT_EQ(parameterLabel(3)->text(), LoadText(124060));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(option(i)->isEnabled()) << i;
    // The soft probe offers all six axis options but no free vector.
    EXPECT_FALSE(option(Page::OtherOption)->isEnabled());
    EXPECT_TRUE(box(Page::TargetsBox)->isEnabled());
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("AutoTrackDirection")), Variant(QStringLiteral("-Z")));

    const qsizetype vectors = m_agent.feature->count(QStringLiteral("SetDirectionVector"));
    const char *tracks[] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    for (int i = 0; i < 6; ++i) {
        clickOption(i);
        EXPECT_EQ(m_agent.feature->value(QStringLiteral("AutoTrackDirection")),
                  Variant(QLatin1String(tracks[i])));
    }
    // Axis clicks only set AutoTrackDirection; no direction vector is sent.
    EXPECT_EQ(m_agent.feature->count(QStringLiteral("SetDirectionVector")), vectors);
}

TEST_F(UnknownScanPathPageTest, ComingBackFromTheAdvancedPagesOffersThePairsOfTheProbeNowChosen)
{
    open();
    EXPECT_EQ(parameterLabel(3)->text(), LoadText(124070));
    switchProbe(true);
    // Unticking the advanced box brings the wizard back to page 1.
    EXPECT_EQ(m_frame->CurrentPageIndex(), 1);
    EXPECT_EQ(pairs()->count(), 1);
    EXPECT_EQ(pairs()->itemText(0), QStringLiteral("S"));
    EXPECT_EQ(parameterLabel(2)->text(), QStringLiteral("[Dep/Ind Axis]"));
    EXPECT_EQ(parameterLabel(3)->text(), LoadText(124060));
    EXPECT_FALSE(option(Page::OtherOption)->isEnabled());

    switchProbe(false);
    QStringList items;
    for (int i = 0; i < pairs()->count(); ++i)
        items << pairs()->itemText(i);
    EXPECT_EQ(items, (QStringList{"XY", "XZ", "YX", "YZ", "ZX", "ZY"}));
    // After the switch back, no pair is chosen.
    EXPECT_EQ(pairs()->currentIndex(), -1);
    EXPECT_EQ(parameterLabel(2)->text(), QStringLiteral("[Ind Axis]"));
    EXPECT_EQ(parameterLabel(3)->text(), LoadText(124070));
    EXPECT_FALSE(box(Page::TargetsBox)->isEnabled());
}

TEST_F(UnknownScanPathPageTest, KeysAndFormatsByBox)
{
    open();
    const struct
    {
        int box;
        const char *text;
        int caret;
        char key;
        const char *expected;
    } keys[] = {
        {0, "12", 0, '-', "-12"},  {0, "12", 1, '-', "12"}, {14, "", 0, '-', "-"},
        {13, "12", 0, '-', "12"},  {12, "", 0, '-', ""},    {13, "12", 2, '.', "12"},
        {0, "1.2", 3, '.', "1.2"}, {9, "", 0, '-', "-"},    {3, "1", 1, 'a', "1"},
    };
    clickOption(Page::OtherOption);
    for (const auto &c : keys) {
        QLineEdit *target = box(c.box);
        // The touch probe leaves the targets box disabled, so it is enabled by hand here to take
        // keys.
        if (c.box == Page::TargetsBox)
            modUtilities::EnableTextBox(target, true);
        // Blocking the box's signals means setText triggers no page handler, so only the key
        // filtering is tested.
        const QSignalBlocker blocker(target);
        target->setText(QLatin1String(c.text));
        target->setCursorPosition(c.caret);
        QTest::keyClick(target, c.key);
        EXPECT_EQ(target->text(), QLatin1String(c.expected)) << c.box << " '" << c.key << "' on " << c.text;
    }

    const struct
    {
        int box;
        const char *typed;
        const char *shown;
    } formats[] = {{0, "2", "2.0000"},  {7, "-1.5", "-1.5000"}, {12, "0.25", "0.2500"},
                   {14, "3", "3.0000"}, {4, "1", "1.000000"},   {10, "0.5", "0.500000"}};
    for (const auto &c : formats) {
        type(c.box, QLatin1String(c.typed));
        EXPECT_EQ(text(c.box), QLatin1String(c.shown)) << c.box;
    }
}

struct TeachCase
{
    bool compensation;
    Vector backOff;
    Vector point;
    Vector normal;
};

TEST_F(UnknownScanPathPageTest, TeachingInSpaceTakesTheNormalFromTheProbesRetreatInAnyDirection)
{
    const TeachCase cases[] = {
        {false, {0, 0, 1}, {10, 20, 5}, {0, 0, 1}},
        // A probe of diameter 2: the point lies 1 unit from the touch, against the normal.
        {true, {0.6, 0, -0.8}, {9.4, 20, 5.8}, {0.6, 0, -0.8}},
        {true, {0, -1, 0}, {10, 21, 5}, {0, -1, 0}},
    };
    for (const TeachCase &c : cases) {
        // The trace value, X + 10 Z of the back-off, is 10, -7.4 and 0 for the three cases.
        SCOPED_TRACE(c.backOff[0] + 10 * c.backOff[2]);
        m_agent.backOffDirection = c.backOff;
        // The command log is cleared before open, so the checks read from the start of this visit.
        m_agent.commands.clear();
        open();
        m_frame->state().probeCompensation = c.compensation;
        click(ControlName(names::tlbarStartPoint, 0), names::keyTeach);

        ASSERT_GE(m_agent.commands.size(), 3);
        EXPECT_EQ(m_agent.commands.mid(0, 2),
                  (QStringList{QStringLiteral("PR"), QStringLiteral("QU @Measure Start Point@,$C")}));
        expectVector(last("SetFirstPosition"), c.point, "point");
        expectVector(last("SetSurfaceNormal"), c.normal, "normal");
        // Box 2 shows the taught point's Z with four decimals.
        EXPECT_EQ(text(2), modUtilities::FormatNumber(c.point[2], QStringLiteral("0.0000")));

        // The end point takes all three taught values.
        m_agent.commands.clear();
        click(names::tlbarEndPoint, names::keyTeach);
        // The end point sends its own second command, unlike the start point's.
        EXPECT_EQ(m_agent.commands.value(1), QStringLiteral("QU @Measure End Point@,$C"));
        expectVector(last("SetSecondPosition"), c.point, "end");
        m_form.reset();
    }
}

TEST_F(UnknownScanPathPageTest, TheStartPointsResetTakesTheNormalStandingOnThePair)
{
    open();
    EXPECT_EQ(
        control<QToolBar>(ControlName(names::tlbarStartPoint, 0))->findChild<QAction *>(names::keyCopyToEnd),
        nullptr);
    const struct
    {
        const char *pair;
        Vector normal;
    } cases[] = {{"XY", {0, 0, 1}}, {"YX", {0, 0, 1}}, {"YZ", {1, 0, 0}},
                 {"ZY", {1, 0, 0}}, {"ZX", {0, 1, 0}}, {"XZ", {0, 1, 0}}};
    for (const auto &c : cases) {
        // Typed values before each reset give it something to clear.
        type(0, QStringLiteral("5"));
        type(3, QStringLiteral("0.3"));
        choosePair(QLatin1String(c.pair));
        click(ControlName(names::tlbarStartPoint, 0), names::keyReset);
        expectVector(last("SetFirstPosition"), {0, 0, 0}, c.pair);
        expectVector(last("SetSurfaceNormal"), c.normal, c.pair);
        EXPECT_EQ(text(0), QStringLiteral("0.0000"));
    }

    type(6, QStringLiteral("7"));
    type(8, QStringLiteral("2"));
    click(names::tlbarEndPoint, names::keyReset);
    expectVector(last("SetSecondPosition"), {0, 0, 0}, "end");
}

} // namespace
