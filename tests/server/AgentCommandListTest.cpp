/*
 * Exercises the command-list page of the wizard agents (TouchScan, SoftScan, Measure) against a
 * fake host and a fake form. The fixture plans a command list, plays a small machine that answers
 * posted commands by setting host core-data values, and runs the whole wizard through MainThread.
 * A PageOperator listens to the wait monitor and plays the operator's presses each time the agent
 * waits for navigation on the command-list page, cancelling once its actions are used up. Tests
 * then check the posted commands, the page's current line and the host's cursor, the records and
 * their flags, the answered messages and whether the form ends enabled.
 */
#include "AgentFixture.h"
#include "ModalAnswerer.h"

#include "server/Measure.h"
#include "server/SoftScan.h"
#include "server/TouchScan.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"

#include "platform/ui/IdleWait.h"
#include "platform/ui/ScreenPointer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

using automation::Args;
using automation::Variant;

// Readable failures for texts and lists of texts.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Record flags are bit values that combine; a record with both send and step is what the tests use
// as a step point.
constexpr qint32 kSend = 1, kStep = 2, kDeleted = 4, kInternal = 64, kSolve = 256;
constexpr qint32 kStepPoint = kSend | kStep;

// Plays the operator on the command-list page: each action runs when the agent waits for the
// next press; when the actions are used up, the operator cancels.
class PageOperator : public QObject
{
public:
    // It reacts only while it exists, and run keeps it on the stack for the whole MainThread call.
    PageOperator(Agent &agent, QList<std::function<void()>> actions)
        : m_agent(agent)
        , m_actions(std::move(actions))
    {
        connect(ui::WaitMonitor::instance(), &ui::WaitMonitor::waitsChanged, this, &PageOperator::onWaits);
    }

private:
    // Reacts only when a wait is entered: the list of waits must have grown past the depth seen
    // last time. The innermost wait must be the navigation wait and the agent must be on its
    // command-list page, so waits for motions and waits on other pages are ignored.
    void onWaits()
    {
        const QStringList &waits = ui::WaitMonitor::instance()->activeWaits();
        const bool entered = waits.size() > m_depth;
        // Updated on every change, so that leaving a wait and entering it again counts as a new
        // entry.
        m_depth = waits.size();
        // Being entered implies at least one wait, so constLast has an element here.
        if (!entered || waits.constLast() != QLatin1String("navigation") ||
            m_agent.currentPage() != m_agent.variant().commandListPage())
            return;
        QPointer<PageOperator> self(this);
        // Deferred to the next turn of the event loop, so the action runs inside the navigation
        // wait and not inside the signal. The guarded pointer becomes null if run has returned and
        // destroyed the operator before the timer fires.
        QTimer::singleShot(0, [self] {
            // An action that only looks makes no request: the next one follows at once.
            while (self && !self->m_agent.Advance() && !self->m_agent.bAck() && !self->m_agent.Cancel() &&
                   self->m_agent.pendingEditCommand() == 0) {
                if (self->m_actions.isEmpty()) {
                    // Out of actions, the operator cancels so that the wizard finishes and run
                    // returns; most tests end this way.
                    self->m_agent.setCancel(true);
                    return;
                }
                const std::function<void()> action = self->m_actions.takeFirst();
                action();
            }
        });
    }

    Agent &m_agent;
    QList<std::function<void()>> m_actions;
    // The number of waits seen at the last change.
    qsizetype m_depth = 0;
};

// A list with setup, a move between step points, an internal-mode switch, a vector touch and the
// solve record.
const QList<std::pair<qint32, QString>> kList = {
    {kSend, "SU SETUP"},                // 1
    {kStepPoint, "AM X0,Y0,Z10"},       // 2 step point S1
    {kSend, "MV 1"},                    // 3
    {kStepPoint, "AM X5,Y0,Z10"},       // 4 step point S2
    {kSend | kInternal, "SU INTERNAL"}, // 5
    {kStepPoint, "AM X9,Y0,Z10"},       // 6 step point S3
    {kSend, "VT 10,1,2,0,1,0"},         // 7
    {kSend | kSolve, "SOLVE"},          // 8
};

// Where recorded and inserted commands go, by the selected line: before it, before the solve
// record for END; a command inserted before the current line becomes current.
struct InsertPosition
{
    // Label used in SCOPED_TRACE.
    const char *name;
    const char *selected; // text of the selected record, or "END"
    const char *before;   // the record the command goes before
    bool becomesCurrent;
};

// After the rewind the first step point is current, so selecting it tests the case where the
// inserted command becomes current; END puts the command before SOLVE.
const InsertPosition kInsertPositions[] = {{"current line", "AM X0,Y0,Z10", "AM X0,Y0,Z10", true},
                                           {"another line", "AM X9,Y0,Z10", "AM X9,Y0,Z10", false},
                                           {"END", "END", "SOLVE", false}};

