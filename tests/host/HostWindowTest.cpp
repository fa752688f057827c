// The host window a person follows: the machine panel sets the machine through the session and
// shows its refusals, the views draw the planned and touched points as the machine runs them, the
// readout follows the machine, the events are told in plain words beside the raw host calls, and
// the report view zooms and opens in its own window. All through the window's controls by name.
#include "HostTestSupport.h"
#include "TestPart.h"

#include "UiFixture.h"

#include "host/core/HostSession.h"
#include "host/core/Transcript.h"
#include "host/desk/LocalDesk.h"
#include "host/operator/AgentsDesk.h"
#include "host/operator/HostWindow.h"
#include "host/operator/PartView.h"
#include "host/operator/ReportView.h"

#include "cmm/machine/Machine.h"

#include "IppServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using automation::Variant;
using host::HostSession;
using host::HostWindow;
using host::PartView;

namespace {

// Members are built in declaration order: the session and local desk first, then the agents desk
// over both, then the window over the session and agents desk; they are destroyed in reverse, so
// the window goes before what it points at.
class HostWindowTest : public testsupport::UiFixture
{
protected:
    HostWindowTest()
        : m_agentsDesk(&m_session, &m_hostDesk)
        , m_window(&m_session, &m_agentsDesk)
    {
        // Shown so the controls get a size: clickBox reads the box's height, and the views map
        // wheel positions to global ones and are grabbed as pictures.
        m_window.show();
    }

