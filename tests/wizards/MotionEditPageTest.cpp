/*
 * Drives a wizard's motion edit page through a fake agent and checks what the page shows and
 * enables. MotionEditAgent stands in for the machine side: each page load calls its
 * MELoadCommandList, which rebuilds the page's list from a Record table. The fixture opens a
 * wizard, shows it active and loads the page, then reads results back through the tree view
 * model's roles and the toolbar actions. Tests change m_agent.records or the MpOnLine value before
 * open(), because the list and the Record button are set up during the load.
 */
#include "FakeWizardAgent.h"
#include "WizardFixture.h"

#include "wizards/CommandListModel.h"
#include "wizards/MotionEditPage.h"
#include "wizards/MotionEditPageNames.h"
#include "wizards/MotionEditView.h"
#include "wizards/WizardControlNames.h"
#include "wizards/WizardForm.h"
#include "wizards/WizardFrame.h"

#include "platform/automation/AutomationError.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using modStringRes::LoadText;
namespace names = MotionEditPageNames;

namespace {

// Record flag bits; MELoadCommandList checks FlagStep first, then FlagDeleted, then FlagSolve, so
// a record with both FlagStep and FlagDeleted is listed as a plain step line.
constexpr int FlagSend = 1;
constexpr int FlagStep = 2;
constexpr int FlagDeleted = 4;
constexpr int FlagSolve = 256;

// One command as the agent holds it: its flag bits, the text shown on its line, and the key the
// page addresses it by.
struct Record
{
    int flags;
    QString text;
    QString key;
};

// The agent as it drives the page: on a page load it fills the list from its records the way the
// command list is loaded, and it keeps every request the page hands it.
class MotionEditAgent : public FakeWizardAgent
{
public:
    // Read by the page when it picks its heading text, which the heading test checks for both
    // values.
    bool TeachMode() override { return teachMode; }

    // Rebuilds the whole list on each call, always ending with the END line, and also tells the
    // page which key belongs to the solve record.
    void MELoadCommandList() override
    {
        // Counted before the null check, so a load with no view attached still shows up in
        // loadCalls.
        ++loadCalls;
        if (!view)
            return;
        // Starts at "END" so the column fits at least the END line; a record text only replaces it
        // when strictly longer, so the first of several equally long texts wins.
        QString longest = QStringLiteral("END");
        view->MEClearList();
        // Records with none of the three flags, such as the setup command, are skipped by the
        // continue and do not count towards the longest text.
        for (const Record &record : std::as_const(records)) {
            if (record.flags & FlagStep)
                view->MEAddItem(record.key, record.text);
            else if (record.flags & FlagDeleted)
                view->MEAddItem(record.key, record.text, QString(names::tagDeleted));
            else if (record.flags & FlagSolve)
                view->setMESolveKey(record.key);
            else
                continue;
            // The solve record reaches this point too, so its text also takes part in the width
            // choice.
            if (record.text.size() > longest.size())
                longest = record.text;
        }
        // The END line carries the END tag and a loaded text, and is added after every record, so
        // it is always the last row after a load.
        view->MEAddItem(names::endKey, LoadText(113029), names::tagEnd);
        // The page's list must already hold all lines here; the load test checks the resulting
        // column width against longestText.
        view->SetListColumnWidth(longest);
        longestText = longest;
    }

    bool teachMode = false;
    int loadCalls = 0;
    MotionEditView *view = nullptr;
    QList<Record> records;
    QString longestText;
};

// n step points keyed "1".."n" between a setup command and the solve record.
QList<Record> stepPoints(int n)
{
    // The setup record has only FlagSend, so the loader skips it: stepPoints(n) yields n step
    // lines plus END, and a step's key number equals its record index.
    QList<Record> records{{FlagSend, QStringLiteral("SU INTERNAL"), QStringLiteral("100000000")}};
    for (int i = 1; i <= n; ++i)
        records.append({FlagSend | FlagStep, QStringLiteral("AM X%1,Y0,Z0").arg(i), QString::number(i)});
    records.append({FlagSend | FlagSolve, QStringLiteral("SO"), QStringLiteral("100000001")});
    return records;
}

// Same order as the toolbar actions; enabledButtons() reports in this order, so expected lists
// elsewhere must follow it.
const QStringList AllButtons{"Restart", "StepBack", "Start",  "Step",   "Pause",
                             "Stop",    "Record",   "Insert", "Delete", "Undelete"};

// Each test gets a fresh agent; tests that reopen a wizard in a loop reset m_form first.
class MotionEditPageTest : public WizardFixture
{
protected:
    void SetUp() override
    {
        // The default case is online with five step points, which gives six lines once loaded.
        m_agent.mlb->setValue(QStringLiteral("MpOnLine"), true);
        m_agent.records = stepPoints(5);
    }