class CommandListTest : public AgentFixture
{
protected:
    void SetUp() override
    {
        AgentFixture::SetUp();
        // Every page except the command-list page advances itself, so the wizard reaches that page
        // and passes the others without a script.
        FakeForm::onPage = [](WizardAgent *a, qint16 page) {
            if (page != FakeForm::motionEditPage)
                a->setAdvance(true);
        };
        // The machine is on line, so the list is sent; the manual-mode test turns this off.
        host.coreData->setValue(QStringLiteral("MpOnLine"), Variant(true));
        host.coreData->setValue(QStringLiteral("S6A(1)"), Variant(qint16(3)));
        // Clearance 2 feeds the retreat moves after vector touches, as in the step-back cases.
        host.feature->setValue(QStringLiteral("Clearance"), Variant(2.0));
        // Every post goes through the small machine unless a test replaces onPost.
        host.onPost = [this](const Variant &command) { playMachine(command); };
        host.commandList.plan(kList);
    }
    // A tiny machine: absolute moves change the position, "QP" reports it, "PR" the probe
    // diameter, the prompt takes the next scripted answer; a motion listed in statusOf ends with
    // that status.
    void playMachine(const Variant &command)
    {
        // A motion unit arrives as an array whose first element is the command, for example "AM
        // X0,Y0,Z10" followed by "WM XI0".
        const QString text = command.isArray() ? command.toArray().value(0).toString() : command.toString();
        // Only an absolute move naming all three axes changes the position; "AM X4.5" leaves it as
        // it is.
        static const QRegularExpression move(QStringLiteral("^AM X([-\\d.]+),Y([-\\d.]+),Z([-\\d.]+)$"));
        const QRegularExpressionMatch m = move.match(text);
        if (m.hasMatch())
            position = {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
        auto set = [this](const char *name, const Variant &value) {
            host.coreData->setValue(QLatin1String(name), value);
        };
        // QP reports the kept position in s8, s10 and s11; the agent stores it as the target of
        // the step point about to run.
        if (text == QLatin1String("QP")) {
            set("s8", position[0]);
            set("s10", position[1]);
            set("s11", position[2]);
        } else if (text == QLatin1String("PR")) {
            set("s7", 4.0);
        } else if (text == QLatin1String("PB")) {
            set("s7", probeType);
        } else if (text.startsWith(QLatin1String("G$ "))) {
            set("S0D", answers.isEmpty() ? QStringLiteral("R") : answers.takeFirst());
        }
        // Only motion units get a completion status: 0 unless the command is listed in statusOf.
        if (command.isArray())
            set("S0", Variant(qint32(statusOf.value(text, 0))));
    }

    template<class A>
    std::shared_ptr<A> start(qint16 mode = 1, const QString &commandLine = QString())
    {
        // The command line reaches the agent here, for example "/NOCODE".
        auto agent = initialize<A>(commandLine);
        // Mode 1 unless a test asks otherwise; the manual-mode test passes 0.
        agent->setMode(mode);
        // Marks the agent's command-list page, so SetUp's page hook stops there and leaves it to
        // the PageOperator.
        FakeForm::motionEditPage = agent->variant().commandListPage();
        return agent;
    }

    std::shared_ptr<Agent> startKind(AgentKind kind, qint16 mode = 1)
    {
        switch (kind) {
        case AgentKind::TouchScan:
            return start<TouchScan>(mode);
        case AgentKind::SoftScan:
            return start<SoftScan>(mode);
        case AgentKind::Measure:
            // Measure leaves the switch and uses the return below, which also covers any other
            // value.
            break;
        }
        return start<Measure>(mode);
    }

    // Runs the whole wizard with the operator's actions on the command-list page.
    void run(Agent &agent, QList<std::function<void()>> actions = {})
    {
        // The operator lives exactly as long as the MainThread call.
        PageOperator pageOperator(agent, std::move(actions));
        agent.MainThread();
    }

    // The fake view that the agent fills with lines and from which the tests press buttons.
    FakeMotionEditView &view(Agent &agent) { return static_cast<FakeForm *>(agent.form())->view; }
    // The host's key for the record with this text; the tests rely on it being empty when no
    // record has that text.
    QString key(const QString &text) const { return host.commandList.keyOf(text); }

    // The posted commands as text; a motion unit as its elements joined with " + ".
    QStringList posts() const
    {
        // A unit such as ["AM X0,Y0,Z10", "WM XI0"] appears as "AM X0,Y0,Z10 + WM XI0".
        QStringList result;
        for (const Variant &v : host.posted) {
            if (v.isArray()) {
                QStringList parts;
                for (const Variant &part : v.toArray())
                    parts << part.toString();
                result << parts.join(QStringLiteral(" + "));
            } else {
                result << v.toString();
            }
        }
        return result;
    }

    // The machine starts at (1, 2, 3), which the rewind test expects as the first step point's
    // target.
    std::array<double, 3> position{1, 2, 3};
    // Scripted answers to the recording prompt, taken in order.
    QStringList answers;
    // What PB reports; 2 is the type that records a probe command in the probe test.
    double probeType = 1;
    // Completion status for the motion units whose command is listed; all others end with 0.
    QHash<QString, qint32> statusOf;
};

} // namespace

TEST_F(CommandListTest, TheFeatureTypeAndManualModeSendNothing)
{
    struct Case
    {
        const char *name;
        AgentKind kind;
        bool softProbe;
        qint16 feature;
    };
    const Case cases[] = {
        {"TouchScan", AgentKind::TouchScan, true, 16},
        {"SoftScan", AgentKind::SoftScan, false, 17},
        {"Measure touch", AgentKind::Measure, false, 16},
        {"Measure soft", AgentKind::Measure, true, 17},
    };
    // With the machine off line and mode 0, nothing of the list may be sent.
    host.coreData->setValue(QStringLiteral("MpOnLine"), Variant(false));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.posted.clear();
        host.completions.clear();
        FakeForm::pagesLoaded.clear();
        // Mode 0 for every kind.
        auto agent = startKind(c.kind, 0);
        agent->setPointsNeeded(7);
        shared().SoftProbeDefault = c.softProbe; // Measure's choice; the scan agents keep their own
        run(*agent);
        // TouchScan always makes 16 and SoftScan 17; Measure follows SoftProbeDefault.
        EXPECT_EQ(host.commandList.featureType, c.feature);
        EXPECT_EQ(host.commandList.pointsNeeded, 7);
        // Nothing of the list is sent; the finish page resets a soft probe of Measure.
        const QStringList expectedPosts =
            c.kind == AgentKind::Measure && c.softProbe ? QStringList{"AK", "BF"} : QStringList{};
        EXPECT_EQ(posts(), expectedPosts);
        EXPECT_FALSE(FakeForm::pagesLoaded.contains(agent->variant().commandListPage()));
        // One completion, reported as false.
        EXPECT_EQ(host.completions, QList<bool>({false}));
        // AutoMode is left false.
        EXPECT_EQ(host.feature->value(QStringLiteral("AutoMode")), Variant(false));
        EXPECT_TRUE(agent->OkToBack());
    }
}

TEST_F(CommandListTest, AListThatCannotBeMadeCancelsTheRun)
{
    // The fake host cannot make a list.
    host.commandList.failMake = true;
    auto agent = start<TouchScan>();
    testsupport::MessageAnswerer answerer;
    run(*agent);
    ASSERT_EQ(answerer.shown.size(), 1);
    EXPECT_EQ(answerer.shown.at(0).text, modStringRes::LoadText(113025));
    // The message carries the fake form's title.
    EXPECT_EQ(answerer.shown.at(0).title, QStringLiteral("Fake Wizard"));
    // The run ends with one completion reported as true.
    EXPECT_EQ(host.completions, QList<bool>({true}));
    // Page 5 is never loaded.
    EXPECT_FALSE(FakeForm::pagesLoaded.contains(5));
}

TEST_F(CommandListTest, NoCodeModeSendsEveryLiveCommandInOrderWithTheWizardHidden)
{
    // Only records with send or step set and deleted unset are sent; "NOT SENT" carries only
    // kInternal.
    host.commandList.plan({{kSend, "SU SETUP"},
                           {kStep, "STEP ONLY"},
                           {kSend | kDeleted, "DELETED SEND"},
                           {kInternal, "NOT SENT"},
                           {kStepPoint | kInternal, "PROBE"},
                           {kSend | kSolve, "SOLVE"}});
    auto agent = start<TouchScan>(1, QStringLiteral("/NOCODE"));
    run(*agent);
    EXPECT_EQ(posts(), QStringList({"SU SETUP", "STEP ONLY", "PROBE", "SOLVE"}));
    // The internal step point is posted as plain text with both flags true, not as a motion unit.
    EXPECT_TRUE(host.context->calls().contains(QStringLiteral("CommandPost(\"PROBE\",true,true)")));
    // The wizard stays hidden throughout.
    EXPECT_FALSE(agent->form()->window()->isVisible());
    // The wizard loads only its first three pages.
    EXPECT_EQ(FakeForm::pagesLoaded, QList<qint16>({1, 2, 3}));
    EXPECT_EQ(host.completions, QList<bool>({false}));
}

