#include "CommandListPlayer.h"

#include "AgentVariant.h"
#include "CommandChannel.h"
#include "CommandListForm.h"
#include "CommandRecord.h"
#include "FormDisabled.h"
#include "RunState.h"

#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "wizards/MotionEditView.h"

#include "platform/automation/Dispatch.h"
#include "platform/ui/ScreenPointer.h"

#include <utility>

using automation::Variant;

namespace {

// Status of a motion that met the part where it did not expect to.
constexpr qint32 kUnexpectedTouch = -91;

const QString kEndKey = QStringLiteral("END");

} // namespace

CommandListPlayer::CommandListPlayer(Links links)
    : m_links(std::move(links))
{}

void CommandListPlayer::send(const QString &command)
{
    m_links.channel.sendCommand(command);
}

MotionEditView &CommandListPlayer::motionEdit()
{
    MotionEditView *view = m_links.form.motionEditView();
    if (!view)
        throw automation::AutomationError::standard(automation::ErrObjectNotSet, m_links.variant.progId);
    return *view;
}

double CommandListPlayer::answer(const char *member)
{
    return m_links.channel.answers().get(QString::fromLatin1(member)).toDouble();
}

void CommandListPlayer::loadList()
{
    MotionEditView &view = motionEdit();
    CommandListCursor &cursor = m_links.cursor;
    m_longestCommandText = kEndKey;
    cursor.reset();
    view.MEClearList();
    CommandRecord record;
    while (cursor.next(record)) {
        // A deleted step point keeps its step flag; it is shown deleted so that it can be restored.
        if (record.has(FLAG_DELETED))
            view.MEAddItem(record.key, record.text, QStringLiteral("DELETED"));
        else if (record.has(FLAG_STEP))
            view.MEAddItem(record.key, record.text);
        else if (record.has(FLAG_SOLVE))
            view.setMESolveKey(record.key);
        else
            continue;
        if (!record.has(FLAG_SOLVE) && record.text.size() > m_longestCommandText.size())
            m_longestCommandText = record.text;
    }
    view.MEAddItem(kEndKey, modStringRes::LoadText(113029), kEndKey);
    cursor.reset();
    view.SetListColumnWidth(m_longestCommandText);
}

void CommandListPlayer::sendWholeList()
{
    m_links.cursor.reset();
    CommandRecord record;
    while (m_links.cursor.next(record)) {
        if (record.live() && (record.has(FLAG_SEND) || record.has(FLAG_STEP))) {
            send(record.text);
            // Each send clears the navigation flags, so a Cancel is only seen right after its send.
            if (m_links.run.stopped())
                return;
        }
    }
}

void CommandListPlayer::runEditRequest()
{
    using Action = void (CommandListPlayer::*)();
    static constexpr std::pair<qint32, Action> kActions[] = {
        {EditRequest::Start, &CommandListPlayer::start},
        {EditRequest::Step, &CommandListPlayer::step},
        {EditRequest::Restart, &CommandListPlayer::restart},
        {EditRequest::Delete, &CommandListPlayer::deleteSelected},
        {EditRequest::Undelete, &CommandListPlayer::undeleteSelected},
        {EditRequest::StepBack, &CommandListPlayer::stepBack},
        {EditRequest::Record, &CommandListPlayer::record},
        {EditRequest::Insert, &CommandListPlayer::openInsertDialog},
        {EditRequest::Stop, &CommandListPlayer::stopRun},
    };
    // Pause has no action of its own: it only matters to a running Start.
    for (const auto &[request, action] : kActions) {
        if (request == m_links.run.pendingEditCommand) {
            (this->*action)();
            break;
        }
    }
    if (!m_links.run.terminating)
        m_links.run.pendingEditCommand = 0;
}

