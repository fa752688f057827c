/*
 * Plays parsed scripts against a real host session and a local desk of live Qt widgets, and checks
 * either that a script runs to its end or that it stops with exit code 1 and an error naming the
 * problem. The fixture builds the session in a temporary workspace and forwards the desk's
 * transcript lines into the session's transcript. Each play runs a ScriptRunner inside a local
 * event loop until its finished signal fires. Small widget classes stand in for agent windows, and
 * a fake desk that never has a named control but can report a modal window tests how lines and
 * waits are spread over several desks.
 */
#include "host/operator/ScriptRunner.h"
#include "host/core/HostPrompt.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"
#include "host/desk/LocalDesk.h"
#include "host/operator/HostWindow.h"
#include "host/operator/ScriptParser.h"

#include "cmm/machine/Machine.h"

#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A box that takes digits only and reformats its text when the focus leaves it, like the
// agents' numeric boxes.
class DigitBox : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Counts focus losses, so a test can check that typing left the box exactly once.
    int focusOuts = 0;

protected:
    // Printable non-digit keys are dropped before the base class sees them, so typing "1a2" gives
    // "12", while digits and control keys pass through.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return;
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        ++focusOuts;
        // Each focus loss wraps the text in brackets: "12" becomes "[12]", which shows that focus
        // really left the box. A second focus loss would add another pair.
        setText(QStringLiteral("[%1]").arg(text()));
        QLineEdit::focusOutEvent(event);
    }
};

// A window with named controls standing in for an agent's window.
class TestWindow : public QWidget
{
public:
    // The object names set here are what script lines use to find these controls.
    TestWindow()
    {
        setObjectName(QStringLiteral("TestWindow"));
        box = new DigitBox(this);
        box->setObjectName(QStringLiteral("txtNumber"));
        check = new QCheckBox(QStringLiteral("Option"), this);
        check->setObjectName(QStringLiteral("chkOption"));
        ask = new QPushButton(QStringLiteral("Ask"), this);
        ask->setObjectName(QStringLiteral("cmdAsk"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(check);
        layout->addWidget(ask);
        // cmdAsk opens the host prompt; whether it was answered and the text entered are stored so
        // the test can read them after the script ends.
        QObject::connect(ask, &QPushButton::clicked, this, [this] {
            QString text;
            answered = host::HostPrompt::ask(QStringLiteral("Host"), QStringLiteral("Name?"), QString(),
                                             &text, this);
            answer = text;
        });
    }
    DigitBox *box;
    QCheckBox *check;
    QPushButton *ask;
    bool answered = false;
    QString answer;
};

// A model that names the role its keys are kept at, so that no fixed role number is needed.
class NamedKeyModel : public QStandardItemModel
{
public:
    // The key role sits at UserRole + 5, away from UserRole and UserRole + 1, so a lookup finds it
    // only through the name "key" that roleNames adds.
    static constexpr int KeyRole = Qt::UserRole + 5;
    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names = QStandardItemModel::roleNames();
        names.insert(KeyRole, "key");
        return names;
    }
};

// A list and a toolbar like the motion edit page's.
class ListWindow : public QWidget
{
public:
    // The model is reparented to the window, which then owns it, so each test can pass in a new
    // model without deleting it afterwards.
    explicit ListWindow(QStandardItemModel *model)
        : m_model(model)
    {
        setObjectName(QStringLiteral("ListWindow"));
        m_model->setParent(this);
        list = new QListView(this);
        list->setObjectName(QStringLiteral("lstLines"));
        list->setModel(m_model);
        toolbar = new QToolBar(this);
        toolbar->setObjectName(QStringLiteral("tlbTest"));
        // Each action is named after its text, so button lines and properties such as
        // enabled(Stop) find it by key.
        for (const char *key : {"Start", "Stop", "Record"}) {
            QAction *action = toolbar->addAction(QString::fromLatin1(key));
            action->setObjectName(QString::fromLatin1(key));
        }
        // The actions were created by the toolbar, so findChild on it finds them by the names set
        // just above. Stop starts disabled, and Record starts checkable and checked, for the
        // expect lines to read.
        stop = toolbar->findChild<QAction *>(QStringLiteral("Stop"));
        stop->setEnabled(false);
        record = toolbar->findChild<QAction *>(QStringLiteral("Record"));
        record->setCheckable(true);
        record->setChecked(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(toolbar);
        layout->addWidget(list);
    }
    // A line with this text and its key at role, or no key when role is 0.
    void addLine(const QString &text, int role, const QString &key)
    {
        auto *item = new QStandardItem(text);
        // Role 0 stores no key, so that line can be found only by its text.
        if (role != 0)
            item->setData(key, role);
        m_model->appendRow(item);
    }
    QStandardItemModel *m_model;
    QListView *list;
    QToolBar *toolbar;
    QAction *stop;
    QAction *record;
};

// A desk of another process that has nothing a line names, and may show a modal window.
class OtherDesk : public host::OperatorDesk
{
public:
    // Every line gets a waiting answer whose reason names the line's first argument, so the runner
    // moves on to the next desk; when no desk has the control, this is the reason reported.
    host::DeskAnswer attempt(const host::ScriptLine &line, bool) override
    {
        return host::DeskAnswer::waiting(
            QStringLiteral("the other desk has no %1").arg(line.args.value(0).text), true);
    }
    // While modal is set, the desk reports an open modal window named frmOther that is also
    // visible, so waits that consult every desk see it.
    host::DeskState state() override
    {
        host::DeskState state;
        state.modalOpen = modal;
        if (modal) {
            state.modalName = QStringLiteral("frmOther");
            state.visibleWindows << state.modalName;
        }
        return state;
    }
    void rescan() override {}
    void cancelActions() override {}
    // Clearing the flag here lets a test check that the runner's cleanup at the end of a script
    // reached this desk.
    void closeModalWindows() override { modal = false; }

