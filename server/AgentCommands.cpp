#include "Agent.h"

#include "CommandRecord.h"

#include "wizards/MotionEditView.h"
#include "wizards/WizardForm.h"

#include "platform/ui/IdleWait.h"

using automation::Args;
using automation::Variant;

namespace {

// The edit requests of the motion edit page, by button key.
struct EditRequest
{
    const char *key;
    qint32 code;
};

constexpr EditRequest kEditRequests[] = {
    {"PLAY", 1},      {"START", 1},     {"PAUSE", 2},    {"STEP", 4},     {"RESTART", 8}, {"DELETE", 16},
    {"UNDELETE", 32}, {"STEPBACK", 64}, {"RECORD", 128}, {"INSERT", 256}, {"STOP", 512},
};

constexpr qint32 kStopRequest = 512;

} // namespace

void Agent::InternalSendCommand(const Variant &v, const Variant &vError)
{
    if (m_terminating)
        return;
    m_advance = false;
    m_back = false;
    m_cancel = false;
    const bool reportError = vError.isEmpty() ? true : vError.toBool();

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
    m_commandPending = true;
    Args post{v, Variant(true), Variant(reportError)};
    m_lastCommandId = context.callByRef(QStringLiteral("CommandPost"), post).toLong();

    const bool watchHostAborts = m_variant.kind != AgentKind::Measure;
    ui::waitUntil(
        [&] {
            if (m_terminating)
                return true;
            if (m_advance || m_back || m_cancel ||
                (m_variant.stopAbortsSend && m_pendingEditCommand == kStopRequest)) {
                Args abort{Variant(m_lastCommandId)};
                context.callByRef(QStringLiteral("CommandAbort"), abort);
                m_commandPending = false;
            }
            if (watchHostAborts) {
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
    if (m_terminating || !m_context)
        return;
    m_context->call(QStringLiteral("CommandPostPriority"), {v});
}

void Agent::InternalInsertCommand(const QString &sKey, const QString &sCmd, qint16 iType)
{
    if (m_terminating || sCmd.isEmpty())
        return;
    // An empty key (a list without a solve record, END selected) means the end of the list.
    const qint32 beforeKey = sKey.trimmed().isEmpty() ? 0 : Variant(sKey).toLong();
    Args insert{Variant(iType), Variant(sCmd), Variant(beforeKey)};
    const QString newKey = automation::deref(FMC(), m_variant.progId)
                               .callByRef(QStringLiteral("InsertRecordByKey"), insert)
                               .toString();
    MotionEditView *view = m_form ? m_form->motionEdit() : nullptr;
    const bool longer = sCmd.size() > m_longestCommandText.size();
    if (longer)
        m_longestCommandText = sCmd;
    if (!view)
        return;
    view->MEAddItem(newKey, sCmd);
    if (longer)
        view->SetListColumnWidth(m_longestCommandText);
    if (view->MEInsertKey() != view->MECurrentKey())
        return;
    // Inserted before the line that runs next: the new record runs first, so the cursor moves
    // back onto it. With END current the cursor may stand past the end, behind records that are
    // not shown (the solve record), so it goes back until it reaches the new record.
    CommandRecord record;
    while (previousRecord(record)) {
        if (record.key == newKey) {
            view->MESetCurrent(newKey);
            return;
        }
    }
    seekRecord(view->MECurrentKey());
}

void Agent::MESetCommand(const QString &sKey)
{
    const QString key = sKey.toUpper();
    for (const EditRequest &request : kEditRequests) {
        if (key == QLatin1String(request.key)) {
            m_pendingEditCommand = request.code;
            return;
        }
    }
}