TEST_F(CommandListTest, LoadingShowsStepPointsAndDeletedLinesAndRewindsToTheFirstStepPoint)
{
    host.commandList.plan({{kSend, "SU SETUP"},
                           {kStepPoint | kDeleted, "AM X100,Y0,Z0 (deleted)"},
                           {kSend | kDeleted, "SU NOT SENT"},
                           {kStepPoint, "AM X0,Y0,Z10"},
                           {kSend | kSolve, "SOLVE"}});
    auto agent = start<TouchScan>();
    run(*agent);
    FakeMotionEditView &v = view(*agent);
    // The page shows step points, deleted records and END; the live setup record, a plain send, is
    // not shown.
    EXPECT_EQ(v.keys(),
              QStringList({key("AM X100,Y0,Z0 (deleted)"), key("SU NOT SENT"), key("AM X0,Y0,Z10"), "END"}));
    EXPECT_EQ(v.tagOf(key("AM X100,Y0,Z0 (deleted)")), QStringLiteral("DELETED"));
    // The END line's text comes from resource 113029.
    EXPECT_EQ(v.lines.constLast().text, modStringRes::LoadText(113029));
    EXPECT_EQ(v.tagOf(QStringLiteral("END")), QStringLiteral("END"));
    EXPECT_EQ(v.MESolveKey(), key("SOLVE"));
    // The column is fitted to the longest line shown.
    EXPECT_EQ(v.columnText, QStringLiteral("AM X100,Y0,Z0 (deleted)"));
    // Rewind: the setup is sent, deleted records are not, the machine position is the target.
    EXPECT_EQ(posts(), QStringList({"SU SETUP", "QP"}));
    EXPECT_EQ(v.MECurrentKey(), key("AM X0,Y0,Z10"));
    EXPECT_EQ(host.commandList.cursorKey(), key("AM X0,Y0,Z10"));
    // QP stored the starting position (1, 2, 3) as the first live step point's target.
    EXPECT_EQ(host.commandList.targets.value(key("AM X0,Y0,Z10").toInt()), (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(host.completions, QList<bool>({true}));
}

TEST_F(CommandListTest, AListWithOnlyEndFinishesOnNextWithoutSending)
{
    host.commandList.plan({{kSend | kSolve, "SOLVE"}});
    auto agent = start<TouchScan>();
    // One Next on the page finishes the run.
    run(*agent, {[&] { agent->setAdvance(true); }});
    EXPECT_EQ(view(*agent).keys(), QStringList({"END"}));
    EXPECT_TRUE(view(*agent).MEEnd());
    EXPECT_TRUE(posts().isEmpty()) << posts().join('|').toStdString();
    EXPECT_EQ(host.completions, QList<bool>({false}));
}

TEST_F(CommandListTest, StepRunsOneStepPointAtATimeUpToEnd)
{
    auto agent = start<TouchScan>();
    QList<QStringList> sentByStep;
    QStringList currentAfter;
    // Each step clears the posted list, so the next note sees only that step's commands.
    auto stepWith = [&](const QString &requestKey) {
        return [&, requestKey] {
            host.posted.clear();
            agent->MESetCommand(requestKey);
            if (requestKey == QLatin1String("STEP"))
                agent->MESetCommand(QStringLiteral("JUMP")); // an unknown key leaves the request
        };
    };
    auto note = [&] {
        sentByStep << posts();
        currentAfter << view(*agent).MECurrentKey();
    };
    // The request key is matched without regard to case: "step", "STEP", "Step" and "sTeP" all
    // step.
    run(*agent, {stepWith("step"),
                 [&] {
                     note();
                     stepWith("STEP")();
                 },
                 [&] {
                     note();
                     stepWith("Step")();
                 },
                 [&] {
                     note();
                     stepWith("sTeP")();
                 },
                 note});
    ASSERT_EQ(sentByStep.size(), 4);
    // Each step sends QP to keep where the step point begins, the step point's motion unit with
    // "WM XI0", then the plain sends up to the next step point.
    EXPECT_EQ(sentByStep.at(0), QStringList({"QP", "AM X0,Y0,Z10 + WM XI0", "MV 1"}));
    EXPECT_EQ(sentByStep.at(1), QStringList({"QP", "AM X5,Y0,Z10 + WM XI0", "SU INTERNAL"}));
    EXPECT_EQ(sentByStep.at(2), QStringList({"QP", "AM X9,Y0,Z10 + WM XI0", "VT 10,1,2,0,1,0", "SOLVE"}))
        << "the last step point sends the rest";
    EXPECT_TRUE(sentByStep.at(3).isEmpty()) << "END stays current";
    // END stays current once it is reached.
    EXPECT_EQ(currentAfter, QStringList({key("AM X5,Y0,Z10"), key("AM X9,Y0,Z10"), "END", "END"}));
    EXPECT_TRUE(host.context->calls().contains(
        QStringLiteral("CommandPost([\"AM X0,Y0,Z10\",\"WM XI0\"],true,false)")))
        << "TouchScan motion units do not report errors";
    // The QP before X5 caught the position the X0 move left, (0, 0, 10).
    EXPECT_EQ(host.commandList.targets.value(key("AM X5,Y0,Z10").toInt()), (std::array<double, 3>{0, 0, 10}));
    // The busy pointer is gone after the steps.
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
}

TEST_F(CommandListTest, MotionUnitsOfTheSoftScanReportErrorsAndInternalRecordsGoAlone)
{
    // A step point that is also internal.
    host.commandList.plan(
        {{kStepPoint, "AM X1,Y1,Z1"}, {kStepPoint | kInternal, "SU PROBE"}, {kSolve, "SOLVE"}});
    auto agent = start<SoftScan>();
    run(*agent, {[&] { view(*agent).MEButtonClick(QStringLiteral("Start")); }});
    EXPECT_TRUE(host.context->calls().contains(
        QStringLiteral("CommandPost([\"AM X1,Y1,Z1\",\"WM XI0\"],true,true)")));
    // The internal record goes alone, as a one-element unit without "WM XI0", and still reports
    // errors.
    EXPECT_TRUE(host.context->calls().contains(QStringLiteral("CommandPost([\"SU PROBE\"],true,true)")));
    EXPECT_TRUE(view(*agent).MEEnd());
}

TEST_F(CommandListTest, DeletedStepPointsAreSkippedByRewindStepAndStart)
{
    host.commandList.plan({{kSend, "SU SETUP"},
                           {kStepPoint | kDeleted, "AM X1,Y0,Z0"},
                           {kStepPoint, "AM X2,Y0,Z0"},
                           {kStepPoint | kDeleted, "AM X3,Y0,Z0"},
                           {kStepPoint, "AM X4,Y0,Z0"},
                           {kStepPoint | kDeleted, "AM X5,Y0,Z0"},
                           {kStepPoint, "AM X6,Y0,Z0"},
                           {kSolve, "SOLVE"}});
    auto agent = start<Measure>();
    QString afterRewind, afterStep;
    QStringList stepSent;
    run(*agent, {[&] {
                     afterRewind = view(*agent).MECurrentKey();
                     host.posted.clear();
                     view(*agent).MEButtonClick(QStringLiteral("Step"));
                 },
                 [&] {
                     afterStep = view(*agent).MECurrentKey();
                     stepSent = posts();
                     host.posted.clear();
                     view(*agent).MEButtonClick(QStringLiteral("Start"));
                 }});
    // Rewind passes the deleted X1 and stops at X2.
    EXPECT_EQ(afterRewind, key("AM X2,Y0,Z0"));
    // Step runs X2 and passes over the deleted X3 to X4.
    EXPECT_EQ(afterStep, key("AM X4,Y0,Z0"));
    EXPECT_EQ(stepSent, QStringList({"QP", "AM X2,Y0,Z0 + WM XI0"}));
    // Start runs X4 and X6, skipping X5, and reaches END.
    EXPECT_EQ(posts(), QStringList({"QP", "AM X4,Y0,Z0 + WM XI0", "QP", "AM X6,Y0,Z0 + WM XI0"}));
    EXPECT_TRUE(view(*agent).MEEnd());
}

// The page shows step points and END only: a Pause stops at the next of them, and the plain
// commands on the way there are sent so that running on from that point loses none of them.
TEST_F(CommandListTest, StartWithAPendingPauseStopsAfterTheUnitAtTheNextStepPoint)
{
    struct Case
    {
        const char *name;
        const char *pausedAfter;
        QStringList firstRun;
        const char *current; // text of the record made current, or "END"
        QStringList rest;    // sent when Next runs on from there
    };
    const Case cases[] = {
        {"a plain send before the next step point",
         "AM X0,Y0,Z10",
         {"QP", "AM X0,Y0,Z10 + WM XI0", "MV 1"},
         "AM X5,Y0,Z10",
         {"QP", "AM X5,Y0,Z10 + WM XI0", "SU INTERNAL", "QP", "AM X9,Y0,Z10 + WM XI0",
          "VT 10,1,2,0,1,0 + WM XI0", "SOLVE + WM XI0"}},
        {"the last step point",
         "AM X9,Y0,Z10",
         {"QP", "AM X0,Y0,Z10 + WM XI0", "MV 1 + WM XI0", "QP", "AM X5,Y0,Z10 + WM XI0", "SU INTERNAL", "QP",
          "AM X9,Y0,Z10 + WM XI0", "VT 10,1,2,0,1,0", "SOLVE"},
         "END",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.posted.clear();
        host.completions.clear();
        auto agent = start<TouchScan>();
        const QString pausedAfter = QLatin1String(c.pausedAfter);
        // The operator presses Pause while the unit of the chosen step point is being posted.
        host.onPost = [this, agent, pausedAfter](const Variant &command) {
            playMachine(command);
            // A unit's first element names its step point.
            if (command.isArray() && command.toArray().value(0).toString() == pausedAfter)
                view(*agent).MEButtonClick(QStringLiteral("Pause"));
        };
        QStringList firstRun;
        QString currentAfterPause, cursorAfterPause;
        run(*agent, {[&] {
                         host.posted.clear();
                         view(*agent).MEButtonClick(QStringLiteral("Start"));
                     },
                     [&] {
                         firstRun = posts();
                         currentAfterPause = view(*agent).MECurrentKey();
                         cursorAfterPause = host.commandList.cursorKey();
                         host.posted.clear();
                         // The plain machine again, so running on does not pause a second time.
                         host.onPost = [this](const Variant &command) { playMachine(command); };
                         agent->setAdvance(true); // Next runs the rest and finishes
                     }});
        // END is no record and has no key, so it is compared by name.
        const QString current = QLatin1String(c.current) == QLatin1String("END")
                                    ? QStringLiteral("END")
                                    : key(QLatin1String(c.current));
        EXPECT_EQ(firstRun, c.firstRun);
        EXPECT_EQ(currentAfterPause, current);
        EXPECT_EQ(cursorAfterPause, current);
        EXPECT_EQ(posts(), c.rest);
        // One completion, reported as false.
        EXPECT_EQ(host.completions, QList<bool>({false}));
    }
}

// Step back undoes the records it passes (leaving an internal mode, moving clear of a vector
// touch) and returns to where the earlier step point began; it does so only when it reaches such
// a live step point, and deleted records are passed over without a move.
TEST_F(CommandListTest, StepBackUndoesThePassedRecordsOnlyWhenItReachesALiveStepPoint)
{
    struct Case
    {
        const char *name;
        QList<std::pair<qint32, QString>> list;
        QStringList presses; // before Step back
        QStringList sent;
        const char *current; // text of the record current afterwards, or "END"
    };
    const Case cases[] = {
        {"to the first step point", kList, {"Step"}, {"AM X1.5,Y-0.25,Z12.345678901234567"}, "AM X0,Y0,Z10"},
        {"across an internal record",
         kList,
         {"Step", "Step"},
         {"UM INTERNAL", "AM X0,Y0,Z10"},
         "AM X5,Y0,Z10"},
        // Clearance 2 plus half the probe diameter 4: four along the touch's normal (0, 1, 0).
        {"from END over a vector touch",
         kList,
         {"Start"},
         {"PR", "AM X10,Y5,Z2", "AM X5,Y0,Z10"},
         "AM X9,Y0,Z10"},
        {"a list of END only",
         {{kSend | kInternal, "SU INTERNAL"}, {kSend, "VT 1,0,0,0,1,0"}, {kSend | kSolve, "SOLVE"}},
         {},
         {},
         "END"},
        {"the first step point",
         {{kSend | kInternal, "SU INTERNAL"},
          {kSend, "VT 1,0,0,0,1,0"},
          {kStepPoint, "AM X0,Y0,Z10"},
          {kSolve, "SOLVE"}},
         {},
         {},
         "AM X0,Y0,Z10"},
        {"only a deleted step point before",
         {{kSend | kInternal, "SU INTERNAL"},
          {kStepPoint | kDeleted, "VT 1,0,0,0,1,0"},
          {kStepPoint, "AM X0,Y0,Z10"},
          {kSolve, "SOLVE"}},
         {},
         {},
         "AM X0,Y0,Z10"},
        {"deleted vector touches on the way",
         {{kStepPoint, "AM X0,Y0,Z10"},
          {kSend | kDeleted, "VT 1,0,0,0,1,0"},
          {kSend | kInternal, "SU INTERNAL"},
          {kStepPoint, "AM X5,Y0,Z10"},
          {kSolve, "SOLVE"}},
         {"Step"},
         {"UM INTERNAL", "AM X1.5,Y-0.25,Z12.345678901234567"},
         "AM X0,Y0,Z10"},
    };
    // InchMode is off for every case.
    host.feature->setValue(QStringLiteral("InchMode"), Variant(false));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.commandList.plan(c.list);
        // Step back sends the kept position with all the digits the double holds:
        // 12.34567890123456789 is sent as Z12.345678901234567, while recording rounds to three
        // decimals.
        position = {1.5, -0.25, 12.34567890123456789};
        auto agent = start<TouchScan>();
        QList<std::function<void()>> actions;
        // The presses that bring the case to its starting line.
        for (const QString &button : c.presses)
            actions << [&, button] { view(*agent).MEButtonClick(button); };
        // The posted list is cleared so that only step back's own commands are compared.
        actions << [&] {
            host.posted.clear();
            view(*agent).MEButtonClick(QStringLiteral("StepBack"));
        };
        run(*agent, actions);
        const QString current = QLatin1String(c.current) == QLatin1String("END")
                                    ? QStringLiteral("END")
                                    : key(QLatin1String(c.current));
        EXPECT_EQ(posts(), c.sent);
        EXPECT_EQ(view(*agent).MECurrentKey(), current);
        // The host's cursor follows the page.
        EXPECT_EQ(host.commandList.cursorKey(), current);
    }
}

// A move is built only from numbers that can be read: a kept position, a touch or a clearance
// that is no finite number never becomes a move to the origin. Nothing moves, the operator is told
// which value could not be read, the line shown as current stays current and the form comes back.
TEST_F(CommandListTest, StepBackSendsNoMoveBuiltFromAnUnreadableNumber)
{
    struct Case
    {
        const char *name;
        const char *touch;   // the vector touch of the list
        Variant clearance;   // the feature's Clearance
        Variant target;      // what GetRecordTarget hands over as X; empty: a readable 9
        QStringList presses; // before Step back
        qint32 what;         // the string naming the value
        const char *shown;   // the value as the message names it
    };
    // NaN from a kept position must be refused like text.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"a kept position that is text",
         "VT 10,1,2,0,1,0",
         Variant(2.0),
         Variant(QStringLiteral("abc")),
         {"Step"},
         113113,
         "abc"},
        {"a kept position that is NaN",
         "VT 10,1,2,0,1,0",
         Variant(2.0),
         Variant(nan),
         {"Step"},
         113113,
         "nan"},
        {"a touch beyond the largest double",
         "VT 1e999,1,2,0,1,0",
         Variant(2.0),
         Variant(),
         {"Start"},
         113115,
         "1e999"},
        {"a touch without a number", "VT 10,y,2,0,1,0", Variant(2.0), Variant(), {"Start"}, 113115, "y"},
        {"a clearance that is text",
         "VT 10,1,2,0,1,0",
         Variant(QStringLiteral("x")),
         Variant(),
         {"Start"},
         113114,
         "x"},
    };
    host.feature->setValue(QStringLiteral("InchMode"), Variant(false));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<qint32, QString>> list = kList;
        // Index 6 is the vector touch of kList.
        list[6].second = QString::fromLatin1(c.touch);
        host.commandList.plan(list);
        host.feature->setValue(QStringLiteral("Clearance"), c.clearance);
        auto agent = start<TouchScan>();
        testsupport::MessageAnswerer answerer;
        QString currentBefore;
        QList<std::function<void()>> actions;
        for (const QString &button : c.presses)
            actions << [&, button] { view(*agent).MEButtonClick(button); };
        actions << [&] {
            // Installed only in the last action, so the forward presses before it use the normal
            // target.
            host.feature->on(QStringLiteral("GetRecordTarget"), [&c](automation::Args &args) {
                // X comes from the case; Y 0 and Z 10 are always readable.
                args[1] = c.target.isEmpty() ? Variant(9.0) : c.target;
                args[2] = Variant(0.0);
                args[3] = Variant(10.0);
                return Variant(true);
            });
            currentBefore = view(*agent).MECurrentKey();
            host.posted.clear();
            view(*agent).MEButtonClick(QStringLiteral("StepBack"));
        };
        run(*agent, actions);
        EXPECT_EQ(posts(), QStringList());
        ASSERT_EQ(answerer.shown.size(), 1);
        // Message 113112 is filled with the resource text naming the value and the value as it was
        // given, "1e999" as typed.
        EXPECT_EQ(answerer.shown.at(0).text, modStringRes::FormatText(113112, modStringRes::LoadText(c.what),
                                                                      QString::fromLatin1(c.shown)));
        EXPECT_EQ(view(*agent).MECurrentKey(), currentBefore);
        EXPECT_EQ(host.commandList.cursorKey(), currentBefore);
        // The last DisableAll call enables the form again.
        const QStringList disables = static_cast<FakeForm *>(agent->form())->calls.filter("DisableAll");
        ASSERT_FALSE(disables.isEmpty());
        EXPECT_EQ(disables.constLast(), QStringLiteral("DisableAll(false)"));
        // Each case ends its agent before the next one starts.
        agent->Terminate();
    }
}