    bool modal = false;
};

class ScriptRunnerTest : public ::testing::Test
{
protected:
    // Each test gets a fresh session whose workspace is the temporary directory, so files written
    // by scripts land there and vanish with it.
    void SetUp() override
    {
        host::HostSession::Options options;
        options.workspace = m_dir.path();
        m_session = std::make_unique<host::HostSession>(options);
        m_desk = std::make_unique<host::LocalDesk>();
        // Forwarding desk transcript lines makes what the desk logs visible to expect transcript
        // lines and to lines().
        QObject::connect(m_desk.get(), &host::OperatorDesk::transcriptLine, m_session->transcript(),
                         &host::Transcript::add);
    }

    // Plays the script to its end and returns the exit code.
    int play(const QString &source, int timeout = 10000)
    {
        host::ScriptParser parser;
        // A script that does not parse is reported as a test failure with the parser's error.
        EXPECT_TRUE(parser.parse(source)) << qPrintable(parser.errorString());
        // The runner gets the desks a test set in m_desks, or else the local desk alone. The name
        // test.script is what prefixes error positions such as "test.script:2:".
        host::ScriptRunner runner(m_session.get(),
                                  m_desks.isEmpty() ? QList<host::OperatorDesk *>{m_desk.get()} : m_desks,
                                  parser.lines(), QStringLiteral("test.script"));
        runner.setTimeout(timeout);
        QEventLoop loop;
        // The loop returns once the runner finishes, and the error is saved before the runner goes
        // out of scope.
        QObject::connect(&runner, &host::ScriptRunner::finished, &loop,
                         [&loop](int code) { loop.exit(code); });
        runner.start();
        loop.exec();
        m_error = runner.errorString();
        return runner.exitCode();
    }