void CommandListPlayer::openInsertDialog()
{
    if (!m_links.openInsertDialog)
        return;
    // The dialog inserts before the selected line; before the solve record when END is selected,
    // and before the record the cursor stands on when the selection is the current line.
    MotionEditView &view = motionEdit();
    const QString selected = view.MESelectedKey();
    view.setMEInsertKey(selected);
    QString insertKey = selected;
    if (selected == kEndKey) {
        insertKey = view.MESolveKey();
    } else if (selected == view.MECurrentKey()) {
        CommandRecord record;
        if (m_links.cursor.current(record))
            insertKey = record.key;
    }
    m_links.openInsertDialog(insertKey);
}

void CommandListPlayer::insertRecord(const QString &sKey, const QString &sCmd, qint16 iType)
{
    if (m_links.run.terminating || sCmd.isEmpty())
        return;
    // An empty key (a list without a solve record, END selected) means the end of the list.
    const qint32 beforeKey = sKey.trimmed().isEmpty() ? 0 : Variant(sKey).toLong();
    automation::Args insert{Variant(iType), Variant(sCmd), Variant(beforeKey)};
    const QString newKey =
        m_links.cursor.featureObject().callByRef(QStringLiteral("InsertRecordByKey"), insert).toString();
    MotionEditView *view = m_links.form.motionEditView();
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
    while (m_links.cursor.previous(record)) {
        if (record.key == newKey) {
            view->MESetCurrent(newKey);
            return;
        }
    }
    m_links.cursor.seek(view->MECurrentKey());
}

void CommandListPlayer::rewind()
{
    const ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
    m_pointsCount = 0;
    m_pointsNoticeShown = false;
    QString key;
    CommandRecord record;
    while (m_links.cursor.next(record)) {
        if (record.liveStepPoint()) {
            key = record.key;
            break;
        }
        if (record.liveWith(FLAG_SOLVE))
            break;
        if (record.liveWith(FLAG_SEND)) {
            send(record.text);
            if (m_links.run.stopped())
                return;
        }
    }
    if (!key.isEmpty() && m_links.channel.answers().get(QStringLiteral("MpOnLine")).toBool()) {
        if (!recordTargetHere(key))
            return;
    }
    motionEdit().MESetCurrent(key.isEmpty() ? kEndKey : key);
}

void CommandListPlayer::restart()
{
    const FormDisabled disabled(m_links.form, m_links.run);
    m_links.cursor.reset();
    rewind();
}

void CommandListPlayer::step()
{
    MotionEditView &view = motionEdit();
    const FormDisabled disabled(m_links.form, m_links.run);
    CommandRecord record;
    if (!m_links.cursor.current(record)) {
        view.MESetCurrent(kEndKey);
        return;
    }
    if (record.liveWith(FLAG_SEND)) {
        if (record.has(FLAG_INTERNAL) && pointsLimitReached(record))
            return;
        if (!recordTargetHere(record.key))
            return;
        sendMotionUnit(record);
        if (m_links.run.terminating)
            return;
        m_links.form.bringFormToFront();
        if (m_links.variant.analogProbe && m_links.channel.hostAbortedLastCommand()) {
            stopAfterHostAbort();
            return;
        }
        const qint32 status = qint32(answer("S0"));
        if (status != 0) {
            if (status == kUnexpectedTouch) {
                modMessageBox::ShowMessageBox(modStringRes::LoadText(113102), modMessageBox::Information,
                                              m_links.form.formCaption());
                // The retreat makes current the line the cursor went back to.
                retreat();
            } else {
                view.MESetCurrent(record.key);
            }
            return;
        }
        if (m_links.run.cancel)
            return;
        if (m_links.run.pendingEditCommand == EditRequest::Stop) {
            stopRun();
            return;
        }
    }
    sendUpToNextStepPoint();
}

// The page shows only step points and END, so the line made current after a motion is the next
// live step point. The plain commands on the way belong to the motion just run: they are sent
// now, since running on from that step point starts with the point itself. False when the run
// was cancelled or the agent is ending.
bool CommandListPlayer::sendUpToNextStepPoint()
{
    CommandRecord record;
    while (m_links.cursor.next(record)) {
        if (record.liveStepPoint()) {
            motionEdit().MESetCurrent(record.key);
            return true;
        }
        if (record.liveWith(FLAG_SEND)) {
            send(record.text);
            if (m_links.run.stopped())
                return false;
        }
    }
    motionEdit().MESetCurrent(kEndKey);
    return true;
}

