/*
 * Drives the insert-DCC dialog through the fixture and the fake agent. It covers querying the
 * machine position in drive, touch and drive-with-touch, and Cancel during the query. It also
 * covers insertion until Close, Terminate, tip selection, bringing windows to the front and the
 * touch-screen keypad. Behaviours registered in onSend run while the dialog waits for the host, so
 * the tests see the dialog in its waiting state.
 */
#include "reports/FormDCC.h"

#include "FormDCCFixture.h"

#include "platform/automation/AutomationError.h"
#include "support/modStringRes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using dcctest::FormDCCTest;
using dcctest::InsertKey;
using modStringRes::LoadText;

namespace {

TEST_F(FormDCCTest, QueryMPInDriveTakesThePositionFromTheTable)
{
    // With s7 at 1, the query reads X, Y and Z from column 0 of result rows 2 to 4.
    agent.coreData->setValue(QStringLiteral("s7"), qint16(1));
    const double table[] = {1.5, -2, 30};
    for (int i = 0; i < 3; ++i)
        agent.coreData->setValue(QStringLiteral("s(%1,0)").arg(2 + i), table[i]);
    open();
    chooseType(FormDCC::Drive);
    // An incremental Y set before the query is cleared once the query fills in absolute values.
    click(check("chkIncrY"));
    type("txtY", "4");
    bool waitPageShown = false;
    // Runs inside the "QP Q" send and captures the wait page. That page shows only Cancel, as the
    // default button, with the insert, close and select-tip buttons hidden.
    agent.onSend[QStringLiteral("QP Q")] = [&] {
        waitPageShown = control(QStringLiteral("picFrame(1)"))->isVisible() &&
                        !control(QStringLiteral("picFrame(0)"))->isVisible() &&
                        button("cmdCancel")->isVisible() && button("cmdCancel")->isDefault() &&
                        !button("cmdInsert")->isVisible() && !button("cmdClose")->isVisible() &&
                        !button("cmdSelectTip")->isVisible();
        EXPECT_EQ(control<QLabel>(QStringLiteral("lblMsg"))->text(), LoadText(113088));
    };
    click(button("cmdQueryMP"));
    EXPECT_TRUE(waitPageShown);
    // A drive query sends "QP Q", then "IM", then "PO D".
    EXPECT_EQ(agent.sent, (QStringList{"QP Q", "IM", "PO D"}));
    EXPECT_FALSE(check("chkIncrY")->isChecked());
    // The boxes use the agent's LinearFormat "0.000".
    EXPECT_EQ(text("txtX"), QStringLiteral("1.500"));
    EXPECT_EQ(text("txtY"), QStringLiteral("-2.000"));
    EXPECT_EQ(text("txtZ"), QStringLiteral("30.000"));
    EXPECT_TRUE(control(QStringLiteral("picFrame(0)"))->isVisible());
    EXPECT_FALSE(button("cmdCancel")->isVisible());
    EXPECT_TRUE(button("cmdClose")->isVisible());
    EXPECT_TRUE(button("cmdClose")->isDefault());
    // The inserted command drops trailing zeros: 1.5, -2 and 30.
    EXPECT_EQ(insert().command, QStringLiteral("AM X1.5,Y-2,Z30"));
}

TEST_F(FormDCCTest, QueryMPInTouchAsksAgainUntilTheMachineHasTouched)
{
    // In touch mode with s7 at 0, the position comes from s8, s10 and s11 once the machine has
    // touched.
    agent.coreData->setValue(QStringLiteral("s7"), qint16(0));
    agent.coreData->setValue(QStringLiteral("s8"), 11.0);
    agent.coreData->setValue(QStringLiteral("s10"), 12.0);
    agent.coreData->setValue(QStringLiteral("s11"), -13.5);
    int waits = 0;
    // The second wait sets s7 to 1, so the dialog asks three times and waits twice.
    agent.onSend[QStringLiteral("BZ 3,5")] = [&] {
        if (++waits == 2)
            agent.coreData->setValue(QStringLiteral("s7"), qint16(1));
    };
    open();
    chooseType(FormDCC::Touch);
    // Registered after open, so the hook checks the touch-wait message on each of the three
    // queries.
    agent.onSend[QStringLiteral("QP Q")] = [&] {
        EXPECT_EQ(control<QLabel>(QStringLiteral("lblMsg"))->text(), LoadText(113089));
    };
    click(button("cmdQueryMP"));
    EXPECT_EQ(agent.sent, (QStringList{"QP Q", "BZ 3,5", "QP Q", "BZ 3,5", "QP Q"}));
    EXPECT_EQ(text("txtX"), QStringLiteral("11.000"));
    EXPECT_EQ(text("txtZ"), QStringLiteral("-13.500"));
    EXPECT_EQ(insert().command, QStringLiteral("SU INTERNAL,X11,Y12,Z-13.5"));
}

TEST_F(FormDCCTest, CancelStopsTheQueryAndTellsTheHost)
{
    agent.coreData->setValue(QStringLiteral("s7"), qint16(0));
    open();
    chooseType(FormDCC::DriveWithTouch);
    type("txtX", "3");
    // The operator presses Cancel while the host waits for the touch.
    agent.onSend[QStringLiteral("QP Q")] = [&] { click(button("cmdCancel")); };
    // Cancel is pressed inside the send, so no further command follows "QP Q" and the host is told
    // through a posted message.
    click(button("cmdQueryMP"));
    EXPECT_EQ(agent.sent, QStringList{"QP Q"});
    EXPECT_EQ(agent.posted, QStringList{"%&17=1"});
    // Set for the wait, and put back once the query is over: the wizard was not cancelled.
    EXPECT_EQ(agent.cancelValues, (QList<bool>{true, false}));
    // The typed X survives the cancelled query, formatted as "3.000".
    EXPECT_EQ(text("txtX"), QStringLiteral("3.000"));
    EXPECT_TRUE(control(QStringLiteral("picFrame(0)"))->isVisible());
    EXPECT_FALSE(button("cmdCancel")->isVisible());
    EXPECT_TRUE(m_current->isVisible());
}

TEST_F(FormDCCTest, TheDialogStaysOpenForEveryInsertionUntilClose)
{
    // The form is initialised here instead of through open(), so exec runs it modally and onModal
    // does the steps once it is active.
    FormDCC form;
    ASSERT_TRUE(form.Initialize(&agent, false, false));
    form.setInsertKey(QStringLiteral("K3"));
    m_current = &form;
    bool stillOpen = false;
    testsupport::onModal(
        &form,
        [&](QWidget *) {
            chooseType(FormDCC::Touch);
            type("txtX", "1");
            click(button("cmdInsert"));
            type("txtX", "2");
            click(button("cmdInsert"));
            // Checked after two insertions: Insert does not close the dialog.
            stillOpen = form.isVisible();
            click(button("cmdClose"));
        },
        [](QWidget *window) { return window->isActiveWindow(); });
    form.exec();
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(agent.inserted.size(), 2);
    EXPECT_EQ(agent.inserted.at(0).command, QStringLiteral("SU INTERNAL,X1"));
    EXPECT_EQ(agent.inserted.at(1).command, QStringLiteral("SU INTERNAL,X2"));
    // The key set with setInsertKey goes with each insertion.
    EXPECT_EQ(agent.inserted.at(1).key, QStringLiteral("K3"));
}

TEST_F(FormDCCTest, TerminateEndsTheDialogAndLetsTheAgentGo)
{
    FormDCC form;
    ASSERT_TRUE(form.Initialize(&agent, false, false));
    testsupport::onModal(
        &form, [&](QWidget *) { form.Terminate(); },
        [](QWidget *window) { return window->isActiveWindow(); });
    form.exec();
    EXPECT_FALSE(form.isVisible());
    // Without the agent, a button left to press does nothing.
    form.findChild<QPushButton *>(QStringLiteral("cmdQueryMP"))->click();
    EXPECT_TRUE(agent.sent.isEmpty());
}

TEST_F(FormDCCTest, SelectTipInsertsTheChosenTipsCommandAsAMove)
{
    FormDCC &form = open();
    // By default the button opens the select-tip dialog with the agent's context; a machine
    // without a probe file gets its message and nothing is inserted.
    click(button("cmdSelectTip"));
    // The default select-tip path shows message 118078 here and inserts nothing.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, modStringRes::LoadText(118078));
    EXPECT_TRUE(agent.inserted.isEmpty());
    // The message box took the focus; the form is made active again before the next click.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    struct Call
    {
        automation::DispatchPtr context;
        bool touch;
        bool large;
    };
    QList<Call> calls;
    bool choose = true;
    // The replacement records the context and the touch and large flags, fills in a command, and
    // returns choose.
    form.setSelectTip([&](const automation::DispatchPtr &context, QString &command, bool touch, bool large) {
        calls << Call{context, touch, large};
        command = QStringLiteral("GT T2");
        return choose;
    });
    click(button("cmdSelectTip"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).context, agent.context);
    EXPECT_FALSE(calls.at(0).touch);
    ASSERT_EQ(agent.inserted.size(), 1);
    EXPECT_EQ(agent.inserted.at(0).command, QStringLiteral("GT T2"));
    // The chosen tip's command is inserted as type 11 with the fixture's InsertKey.
    EXPECT_EQ(agent.inserted.at(0).type, 11);
    EXPECT_EQ(agent.inserted.at(0).key, QLatin1String(InsertKey));

    // A select-tip that returns false inserts nothing.
    choose = false;
    click(button("cmdSelectTip"));
    EXPECT_EQ(agent.inserted.size(), 1) << "cancelled";

    // A failing dialog is told and leaves this one as it was.
    chooseType(FormDCC::Touch);
    type("txtX", "4");
    // The thrown error's text reaches the message, and the form keeps its type and values.
    form.setSelectTip([](const automation::DispatchPtr &, QString &, bool, bool) -> bool {
        throw automation::AutomationError(5000, QStringLiteral("FormSelectTip"),
                                          QStringLiteral("no probe file"));
    });
    click(button("cmdSelectTip"));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown.at(1).text.contains(QStringLiteral("no probe file")));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(text("txtX"), QStringLiteral("4.000"));
    // The insertion still follows the state the form had before the failed dialog.
    EXPECT_EQ(insert().command, QStringLiteral("SU INTERNAL,X4"));
}

