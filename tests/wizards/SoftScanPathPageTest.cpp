/*
 * Checks the soft scan wizard's scan path page against the rules it does not share with the touch
 * probe. These rules are its own parameter labels and single "S-Surface" axis, a lock that holds
 * the plane's third axis, taught points moved back by the probe radius, and a reset normal along
 * the plane's second axis. openSoft sets the agent's plane, creates and initializes the form, and
 * loads the page. The tests then type into indexed boxes (0-2 start, 3-5 normal, 6-8 end) and read
 * the arguments the feature last received.
 */
#include "ScanPathFixture.h"

#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>

using automation::Variant;
using modStringRes::LoadText;
namespace names = ScanPathPageNames;

namespace {

// The soft scan wizard's scan path page: the touch scan page with the soft probe's rules.
class SoftScanPathPageTest : public ScanPathPageTest
{
protected:
    // The direction list is cboInitDirection, because this page has no cboScanDirection combo.
    void openSoft(const char *plane = "XY", bool locked = false)
    {
        m_agent.setPlane(plane);
        m_directionList = names::cboInitDirection;
        create(WizardKind::SoftScan);
        m_frame->state().lockAxis = locked;
        ASSERT_TRUE(m_form->Initialize(&m_agent, 1033));
        // lockAxis is written again after Initialize, so the page load sees the caller's value
        // whatever initialization left in the frame state.
        m_frame->state().lockAxis = locked;
        showActive();
        loadPage();
    }
};

TEST_F(SoftScanPathPageTest, InitializeStartsFromTheFeaturesIncrementAndHandsItTheScanChoices)
{
    m_agent.feature->setValue(QStringLiteral("DistTouch"), 0.25);
    m_agent.setPlane("XY");
    initialize(WizardKind::SoftScan, m_agent);
    // Box 9 shows the feature's DistTouch of 0.25 with four decimals.
    EXPECT_EQ(text(9), QStringLiteral("0.2500"));
    // The normal boxes 3 to 5 read zero, matching the zero normal and direction sent to the
    // feature.
    for (int n = 3; n < 6; ++n)
        EXPECT_EQ(text(n), QStringLiteral("0.000000")) << n;
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), {0, 0, 0}, "normal");
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetDirectionVector")), {0, 0, 0}, "direction");
    // The lists are filled on the page's first visit; until then they name nothing.
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("IndependentAxis")), Variant(QString()));
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("InitScanDirection")), Variant(QString()));
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("DistTouch")).toDouble(), 0.25);
}

TEST_F(SoftScanPathPageTest, TheAdditionalParametersAreTheSoftProbesOwn)
{
    openSoft("XY");
    const QList<QPair<int, qint32>> labels{{0, 124066}, {1, 124186}, {2, 124187}, {3, 124060}, {4, 124091}};
    for (const auto &[index, id] : labels)
        EXPECT_EQ(label(names::lblScanParam, index)->text(), LoadText(id)) << index;
    // Label 3 has its text but is hidden on this page.
    EXPECT_FALSE(label(names::lblScanParam, 3)->isVisibleTo(page()));
    // The scan direction combo does not exist at all, so the lookup goes through the window rather
    // than control().
    EXPECT_EQ(m_form->window()->findChild<QComboBox *>(names::cboScanDirection), nullptr);

    auto *axis = control<QComboBox>(names::cboIndAxis);
    ASSERT_EQ(axis->count(), 1);
    // The combo shows "S-Surface" while the feature stores "S".
    EXPECT_EQ(axis->currentText(), QStringLiteral("S-Surface"));
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("IndependentAxis")), Variant(QStringLiteral("S")));

    auto *direction = control<QComboBox>(names::cboInitDirection);
    EXPECT_EQ(direction->count(), 4);
    EXPECT_EQ(direction->itemText(3), QStringLiteral("-Y"));
    // Choosing index 3 writes "-Y" both to the feature and to axis label 3.
    direction->setCurrentIndex(3);
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("InitScanDirection")), Variant(QStringLiteral("-Y")));
    EXPECT_EQ(label(names::lblAxis, 3)->text(), QStringLiteral("-Y"));

    auto *track = control<QCheckBox>(names::chkTrackActive);
    EXPECT_EQ(track->text(), LoadText(124189));
    // Each click flips DisableTracking; the first stores false and the second true.
    QTest::mouseClick(track, Qt::LeftButton);
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("DisableTracking")), Variant(false));
    QTest::mouseClick(track, Qt::LeftButton);
    EXPECT_EQ(m_agent.feature->value(QStringLiteral("DisableTracking")), Variant(true));
}