    // Initializes a wizard and shows its motion edit page in an active window.
    void open(WizardKind kind = WizardKind::TouchScan)
    {
        // Stored so that loadPage() can pick the right step number for later reloads.
        m_kind = kind;
        initialize(kind, m_agent);
        m_agent.view = m_form->motionEdit();
        // ASSERT_NE only returns from open(), so a missing view leaves the test to fail on later
        // checks.
        ASSERT_NE(m_agent.view, nullptr);
        showActive();
        loadPage();
    }

    void loadPage()
    {
        // The step number is one above the page index the frame reports: 5 gives index 4 for the
        // scan wizards, 4 gives index 3 for the Unknown kind.
        qint16 iStep = m_kind == WizardKind::Unknown ? 4 : 5;
        m_form->PageLoad(iStep);
    }

    // Null if the frame's motion edit view is not a MotionEditPage.
    MotionEditPage *page() const { return dynamic_cast<MotionEditPage *>(m_form->motionEdit()); }
    QTreeView *list() const { return control<QTreeView>(names::lvwCommands); }
    QToolBar *toolbar() const { return control<QToolBar>(names::tlbMotionEdit); }
    QAction *button(const QString &key) const { return toolbar()->findChild<QAction *>(key); }
    int lineCount() const { return list()->model()->rowCount(); }
    QVariant lineData(int row, int role) const { return list()->model()->index(row, 0).data(role); }
    QString iconOf(int row) const { return lineData(row, CommandListModel::IconKeyRole).toString(); }