TEST_F(FormDCCTest, ShowSelfBringsTheInnermostWindowToTheFront)
{
    FormDCC &form = open();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.ShowSelf();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));

    // While the select-tip dialog is open, it is the one in front.
    QWidget selectTip;
    // A shown top-level widget named "FormSelectTip" is what ShowSelf brings to the front instead
    // of the form.
    selectTip.setObjectName(QStringLiteral("FormSelectTip"));
    selectTip.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ShowSelf();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&selectTip));
}

TEST_F(FormDCCTest, OnATouchScreenABoxTakesTheKeypadsNumber)
{
    // Opens the form in touch-screen mode.
    open(true);
    chooseType(FormDCC::Touch);
    auto prompt = std::make_shared<QString>();
    // Answers the keypad by pressing digit 5 and then Enter, and keeps the prompt it was opened
    // with.
    testsupport::answerModal(QStringLiteral("FormKeypad"), {"cmdDigit(5)", "cmdEnter"}, prompt);
    click(box("txtY"));
    EXPECT_EQ(*prompt, QStringLiteral("Y"));
    EXPECT_EQ(text("txtY"), QStringLiteral("5"));
    EXPECT_TRUE(insertEnabled());
    // A disabled box opens nothing.
    testsupport::ModalWatch watch(QStringLiteral("FormKeypad"));
    // txtW is disabled for the touch type, so clicking it opens no keypad.
    click(box("txtW"));
    EXPECT_FALSE(watch.opened);
}

} // namespace
