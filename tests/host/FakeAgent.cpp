/*
 * Binds the fake agent's three members to handlers that keep what the host hands over: Initialize
 * stores the context object and command line and answers initializeResult, CommandComplete records
 * the completed command's id, and Terminate counts calls.
 */
#include "FakeAgent.h"

#include "platform/automation/AutomationError.h"

using automation::Args;
using automation::Variant;

namespace hosttest {

FakeAgent::FakeAgent()
    : FakeDispatch(QStringLiteral("Test.FakeAgent"))
{
    on(QStringLiteral("Initialize"), [this](Args &args) {
        context = args.value(0).toObject();
        commandLine = args.value(1).toString();
        return Variant(initializeResult);
    });
    on(QStringLiteral("CommandComplete"), [this](Args &args) {
        // The throw comes before the append, so a refused completion never appears in completed.
        if (failCompletion)
            throw automation::AutomationError(5000, source(), QStringLiteral("refused"));
        completed.append(args.value(0).toLong());
        return Variant();
    });
    on(QStringLiteral("Terminate"), [this](Args &) {
        ++terminated;
        return Variant();
    });
}

} // namespace hosttest
