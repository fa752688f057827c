/*
 * Drives the unknown scan wizard's advanced "Scan" tab with real mouse clicks. It checks how the
 * soft probe box, the hidden third-axis box and the working plane options read from and write to
 * the shared settings, the form and the fake agent's feature values. Each test first seeds the
 * shared flags and fake values, then calls openScanTab, so the page sees them on its first load.
 * The agent's command log is cleared in openScanTab, so each check that it stays empty covers only
 * what this tab sends.
 */
#include "FakeWizardAgent.h"
#include "WizardFixture.h"

#include "wizards/SoftProbePageNames.h"
#include "wizards/WizardControlNames.h"
#include "wizards/WizardFrame.h"
#include "wizards/WizardState.h"
#include "wizards/frmUnknown.h"

#include "support/ControlName.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using automation::Variant;
using modStringRes::LoadText;
namespace names = SoftProbePageNames;
namespace frame = WizardControlNames;

namespace {

// The unknown scan wizard's "Scan" tab, reached as the operator does: scan path page, advanced
// settings, second tab.
class SoftProbePageTest : public WizardFixture
{
protected:
    // Pages 1 and 2 are loaded in turn, as on an operator's visit, before the advanced box is
    // ticked and the second tab is clicked.
    void openScanTab()
    {
        initialize(WizardKind::Unknown, m_agent);
        showActive();
        load(1);
        load(2);
        QTest::mouseClick(control<QCheckBox>(frame::chkAdvanced), Qt::LeftButton);
        QTabBar *bar = control<QTabWidget>(frame::TabStrip1)->tabBar();
        // QTest clicks at a point, so the click goes to the centre of tab 1's rectangle rather
        // than the bar's centre.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        // The second tab shows frame page 5; the third tab shows page 6, as the filter test
        // checks.
        ASSERT_EQ(m_frame->CurrentPageIndex(), 5);
        // The commands of the "DCC" tab's first visit are not this page's.
        m_agent.sentCommands.clear();
    }

    // A box answers clicks on its indicator and text only.
    static void clickBox(QCheckBox *box)
    {
        // A default QTest click lands at the widget's centre, which on a wide box can fall past
        // the text; x = 6 at half the height falls on the indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // The cast gives null for any form other than frmUnknown, so it is only used after openScanTab
    // has set up the Unknown kind.
    frmUnknown *form() const { return dynamic_cast<frmUnknown *>(m_form.get()); }
    QCheckBox *softProbe() const { return control<QCheckBox>(names::chkSoftProbe); }
    QCheckBox *thirdAxis() const { return control<QCheckBox>(names::chkThirdAxis); }
    QRadioButton *plane(int index) const
    {
        // ControlName pairs the group's base name with an index; the tests use indices 0 to 2.
        return control<QRadioButton>(ControlName(names::optWrkPlane, index));
    }

    // Tests seed its values before openScanTab and afterwards read its stored values, sentCommands
    // and history.
    FakeWizardAgent m_agent;
};

TEST_F(SoftProbePageTest, TheFirstVisitShowsTheChoicesAndTheMachinesPlaneWithoutACommand)
{
    shared().SoftProbeOptionsAvailable = true;
    shared().SoftProbeDefault = true;
    // Both values are set before the wizard starts, because the checks below concern what the
    // first load shows.
    m_agent.fmc->setValue(QStringLiteral("ThirdAxisData"), false);
    m_agent.mlb->setValue(QStringLiteral("s1"), qint16(3));
    openScanTab();

    EXPECT_EQ(control<QGroupBox>(names::fraSoftProbe)->title(), LoadText(124086));
    EXPECT_EQ(softProbe()->text(), LoadText(124087));
    EXPECT_EQ(thirdAxis()->text(), LoadText(124088));
    EXPECT_EQ(control<QGroupBox>(names::fraWrkPlane)->title(), LoadText(124181));
    EXPECT_TRUE(softProbe()->isChecked());
    EXPECT_TRUE(softProbe()->isEnabled());
    // The third-axis choice is kept from the feature object, but never offered.
    EXPECT_FALSE(thirdAxis()->isChecked());
    // isVisibleTo asks whether the box would show along with the window, so the check does not
    // depend on whether the window itself is shown.
    EXPECT_FALSE(thirdAxis()->isVisibleTo(m_form->window()));
    EXPECT_FALSE(form()->ThirdAxisData());
    EXPECT_TRUE(plane(1)->isChecked());
    EXPECT_FALSE(plane(0)->isChecked());
    EXPECT_FALSE(plane(2)->isChecked());
    EXPECT_TRUE(m_agent.sentCommands.isEmpty());
    // ActivePlane stays an empty Variant: showing the machine's plane writes nothing to the
    // feature, and only a click on an option does.
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ActivePlane")), Variant());
    // Opening the tab leaves the focus on the last control clicked; nothing on the page takes it.
    EXPECT_EQ(QApplication::focusWidget(), control(frame::chkAdvanced));
    EXPECT_EQ(m_frame->HelpContextID(), 3);
}

TEST_F(SoftProbePageTest, WithoutTheMachinesSoftProbeOptionsBothBoxesAreDisabled)
{
    // SoftProbeDefault is true, so the unticked box below shows that the default is not applied
    // without the options.
    shared().SoftProbeOptionsAvailable = false;
    shared().SoftProbeDefault = true;
    openScanTab();
    EXPECT_FALSE(softProbe()->isEnabled());
    EXPECT_FALSE(thirdAxis()->isEnabled());
    // Not set from the choice either: the design's state stays.
    EXPECT_FALSE(softProbe()->isChecked());
}

TEST_F(SoftProbePageTest, TheSoftProbeBoxSwitchesTheProbeOfTheScan)
{
    shared().SoftProbeOptionsAvailable = true;
    shared().SoftProbeDefault = false;
    openScanTab();
    // Before any click, the feature's AnalogMode already matches the false default.
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("AnalogMode")), Variant(false));
    EXPECT_FALSE(form()->AnalogProbe());

