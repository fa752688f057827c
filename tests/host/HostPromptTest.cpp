/*
 * GUI tests of HostPrompt, the modal dialog through which a posted command asks the operator a
 * question before it can complete. The fixture starts a fake agent in a ready session. It answers
 * the dialog by its child widgets' object names, typing over the proposed text and clicking OK, or
 * clicking Cancel. The tests follow the command queue while a prompt is open: the asking command
 * stays pending and later commands wait behind it. An answer completes the command and stores its
 * value in the session's data, and aborting or terminating closes the dialog.
 */
#include "host/core/HostPrompt.h"
#include "host/core/Context.h"
#include "host/core/CoreData.h"
#include "host/core/HostSession.h"
#include "host/core/Transcript.h"

#include "cmm/machine/Machine.h"

#include "AgentSession.h"
#include "FakeAgent.h"
#include "HostTestSupport.h"

#include "platform/automation/ClassFactory.h"
#include "platform/ui/IdleWait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;
using host::HostSession;
using hosttest::FakeAgent;
using hosttest::nextAgent;
using hosttest::waitFor;

// The machine's questions to the operator, answered through the host's prompt as a person would.
class HostPromptTest : public ::testing::Test, protected hosttest::AgentSession
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without a started agent.
        ASSERT_NO_FATAL_FAILURE(startAgentInReadySession());
        context = agent->context;
    }

    // The open prompt, once the host has come to complete the command that needs it.
    host::HostPrompt *openPrompt()
    {
        // The dialog opens on a later event-loop turn, so the helper waits until a HostPrompt is
        // the active modal widget; the cast below yields null if none is by then.
        waitFor(
            [] { return qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget()) != nullptr; });
        return qobject_cast<host::HostPrompt *>(QApplication::activeModalWidget());
    }
    QString promptText(host::HostPrompt *prompt) const
    {
        return prompt->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text();
    }
    // Types the answer over the proposed text and presses OK (or Cancel when answer is null).
    void answer(host::HostPrompt *prompt, const char *text)
    {
        if (text) {
            auto *box = prompt->findChild<QLineEdit *>(QStringLiteral("txtInput"));
            // selectAll makes the typed keys replace the proposed text instead of appending to it.
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(text));
        }
        QTest::mouseClick(
            prompt->findChild<QPushButton *>(text ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel")),
            Qt::LeftButton);
    }
    QStringList lines() const { return session->transcript()->lines(); }
    double s7() const { return session->coreData()->s7(); }

    DispatchPtr context;
};

TEST_F(HostPromptTest, MachineAgentCallCompletesWhenTheOperatorHasAnswered)
{
    const qint32 id = post(Variant("AG Pirnel.Agent BACKOFF"));
    host::HostPrompt *prompt = openPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->objectName(), QStringLiteral("HostPrompt"));
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Pirnel.Agent"));
    EXPECT_EQ(promptText(prompt), QStringLiteral("New backoff (mm):"));
    // The proposed answer is already in the text box before the operator types anything.
    EXPECT_EQ(prompt->text(), QStringLiteral("2"));
    EXPECT_TRUE(agent->completed.isEmpty()) << "the command waits for the operator";
    EXPECT_EQ(session->pendingCommands(), 1);
    EXPECT_EQ(session->pendingIds(), QList<qint32>{id});

    answer(prompt, "3.25");
    // Completion happens within the OK click itself, and the transcript logs the answer before the
    // completion.
    EXPECT_EQ(agent->completed, QList<qint32>{id});
    EXPECT_EQ(session->pendingCommands(), 0);
    EXPECT_EQ(lines().mid(lines().size() - 2),
              (QStringList{QStringLiteral("prompt \"AG Pirnel.Agent BACKOFF\" -> \"3.25\""),
                           QStringLiteral("complete 1")}));
    // A following command sees the answered value, which shows the answer was stored and not only
    // logged.
    post(Variant("BO"));
    ASSERT_TRUE(waitFor([&] { return agent->completed.size() == 2; }));
    EXPECT_EQ(s7(), 3.25);
}

TEST_F(HostPromptTest, CancelKeepsTheValueAndAnUnfitAnswerAsksAgain)
{
    post(Variant("AG Pirnel.Agent TOUCHTOLERANCE"));
    host::HostPrompt *prompt = openPrompt();
    ASSERT_TRUE(prompt);
    // Cancel still completes the command, and the transcript logs a null answer.
    answer(prompt, nullptr);
    EXPECT_EQ(agent->completed, QList<qint32>{1});
    EXPECT_TRUE(lines().contains(QStringLiteral("prompt \"AG Pirnel.Agent TOUCHTOLERANCE\" -> null")));
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));

    post(Variant("AG Pirnel.Agent TOUCHTOLERANCE"));
    prompt = openPrompt();
    ASSERT_TRUE(prompt);
    const QPointer<host::HostPrompt> first = prompt;
    // An answer with two values is unfit: a new prompt asks again with a hint first and the given
    // text kept, and the command does not complete in the meantime.
    answer(prompt, "0.1, 0.2");
    prompt = openPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(promptText(prompt).startsWith(QLatin1String("Type one value, or three (X, Y, Z).")))
        << qPrintable(promptText(prompt));
    EXPECT_EQ(prompt->text(), QStringLiteral("0.1, 0.2")) << "the operator corrects the answer given";
    EXPECT_EQ(agent->completed.size(), 1);
    answer(prompt, "0.01 0.02 0.03");
    EXPECT_EQ(agent->completed.size(), 2);
    // Answered prompts are deleted later, so DeferredDelete events are flushed before the guarded
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the answered prompts go away";

    // The three values of the accepted answer land in three separate registers, in the order they
    // were typed.
    post(Variant("TV"));
    ASSERT_TRUE(waitFor([&] { return agent->completed.size() == 3; }));
    EXPECT_EQ(s7(), 0.01);
    EXPECT_EQ(session->coreData()->s8(), 0.02);
    EXPECT_EQ(session->coreData()->s10(), 0.03);
}