TEST_F(CommandListTest, AnUnexpectedTouchRetreatsToWhereTheStepPointStarted)
{
    // The move of the second step point ends with this status.
    statusOf.insert(QStringLiteral("AM X5,Y0,Z10"), -91);
    auto agent = start<TouchScan>();
    testsupport::MessageAnswerer answerer;
    run(*agent, {[&] { view(*agent).MEButtonClick(QStringLiteral("Step")); },
                 [&] {
                     host.posted.clear();
                     view(*agent).MEButtonClick(QStringLiteral("Step"));
                 }});
    // After the failed unit the agent retreats to AM X0,Y0,Z10, the position the QP before it
    // recorded, (0, 0, 10).
    EXPECT_EQ(posts(), QStringList({"QP", "AM X5,Y0,Z10 + WM XI0", "AM X0,Y0,Z10"}));
    EXPECT_EQ(view(*agent).MECurrentKey(), key("AM X5,Y0,Z10"));
    EXPECT_EQ(host.commandList.cursorKey(), key("AM X5,Y0,Z10")) << "the cursor stays where the page shows";
    ASSERT_EQ(answerer.shown.size(), 1);
    // The operator is told with resource 113102 under the fake form's title.
    EXPECT_EQ(answerer.shown.at(0).text, modStringRes::LoadText(113102));
    EXPECT_EQ(answerer.shown.at(0).title, QStringLiteral("Fake Wizard"));
}