void CommandListPlayer::start()
{
    const ui::ScreenPointerGuard busy(ui::ScreenPointer::ArrowHourglass);
    MotionEditView &view = motionEdit();
    const FormDisabled disabled(m_links.form, m_links.run);
    CommandRecord record;
    if (!m_links.cursor.current(record)) {
        view.MESetCurrent(kEndKey);
        return;
    }
    bool paused = false;
    bool moved = false;
    do {
        if (record.liveStepPoint()) {
            if (!recordTargetHere(record.key))
                return;
            view.MESetCurrent(record.key);
            if (record.has(FLAG_INTERNAL) && pointsLimitReached(record)) {
                view.MEButtonClick(QStringLiteral("Pause"));
                paused = true;
                break;
            }
        }
        if (!record.liveWith(FLAG_SEND))
            continue;
        sendMotionUnit(record);
        if (m_links.run.terminating)
            return;
        m_links.form.bringFormToFront();
        if (m_links.channel.hostAbortedLastCommand() && m_links.variant.watchesHostAborts()) {
            stopAfterHostAbort();
            return;
        }
        const qint32 status = qint32(answer("S0"));
        if (status != 0) {
            if (status == kUnexpectedTouch) {
                modMessageBox::ShowMessageBox(modStringRes::LoadText(113102), modMessageBox::Information);
                retreat();
                if (m_links.run.terminating)
                    return;
            }
            view.MEButtonClick(QStringLiteral("Pause"));
            paused = true;
            break;
        }
        if (m_links.run.stopped())
            return;
        if (m_links.run.pendingEditCommand == EditRequest::Stop) {
            stopRun();
            return;
        }
        if (m_links.run.pendingEditCommand == EditRequest::Pause) {
            paused = true;
            moved = true;
            break;
        }
    } while (m_links.cursor.next(record));

    if (moved) {
        // The unit under way has completed; the run stops at the next line the page can show.
        sendUpToNextStepPoint();
    } else if (!paused) {
        view.MESetCurrent(kEndKey);
    } else {
        view.MESetCurrent(view.MECurrentKey());
    }
}

void CommandListPlayer::stopRun()
{
    if (!m_links.run.terminating)
        m_links.channel.abortLastCommand();
    MotionEditView &view = motionEdit();
    if (view.RCUActive())
        view.setRCUActive(false);
    m_links.form.disableForm(false);
    view.MESetCurrent(view.MECurrentKey());
}

void CommandListPlayer::stopAfterHostAbort()
{
    modMessageBox::ShowMessageBox(modStringRes::LoadText(124231), modMessageBox::Critical,
                                  modStringRes::LoadText(124230));
    if (m_links.variant.analogProbe)
        send(QStringLiteral("AD"));
    send(QStringLiteral("MN"));
    if (m_links.run.terminating)
        return;
    motionEdit().MEButtonClick(QStringLiteral("Stop"));
    stopRun();
}

// The host asks for a number of probe points through PointsNeeded. When it did (a positive
// number), a run that is about to take one probe point more than that is paused once, with the
// operator told; running on from there takes the further points without asking again, so the
// operator can still run the list to its end and finish. Without a number nothing is checked.
bool CommandListPlayer::pointsLimitReached(const CommandRecord &record)
{
    if (!record.liveWith(FLAG_INTERNAL))
        return false;
    ++m_pointsCount;
    const qint16 needed = m_links.run.pointsNeededValue();
    if (needed <= 0 || m_pointsNoticeShown || m_pointsCount <= needed)
        return false;
    modMessageBox::ShowMessageBox(modStringRes::LoadText(113095), modMessageBox::Information);
    --m_pointsCount;
    m_pointsNoticeShown = true;
    return true;
}

void CommandListPlayer::lowerPointsCount(const CommandRecord &record)
{
    if (!record.liveWith(FLAG_INTERNAL) || m_pointsCount == 0)
        return;
    --m_pointsCount;
    m_pointsNoticeShown = false;
}
