/*
 * Carries commands from the agent to the host's context object and turns motion edit buttons into
 * edit requests. InternalSendCommand posts a command with CommandPost and keeps its id. It then
 * waits in the UI idle loop until CommandComplete clears m_commandPending, a navigation press (or,
 * for some variants, a Stop request) aborts the command, the host reports an abort of an agent
 * call, or the agent terminates. sendCommand and CallbackSendCommand both go through it, and
 * abortLastCommand uses the stored id. MESetCommand only records a request for the run loop to act
 * on.
 */
#include "Agent.h"

#include "platform/ui/IdleWait.h"

using automation::Args;
using automation::Variant;

namespace {

// The edit requests of the motion edit page, by button key.
struct ButtonRequest
{
    const char *key;
    qint32 code;
};

// Keys are matched after upper-casing, so "play" and "PLAY" both give Start, as does START.
constexpr ButtonRequest kEditRequests[] = {
    {"PLAY", EditRequest::Start},        {"START", EditRequest::Start},       {"PAUSE", EditRequest::Pause},
    {"STEP", EditRequest::Step},         {"RESTART", EditRequest::Restart},   {"DELETE", EditRequest::Delete},
    {"UNDELETE", EditRequest::Undelete}, {"STEPBACK", EditRequest::StepBack}, {"RECORD", EditRequest::Record},
    {"INSERT", EditRequest::Insert},     {"STOP", EditRequest::Stop},
};

} // namespace

void Agent::InternalSendCommand(const Variant &v, const Variant &vError)
{
    if (m_run.terminating)
        return;
    m_run.clearNavigation();
    // An empty vError means errors are reported; otherwise its boolean decides, so Variant(false)
    // turns reporting off.
    const bool reportError = vError.isEmpty() ? true : vError.toBool();

    // A command counts as an agent call when its text contains the variant's marker after
    // upper-casing. The text is either a string or the first element of an array when that element
    // is a string. An empty marker never marks a call.
    bool agentCall = false;
    if (!m_variant.agentCallMarker.isEmpty()) {
        QString text;
        if (v.isString())
            text = v.toString();
        else if (v.isArray() && !v.toArray().isEmpty() && v.toArray().constFirst().isString())
            text = v.toArray().constFirst().toString();
        agentCall = text.toUpper().contains(m_variant.agentCallMarker);
    }

    automation::Dispatch &context = automation::deref(m_context, m_variant.progId);
    // Set before posting, so a CommandComplete that arrives during the CommandPost call clears it
    // and the wait returns at once.
    m_commandPending = true;
    Args post{v, Variant(true), Variant(reportError)};
    m_lastCommandId = context.callByRef(QStringLiteral("CommandPost"), post).toLong();

    // The predicate is checked repeatedly; the wait ends when the agent terminates or the command
    // is no longer pending.
    ui::waitUntil(
        [&] {
            if (m_run.terminating)
                return true;
            // Navigation was cleared before posting, so only presses made during this command
            // abort it.
            if (m_run.navigationRequested() ||
                (m_variant.stopAbortsSend && m_run.pendingEditCommand == EditRequest::Stop)) {
                Args abort{Variant(m_lastCommandId)};
                context.callByRef(QStringLiteral("CommandAbort"), abort);
                m_commandPending = false;
            }
            // m_hostAborted is set again on every check, so it ends true only if the last check
            // saw the host's abort status on an agent call.
            if (m_variant.watchesHostAborts()) {
                if (context.get(QStringLiteral("LastAbortStatus")).toBool() && agentCall) {
                    m_hostAborted = true;
                    Args abort{Variant(m_lastCommandId)};
                    context.callByRef(QStringLiteral("CommandAbort"), abort);
                    m_commandPending = false;
                } else {
                    m_hostAborted = false;
                }
            }
            return !m_commandPending;
        },
        QStringLiteral("command"));
    // Cleared again so that a wait ended by termination leaves no command marked pending.
    m_commandPending = false;
}

bool Agent::CallbackSendCommand(const Variant &vCmd)
{
    const Variant copy = vCmd;
    InternalSendCommand(copy);
    return true;
}

void Agent::CommandComplete(qint32 lID)
{
    // Any completion ends the wait: the host completes one command at a time.
    Q_UNUSED(lID);
    m_commandPending = false;
}

void Agent::InternalPostPriority(const Variant &v)
{
    if (m_run.terminating || !m_context)
        return;
    // Priority commands are not waited for and keep no id.
    m_context->call(QStringLiteral("CommandPostPriority"), {v});
}

void Agent::InternalInsertCommand(const QString &sKey, const QString &sCmd, qint16 iType)
{
    m_player.insertRecord(sKey, sCmd, iType);
}

void Agent::sendCommand(const Variant &command, const Variant &reportError)
{
    InternalSendCommand(command, reportError);
}

void Agent::abortLastCommand()
{
    // Aborts by the id stored by the latest InternalSendCommand.
    Args abort{Variant(m_lastCommandId)};
    automation::deref(m_context, m_variant.progId).callByRef(QStringLiteral("CommandAbort"), abort);
}

automation::Dispatch &Agent::answers()
{
    return automation::deref(MLB(), m_variant.progId);
}

void Agent::MESetCommand(const QString &sKey)
{
    // An unknown key leaves the pending request unchanged.
    const QString key = sKey.toUpper();
    for (const ButtonRequest &request : kEditRequests) {
        if (key == QLatin1String(request.key)) {
            m_run.pendingEditCommand = request.code;
            return;
        }
    }
}