TEST_F(CommandListTest, AnUnexpectedTouchOnAVectorTouchDuringStartPausesAtItsStepPoint)
{
    // The vector touch gets this status while Start runs through the list.
    statusOf.insert(QStringLiteral("VT 10,1,2,0,1,0"), -91);
    auto agent = start<TouchScan>();
    testsupport::MessageAnswerer answerer;
    run(*agent, {[&] {
        host.posted.clear();
        view(*agent).MEButtonClick(QStringLiteral("Start"));
    }});
    // After the touch the agent asks for the probe diameter and moves clear: from touch point (10,
    // 1, 2) along the normal (0, 1, 0) by clearance 2 plus radius 2, giving AM X10,Y5,Z2.
    EXPECT_EQ(posts().mid(posts().size() - 3),
              QStringList({"VT 10,1,2,0,1,0 + WM XI0", "PR", "AM X10,Y5,Z2"}));
    // The page stops at X9, the step point the vector touch follows.
    EXPECT_EQ(view(*agent).MECurrentKey(), key("AM X9,Y0,Z10"));
    EXPECT_EQ(host.commandList.cursorKey(), key("AM X9,Y0,Z10"));
    // The agent pressed Pause on the page itself.
    EXPECT_TRUE(view(*agent).calls.contains(QStringLiteral("MEButtonClick(Pause)")));
    EXPECT_EQ(answerer.shown.size(), 1);
}