TEST_F(HostPromptTest, TouchPromptFillsThePositionAndCancelAbortsTheTouch)
{
    // The answer touch takes this touch point, and the check below finds its second coordinate,
    // 20.0.
    session->machine().setTouchPoint({10.0, 20.0, 5.0});
    post(Variant("QU @Measure Start Point@"));
    host::HostPrompt *prompt = openPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(promptText(prompt).startsWith(QLatin1String("Measure Start Point")));
    answer(prompt, "touch");
    EXPECT_EQ(agent->completed, QList<qint32>{1});
    EXPECT_EQ(session->coreData()->s(3, 0), 20.0);

    const qint32 declined = post(Variant("QU @Measure End Point@"));
    prompt = openPrompt();
    ASSERT_TRUE(prompt);
    // Cancelling a touch does not complete the command; the host aborts it instead, logs
    // host-abort with its id, sets LastAbortStatus and leaves nothing pending.
    answer(prompt, nullptr);
    EXPECT_EQ(agent->completed, QList<qint32>{1}) << "a touch the operator declined never completes";
    EXPECT_EQ(lines().last(), QStringLiteral("host-abort %1").arg(declined));
    EXPECT_TRUE(context->get(QStringLiteral("LastAbortStatus")).toBool());
    EXPECT_EQ(session->pendingCommands(), 0);
}

TEST_F(HostPromptTest, OtherCommandsWaitBehindThePromptAndCompleteInOrder)
{
    // Hold queues all three commands; release completes them in order until it reaches the one
    // that needs the operator, and stops there.
    session->hold();
    post(Variant("PR"));
    post(Variant("AG Pirnel.Agent CLEARANCE"));
    post(Variant("QP"));
    session->release();
    EXPECT_EQ(agent->completed, QList<qint32>{1}) << "release stops at the command that asks";
    EXPECT_EQ(session->pendingIds(), (QList<qint32>{2, 3}));
    host::HostPrompt *prompt = openPrompt();
    ASSERT_TRUE(prompt);
    // A command posted while the prompt is open queues behind it, even after the event loop has
    // run.
    post(Variant("CL"));
    ui::processPendingEvents();
    EXPECT_EQ(agent->completed, QList<qint32>{1});

    answer(prompt, "7");
    // One answer lets the rest of the queue complete in posting order.
    ASSERT_TRUE(waitFor([&] { return agent->completed.size() == 4; }));
    EXPECT_EQ(agent->completed, (QList<qint32>{1, 2, 3, 4}));
    EXPECT_EQ(s7(), 7.0);
}

// The prompt is a window of its own: once it is answered, cancelled or answered after a second
// asking, the operator goes on in the window they were working in.
TEST_F(HostPromptTest, TheOperatorsWindowIsActiveAgainOnceThePromptIsAnswered)
{
    // The window must be active before the prompts open, so that each case can check that focus
    // comes back to it.
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case
    {
        const char *command;
        QList<const char *> answers; // nullptr: Cancel
    };
    const Case cases[] = {
        {"QU @Measure Start Point@,$C", {"touch"}},
        {"QU @Measure End Point@", {nullptr}},
        {"AG Pirnel.Agent TOUCHTOLERANCE", {"0.1, 0.2", "0.01"}},
    };
    for (const Case &c : cases) {
        post(Variant(c.command));
        for (const char *text : c.answers) {
            host::HostPrompt *prompt = openPrompt();
            ASSERT_TRUE(prompt) << c.command;
            answer(prompt, text);
        }
        // Every case, including a cancel and a second asking, must end with the operator's window
        // active again.
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; })) << c.command;
    }
}

TEST_F(HostPromptTest, AbortOrTerminateClosesThePrompt)
{
    const qint32 id = post(Variant("AG Pirnel.Agent OVERDRIVE"));
    QPointer<host::HostPrompt> prompt = openPrompt();
    ASSERT_TRUE(prompt);
    Args args{Variant(id)};
    // Aborting by id closes the visible prompt at once and leaves no modal widget behind.
    context->callByRef(QStringLiteral("CommandAbort"), args);
    EXPECT_FALSE(prompt && prompt->isVisible());
    EXPECT_EQ(session->pendingCommands(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    post(Variant("QU @Touch@"));
    prompt = openPrompt();
    ASSERT_TRUE(prompt);
    // Terminating the agent closes the prompt as well; neither ended command ever completes, and
    // the machine's Overdrive still reads 3.0 after the aborted prompt.
    session->terminateAgent();
    EXPECT_FALSE(prompt && prompt->isVisible());
    EXPECT_EQ(session->pendingCommands(), 0);
    ui::processPendingEvents();
    EXPECT_TRUE(agent->completed.isEmpty());
    EXPECT_EQ(session->machine().value(QStringLiteral("Overdrive")), Variant(3.0));
}

} // namespace