    // Whether the script played to its end (exit code 0); else what stopped it.
    ::testing::AssertionResult plays(const QString &source, int timeout = 10000)
    {
        const int code = play(source, timeout);
        if (code == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "exit code " << code << ": " << qPrintable(m_error);
    }

    // Whether the script stopped with exit code 1 and an error that says the problem.
    ::testing::AssertionResult fails(const QString &source, const QString &problem, int timeout = 10000)
    {
        // Only exit code 1 counts. In these tests a failed expect, an unknown name and a wait that
        // timed out all stop with 1.
        const int code = play(source, timeout);
        if (code == 1 && m_error.contains(problem))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << qPrintable(source.trimmed()) << ": exit code " << code << ", error \""
               << qPrintable(m_error) << "\" does not say \"" << qPrintable(problem) << '"';
    }

    // The transcript as the session holds it, one entry per line.
    QStringList lines() const { return m_session->transcript()->lines(); }

    testsupport::TempDir m_dir;
    std::unique_ptr<host::HostSession> m_session;
    std::unique_ptr<host::LocalDesk> m_desk;
    // The desks a test gives the runner instead of m_desk alone.
    QList<host::OperatorDesk *> m_desks;
    QString m_error;
};

TEST_F(ScriptRunnerTest, SetsReadsAndCallsHostValues)
{
    // Machine.Inches is written and then read back through MLB.Inches. GetBPTolerances logs a null
    // result with its byref arguments filled as ["X",0.1,0.2], the values SetBPTolerances stored.
    // The ini expect names the section and key in lower case and still finds the value.
    EXPECT_TRUE(plays(QStringLiteral("set Machine.Inches true\n"
                                     "expect host MLB.Inches true\n"
                                     "hostcall FMC SetBPTolerances \"X\" 0.1 0.2\n"
                                     "hostcall FMC GetBPTolerances \"X\" 0 0\n"
                                     "expect transcript \"result null byref [\\\"X\\\",0.1,0.2]\" 1\n"
                                     "ini \"MeasureWizard\" \"SoftProbe\" \"True\"\n"
                                     "expect ini \"measurewizard\" \"softprobe\" \"True\"\n")));
}

TEST_F(ScriptRunnerTest, FailedExpectNamesTheLineAndStops)
{
    EXPECT_TRUE(fails(QStringLiteral("# first\nexpect host Host.Delay 5\nset Host.Delay 7\n"),
                      QStringLiteral("test.script:2:")));
    EXPECT_TRUE(m_error.contains(QStringLiteral("Host.Delay is 0, expected 5"))) << qPrintable(m_error);
    EXPECT_EQ(m_session->delay(), 0) << "a line after the failure ran";
}

TEST_F(ScriptRunnerTest, MeasuredValuesCompareWithinATolerance)
{
    // Both ends of the zone are in it; beyond it, or a value that is no number, the line fails.
    EXPECT_TRUE(plays(QStringLiteral("set Machine.X 20.0015\n"
                                     "expect host Machine.X 20 within 0.002\n"
                                     "expect host Machine.X 20.003 within 0.0016\n")));
    EXPECT_TRUE(fails(QStringLiteral("set Machine.X 20.01\nexpect host Machine.X 20 within 0.002\n"),
                      QStringLiteral("test.script:2:")));
    EXPECT_TRUE(m_error.contains(QStringLiteral("Machine.X is 20.01, expected 20 within 0.002")))
        << qPrintable(m_error);
    // Machine.Plane is not a number, so no tolerance can accept it.
    EXPECT_TRUE(
        fails(QStringLiteral("expect host Machine.Plane 20 within 1\n"), QStringLiteral("test.script:1:")));
}

TEST_F(ScriptRunnerTest, UnknownHostMemberAndControlFail)
{
    // Covers an unknown host member, an unknown control, and a call made while no agent runs.
    EXPECT_TRUE(fails(QStringLiteral("hostcall FMC Fly\n"), QStringLiteral("no member Fly")));
    EXPECT_TRUE(fails(QStringLiteral("expect cmdNowhere enabled true\n"),
                      QStringLiteral("no control named cmdNowhere")));
    EXPECT_TRUE(fails(QStringLiteral("call Mode\n"), QStringLiteral("no agent is running")));
}

TEST_F(ScriptRunnerTest, TypingRunsKeyFilterAndFocusOut)
{
    TestWindow window;
    window.show();
    // The 'a' is filtered out and focus leaves once at the end, giving "[12]". A checked state
    // matches both true and 1.
    EXPECT_TRUE(plays(QStringLiteral("type txtNumber \"1a2\"\n"
                                     "expect txtNumber text \"[12]\"\n"
                                     "check chkOption 1\n"
                                     "expect chkOption checked true\n"
                                     "expect chkOption checked 1\n")));
    EXPECT_EQ(window.box->focusOuts, 1);
}

TEST_F(ScriptRunnerTest, ALineGoesToTheFirstDeskThatHasWhatItNames)
{
    TestWindow window;
    window.show();
    OtherDesk other;
    // The other desk is asked first but never has a control, so the lines go on to the local desk.
    m_desks = {&other, m_desk.get()};
    EXPECT_TRUE(plays(QStringLiteral("type txtNumber \"12\"\n"
                                     "expect txtNumber text \"[12]\"\n")));
    // When no desk has it, the first desk's reason is the one reported.
    EXPECT_TRUE(
        fails(QStringLiteral("click cmdNowhere\n"), QStringLiteral("the other desk has no cmdNowhere"), 300));
    EXPECT_TRUE(fails(QStringLiteral("expect cmdNowhere enabled true\n"),
                      QStringLiteral("the other desk has no cmdNowhere")));
}

TEST_F(ScriptRunnerTest, AModalWindowOnAnyDeskCountsForTheWaits)
{
    OtherDesk other;
    other.modal = true;
    // The local desk has no modal window, yet wait dialog still passes because the other desk
    // reports frmOther.
    m_desks = {m_desk.get(), &other};
    EXPECT_TRUE(plays(QStringLiteral("wait dialog frmOther\n")));
    // The end of the previous play closed the other desk's modal, so it is set again before wait
    // idle.
    other.modal = true;
    EXPECT_TRUE(fails(QStringLiteral("wait idle\n"), QStringLiteral("a modal window is open"), 300));
    // The end of the script closes the windows left open on every desk.
    EXPECT_FALSE(other.modal);
    EXPECT_TRUE(
        fails(QStringLiteral("wait dialog frmOther\n"), QStringLiteral("no window frmOther is open"), 300));
}

TEST_F(ScriptRunnerTest, ModalPromptIsAnsweredAndHidesTheWindowBehind)
{
    TestWindow window;
    window.show();
    // The prompt opened by cmdAsk is found by its name and caption, and input types the answer and
    // closes it, which sets answered and answer on the window.
    EXPECT_TRUE(plays(QStringLiteral("click cmdAsk\n"
                                     "wait dialog HostPrompt\n"
                                     "expect HostPrompt caption \"Host\"\n"
                                     "input \"Ada\"\n")));
    EXPECT_TRUE(window.answered);
    EXPECT_EQ(window.answer, QStringLiteral("Ada"));

    // While the prompt is open, the window behind it cannot be used.
    EXPECT_TRUE(fails(QStringLiteral("click cmdAsk\nwait dialog HostPrompt\nclick chkOption\n"),
                      QStringLiteral("chkOption is not in the active modal window HostPrompt"), 300));
    EXPECT_FALSE(window.check->isChecked());
}

TEST_F(ScriptRunnerTest, WritesWorkspaceFilesAndComparesPathsInTheWorkspace)
{
    // file writes relative to the workspace. expect path resolves a relative expected path against
    // the workspace and drops "./", so it matches the absolute path set just before. An empty
    // expected path matches an unset one.
    EXPECT_TRUE(plays(QStringLiteral("file \"data/old.csv\" \"1,2,3\\n\"\n"
                                     "set FMC.OldScanDataFile \"%1/data/old.csv\"\n"
                                     "expect path FMC.OldScanDataFile \"data/./old.csv\"\n"
                                     "expect path FMC.tmpScanDataFile \"\"\n")
                          .arg(m_dir.path())));
    QFile written(m_dir.path() + QStringLiteral("/data/old.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("1,2,3\n"));

    // Only the case differs, and the mismatch is reported with the expected path made absolute in
    // the workspace.
    EXPECT_TRUE(fails(QStringLiteral("expect path FMC.OldScanDataFile \"data/OLD.csv\"\n"),
                      QStringLiteral("expected \"%1/data/OLD.csv\"").arg(m_dir.path())));
}

TEST_F(ScriptRunnerTest, UnregDeletesAKeyWithEverythingBelowIt)
{
    // The test environment's registry holds PROBE1 with a T1 subkey; registryValue reports a
    // missing key as "<no key>".
    const QString probes = QStringLiteral("SOFTWARE\\Orbanite\\Probes");
    ASSERT_EQ(hosttest::registryValue(probes + QStringLiteral("\\PROBE1\\T1"), QStringLiteral("Diameter")),
              QStringLiteral("3"));
    EXPECT_TRUE(plays(QStringLiteral("unreg \"SOFTWARE\\\\Orbanite\\\\Probes\\\\PROBE1\"\n")));
    EXPECT_EQ(hosttest::registryValue(probes + QStringLiteral("\\PROBE1"), QStringLiteral("Name")),
              QStringLiteral("<no key>"));
    EXPECT_EQ(hosttest::registryValue(probes + QStringLiteral("\\PROBE1\\T1"), QStringLiteral("Diameter")),
              QStringLiteral("<no key>"));
    EXPECT_EQ(
        hosttest::registryValue(QStringLiteral("SOFTWARE\\Orbanite\\Machines\\CMM1"), QStringLiteral("Name")),
        QStringLiteral("CMM1"))
        << "only the key named goes";

    // A second unreg of the same key fails and names it, because the key is already gone.
    EXPECT_TRUE(fails(QStringLiteral("unreg \"SOFTWARE\\\\Orbanite\\\\Probes\\\\PROBE1\"\n"),
                      QStringLiteral("the registry has no key SOFTWARE\\Orbanite\\Probes\\PROBE1")));
}

// A scenario makes the machine wait for the operator's touch over two queries, then answer.
TEST_F(ScriptRunnerTest, QueryAnswersAreScriptedAsAnArrayOrAText)
{
    // The answers are given once as a JSON array and once as a text with blanks and a comma; both
    // are read back as "0,0,1". Each QP Q takes one answer: the first two give s7 0, and the first
    // also puts X 4.5 into s(2,0). The third gives s7 1 and s8 4.5 and leaves the list empty.
    for (const char *answers : {"[0,0,1]", "\"0 0, 1\""}) {
        EXPECT_TRUE(plays(QStringLiteral("set Machine.QueryAnswers %1\n"
                                         "expect host Machine.QueryAnswers \"0,0,1\"\n"
                                         "set Machine.X 4.5\n"
                                         "hostcall Machine Execute \"QP Q\"\n"
                                         "expect host MLB.s7 0\n"
                                         "expect host MLB.s(2,0) 4.5\n"
                                         "hostcall Machine Execute \"QP Q\"\n"
                                         "expect host MLB.s7 0\n"
                                         "hostcall Machine Execute \"QP Q\"\n"
                                         "expect host MLB.s7 1\n"
                                         "expect host MLB.s8 4.5\n"
                                         "expect host Machine.QueryAnswers \"\"\n")
                              .arg(QLatin1String(answers))))
            << answers;
    }
    // 2 is neither 0 nor 1, so setting the answers fails.
    EXPECT_TRUE(
        fails(QStringLiteral("set Machine.QueryAnswers [0,2]\n"), QStringLiteral("each answer is 0 or 1")));
}

TEST_F(ScriptRunnerTest, MachinePromptIsAnsweredByInput)
{
    // The clearance command is posted before the script runs, so the first line waits for the
    // prompt it opens, with 5 already in its box. The command stays pending while "x" is refused
    // with a message and the prompt asked again, and it completes once 4.5 is entered.
    m_session->postCommand(automation::Variant(QStringLiteral("AG Pirnel.Agent CLEARANCE")), true);
    EXPECT_TRUE(
        plays(QStringLiteral("wait dialog HostPrompt\n"
                             "expect txtInput text \"5\"\n"
                             "expect host Host.PendingCommands 1\n"
                             "input \"x\"\n"
                             "expect lblPrompt text \"\\\"x\\\" is not a number.\\n\\nNew clearance (mm):\"\n"
                             "input \"4.5\"\n"
                             "expect host Host.PendingCommands 0\n"
                             "expect host Machine.Clearance 4.5\n"
                             "expect transcript \"prompt \\\"AG Pirnel.Agent CLEARANCE\\\" -> \\\"4.5\\\"\"\n"
                             "expect transcript \"complete 1\"\n")));
}

TEST_F(ScriptRunnerTest, WaitThatIsNotSatisfiedTimesOut)
{
    TestWindow window;
    window.show();
    // With the box disabled, the type line waits the 200 ms and then fails. The same 200 ms shows
    // as 0.2 s in the message of the wait that never completes.
    window.box->setEnabled(false);
    EXPECT_TRUE(fails(QStringLiteral("wait complete\n"),
                      QStringLiteral("not done within 0.2 s: the agent has not reported completion"), 200));
    EXPECT_TRUE(
        fails(QStringLiteral("type txtNumber \"1\"\n"), QStringLiteral("txtNumber is disabled"), 200));
}

TEST_F(ScriptRunnerTest, HeldCommandsCompleteOnRelease)
{
    // Holding before the post keeps QP pending, so wait post sees it and the pending count stays 1
    // until release completes it.
    m_session->hold();
    m_session->postCommand(automation::Variant(QStringLiteral("QP")), true);
    EXPECT_TRUE(plays(QStringLiteral("wait post \"QP\"\n"
                                     "expect host Host.PendingCommands 1\n"
                                     "release\n"
                                     "expect host Host.PendingCommands 0\n"
                                     "expect transcript \"complete 1\"\n")));
}

TEST_F(ScriptRunnerTest, ListLinesAreFoundByTheModelsKeyRole)
{
    // Each list keeps the key of its second line ("B") somewhere else; a decoy sits at the role
    // a model that names a key role does not use.
    const struct
    {
        const char *name;
        bool named;
        int keyRole;
        int decoyRole;
    } cases[] = {
        {"role named key", true, NamedKeyModel::KeyRole, Qt::UserRole + 1},
        {"Qt::UserRole + 1 before Qt::UserRole", false, Qt::UserRole + 1, 0},
        {"Qt::UserRole when the next role is empty", false, Qt::UserRole, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow window(c.named ? new NamedKeyModel : new QStandardItemModel);
        window.addLine(QStringLiteral("A"), c.keyRole, QStringLiteral("_1"));
        window.addLine(QStringLiteral("B"), c.keyRole, QStringLiteral("_2"));
        window.addLine(QStringLiteral("C"), 0, QString());
        if (c.decoyRole != 0)
            window.m_model->item(0)->setData(QStringLiteral("2"), c.decoyRole);
        window.show();
        // The key with or without the list's "_", and a line without a key by its text.
        EXPECT_TRUE(plays(QStringLiteral("item lstLines 2\n"
                                         "expect lstLines selected \"2\"\n"
                                         "expect lstLines selected \"_2\"\n"
                                         "item lstLines _1\n"
                                         "expect lstLines selected \"1\"\n"
                                         "item lstLines C\n"
                                         "expect lstLines selected \"C\"\n")));
        // The last item line selected C, the third row.
        EXPECT_EQ(window.list->currentIndex().row(), 2);

        // The failure message gives the key as stored, "_2", not as the script wrote it.
        EXPECT_TRUE(fails(QStringLiteral("item lstLines 2\nexpect lstLines selected \"1\"\n"),
                          QStringLiteral("lstLines selected is \"_2\", expected \"1\"")));
        EXPECT_TRUE(fails(QStringLiteral("item lstLines 9\n"),
                          QStringLiteral("lstLines has no line with the key \"9\""), 200));
    }
}

TEST_F(ScriptRunnerTest, ExactKeyWinsOverOneWithoutThePrefix)
{
    ListWindow window(new QStandardItemModel);
    window.addLine(QStringLiteral("prefixed"), Qt::UserRole + 1, QStringLiteral("_3"));
    window.addLine(QStringLiteral("plain"), Qt::UserRole + 1, QStringLiteral("3"));
    window.show();
    EXPECT_TRUE(plays(QStringLiteral("item lstLines 3\n"
                                     "expect lstLines current \"plain\"\n"
                                     "item lstLines _3\n"
                                     "expect lstLines current \"prefixed\"\n")));
}

TEST_F(ScriptRunnerTest, DoubleClickedLineIsSelectedAndActivatedOnce)
{
    ListWindow window(new QStandardItemModel);
    window.addLine(QStringLiteral("A"), Qt::UserRole, QStringLiteral("1"));
    window.addLine(QStringLiteral("B"), Qt::UserRole, QStringLiteral("2"));
    QStringList doubleClicked;
    QObject::connect(
        window.list, &QAbstractItemView::doubleClicked, window.list,
        [&doubleClicked](const QModelIndex &index) { doubleClicked << index.data().toString(); });
    window.show();
    // A plain click is no double click; the double click selects its line as a person's does.
    EXPECT_TRUE(plays(QStringLiteral("item lstLines 1\n"
                                     "item lstLines 2 double\n"
                                     "expect lstLines selected \"2\"\n")));
    EXPECT_EQ(doubleClicked, QStringList{QStringLiteral("B")});
}

TEST_F(ScriptRunnerTest, ToolbarButtonsAreCheckedByKey)
{
    ListWindow window(new QStandardItemModel);
    window.show();
    // "stop" finds the Stop button, so button keys ignore case here. Pressing the checkable Record
    // toggles it off.
    EXPECT_TRUE(plays(QStringLiteral("expect tlbTest enabled(Start) true\n"
                                     "expect tlbTest enabled(stop) false\n"
                                     "expect tlbTest visible(Stop) true\n"
                                     "expect tlbTest checked(Record) true\n"
                                     "button tlbTest Record\n"
                                     "expect tlbTest checked(Record) false\n")));
    EXPECT_FALSE(window.record->isChecked());

    const struct
    {
        const char *line;
        const char *problem;
    } failures[] = {
        {"expect tlbTest enabled(Stop) true", "tlbTest enabled(Stop) is false, expected true"},
        {"expect tlbTest enabled(Fly) true", "tlbTest has no button Fly"},
        {"expect tlbTest checked(Start) true", "the button Start of tlbTest cannot be checked"},
    };
    for (const auto &failure : failures) {
        EXPECT_TRUE(fails(QString::fromUtf8(failure.line), QString::fromUtf8(failure.problem)));
    }
}

} // namespace

namespace {

TEST_F(ScriptRunnerTest, HostWindowShowsTheTranscriptAndStartErrors)
{
    // The window uses the test's session and local desk, so its controls are reached by the same
    // scripts and its transcript box mirrors the session's transcript.
    host::HostWindow window(m_session.get(), m_desk.get());
    window.show();
    // This test program links no agents: starting one is refused by the class factory, and the
    // window reports it in the transcript instead of failing.
    EXPECT_TRUE(plays(QStringLiteral("expect HostWindow caption \"Tramiq substitute CMM host\"\n"
                                     "expect cmdTerminate enabled false\n"
                                     "check chkNoCode 1\n"
                                     "click cmdStartTouchScan\n"
                                     "expect lblAgent text \"No agent running\"\n"
                                     "set Host.Delay 0\n")));
    const QStringList shown = window.findChild<QPlainTextEdit *>(QStringLiteral("txtTranscript"))
                                  ->toPlainText()
                                  .split(QLatin1Char('\n'));
    ASSERT_FALSE(lines().isEmpty());
    EXPECT_TRUE(lines().last().startsWith(QStringLiteral("error 429 "))) << qPrintable(lines().last());
    // The box shows the same lines as the session transcript, in the same order.
    EXPECT_EQ(shown, lines());
}

TEST_F(ScriptRunnerTest, HostWindowChoosesTheMachinesPart)
{
    // lblPartError shows why a part file was refused and is empty once a part is taken.
    host::HostWindow window(m_session.get(), m_desk.get());
    window.show();
    auto *label = window.findChild<QLabel *>(QStringLiteral("lblPartError"));
    ASSERT_NE(label, nullptr);
    // A file that cannot be read is refused under the box and the machine keeps no part.
    EXPECT_TRUE(plays(QStringLiteral("expect txtPart text \"\"\n"
                                     "type txtPart \"/nonexistent/bracket.step\"\n"
                                     "key txtPart Enter\n"
                                     "expect host Machine.Part \"\"\n")));
    EXPECT_TRUE(label->text().contains(QStringLiteral("/nonexistent/bracket.step")))
        << qPrintable(label->text());
    // The demo part beside the program, then none again.
    EXPECT_TRUE(plays(QStringLiteral("click cmdDemoPart\n")));
    EXPECT_TRUE(m_session->machine().partPath().endsWith(QStringLiteral("/parts/demo.step")))
        << qPrintable(m_session->machine().partPath());
    EXPECT_NE(m_session->machine().part(), nullptr);
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("txtPart"))->text(),
              m_session->machine().partPath());
    EXPECT_TRUE(label->text().isEmpty());
    // cmdNoPart empties the box and leaves the machine with no part.
    EXPECT_TRUE(
        plays(QStringLiteral("click cmdNoPart\nexpect txtPart text \"\"\nexpect host Machine.Part \"\"\n")));
    EXPECT_EQ(m_session->machine().part(), nullptr);
}

} // namespace