TEST_F(CommandListTest, AHostAbortStopsTheRunWithAMessage)
{
    struct Case
    {
        bool soft;
        QStringList tail;
    };
    for (const Case &c : {Case{false, {"MN"}}, Case{true, {"AD", "MN"}}}) {
        SCOPED_TRACE(c.soft);
        host.posted.clear();
        host.completions.clear();
        // Reset so that the previous case's abort does not carry over.
        host.context->setValue(QStringLiteral("LastAbortStatus"), Variant(false));
        const QString call =
            c.soft ? QStringLiteral("AG Soravin.ScanSegment 1") : QStringLiteral("AG Lovatt.Plot 1");
        host.commandList.plan({{kStepPoint, call}, {kStepPoint, "AM X1,Y1,Z1"}, {kSolve, "SOLVE"}});
        // LastAbortStatus is true only right after the call's unit has been posted, so the abort
        // falls on that record.
        host.onPost = [this, call](const Variant &command) {
            playMachine(command);
            host.context->setValue(QStringLiteral("LastAbortStatus"),
                                   Variant(command.isArray() && command.toArray().value(0) == Variant(call)));
        };
        auto agent = startKind(c.soft ? AgentKind::SoftScan : AgentKind::TouchScan);
        testsupport::MessageAnswerer answerer;
        run(*agent, {[&] {
            host.posted.clear();
            view(*agent).MEButtonClick(QStringLiteral("Start"));
        }});
        // Skipping QP and the call's unit, only the stop commands follow: MN, with AD before it
        // for SoftScan.
        EXPECT_EQ(posts().mid(2), c.tail);
        ASSERT_EQ(answerer.shown.size(), 1);
        EXPECT_EQ(answerer.shown.at(0).text, modStringRes::LoadText(124231));
        EXPECT_EQ(answerer.shown.at(0).title, modStringRes::LoadText(124230));
        // The agent pressed Stop.
        EXPECT_TRUE(view(*agent).calls.contains(QStringLiteral("MEButtonClick(Stop)")));
        // The call's record stays current.
        EXPECT_EQ(view(*agent).MECurrentKey(), key(call));
    }
}

TEST_F(CommandListTest, RecordInsertsFormattedMovesBeforeTheSelectedLineOrTheSolveRecord)
{
    for (const InsertPosition &c : kInsertPositions) {
        SCOPED_TRACE(c.name);
        host.posted.clear();
        host.commandList.targets.clear();
        auto agent = start<TouchScan>();
        // The recorded move is rounded to three decimals with no trailing zeros: 1.23449, -7 and
        // 0.1 become X1.234, Y-7 and Z0.1.
        position = {1.23449, -7, 0.1};
        // A lowercase "d" is accepted, then "R" ends the recording.
        answers = {QStringLiteral("d"), QStringLiteral("R")};
        run(*agent, {[&] {
            view(*agent).selected =
                c.selected == QLatin1String("END") ? QStringLiteral("END") : key(c.selected);
            host.posted.clear();
            view(*agent).MEButtonClick(QStringLiteral("Record"));
        }});
        const QString prompt = QStringLiteral("G$ @DPR@,@%1@").arg(modStringRes::LoadText(113028));
        // A prompt, QP for the position to record, and a prompt again.
        EXPECT_EQ(posts(), QStringList({prompt, "QP", prompt}));
        const QString moveKey = key(QStringLiteral("AM X1.234,Y-7,Z0.1"));
        ASSERT_FALSE(moveKey.isEmpty()) << host.commandList.texts().join('|').toStdString();
        const QStringList texts = host.commandList.texts();
        // The move lands directly before the record the case names.
        EXPECT_EQ(texts.indexOf(QStringLiteral("AM X1.234,Y-7,Z0.1")) + 1,
                  texts.indexOf(QLatin1String(c.before)));
        // Recorded moves get the flags 11.
        EXPECT_EQ(host.commandList.flagsOf(moveKey), 11);
        const QStringList lines = view(*agent).keys();
        const QString beforeLine = c.selected == QLatin1String("END") ? QStringLiteral("END") : key(c.before);
        // On the page the move's line sits directly before the selected line, or before END.
        EXPECT_EQ(lines.indexOf(moveKey) + 1, lines.indexOf(beforeLine));
        EXPECT_EQ(view(*agent).MECurrentKey() == moveKey, c.becomesCurrent);
        EXPECT_EQ(host.commandList.cursorKey(), view(*agent).MECurrentKey());
        // Recording is no longer active once it has ended.
        EXPECT_FALSE(view(*agent).RCUActive());
        EXPECT_EQ(view(*agent).columnText, QStringLiteral("AM X1.234,Y-7,Z0.1"))
            << "fitted to the longer line";
    }
}

TEST_F(CommandListTest, RecordingAtEndAfterARunMakesTheFirstRecordedMoveCurrent)
{
    auto agent = start<TouchScan>();
    // After Start has reached END, two moves are recorded before "R" ends the recording.
    answers = {QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("R")};
    run(*agent, {[&] { view(*agent).MEButtonClick(QStringLiteral("Start")); },
                 [&] {
                     // The position the QP of the recording reports.
                     position = {7, 8, 9};
                     view(*agent).MEButtonClick(QStringLiteral("Record"));
                 },
                 [&] {
                     host.posted.clear();
                     view(*agent).MEButtonClick(QStringLiteral("Step"));
                 }});
    const QStringList texts = host.commandList.texts();
    // Both moves go before SOLVE.
    EXPECT_EQ(texts.mid(texts.size() - 3), QStringList({"AM X7,Y8,Z9", "AM X7,Y8,Z9", "SOLVE"}));
    EXPECT_EQ(posts(), QStringList({"QP", "AM X7,Y8,Z9 + WM XI0"}))
        << "the recorded move runs from where END was current";
}