    // One click writes three places: the shared default, the form's AnalogProbe and the feature's
    // AnalogMode.
    clickBox(softProbe());
    EXPECT_TRUE(shared().SoftProbeDefault);
    EXPECT_TRUE(form()->AnalogProbe());
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("AnalogMode")), Variant(true));

    clickBox(softProbe());
    EXPECT_FALSE(shared().SoftProbeDefault);
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("AnalogMode")), Variant(false));
    // Toggling sends no agent command; only feature values change.
    EXPECT_TRUE(m_agent.sentCommands.isEmpty());
}

TEST_F(SoftProbePageTest, TheThirdAxisBoxSetsTheFlagAndTheFeature)
{
    shared().SoftProbeOptionsAvailable = true;
    m_agent.fmc->setValue(QStringLiteral("ThirdAxisData"), true);
    openScanTab();
    EXPECT_TRUE(thirdAxis()->isChecked());
    EXPECT_TRUE(form()->ThirdAxisData());

    // The box is hidden; its click is the one a program makes.
    thirdAxis()->click();
    // The click turns the seeded true to false in the form and in the feature alike.
    EXPECT_FALSE(form()->ThirdAxisData());
    EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ThirdAxisData")), Variant(false));
}

TEST_F(SoftProbePageTest, AWorkingPlaneIsTheFeaturesOnlyAndKeepsTheDirections)
{
    m_agent.mlb->setValue(QStringLiteral("s1"), qint16(2));
    openScanTab();
    // The flag is set by hand so that the last check shows that choosing a plane does not clear
    // it.
    m_frame->state().directionListFilled = true;
    // Going 2, 1, 0 makes every click move the check to a new option, and ActivePlane takes that
    // option's name: 0 is XY, 1 is YZ, 2 is ZX.
    const QList<QPair<int, const char *>> planes{{2, "ZX"}, {1, "YZ"}, {0, "XY"}};
    for (const auto &[index, text] : planes) {
        QTest::mouseClick(plane(index), Qt::LeftButton);
        EXPECT_TRUE(plane(index)->isChecked()) << text;
        EXPECT_EQ(m_agent.fmc->value(QStringLiteral("ActivePlane")), Variant(QString::fromLatin1(text)));
    }
    EXPECT_TRUE(m_agent.sentCommands.isEmpty());
    EXPECT_TRUE(m_frame->state().directionListFilled);
}

TEST_F(SoftProbePageTest, TheFilterTabIsEmptyAndLeavesTheFocusOnTheWayBack)
{
    openScanTab();
    QTabBar *bar = control<QTabWidget>(frame::TabStrip1)->tabBar();
    // Tab 2 is the third tab, shown as frame page 6.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_EQ(m_frame->CurrentPageIndex(), 6);
    QWidget *filter = control(ControlName(frame::picAgent, 6));
    // The filter page's container holds no child widgets at all.
    EXPECT_TRUE(filter->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), control(frame::chkAdvanced));
    // The history lists 1, 2, 5 and 6 in visiting order, followed by 7.
    EXPECT_EQ(m_agent.history, (QList<qint16>{1, 2, 5, 6, 7}));
    // Nothing on the advanced pages holds the wizard back once the operator returns.
    EXPECT_TRUE(control(frame::cmdNext)->isEnabled());
}

} // namespace
