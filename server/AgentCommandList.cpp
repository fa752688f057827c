#include "Agent.h"
#include "CommandRecord.h"

#include "support/SharedVariables.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "wizards/MotionEditView.h"
#include "wizards/WizardForm.h"

#include "platform/ui/ScreenPointer.h"

#include <QWidget>

using automation::Args;
using automation::Variant;

namespace {

// The motion edit page's requests (PendingEditCommand).
constexpr qint32 kStartRequest = 1;
constexpr qint32 kPauseRequest = 2;
constexpr qint32 kStepRequest = 4;
constexpr qint32 kRestartRequest = 8;
constexpr qint32 kDeleteRequest = 16;
constexpr qint32 kUndeleteRequest = 32;
constexpr qint32 kStepBackRequest = 64;
constexpr qint32 kRecordRequest = 128;
constexpr qint32 kInsertRequest = 256;
constexpr qint32 kStopRequest = 512;

// Status of a motion that met the part where it did not expect to.
constexpr qint32 kUnexpectedTouch = -91;

const QString kEndKey = QStringLiteral("END");

} // namespace

bool CommandRecord::assign(const Variant &value)
{
    if (!value.isArray())
        return false;
    const automation::VariantArray fields = value.toArray();
    if (fields.size() < 3)
        return false;
    flags = fields.at(0).toLong();
    text = fields.at(1).toString();
    key = fields.at(2).toString();
    return true;
}

void Agent::runCommandListPage()
{
    automation::Dispatch &fmc = automation::deref(FMC(), m_variant.progId);
    fmc.put(QStringLiteral("AutoMode"), AutoMode());
    m_okToBack = true;

    qint16 featureType = m_variant.commandListFeature;
    if (featureType == 0)
        featureType = shared().SoftProbeDefault ? 17 : 16;
    Args newFeature{Variant(featureType)};
    fmc.callByRef(QStringLiteral("NewFeature"), newFeature);

    Args make{Variant(PointsNeeded())};
    if (fmc.callByRef(QStringLiteral("MakeCommandList"), make).toLong() == 1) {
        modMessageBox::ShowMessageBox(modStringRes::LoadText(113025),
                                      modMessageBox::Critical | modMessageBox::OkCancel,
                                      wizardForm().caption());
        if (!m_terminating)
            m_cancel = true;
        return;
    }

    if (!AutoMode()) {
        // A manual scan is measured by the operator; the list only goes into the part program.
        m_currentPage = m_variant.finishPage;
        return;
    }

    if (m_variant.honoursNoCode && shared().NoCodeMode) {
        m_advance = true;
        wizardForm().window()->hide();
        sendWholeList();
        if (!m_terminating && !m_cancel)
            m_currentPage = m_variant.finishPage;
        return;
    }

    // A press while the page loads and rewinds is answered at once rather than lost to the wait.
    m_advance = false;
    m_back = false;
    m_cancel = false;
    m_pendingEditCommand = 0;
    qint16 page = m_variant.commandListPage();
    wizardForm().PageLoad(page);
    if (m_terminating || m_cancel)
        return;
    rewind();
    bool pressed = m_advance || m_back || m_cancel || m_pendingEditCommand != 0;
    bool done = false;
    while (!done) {
        if (!pressed)
            WaitForNavigation();
        pressed = false;
        if (m_cancel || m_terminating)
            return;
        if (m_back) {
            m_currentPage = PopPage();
            return;
        }
        if (m_advance) {
            if (!motionEdit().MEEnd()) {
                motionEdit().MEButtonClick(QStringLiteral("Start"));
                runEditRequest();
                if (m_cancel || m_terminating)
                    return;
            }
            done = motionEdit().MEEnd();
        }
        if (m_pendingEditCommand > 0) {
            runEditRequest();
            if (m_cancel || m_terminating)
                return;
        }
    }
    m_currentPage = m_variant.finishPage;
}