struct LockCase
{
    const char *plane;
    int firstBox; // start point box of the plane's first axis
    int thirdBox; // start point box of the plane's third axis
};

// XY has X as its first axis (box 0) and Z as its third (box 2); YZ has Y (1) and X (0); ZX has Z
// (2) and Y (1).
const LockCase LockCases[] = {{"XY", 0, 2}, {"YZ", 1, 0}, {"ZX", 2, 1}};

TEST_F(SoftScanPathPageTest, OnlyTheLockHoldsTheThirdAxis)
{
    for (const LockCase &c : LockCases) {
        for (const bool locked : {true, false}) {
            SCOPED_TRACE(std::string(c.plane) + (locked ? " locked" : " free"));
            openSoft(c.plane, locked);
            for (int n = 0; n < 9; ++n) {
                // Only the third axis's normal and end boxes are held, and only under the lock;
                // for XY locked, these are boxes 5 and 8.
                const bool held = locked && (n == 3 + c.thirdBox || n == 6 + c.thirdBox);
                EXPECT_EQ(box(n)->isEnabled(), !held) << n;
            }
            // A locked page focuses the first axis's start box, and a free one box 0; for XY both
            // are box 0.
            EXPECT_EQ(QApplication::focusWidget(), box(locked ? c.firstBox : 0));

            type(c.thirdBox, QStringLiteral("3"));
            // Typing 3 into the start's third coordinate copies it to the end only under the lock;
            // a free page leaves the end at "0.0000".
            EXPECT_EQ(text(6 + c.thirdBox), locked ? QStringLiteral("3.0000") : QStringLiteral("0.0000"));
            // The normal the operator typed stays on the next visit.
            box(3 + c.firstBox)->setText(QStringLiteral("1"));
            loadPage();
            EXPECT_EQ(text(3 + c.firstBox), QStringLiteral("1"));
            // The form is dropped so that the next openSoft builds a new one.
            m_form.reset();
        }
    }
}

TEST_F(SoftScanPathPageTest, TheEndPointIsTaughtInAllAxesUnlessLocked)
{
    struct EndCase
    {
        bool locked;
        Vector taughtEnd;
    };
    // Start point 1, 2, 3 typed before; the end point is touched at 7, 8, 9 with the probe moving
    // back along +X, so the radius of 1 comes off X.
    const EndCase cases[] = {{false, {6, 8, 9}}, {true, {6, 8, 3}}};
    for (const EndCase &c : cases) {
        SCOPED_TRACE(c.locked ? "locked" : "free");
        openSoft("XY", c.locked);
        m_agent.touchPoint = {7, 8, 9};
        m_agent.backOffDirection = {1, 0, 0};
        type(0, QStringLiteral("1"));
        type(1, QStringLiteral("2"));
        type(2, QStringLiteral("3"));
        click(QString(names::tlbarEndPoint), names::keyTeach);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSecondPosition")), c.taughtEnd, "teach");

        click(QString(names::tlbarEndPoint), names::keyReset);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSecondPosition")), {0, 0, 0}, "reset");
        m_form.reset();
    }
}

TEST_F(SoftScanPathPageTest, ResetTurnsTheNormalToThePlanesSecondAxis)
{
    // The reset normal is the plane's second axis: Y for XY, Z for YZ and X for ZX.
    const std::pair<const char *, Vector> cases[] = {{"XY", {0, 1, 0}}, {"YZ", {0, 0, 1}}, {"ZX", {1, 0, 0}}};
    for (const auto &[plane, normal] : cases) {
        SCOPED_TRACE(plane);
        openSoft(plane);
        // The feature's axis pair plays no part for the soft probe.
        m_agent.feature->setValue(QStringLiteral("DepIndAxis"), QStringLiteral("XY"));
        // A typed start value gives the reset something to clear.
        type(0, QStringLiteral("4"));
        click(startBar(), names::keyReset);
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetFirstPosition")), {0, 0, 0}, "start");
        expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), normal, "normal");
        m_form.reset();
    }
}

TEST_F(SoftScanPathPageTest, ATaughtStartPointIsMovedBackByTheProbeRadius)
{
    openSoft("XY");
    // Compensation is off, yet the start point below is still moved back by the radius, so this
    // page applies the radius without the flag.
    ASSERT_FALSE(m_frame->state().probeCompensation);
    click(startBar(), names::keyTeach);
    // Touched at 10, 20, 5 with the probe backing away along +Y: the ball's centre is 1 mm off.
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetFirstPosition")), {10, 19, 5}, "start");
    expectVector(m_agent.feature->lastArgs(QStringLiteral("SetSurfaceNormal")), {0, 1, 0}, "normal");
}

} // namespace
