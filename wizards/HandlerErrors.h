#pragma once

#include "platform/automation/AutomationError.h"

#include <utility>

// Errors of an operator's action. A host call that fails inside a click must not escape into the
// event loop: the operator is told, as everywhere in the system, and the wizard goes on.
namespace HandlerErrors {

// Information message "<number> - <description>" titled with the error's source.
void Report(const automation::AutomationError &error);

template<class F>
void Run(F &&handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const automation::AutomationError &error) {
        Report(error);
    }
}

} // namespace HandlerErrors