TEST_F(CommandListTest, ProbeAnswersRecordTheProbeCommandOrBeep)
{
    struct Case
    {
        const char *name;
        bool soft;
        double probe;
        QStringList sentAfterPrompt;
        bool inserted;
    };
    const Case cases[] = {{"probe that records", false, 2, {"PB", "RE", "PO D"}, true},
                          {"other probe", false, 1, {"PB", "BZ 3,5"}, false},
                          {"soft scan has no probe answer", true, 2, {}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The probe type that PB reports in this case.
        probeType = c.probe;
        // "P" answers the prompt with the probe, then "R" ends recording.
        answers = {QStringLiteral("P"), QStringLiteral("R")};
        auto agent = startKind(c.soft ? AgentKind::SoftScan : AgentKind::TouchScan);
        run(*agent, {[&] {
            host.posted.clear();
            view(*agent).MEButtonClick(QStringLiteral("Record"));
        }});
        const QString prompt =
            QStringLiteral("G$ @%1@,@%2@")
                .arg(c.soft ? QStringLiteral("DR") : QStringLiteral("DPR"), modStringRes::LoadText(113028));
        QStringList expected{prompt};
        expected << c.sentAfterPrompt;
        // TouchScan prompts again after a probe answer; SoftScan's prompt has no P and is posted
        // only once.
        if (!c.soft)
            expected << prompt;
        EXPECT_EQ(posts(), expected);
        const QString probeKey = key(QStringLiteral("RE"));
        EXPECT_EQ(!probeKey.isEmpty(), c.inserted);
        if (c.inserted) {
            // 75 is the move flags 11 with kInternal added.
            EXPECT_EQ(host.commandList.flagsOf(probeKey), 75);
            // The probe command goes directly before the current line, AM X0,Y0,Z10.
            EXPECT_EQ(host.commandList.texts().indexOf(QStringLiteral("RE")) + 1,
                      host.commandList.texts().indexOf(QStringLiteral("AM X0,Y0,Z10")));
        }
    }
}

TEST_F(CommandListTest, StopDuringTheRecordingPromptEndsItWithoutActingOnAnOldAnswer)
{
    // A stale "D" answer is already waiting; acting on it after Stop would record a move.
    host.coreData->setValue(QStringLiteral("S0D"), Variant("D"));
    auto agent = start<TouchScan>();
    host.onPost = [this, agent](const Variant &command) {
        if (command.toString().startsWith(QLatin1String("G$ "))) {
            // The prompt's completion is held back, and Stop is pressed on the next turn of the
            // event loop before completion is allowed again.
            host.completeAutomatically = false;
            QTimer::singleShot(0, [this, agent] {
                host.completeAutomatically = true;
                view(*agent).MEButtonClick(QStringLiteral("Stop"));
            });
        } else {
            playMachine(command);
        }
    };
    run(*agent, {[&] { view(*agent).MEButtonClick(QStringLiteral("Record")); }});
    // No record was added.
    EXPECT_EQ(host.commandList.records.size(), kList.size());
    EXPECT_FALSE(view(*agent).RCUActive());
    // Stop aborted the prompt.
    EXPECT_FALSE(host.aborted.isEmpty());
    // The form ends enabled.
    EXPECT_EQ(static_cast<FakeForm *>(agent->form())->calls.filter("DisableAll").constLast(),
              QStringLiteral("DisableAll(false)"));
}

TEST_F(CommandListTest, DeleteAndUndeleteMarkTheSelectedLineAndTheRecord)
{
    auto agent = start<TouchScan>();
    QString afterDelete;
    qint32 flagsAfterDelete = 0;
    run(*agent, {[&] {
                     view(*agent).selected = key("AM X5,Y0,Z10");
                     view(*agent).MEButtonClick(QStringLiteral("Delete"));
                 },
                 [&] {
                     afterDelete = view(*agent).tagOf(key("AM X5,Y0,Z10"));
                     flagsAfterDelete = host.commandList.flagsOf(key("AM X5,Y0,Z10"));
                     view(*agent).selected = key("AM X5,Y0,Z10");
                     view(*agent).MEButtonClick(QStringLiteral("Undelete"));
                 },
                 [&] {
                     view(*agent).selected = QStringLiteral("END");
                     view(*agent).MEButtonClick(QStringLiteral("Delete"));
                 }});
    EXPECT_EQ(afterDelete, QStringLiteral("DELETED"));
    // Delete adds kDeleted to the record's flags.
    EXPECT_EQ(flagsAfterDelete, kStepPoint | kDeleted);
    EXPECT_EQ(view(*agent).tagOf(key("AM X5,Y0,Z10")), QString());
    // Undelete removes the tag and the flag again.
    EXPECT_EQ(host.commandList.flagsOf(key("AM X5,Y0,Z10")), kStepPoint);
    EXPECT_EQ(view(*agent).tagOf(QStringLiteral("END")), QStringLiteral("END")) << "END is no record";
}

TEST_F(CommandListTest, InsertOpensItsDialogBeforeTheSelectedLineOrTheSolveRecord)
{
    for (const InsertPosition &c : kInsertPositions) {
        SCOPED_TRACE(c.name);
        QStringList keysGiven;
        // The dialog inserts two commands before it is closed, as an operator may.
        Agent::setDialogsForTesting({.insertCommand = [&keysGiven](Agent &agent, const QString &insertKey) {
            keysGiven << insertKey;
            agent.InternalInsertCommand(insertKey, QStringLiteral("AM X7,Y7,Z7"), 11);
            agent.InternalInsertCommand(insertKey, QStringLiteral("SU INTERNAL,X7"), 75);
        }});
        // The guard resets the hook even when an ASSERT returns early.
        const auto reset = qScopeGuard([] { Agent::setDialogsForTesting({}); });
        auto agent = start<TouchScan>();
        run(*agent, {[&] {
            view(*agent).selected =
                c.selected == QLatin1String("END") ? QStringLiteral("END") : key(c.selected);
            view(*agent).MEButtonClick(QStringLiteral("Insert"));
        }});
        ASSERT_EQ(keysGiven.size(), 1);
        // The dialog gets the key of the record the commands go before.
        EXPECT_EQ(keysGiven.at(0), key(QLatin1String(c.before)));
        const QStringList texts = host.commandList.texts();
        const qsizetype at = texts.indexOf(QLatin1String(c.before));
        ASSERT_GE(at, 2);
        // Both land in call order, directly before that record.
        EXPECT_EQ(texts.mid(at - 2, 2), QStringList({"AM X7,Y7,Z7", "SU INTERNAL,X7"}));
        EXPECT_EQ(host.commandList.flagsOf(key(QStringLiteral("AM X7,Y7,Z7"))), 11);
        EXPECT_EQ(host.commandList.flagsOf(key(QStringLiteral("SU INTERNAL,X7"))), 75);
        const QStringList lines = view(*agent).keys();
        const QString beforeLine = c.selected == QLatin1String("END") ? QStringLiteral("END") : key(c.before);
        // The last inserted line sits directly before the selected line, or before END.
        EXPECT_EQ(lines.indexOf(key(QStringLiteral("SU INTERNAL,X7"))) + 1, lines.indexOf(beforeLine));
        // The first inserted command becomes current only when inserted before the current line.
        EXPECT_EQ(view(*agent).MECurrentKey() == key(QStringLiteral("AM X7,Y7,Z7")), c.becomesCurrent);
    }
}

// The agent's own insert dialog: a drive typed and inserted twice, then closed.
TEST_F(CommandListTest, InsertOpensTheInsertDialogUntilTheOperatorClosesIt)
{
    auto agent = start<TouchScan>();
    run(*agent, {[&] {
        view(*agent).selected = key(QStringLiteral("AM X9,Y0,Z10"));
        // The dialog is found by its object name when it opens modally.
        testsupport::onModal(QStringLiteral("FormDCC"), [&](QWidget *dialog) {
            auto *drive = dialog->findChild<QRadioButton *>(QStringLiteral("optType(1)"));
            // The click lands near the radio button's left edge.
            QTest::mouseClick(drive, Qt::LeftButton, {}, QPoint(6, drive->height() / 2));
            auto *x = dialog->findChild<QLineEdit *>(QStringLiteral("txtX"));
            QTest::keyClicks(x, QStringLiteral("4.5"));
            auto *insert = dialog->findChild<QPushButton *>(QStringLiteral("cmdInsert"));
            QTest::mouseClick(insert, Qt::LeftButton);
            // Two presses insert the typed drive twice before the dialog is closed.
            QTest::mouseClick(insert, Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdClose")), Qt::LeftButton);
        });
        view(*agent).MEButtonClick(QStringLiteral("Insert"));
    }});
    const QStringList texts = host.commandList.texts();
    const qsizetype at = texts.indexOf(QStringLiteral("AM X9,Y0,Z10"));
    ASSERT_GE(at, 2);
    // Both drives land before the selected X9 record.
    EXPECT_EQ(texts.mid(at - 2, 2), QStringList({"AM X4.5", "AM X4.5"}));
    // Inserted drives carry the same flags, 11, as recorded moves.
    EXPECT_EQ(host.commandList.flagsOf(key(QStringLiteral("AM X4.5"))), 11);
}

TEST_F(CommandListTest, RestartSendsTheSetupAgainFromTheTop)
{
    auto agent = start<TouchScan>();
    run(*agent, {[&] { view(*agent).MEButtonClick(QStringLiteral("Step")); },
                 [&] {
                     host.posted.clear();
                     view(*agent).MEButtonClick(QStringLiteral("Restart"));
                 }});
    // Restart sends the setup again and QP, and makes the first step point current.
    EXPECT_EQ(posts(), QStringList({"SU SETUP", "QP"}));
    EXPECT_EQ(view(*agent).MECurrentKey(), key("AM X0,Y0,Z10"));
}

TEST_F(CommandListTest, StopDuringStartAbortsTheMotion)
{
    auto agent = start<TouchScan>();
    host.onPost = [this, agent](const Variant &command) {
        playMachine(command);
        if (command.isArray() && command.toArray().value(0) == Variant("AM X5,Y0,Z10")) {
            // The completion of X5's unit is held back while Stop is pressed.
            host.completeAutomatically = false;
            QTimer::singleShot(0, [this, agent] {
                host.completeAutomatically = true;
                view(*agent).MEButtonClick(QStringLiteral("Stop"));
            });
        }
    };
    run(*agent, {[&] { view(*agent).MEButtonClick(QStringLiteral("Start")); }});
    // Nothing is posted after the stopped unit.
    EXPECT_EQ(posts().constLast(), QStringLiteral("AM X5,Y0,Z10 + WM XI0"));
    // Stop aborted the motion.
    EXPECT_FALSE(host.aborted.isEmpty());
    EXPECT_EQ(view(*agent).MECurrentKey(), key("AM X5,Y0,Z10"));
}

TEST_F(CommandListTest, ThePointsNeededPauseTheRunOnceWhenTheHostAskedForANumber)
{
    // Three internal step points, each posted as a one-element unit.
    host.commandList.plan({{kStepPoint | kInternal, "PROBE 1"},
                           {kStepPoint | kInternal, "PROBE 2"},
                           {kStepPoint | kInternal, "PROBE 3"},
                           {kSolve, "SOLVE"}});
    struct Case
    {
        qint16 pointsNeeded;
        int messages;
    };
    // With 2 the run pauses once before the third point and tells the operator; -1, 0 and 3, the
    // number of points in the list, never pause.
    for (const Case &c : {Case{2, 1}, Case{-1, 0}, Case{0, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.pointsNeeded);
        host.posted.clear();
        auto agent = start<TouchScan>();
        agent->setPointsNeeded(c.pointsNeeded);
        testsupport::MessageAnswerer answerer;
        QString pausedAt;
        run(*agent, {[&] { view(*agent).MEButtonClick(QStringLiteral("Start")); },
                     [&] {
                         pausedAt = view(*agent).MECurrentKey();
                         // A second Start runs on from wherever the first one stopped.
                         view(*agent).MEButtonClick(QStringLiteral("Start"));
                     }});
        ASSERT_EQ(answerer.shown.size(), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(answerer.shown.at(0).text, modStringRes::LoadText(113095));
            EXPECT_EQ(pausedAt, key("PROBE 3"));
        } else {
            EXPECT_EQ(pausedAt, QStringLiteral("END"));
        }
        EXPECT_TRUE(view(*agent).MEEnd()) << "running on takes the further points";
        // PROBE 3 is posted exactly once, so the pause neither lost nor repeated it.
        EXPECT_EQ(host.posted.count(Variant(automation::VariantArray{Variant("PROBE 3")})), 1);
    }
}

// However a motion ends, the page is usable again afterwards: a cancel that arrives while the
// rewind, a step or a run waits for the machine leaves neither the form disabled nor the busy
// pointer shown.
TEST_F(CommandListTest, ACancelWhileTheMachineMovesLeavesTheFormEnabledAndThePointerNormal)
{
    struct Case
    {
        const char *name;
        const char *button; // empty: the cancel comes during the page's own rewind
        const char *cancelAt;
        int occurrence;
    };
    // The first QP belongs to the rewind, so step and start are cancelled at their own, the second
    // one.
    const Case cases[] = {
        {"rewind", "", "SU SETUP", 1},
        {"step", "Step", "QP", 2},
        {"start", "Start", "QP", 2},
        {"step back", "StepBack", "UM INTERNAL", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto agent = start<TouchScan>();
        int seen = 0;
        host.onPost = [&, agent](const Variant &command) {
            playMachine(command);
            const QString text =
                command.isArray() ? command.toArray().value(0).toString() : command.toString();
            // The cancel arrives while the agent waits for that post to complete.
            if (text == QLatin1String(c.cancelAt) && ++seen == c.occurrence)
                agent->setCancel(true);
        };
        QList<std::function<void()>> actions;
        // Step back needs two steps forward to have passed SU INTERNAL, so that it posts UM
        // INTERNAL.
        if (QString::fromLatin1(c.button) == QLatin1String("StepBack")) {
            // Two steps forward, past the internal-mode switch, then back.
            actions << [&] { view(*agent).MEButtonClick(QStringLiteral("Step")); } << [&] {
                view(*agent).MEButtonClick(QStringLiteral("Step"));
            } << [&] { view(*agent).MEButtonClick(QStringLiteral("StepBack")); };
        } else if (*c.button) {
            actions << [&] { view(*agent).MEButtonClick(QString::fromLatin1(c.button)); };
        }
        run(*agent, actions);
        EXPECT_EQ(seen, c.occurrence);
        EXPECT_TRUE(agent->Cancel());
        const QStringList disables = static_cast<FakeForm *>(agent->form())->calls.filter("DisableAll");
        // The rewind case checks only the pointer.
        if (*c.button) {
            ASSERT_FALSE(disables.isEmpty());
            EXPECT_EQ(disables.constLast(), QStringLiteral("DisableAll(false)"));
        }
        EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
        // Each case ends its agent before the next one starts.
        agent->Terminate();
    }
}
