// The demo played from the host window's menu, as a person starts it: the demo scan runs to its
// end and the window's picture shows the part and a marker for every touched point. Under a real
// X server (the suite's host.window_on_x, through xvfb-run) the picture is the screen's own pixels.
#include "HostTestSupport.h"

#include "UiFixture.h"

#include "host/core/HostSession.h"
#include "host/desk/LocalDesk.h"
#include "host/operator/AgentsDesk.h"
#include "host/operator/HostWindow.h"
#include "host/operator/PartView.h"
#include "server/AgentRegistration.h"

#include "platform/automation/ClassFactory.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Pixels of about the colour in the image (the lines are drawn smoothed).
int pixelsOf(const QImage &image, const QColor &colour, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <=
                     tolerance;
        }
    }
    return count;
}

// The real agents, for this test only: the other tests of this program rely on their absence.
class HostWindowScreen : public testsupport::UiFixture
{
protected:
    HostWindowScreen() { registerAgentClasses(); }
    ~HostWindowScreen() override
    {
        for (const QString &progId : host::HostWindow::agentProgIds())
            automation::unregisterClass(progId);
    }
};

TEST_F(HostWindowScreen, TheDemoFromTheMenuDrawsThePartAndItsPoints)
{
    const bool onX = qEnvironmentVariableIsSet("TRAMIQ_REQUIRE_X");
    if (onX) {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    host::HostSession session;
    host::LocalDesk hostDesk;
    host::AgentsDesk agentsDesk(&session, &hostDesk);
    host::HostWindow window(&session, &agentsDesk);
    window.setScriptDesks({&agentsDesk, &hostDesk});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QSignalSpy finished(&window, &host::HostWindow::scriptFinished);
    auto *play = window.findChild<QAction *>(QStringLiteral("actPlayDemo"));
    ASSERT_NE(play, nullptr);
    play->trigger();
    EXPECT_FALSE(play->isEnabled()) << "one script at a time";
    ASSERT_TRUE(hosttest::waitFor([&] { return !finished.isEmpty(); }, 90000));
    const QString events = window.findChild<QPlainTextEdit *>(QStringLiteral("txtEvents"))->toPlainText();
    ASSERT_EQ(finished.first().first().toInt(), 0) << qPrintable(events);
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(events.contains(QLatin1String("Agent Tramiq.TouchScan started"))) << qPrintable(events);
    EXPECT_TRUE(events.contains(QLatin1String("Touch at "))) << qPrintable(events);

    auto *plane = window.findChild<host::PartView *>(QStringLiteral("picPlaneView"));
    auto *iso = window.findChild<host::PartView *>(QStringLiteral("picIsoView"));
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(iso, nullptr);
    EXPECT_GT(plane->edgeCount(), 10) << "the demo part is drawn";
    // The demo scans 150 along the front at a step of 2; the teach touch comes first.
    EXPECT_GE(plane->touchedCount(), 70);
    EXPECT_GE(plane->plannedCount(), 70);
    EXPECT_EQ(iso->touchedCount(), plane->touchedCount());

    QCoreApplication::processEvents();
    QImage picture;
    if (onX) {
        window.raise();
        QTest::qWait(200);
        picture = window.screen()->grabWindow(window.winId()).toImage();
    } else {
        picture = window.grab().toImage();
    }
    const QString shot = m_dir.filePath(QStringLiteral("host-window.png"));
    ASSERT_TRUE(picture.save(shot));
    if (const QString keep = qEnvironmentVariable("TRAMIQ_SCREENSHOT"); !keep.isEmpty())
        picture.save(keep);
    ASSERT_FALSE(picture.isNull());
    // Every touched point lies in the fitted views, and each view drew its marker.
    EXPECT_EQ(plane->touchedMarkersDrawn(), plane->touchedCount());
    EXPECT_EQ(iso->touchedMarkersDrawn(), iso->touchedCount());
    // The picture holds the markers' colour and the part's edges, and is not one colour.
    const QImage planeArea = picture.copy(QRect(plane->mapTo(&window, QPoint(0, 0)), plane->size()));
    EXPECT_GT(pixelsOf(planeArea, host::PartView::touchedColour()), 5 * plane->touchedCount() / 2)
        << "markers of the touched points";
    EXPECT_GT(pixelsOf(planeArea, host::PartView::edgeColour()), 100) << "the part's edges";
    EXPECT_LT(pixelsOf(planeArea, planeArea.pixelColor(0, 0), 0),
              planeArea.width() * planeArea.height() * 95 / 100);
}

} // namespace