    // Finds a control by object name. A missing name records a failure naming the control, and the
    // lookup's result is still returned to the caller.
    template<typename T>
    T *control(const char *name)
    {
        T *found = m_window.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The session's "Machine" member: the same value the panel's controls write.
    Variant machine(const char *member)
    {
        return m_session.value(QStringLiteral("Machine"), QLatin1String(member));
    }

    // On the box itself: a check box wider than its text takes no click beyond it.
    static void clickBox(QCheckBox *box)
    {
        // x 6 lands on the indicator at the left edge, y at half the box's height.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // Read anew on each call, so events posted since the last call are included.
    QString events() { return control<QPlainTextEdit>("txtEvents")->toPlainText(); }

    // The session the window and desk act on; the tests also set its values directly and read them
    // back.
    HostSession m_session;
    host::LocalDesk m_hostDesk;
    host::AgentsDesk m_agentsDesk;
    HostWindow m_window;
};

// One entry typed into a machine panel field and committed with Return. expected is the machine
// member's value afterwards; refused says whether lblMachineError must show text.
struct NumberCase
{
    const char *control;
    const char *typed;
    const char *member;
    double expected; // the machine's value afterwards
    bool refused;
};

// A refused entry leaves the default: typing 5 for ProbeNoise leaves 0.0005, typing "north" for
// PartY leaves 0.
const NumberCase numberCases[] = {
    {"txtProbeNoise", "0.002", "ProbeNoise", 0.002, false},
    {"txtProbeNoise", "5", "ProbeNoise", 0.0005, true}, // beyond 0 to 1: the default stays
    {"txtPartX", "35", "PartX", 35, false},
    {"txtPartY", "-12.5", "PartY", -12.5, false},
    {"txtPartDiameter", "30", "PartDiameter", 30, false},
    {"txtPartY", "north", "PartY", 0, true}, // not a number
};

TEST_F(HostWindowTest, TheMachinePanelSetsTheMachineAndShowsRefusals)
{
    // Each row gets its own session, desk and window, so the defaults the refused rows expect are
    // not disturbed by a value an earlier row set.
    for (const NumberCase &c : numberCases) {
        SCOPED_TRACE(c.typed);
        HostSession fresh;
        host::AgentsDesk desk(&fresh, &m_hostDesk);
        HostWindow window(&fresh, &desk);
        auto *edit = window.findChild<QLineEdit *>(QLatin1String(c.control));
        ASSERT_NE(edit, nullptr);
        // Selecting all first makes the typed text replace the shown value rather than join it.
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(fresh.value(QStringLiteral("Machine"), QLatin1String(c.member)).toDouble(),
                         c.expected);
        const QString refusal = window.findChild<QLabel *>(QStringLiteral("lblMachineError"))->text();
        // The refusal label is empty exactly when the entry was accepted.
        EXPECT_EQ(refusal.isEmpty(), !c.refused) << qPrintable(refusal);
        if (c.refused) { // the box shows the machine's value again
            // After a refusal the field shows the machine's value again, e.g. 0.0005 where 5 was
            // typed.
            EXPECT_EQ(edit->text().toDouble(), c.expected);
        }
    }
}

TEST_F(HostWindowTest, SwitchesSetTheMachineAndTheReadoutFollowsIt)
{
    // Set on the session, not through the window, so the readout has to catch up; waitFor polls
    // until it does.
    m_session.setValue(QStringLiteral("Machine"), QStringLiteral("X"), {}, Variant(12.5));
    auto *position = control<QLabel>("lblPosition");
    ASSERT_TRUE(hosttest::waitFor([&] { return position->text().contains(QLatin1String("X 12.500")); }))
        << qPrintable(position->text());
    // On line is the starting state.
    EXPECT_TRUE(position->text().contains(QLatin1String("On line")));

    // In inches the 12.5 mm reads 12.5 / 25.4 = 0.49212…, shown with four decimals as "0.4921"; in
    // millimetres it had three, "12.500".
    clickBox(control<QCheckBox>("chkInches"));
    EXPECT_TRUE(machine("Inches").toBool());
    clickBox(control<QCheckBox>("chkOnLine"));
    EXPECT_FALSE(machine("OnLine").toBool());
    ASSERT_TRUE(hosttest::waitFor([&] { return position->text().contains(QLatin1String("X 0.4921 ")); }))
        << qPrintable(position->text());
    EXPECT_TRUE(position->text().contains(QLatin1String("Off line")));

    auto *probeType = control<QComboBox>("cboProbeType");
    // One step down the list must set ProbeType to 2 with no refusal shown.
    QTest::keyClick(probeType, Qt::Key_Down);
    EXPECT_EQ(machine("ProbeType").toLong(), 2);
    EXPECT_TRUE(control<QLabel>("lblMachineError")->text().isEmpty());
}

TEST_F(HostWindowTest, TheMachineRowConnectsToARealMachineAndBack)
{
    ippserver::IppServer server;
    // Port 0 lets the server take any free port; server.port() gives the real one below.
    ASSERT_TRUE(server.listen(0)) << qPrintable(server.errorString());
    auto *address = control<QLineEdit>("txtMachineAddress");
    auto *state = control<QLabel>("lblMachineState");
    EXPECT_TRUE(state->text().startsWith(QLatin1String("virtual machine"))) << qPrintable(state->text());

    // An address the machine row cannot use is refused under the panel; the machine stays.
    address->setText(QStringLiteral("cmm1:99999"));
    // 99999 is beyond the TCP port range; the refusal quotes it and the backend stays virtual.
    QTest::mouseClick(control<QPushButton>("cmdConnectMachine"), Qt::LeftButton);
    EXPECT_TRUE(control<QLabel>("lblMachineError")->text().contains(QLatin1String("99999")));
    EXPECT_EQ(machine("Backend").toString(), QStringLiteral("virtual"));

    address->setText(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    QTest::mouseClick(control<QPushButton>("cmdConnectMachine"), Qt::LeftButton);
    // The backend changes as soon as the button is clicked; the state label reaches ": ready" only
    // after the server answers, hence the wait.
    EXPECT_EQ(machine("Backend").toString(), QStringLiteral("ippdme"));
    ASSERT_TRUE(hosttest::waitFor([&] { return state->text().endsWith(QLatin1String(": ready")); }))
        << qPrintable(state->text());
    EXPECT_TRUE(server.inSession());

    QTest::mouseClick(control<QPushButton>("cmdVirtualMachine"), Qt::LeftButton);
    EXPECT_EQ(machine("Backend").toString(), QStringLiteral("virtual"));
    EXPECT_TRUE(state->text().startsWith(QLatin1String("virtual machine"))) << qPrintable(state->text());
    // The session with the machine ended politely.
    ASSERT_TRUE(hosttest::waitFor([&] { return !server.inSession(); }));
}

TEST_F(HostWindowTest, TheViewsDrawThePlannedAndTouchedPointsAsTheMachineRunsThem)
{
    // Zero probe noise puts each touch exactly on the commanded point, so the event texts below
    // can be matched digit for digit.
    m_session.machine().setPart(hosttest::testPart());
    m_session.setValue(QStringLiteral("Machine"), QStringLiteral("ProbeNoise"), {}, Variant(0.0));
    auto *plane = control<PartView>("picPlaneView");
    auto *iso = control<PartView>("picIsoView");
    // The part is drawn once the window has seen it.
    ASSERT_TRUE(hosttest::waitFor([&] { return plane->edgeCount() > 0 && iso->edgeCount() > 0; }));
    EXPECT_EQ(plane->viewName(), QStringLiteral("XY Plane (Top View)"));
    EXPECT_TRUE(iso->viewName().startsWith(QLatin1String("Isometric")));

    // One command and then an array of two: all three count as planned before any has run, and
    // none has been touched yet.
    m_session.postCommand(Variant(QStringLiteral("VT 10,10,1,0,0,1")), true);
    m_session.postCommand(Variant(automation::VariantArray{Variant(QStringLiteral("VT 20,10,1,0,0,1")),
                                                           Variant(QStringLiteral("VT 300,300,1,0,0,1"))}),
                          true);
    EXPECT_EQ(plane->plannedCount(), 3);
    EXPECT_EQ(iso->plannedCount(), 3);
    EXPECT_EQ(plane->touchedCount(), 0);
    // Once no command is pending, every touch has been reported to both views.
    ASSERT_TRUE(hosttest::waitFor([&] { return m_session.pendingCommands() == 0; }));
    // The third misses the part: no point, an error in plain words.
    EXPECT_EQ(plane->touchedCount(), 2);
    EXPECT_EQ(iso->touchedCount(), 2);
    EXPECT_TRUE(events().contains(QLatin1String("Touch at 10.000, 10.000, 1.000"))) << qPrintable(events());
    EXPECT_TRUE(events().contains(QLatin1String("Touch at 20.000, 10.000, 1.000"))) << qPrintable(events());
    EXPECT_TRUE(events().contains(QLatin1String("Machine error -94: "))) << qPrintable(events());

    // Grabbing paints the view; counting pixels of the touched colour shows the markers are really
    // on the picture, not only counted.
    const QImage picture = plane->grab().toImage();
    EXPECT_EQ(plane->touchedMarkersDrawn(), 2);
    int marked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            marked += picture.pixelColor(x, y) == PartView::touchedColour();
    EXPECT_GT(marked, 10) << "the markers are on the picture";

    // Zoomed in with the wheel about the first point, the second may leave the view; a
    // double-click fits everything in again.
    const double fitted = plane->scale();
    // Twenty wheel steps of 120 at (5, 5) must raise the scale above fifty times the fitted scale
    // and end fitting.
    QWheelEvent wheel(QPointF(5, 5), plane->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120 * 20),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(plane, &wheel);
    EXPECT_GT(plane->scale(), fitted * 50);
    EXPECT_FALSE(plane->isFitting());
    // Grabbing repaints at the zoomed scale, so touchedMarkersDrawn counts only the markers still
    // in view.
    plane->grab();
    EXPECT_LT(plane->touchedMarkersDrawn(), 2);
    // A double-click goes back to exactly the fitted scale, with both markers drawn again.
    QTest::mouseDClick(plane, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(plane->scale(), fitted);
    plane->grab();
    EXPECT_EQ(plane->touchedMarkersDrawn(), 2);
}

TEST_F(HostWindowTest, EventsInPlainWordsWithTheHostCallsOneTabAway)
{
    // The events log is the first tab and the raw host calls the second.
    auto *tabs = control<QTabWidget>("tabLog");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->widget(0), control<QPlainTextEdit>("txtEvents"));
    EXPECT_EQ(tabs->widget(1), control<QPlainTextEdit>("txtTranscript"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Host calls"));
    m_session.postCommand(Variant(QStringLiteral("VT 1,2,3")), true);
    EXPECT_TRUE(control<QPlainTextEdit>("txtTranscript")
                    ->toPlainText()
                    .contains(QLatin1String("post 1 \"VT 1,2,3\"")));

    // The saved file holds the transcript's lines joined by newlines, with a newline after the
    // last.
    const QString file = m_dir.filePath(QStringLiteral("transcript.txt"));
    ASSERT_TRUE(m_window.saveTranscript(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()),
              m_session.transcript()->lines().join(QLatin1Char('\n')) + '\n');
    // A directory that does not exist: the save returns false and the failure is told in the
    // events log.
    EXPECT_FALSE(m_window.saveTranscript(m_dir.filePath(QStringLiteral("no/such/dir/t.txt"))));
    EXPECT_TRUE(events().contains(QLatin1String("Cannot save the transcript")));
}

TEST_F(HostWindowTest, TheReportViewZoomsAndOpensInItsOwnWindow)
{
    auto *view = control<host::ReportView>("picReportView");
    // A 200 by 100 blue plot, enough for the view to zoom and to open.
    view->showPlot(QByteArrayLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect width='200' height='100' "
        "fill='blue'/></svg>"));
    // Two steps of 120; the expected 1.5625 is 1.25 × 1.25.
    QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(view->zoom(), 1.5625, 1e-9);
    // The plot window is made only on the double-click; it must be a visible top-level window
    // holding the plot.
    EXPECT_EQ(view->plotWindow(), nullptr);
    QTest::mouseDClick(view, Qt::LeftButton);
    ASSERT_NE(view->plotWindow(), nullptr);
    EXPECT_TRUE(view->plotWindow()->isVisible());
    EXPECT_TRUE(view->plotWindow()->isWindow());
    EXPECT_TRUE(view->plotWindow()->hasPlot());
}

} // namespace