    // Clicks the widget the toolbar made for the action, so the click goes through the same path
    // as a user's.
    void press(const QString &key)
    {
        QWidget *widget = toolbar()->widgetForAction(button(key));
        ASSERT_NE(widget, nullptr) << qPrintable(key);
        // A disabled button fails the test here instead of silently ignoring the click.
        ASSERT_TRUE(widget->isEnabled()) << qPrintable(key);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    void clickLine(int row)
    {
        const QModelIndex index = list()->model()->index(row, 0);
        // Scrolling first keeps visualRect inside the viewport, so the click lands on the row even
        // in very long lists.
        list()->scrollTo(index);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    }

    QStringList enabledButtons() const
    {
        // Checks the QAction state, not the widget state, since enableAllButtons() and the page
        // both set the actions.
        QStringList enabled;
        for (const QString &key : AllButtons) {
            if (button(key)->isEnabled())
                enabled.append(key);
        }
        return enabled;
    }

    void enableAllButtons()
    {
        for (const QString &key : AllButtons)
            button(key)->setEnabled(true);
    }

    MotionEditAgent m_agent;
    WizardKind m_kind = WizardKind::TouchScan;
};

// ---- Loading ----------------------------------------------------------------------------------

TEST_F(MotionEditPageTest, LoadShowsTheAgentsLinesWithKeysIconsTagsAndFocus)
{
    // Inserted at record index 3, which puts key 77 between step 2 and step 3, so the deleted line
    // is row 2.
    m_agent.records.insert(3, {FlagSend | FlagDeleted, QStringLiteral("AM X9,Y9,Z9"), QStringLiteral("77")});
    open();
    EXPECT_EQ(m_agent.loadCalls, 1);
    auto *frame = dynamic_cast<WizardFrame *>(m_form.get());
    // TouchScan loads step 5, which the frame reports as page index 4.
    EXPECT_EQ(frame->CurrentPageIndex(), 4);
    EXPECT_EQ(frame->HelpContextID(), 27004);
    EXPECT_EQ(QApplication::focusWidget(), list());

    // The model reports every key with a leading underscore, END included.
    const QStringList keys{"_1", "_2", "_77", "_3", "_4", "_5", "_END"};
    ASSERT_EQ(lineCount(), keys.size());
    for (int row = 0; row < keys.size(); ++row)
        EXPECT_EQ(lineData(row, CommandListModel::KeyRole).toString(), keys.at(row)) << row;
    EXPECT_EQ(lineData(0, Qt::DisplayRole).toString(), QStringLiteral("AM X1,Y0,Z0"));
    EXPECT_EQ(lineData(6, Qt::DisplayRole).toString(), LoadText(113029));
    EXPECT_EQ(iconOf(0), QStringLiteral("Blank"));
    EXPECT_EQ(iconOf(2), QStringLiteral("Deleted"));
    EXPECT_EQ(lineData(2, CommandListModel::TagRole).toString(), QStringLiteral("DELETED"));
    EXPECT_TRUE(lineData(2, CommandListModel::DeletedLookRole).toBool());
    EXPECT_EQ(lineData(0, CommandListModel::TagRole).toString(), QString());
    EXPECT_EQ(lineData(6, CommandListModel::TagRole).toString(), QStringLiteral("END"));
    EXPECT_FALSE(lineData(0, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(page()->MESolveKey(), QStringLiteral("100000001"));
    EXPECT_EQ(list()->model()->headerData(0, Qt::Horizontal).toString(), LoadText(124299));
    EXPECT_EQ(LoadText(124299), QStringLiteral("Command"));

    // The column fits the icon and the longest command, with 5 mm more to spare.
    const int textWidth = QFontMetrics(list()->font()).horizontalAdvance(m_agent.longestText);
    // With five step points and the extra deleted line, longestText is "AM X1,Y0,Z0", the first of
    // the 11-character texts.
    const int iconWidth = list()->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list());
    EXPECT_GE(list()->columnWidth(0), textWidth + iconWidth + ui::toPixelsX(283));
    EXPECT_LE(list()->columnWidth(0), textWidth + iconWidth + ui::toPixelsX(283) + 20);
    EXPECT_EQ(list()->header()->sectionSize(0), list()->columnWidth(0));
}

TEST_F(MotionEditPageTest, HeadingFollowsTheTeachModeAndToolbarCarriesTheTenButtons)
{
    // Each pass builds a new wizard with open(), since the heading is only read when the page is
    // set up.
    for (const bool teach : {false, true}) {
        m_agent.teachMode = teach;
        open();
        EXPECT_EQ(control<QLabel>(ControlName(names::lblHeading, 6))->text(),
                  LoadText(teach ? 113109 : 113075));

        const QList<QAction *> actions = toolbar()->actions();
        ASSERT_EQ(actions.size(), AllButtons.size());
        for (int i = 0; i < actions.size(); ++i) {
            EXPECT_EQ(actions.at(i)->objectName(), AllButtons.at(i));
            EXPECT_EQ(actions.at(i)->toolTip(), LoadText(113031 + i)) << i;
            EXPECT_FALSE(actions.at(i)->icon().isNull()) << i;
        }
        // The pictures are attached once; a later visit keeps them.
        const qint64 picture = actions.first()->icon().cacheKey();
        // A second load of the same page must not replace the icons, so the cache key stays the
        // same.
        loadPage();
        EXPECT_EQ(actions.first()->icon().cacheKey(), picture);
        // Drops the wizard so the next pass of the loop starts a new one.
        m_form.reset();
    }
}

TEST_F(MotionEditPageTest, EveryLoadClearsThePageStateAndRebuildsTheList)
{
    open();
    page()->MESetCurrent(QStringLiteral("3"));
    page()->setMEInsertKey(QStringLiteral("4"));
    page()->setRCUActive(true);
    press(QStringLiteral("Insert"));
    // Row 0 lies above current key 3, so this click locks the history, which the reload must then
    // clear.
    clickLine(0);
    ASSERT_TRUE(page()->HistoryLocked());
    ASSERT_EQ(page()->LastButtonKey(), QStringLiteral("Insert"));

    m_agent.records.removeAt(1);
    // Removing step 1 only shows after the view is attached again.
    m_agent.view = nullptr; // the agent loads nothing this time: the page's own state is seen
    loadPage();
    EXPECT_EQ(m_agent.loadCalls, 2);
    EXPECT_FALSE(page()->HistoryLocked());
    EXPECT_FALSE(page()->RCUActive());
    EXPECT_EQ(page()->LastButtonKey(), QString());
    EXPECT_EQ(page()->MECurrentKey(), QString());
    EXPECT_EQ(page()->MEInsertKey(), QString());
    // The agent did not load this time, so nothing set the solve key again.
    EXPECT_EQ(page()->MESolveKey(), QString());

    m_agent.view = m_form->motionEdit();
    loadPage();
    // Step 1 is gone, leaving steps 2 to 5 and END.
    ASSERT_EQ(lineCount(), 5);
    EXPECT_EQ(lineData(0, CommandListModel::KeyRole).toString(), QStringLiteral("_2"));
}

TEST_F(MotionEditPageTest, EveryWizardOffersItsMotionEditPage)
{
    for (const WizardKind kind : {WizardKind::TouchScan, WizardKind::SoftScan, WizardKind::Unknown}) {
        open(kind);
        auto *frame = dynamic_cast<WizardFrame *>(m_form.get());
        // The Unknown wizard has its motion edit page one index earlier than the two scan wizards.
        const int index = kind == WizardKind::Unknown ? 3 : 4;
        EXPECT_EQ(page(), frame->page(index));
        EXPECT_EQ(frame->CurrentPageIndex(), index);
        EXPECT_EQ(lineCount(), 6);
        m_form.reset();
    }
}

// ---- Adding, deleting, current line -----------------------------------------------------------

TEST_F(MotionEditPageTest, AddItemInsertsBeforeTheGivenOrThePagesInsertKeyOrAppends)
{
    open();
    MotionEditPage *view = page();
    // Inserted before key 3, so rows become 1, 2, 50, 3, 4, 5, END.
    view->MEAddItem(QStringLiteral("50"), QStringLiteral("AM X50"), QString(), QStringLiteral("3"));
    EXPECT_EQ(lineData(2, CommandListModel::KeyRole).toString(), QStringLiteral("_50"));
    EXPECT_EQ(lineData(3, CommandListModel::KeyRole).toString(), QStringLiteral("_3"));

    view->setMEInsertKey(QStringLiteral("END"));
    view->MEAddItem(QStringLiteral("51"), QStringLiteral("AM X51"), QStringLiteral("DELETED"));
    ASSERT_EQ(lineCount(), 8);
    EXPECT_EQ(lineData(6, CommandListModel::KeyRole).toString(), QStringLiteral("_51"));
    EXPECT_EQ(iconOf(6), QStringLiteral("Deleted"));
    EXPECT_EQ(lineData(7, CommandListModel::KeyRole).toString(), QStringLiteral("_END"));

    view->setMEInsertKey(QString());
    view->MEAddItem(QStringLiteral("52"), QStringLiteral("AM X52"));
    EXPECT_EQ(lineData(8, CommandListModel::KeyRole).toString(), QStringLiteral("_52"));

    // Keys still find their lines after the insertions.
    view->MEDeleteItem(QStringLiteral("4"), true);
    // Rows are now 1, 2, 50, 3, 4, 5, 51, END, 52, so key 4 is row 4 and END is row 7.
    EXPECT_EQ(lineData(4, CommandListModel::KeyRole).toString(), QStringLiteral("_4"));
    EXPECT_EQ(iconOf(4), QStringLiteral("Deleted"));
    view->MESetCurrent(QStringLiteral("END"));
    EXPECT_EQ(iconOf(7), QStringLiteral("Current"));

    // A key the list holds already, or an insert key it does not hold, is the caller's error.
    EXPECT_THROW(view->MEAddItem(QStringLiteral("52"), QStringLiteral("again")), automation::AutomationError);
    // Neither failed call adds a line: the count stays at nine.
    EXPECT_THROW(view->MEAddItem(QStringLiteral("53"), QString(), QString(), QStringLiteral("999")),
                 automation::AutomationError);
    EXPECT_EQ(lineCount(), 9);
}

TEST_F(MotionEditPageTest, DeleteAndRestoreChangeTagIconLookAndClearTheSelection)
{
    open();
    page()->MESetCurrent(QStringLiteral("1"));
    clickLine(2);
    // Row 2 holds key 3.
    ASSERT_EQ(page()->MESelectedKey(), QStringLiteral("3"));

    page()->MEDeleteItem(QStringLiteral("3"), true);
    EXPECT_EQ(lineData(2, CommandListModel::TagRole).toString(), QStringLiteral("DELETED"));
    EXPECT_EQ(iconOf(2), QStringLiteral("Deleted"));
    EXPECT_TRUE(lineData(2, Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_TRUE(lineData(2, Qt::ForegroundRole).isValid());
    EXPECT_EQ(page()->MESelectedKey(), QStringLiteral("1")); // no selection: the current key

    // false restores the line: tag, icon, font and colour all return to a plain line's values.
    page()->MEDeleteItem(QStringLiteral("3"), false);
    EXPECT_EQ(lineData(2, CommandListModel::TagRole).toString(), QString());
    EXPECT_EQ(iconOf(2), QStringLiteral("Blank"));
    EXPECT_FALSE(lineData(2, Qt::FontRole).isValid());
    EXPECT_FALSE(lineData(2, Qt::ForegroundRole).isValid());
}

TEST_F(MotionEditPageTest, SetCurrentMovesTheOneMarkerAndEmptyMeansEnd)
{
    open();
    MotionEditPage *view = page();
    // No insert key is set after a load.
    EXPECT_EQ(view->MEInsertKey(), QString());
    view->MESetCurrent(QStringLiteral("2"));
    view->MESetCurrent(QStringLiteral("4"));
    int marked = 0;
    for (int row = 0; row < lineCount(); ++row)
        marked += iconOf(row) == QLatin1String("Current");
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(iconOf(3), QStringLiteral("Current"));
    EXPECT_EQ(view->MECurrentKey(), QStringLiteral("4"));
    EXPECT_FALSE(view->MEEnd());

    // An empty key makes END current; with six lines that is row 5, and the old marker on row 3 is
    // cleared.
    view->MESetCurrent(QString());
    EXPECT_EQ(iconOf(5), QStringLiteral("Current"));
    EXPECT_EQ(iconOf(3), QStringLiteral("Blank"));
    EXPECT_TRUE(view->MEEnd());

    // setMECurrentKey changes only the key, and MEEnd follows it; an empty key reads back as
    // "END".
    view->setMECurrentKey(QStringLiteral("2"));
    EXPECT_FALSE(view->MEEnd());
    view->setMECurrentKey(QString());
    EXPECT_EQ(view->MECurrentKey(), QStringLiteral("END"));
    EXPECT_TRUE(view->MEEnd());
}

// A run moves the line faster than the list is painted; the view must still end on the line
// where the run stopped, and a single later move must show at once.
TEST_F(MotionEditPageTest, QuickMovesEndWithTheCurrentLineInView)
{
    // 2000 step points make the list far taller than the viewport.
    m_agent.records = stepPoints(2000);
    open();
    MotionEditPage *view = page();
    // A row only counts as shown if list updates are on and the row lies wholly inside the
    // viewport.
    const auto inView = [this](int row) {
        const QRect line = list()->visualRect(list()->model()->index(row, 0));
        return list()->updatesEnabled() && list()->viewport()->rect().contains(line);
    };
    // 1500 moves in a row without returning to the event loop; the last makes key 1500, row 1499,
    // current.
    for (int key = 1; key <= 1500; ++key)
        view->MESetCurrent(QString::number(key));
    EXPECT_EQ(iconOf(1499), QStringLiteral("Current"));
    // Waits up to two seconds for the view to reach the final line of the run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView(1499); }, 2000));

    // Lets time pass so the single move below is not part of the run.
    QTest::qWait(60);
    view->MESetCurrent(QStringLiteral("3"));
    EXPECT_TRUE(inView(2));
}

// ---- Buttons ----------------------------------------------------------------------------------

struct PositionCase
{
    // Test name, used both as the gtest parameter name and in failure output.
    const char *name;
    WizardKind kind;
    int stepPoints;
    // An empty string means no button is pressed.
    const char *pressed; // toolbar button pressed on the first line before the agent moves on
    // An empty string makes the END line current.
    const char *current; // key the agent makes current afterwards
    // Value given to MpOnLine before the wizard opens.
    bool online;
    // Buttons expected enabled afterwards, in AllButtons order.
    QStringList enabled;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const PositionCase &c, std::ostream *os)
{
    *os << c.name;
}

class MotionEditButtonTableTest : public MotionEditPageTest,
                                  public ::testing::WithParamInterface<PositionCase>
{};

TEST_P(MotionEditButtonTableTest, SetCurrentSetsTheButtonsByPosition)
{
    const PositionCase &c = GetParam();
    m_agent.records = stepPoints(c.stepPoints);
    m_agent.mlb->setValue(QStringLiteral("MpOnLine"), c.online);
    open(c.kind);
    // The first line is made current before any press, so the press acts from the start of the
    // list; with no step points that is END.
    page()->MESetCurrent(c.stepPoints > 0 ? QStringLiteral("1") : QStringLiteral("END"));
    if (*c.pressed)
        press(QString::fromLatin1(c.pressed));
    page()->MESetCurrent(QString::fromLatin1(c.current));
    EXPECT_EQ(enabledButtons(), c.enabled);
    // Setting the current line also leaves no row selected.
    EXPECT_TRUE(list()->selectionModel()->selectedRows().isEmpty());
}

// Short names for the table rows below.
const auto T = WizardKind::TouchScan;
const auto S = WizardKind::SoftScan;

// The name generator uses each case's name, so the names must stay unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    MotionEditPositions, MotionEditButtonTableTest,
    ::testing::Values(
        PositionCase{"OnlyEnd", T, 0, "", "END", true, {"Record", "Insert"}},
        PositionCase{"OnlyEndOffline", T, 0, "", "", false, {"Insert"}},
        PositionCase{"First", T, 5, "", "1", true, {"Start", "Step", "Record", "Insert"}},
        PositionCase{"FirstOffline", T, 5, "", "1", false, {"Start", "Step", "Insert"}},
        PositionCase{
            "Middle", T, 5, "", "3", true, {"Restart", "StepBack", "Start", "Step", "Record", "Insert"}},
        PositionCase{"Last", T, 5, "", "END", true, {"Restart", "StepBack", "Record", "Insert"}},
        PositionCase{"StartThenFirst", T, 5, "Start", "1", true, {"Pause", "Stop"}},
        PositionCase{"StartThenMiddle", T, 5, "Start", "3", true, {"Pause", "Stop"}},
        PositionCase{"StartThenLast", T, 5, "Start", "END", true, {"Restart", "StepBack", "Record"}},
        PositionCase{"StepThenFirst", T, 5, "Step", "1", true, {"Start", "Step", "Stop", "Record", "Insert"}},
        PositionCase{"StepThenMiddle",
                     T,
                     5,
                     "Step",
                     "2",
                     true,
                     {"Restart", "StepBack", "Start", "Step", "Record", "Insert"}},
        PositionCase{"StepThenLast", T, 5, "Step", "END", true, {"Restart", "StepBack", "Record", "Insert"}},
        PositionCase{"SoftFirst", S, 5, "", "1", true, {"Start", "Step", "Insert"}},
        PositionCase{"SoftMiddle", S, 5, "", "3", true, {"Restart", "Start", "Step", "Insert"}},
        PositionCase{"SoftLast", S, 5, "", "END", true, {"Restart", "StepBack", "Record", "Insert"}}),
    [](const ::testing::TestParamInfo<PositionCase> &info) { return std::string(info.param.name); });

TEST_F(MotionEditPageTest, WhileRecordingTheCurrentLineMovesButTheButtonsStay)
{
    open();
    page()->MESetCurrent(QStringLiteral("1"));
    press(QStringLiteral("Record"));
    // Set after pressing Record, so the insert and move below happen while that state is on.
    page()->setRCUActive(true);
    page()->MEAddItem(QStringLiteral("60"), QStringLiteral("AM X60"), QString(), QStringLiteral("2"));
    page()->MESetCurrent(QStringLiteral("3"));
    EXPECT_EQ(iconOf(3), QStringLiteral("Current"));
    EXPECT_EQ(enabledButtons(), QStringList{"Stop"});
    // Adding a line and moving the current line hand the agent no further request.
    EXPECT_EQ(m_agent.editCommands, QStringList{"Record"});
}

TEST_F(MotionEditPageTest, ButtonClicksChangeTheButtonsAndRequestTheAction)
{
    struct Case
    {
        const char *key;
        bool throughToolbar;
        QStringList disabled;
    };
    // Each case lists the buttons a click turns off, starting from all ten enabled; "Play" and
    // "step" go through MEButtonClick and act like Start and Step, while the request and
    // LastButtonKey keep the given spelling.
    const Case cases[] = {
        {"Restart", true, {"Restart", "StepBack", "Stop", "Pause", "Insert", "Delete", "Undelete"}},
        {"Start", true, {"Restart", "StepBack", "Start", "Step", "Record", "Insert", "Delete", "Undelete"}},
        {"Play", false, {"Restart", "StepBack", "Start", "Step", "Record", "Insert", "Delete", "Undelete"}},
        {"Step",
         true,
         {"Restart", "StepBack", "Start", "Step", "Pause", "Record", "Insert", "Delete", "Undelete"}},
        {"Record",
         true,
         {"Restart", "StepBack", "Start", "Step", "Pause", "Record", "Insert", "Delete", "Undelete"}},
        {"Insert", true, {"Delete", "Undelete"}},
        {"Pause", true, {"Pause"}},
        {"Delete", true, {"Delete"}},
        {"Undelete", true, {"Undelete"}},
        {"Stop", true, {"Stop"}},
        {"StepBack", true, {}},
        {"step",
         false,
         {"Restart", "StepBack", "Start", "Step", "Pause", "Record", "Insert", "Delete", "Undelete"}},
    };
    open();
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        // Every case starts from all buttons enabled and no requests, so cases do not depend on
        // each other.
        enableAllButtons();
        m_agent.editCommands.clear();
        if (c.throughToolbar)
            press(key);
        else
            page()->MEButtonClick(key);
        // Removing the disabled keys from AllButtons keeps the expected list in toolbar order.
        QStringList expected = AllButtons;
        for (const QString &off : c.disabled)
            expected.removeOne(off);
        EXPECT_EQ(enabledButtons(), expected) << c.key;
        EXPECT_EQ(m_agent.editCommands, QStringList{key}) << c.key;
        EXPECT_EQ(page()->LastButtonKey(), key) << c.key;
    }

    // Restart leaves Record to the machine.
    m_agent.mlb->setValue(QStringLiteral("MpOnLine"), false);
    // Offline, Restart turns Start and Step back on but not Record.
    enableAllButtons();
    press(QStringLiteral("Restart"));
    EXPECT_FALSE(button(QStringLiteral("Record"))->isEnabled());

    // A blank key is no button at all.
    enableAllButtons();
    m_agent.editCommands.clear();
    // A key of only spaces changes no button, makes no request, and leaves LastButtonKey at
    // Restart from the press above.
    page()->MEButtonClick(QStringLiteral("  "));
    EXPECT_EQ(enabledButtons(), AllButtons);
    EXPECT_TRUE(m_agent.editCommands.isEmpty());
    EXPECT_EQ(page()->LastButtonKey(), QStringLiteral("Restart"));
}

// ---- Line clicks ------------------------------------------------------------------------------

TEST_F(MotionEditPageTest, LineClicksOfferDeleteOrUndeleteUntilAnEarlierLineIsClicked)
{
    m_agent.records.insert(4, {FlagSend | FlagDeleted, QStringLiteral("AM X9"), QStringLiteral("77")});
    open(); // lines: 1, 2, 3, 77 (deleted), 4, 5, END
    page()->MESetCurrent(QStringLiteral("2"));
    ASSERT_EQ(lineData(3, CommandListModel::KeyRole).toString(), QStringLiteral("_77"));

    struct Click
    {
        int row;
        bool deleteOn;
        bool undeleteOn;
    };
    // Below the current line (key 2, row 1): key 3 offers Delete, deleted key 77 offers Undelete,
    // and END offers neither.
    for (const Click &click : {Click{2, true, false}, Click{3, false, true}, Click{6, false, false}}) {
        // Record is turned off before each click to show that a line click turns it back on.
        button(QStringLiteral("Record"))->setEnabled(false);
        clickLine(click.row);
        EXPECT_EQ(button(QStringLiteral("Delete"))->isEnabled(), click.deleteOn) << click.row;
        EXPECT_EQ(button(QStringLiteral("Undelete"))->isEnabled(), click.undeleteOn) << click.row;
        EXPECT_TRUE(button(QStringLiteral("Record"))->isEnabled()) << click.row;
        EXPECT_FALSE(page()->HistoryLocked());
    }
    clickLine(1); // the current line itself is not above it
    EXPECT_TRUE(button(QStringLiteral("Delete"))->isEnabled());
    EXPECT_FALSE(page()->HistoryLocked());

    // Row 0 lies above the current line, which locks the history and takes Delete away.
    clickLine(0);
    EXPECT_TRUE(page()->HistoryLocked());
    EXPECT_FALSE(button(QStringLiteral("Delete"))->isEnabled());
    EXPECT_EQ(page()->MESelectedKey(), QStringLiteral("1"));
    // Once locked, Delete and Undelete stay off for plain and deleted lines alike, though the
    // selection still moves.
    for (const int row : {2, 3}) {
        clickLine(row);
        EXPECT_FALSE(button(QStringLiteral("Delete"))->isEnabled()) << row;
        EXPECT_FALSE(button(QStringLiteral("Undelete"))->isEnabled()) << row;
    }
    EXPECT_EQ(page()->MESelectedKey(), QStringLiteral("77"));

    // A new load ends the lock.
    loadPage();
    EXPECT_FALSE(page()->HistoryLocked());
}

// ---- A long scan ------------------------------------------------------------------------------

TEST_F(MotionEditPageTest, LoadsAHundredThousandLines)
{
    // Large enough that loading and marking must scale to a long scan.
    constexpr int Lines = 100000;
    m_agent.records = stepPoints(Lines);
    // Placed at record index 50000, so the deleted line is row 49999 and step k from 50000 on sits
    // at row k; it lacks FlagSend, which the loader does not check.
    m_agent.records.insert(Lines / 2, {FlagDeleted, QStringLiteral("AM X0"), QStringLiteral("200000000")});
    open();
    QElapsedTimer timer;
    timer.start();
    // The timed load is a second one, rebuilding a list that already holds every line.
    loadPage();
    page()->MESetCurrent(QStringLiteral("1"));
    QApplication::processEvents();
    const qint64 elapsed = timer.elapsed();
    // The time is only printed, not checked.
    std::printf("[ info     ] %d lines loaded and shown in %lld ms\n", Lines + 2,
                static_cast<long long>(elapsed));

    // 100000 step lines, the deleted line and END.
    ASSERT_EQ(lineCount(), Lines + 2);
    EXPECT_EQ(lineData(Lines + 1, CommandListModel::KeyRole).toString(), QStringLiteral("_END"));
    EXPECT_EQ(lineData(0, CommandListModel::KeyRole).toString(), QStringLiteral("_1"));
    // Key 100000 lands on row 100000, one past the step count because of the deleted line.
    page()->MESetCurrent(QString::number(Lines));
    EXPECT_EQ(iconOf(Lines), QStringLiteral("Current"));
    EXPECT_EQ(iconOf(0), QStringLiteral("Blank"));
}

} // namespace
