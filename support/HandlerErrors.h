#pragma once

#include "platform/automation/AutomationError.h"

#include <QtGlobal>

#include <exception>
#include <utility>

// Errors of an operator's action. A host call that fails inside a click, a key or a change of focus
// must not escape into the event loop: the operator is told in an information message and the form
// goes on. The wizards, the inspection report and the scan display word that message each in their
// own way, which the caller names as the guard's style.
namespace HandlerErrors {

// What the message says.
enum class Text {
    Numbered,        // "<number> - <description>"
    NumberedCompact, // "<number>-<description>"
    Description,     // "<description>"
};

struct Style
{
    Text text = Text::Numbered;
    // The message's title: the string of this id, or the error's source when 0.
    qint32 titleId = 0;
    // Whether an exception that is not an automation error ends here without a message. When not
    // set, it passes on to the caller.
    bool absorbOtherErrors = false;
};

// The default style is the wizards': "<number> - <description>" titled with the error's source,
// other exceptions passed on.
void Report(const automation::AutomationError &error, const Style &style = {});

template<class F>
void Run(F &&handler, const Style &style = {})
{
    try {
        std::forward<F>(handler)();
    } catch (const automation::AutomationError &error) {
        Report(error, style);
    } catch (const std::exception &) {
        if (!style.absorbOtherErrors)
            throw;
    }
}

} // namespace HandlerErrors