void Agent::sendWholeList()
{
    resetCommandList();
    CommandRecord record;
    while (nextRecord(record)) {
        if (record.live() && (record.has(FLAG_SEND) || record.has(FLAG_STEP))) {
            InternalSendCommand(record.text);
            // Each send clears the navigation flags, so a Cancel is only seen right after its send.
            if (m_terminating || m_cancel)
                return;
        }
    }
}

void Agent::runEditRequest()
{
    switch (m_pendingEditCommand) {
    case kStartRequest:
        start();
        break;
    case kStepRequest:
        step();
        break;
    case kRestartRequest:
        restart();
        break;
    case kDeleteRequest:
        deleteSelected(true);
        break;
    case kUndeleteRequest:
        deleteSelected(false);
        break;
    case kStepBackRequest:
        stepBack();
        break;
    case kRecordRequest:
        record();
        break;
    case kInsertRequest:
        insertCommand();
        break;
    case kStopRequest:
        stopRun();
        break;
    default: // Pause only matters to a running Start
        break;
    }
    if (!m_terminating) {
        m_pendingEditCommand = 0;
        ui::setScreenPointer(ui::ScreenPointer::Default);
    }
}

void Agent::MELoadCommandList()
{
    MotionEditView &view = motionEdit();
    m_longestCommandText = kEndKey;
    resetCommandList();
    view.MEClearList();
    CommandRecord record;
    while (nextRecord(record)) {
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
    resetCommandList();
    view.SetListColumnWidth(m_longestCommandText);
}

void Agent::rewind()
{
    ui::setScreenPointer(ui::ScreenPointer::Hourglass);
    m_pointsCount = 0;
    m_pointsNoticeShown = false;
    QString key;
    CommandRecord record;
    while (nextRecord(record)) {
        if (record.liveStepPoint()) {
            key = record.key;
            break;
        }
        if (record.liveWith(FLAG_SOLVE))
            break;
        if (record.liveWith(FLAG_SEND)) {
            InternalSendCommand(record.text);
            if (m_terminating || m_cancel)
                return;
        }
    }
    if (!key.isEmpty() &&
        automation::deref(MLB(), m_variant.progId).get(QStringLiteral("MpOnLine")).toBool()) {
        if (!recordTargetHere(key))
            return;
    }
    motionEdit().MESetCurrent(key.isEmpty() ? kEndKey : key);
    ui::setScreenPointer(ui::ScreenPointer::Default);
}

void Agent::restart()
{
    wizardForm().DisableAll(true);
    resetCommandList();
    rewind();
    if (!m_terminating)
        wizardForm().DisableAll(false);
}

void Agent::step()
{
    MotionEditView &view = motionEdit();
    wizardForm().DisableAll(true);
    CommandRecord record;
    if (!currentRecord(record)) {
        view.MESetCurrent(kEndKey);
        wizardForm().DisableAll(false);
        return;
    }
    if (record.liveWith(FLAG_SEND)) {
        if (record.has(FLAG_INTERNAL) && pointsLimitReached(record)) {
            wizardForm().DisableAll(false);
            return;
        }
        if (!recordTargetHere(record.key))
            return;
        sendMotionUnit(record);
        if (m_terminating)
            return;
        wizardForm().ShowSelf();
        if (m_variant.analogProbe && m_hostAborted) {
            stopAfterHostAbort();
            return;
        }
        const qint32 status = qint32(coreNumber("S0"));
        if (status != 0) {
            if (status == kUnexpectedTouch) {
                modMessageBox::ShowMessageBox(modStringRes::LoadText(113102), modMessageBox::Information,
                                              wizardForm().caption());
                // The retreat makes current the line the cursor went back to.
                retreat();
            } else {
                view.MESetCurrent(record.key);
                wizardForm().DisableAll(false);
            }
            return;
        }
        if (m_cancel)
            return;
        if (m_pendingEditCommand == kStopRequest) {
            stopRun();
            return;
        }
    }
    if (!sendUpToNextStepPoint())
        return;
    wizardForm().DisableAll(false);
}

// The page shows only step points and END, so the line made current after a motion is the next
// live step point. The plain commands on the way belong to the motion just run: they are sent
// now, since running on from that step point starts with the point itself. False when the run
// was cancelled or the agent is ending.
bool Agent::sendUpToNextStepPoint()
{
    CommandRecord record;
    while (nextRecord(record)) {
        if (record.liveStepPoint()) {
            motionEdit().MESetCurrent(record.key);
            return true;
        }
        if (record.liveWith(FLAG_SEND)) {
            InternalSendCommand(record.text);
            if (m_terminating || m_cancel)
                return false;
        }
    }
    motionEdit().MESetCurrent(kEndKey);
    return true;
}

void Agent::start()
{
    ui::setScreenPointer(ui::ScreenPointer::ArrowHourglass);
    MotionEditView &view = motionEdit();
    wizardForm().DisableAll(true);
    CommandRecord record;
    if (!currentRecord(record)) {
        view.MESetCurrent(kEndKey);
        wizardForm().DisableAll(false);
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
        if (m_terminating)
            return;
        wizardForm().ShowSelf();
        if (m_hostAborted && !m_variant.agentCallMarker.isEmpty()) {
            stopAfterHostAbort();
            return;
        }
        const qint32 status = qint32(coreNumber("S0"));
        if (status != 0) {
            if (status == kUnexpectedTouch) {
                modMessageBox::ShowMessageBox(modStringRes::LoadText(113102), modMessageBox::Information);
                retreat();
                if (m_terminating)
                    return;
            }
            view.MEButtonClick(QStringLiteral("Pause"));
            paused = true;
            break;
        }
        if (m_cancel || m_terminating)
            return;
        if (m_pendingEditCommand == kStopRequest) {
            stopRun();
            return;
        }
        if (m_pendingEditCommand == kPauseRequest) {
            paused = true;
            moved = true;
            break;
        }
    } while (nextRecord(record));

    if (moved) {
        // The unit under way has completed; the run stops at the next line the page can show.
        if (!sendUpToNextStepPoint())
            return;
    } else if (!paused) {
        view.MESetCurrent(kEndKey);
    } else {
        view.MESetCurrent(view.MECurrentKey());
    }
    wizardForm().DisableAll(false);
}

void Agent::stopRun()
{
    if (!m_terminating) {
        Args abort{Variant(m_lastCommandId)};
        automation::deref(m_context, m_variant.progId).callByRef(QStringLiteral("CommandAbort"), abort);
    }
    MotionEditView &view = motionEdit();
    if (view.RCUActive())
        view.setRCUActive(false);
    wizardForm().DisableAll(false);
    view.MESetCurrent(view.MECurrentKey());
}

void Agent::stopAfterHostAbort()
{
    modMessageBox::ShowMessageBox(modStringRes::LoadText(124231), modMessageBox::Critical,
                                  modStringRes::LoadText(124230));
    if (m_variant.analogProbe)
        InternalSendCommand(QStringLiteral("AD"));
    InternalSendCommand(QStringLiteral("MN"));
    if (m_terminating)
        return;
    motionEdit().MEButtonClick(QStringLiteral("Stop"));
    stopRun();
}

// The host asks for a number of probe points through PointsNeeded. When it did (a positive
// number), a run that is about to take one probe point more than that is paused once, with the
// operator told; running on from there takes the further points without asking again, so the
// operator can still run the list to its end and finish. Without a number nothing is checked.
bool Agent::pointsLimitReached(const CommandRecord &record)
{
    if (!record.liveWith(FLAG_INTERNAL))
        return false;
    ++m_pointsCount;
    const qint16 needed = PointsNeeded();
    if (needed <= 0 || m_pointsNoticeShown || m_pointsCount <= needed)
        return false;
    modMessageBox::ShowMessageBox(modStringRes::LoadText(113095), modMessageBox::Information);
    --m_pointsCount;
    m_pointsNoticeShown = true;
    return true;
}

void Agent::lowerPointsCount(const CommandRecord &record)
{
    if (!record.liveWith(FLAG_INTERNAL) || m_pointsCount == 0)
        return;
    --m_pointsCount;
    m_pointsNoticeShown = false;
}
