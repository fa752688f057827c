/*
 * Checks how HandlerErrors::Run reports a failing handler in each caller's style, driving it with
 * a handler that throws a fixed automation error. A MessageAnswerer records every message box the
 * handler's failure produces, so each test can check the shown text and title without an operator.
 * The Style passed to Run decides the text layout, the title and whether exceptions of other types
 * are swallowed. Handlers that return normally must produce no box at all.
 */
#include "support/HandlerErrors.h"
#include "support/modStringRes.h"

#include "ModalAnswerer.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Thrown by value from each failing handler; number 5001 and the source string reappear in the
// expected texts below.
const automation::AutomationError HostError(5001, QStringLiteral("Harnix.Harnix"),
                                            QStringLiteral("The probe is not set"));

using testsupport::MessageAnswerer;

// Expected texts are English.
class HandlerErrorsTest : public testsupport::UiFixture
{};

// Each caller's style, as the operator reads it in the message box.
TEST_F(HandlerErrorsTest, EachStyleShowsItsMessage)
{
    constexpr qint32 ReportTitle = 121049;
    // The style is brace-initialised: an empty style is the default; one member picks the text
    // layout; three members add a string-table title id and, as the third test shows, a flag that
    // absorbs exceptions that are not host errors.
    const struct
    {
        const char *name;
        HandlerErrors::Style style;
        QString text;
        QString title;
    } cases[] = {
        {"wizards (the default)",
         {},
         QStringLiteral("5001 - The probe is not set"),
         QStringLiteral("Harnix.Harnix")},
        {"scan display",
         {HandlerErrors::Text::NumberedCompact},
         QStringLiteral("5001-The probe is not set"),
         QStringLiteral("Harnix.Harnix")},
        {"inspection report",
         {HandlerErrors::Text::Description, ReportTitle, true},
         QStringLiteral("The probe is not set"),
         modStringRes::LoadText(ReportTitle)},
    };
    // Pins the title's actual text, so the report case cannot pass merely because the expectation
    // and the code call the same lookup.
    ASSERT_EQ(modStringRes::LoadText(ReportTitle), QStringLiteral("Inspection Report"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh answerer per case, so each case counts only its own box.
        MessageAnswerer answerer;
        bool ranToTheError = false;
        HandlerErrors::Run(
            [&] {
                ranToTheError = true;
                throw HostError;
            },
            c.style);
        EXPECT_TRUE(ranToTheError);
        // Exactly one box: the error is reported once, not once per layer.
        ASSERT_EQ(answerer.shown.size(), 1);
        EXPECT_EQ(answerer.shown.at(0).text, c.text);
        EXPECT_EQ(answerer.shown.at(0).title, c.title);
    }
}

TEST_F(HandlerErrorsTest, HandlerThatSucceedsShowsNothing)
{
    MessageAnswerer answerer;
    int runs = 0;
    HandlerErrors::Run([&] { ++runs; });
    HandlerErrors::Run([&] { ++runs; }, {HandlerErrors::Text::Description, 121049, true});
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(answerer.shown.isEmpty());
}

// A failure that is not the host's is never shown as a host error: it passes on to the caller,
// or ends quietly where the style absorbs it.
TEST_F(HandlerErrorsTest, OtherExceptionsPassOnUnlessAbsorbed)
{
    MessageAnswerer answerer;
    const auto failing = [] { throw std::runtime_error("not a host error"); };
    EXPECT_THROW(HandlerErrors::Run(failing), std::runtime_error);
    EXPECT_THROW(HandlerErrors::Run(failing, {HandlerErrors::Text::NumberedCompact}), std::runtime_error);
    // With the third style member true, the same exception ends inside Run instead of reaching the
    // caller.
    EXPECT_NO_THROW(HandlerErrors::Run(failing, {HandlerErrors::Text::NumberedCompact, 0, true}));
    EXPECT_TRUE(answerer.shown.isEmpty());
}

} // namespace
