#include "CommandListPlayer.h"

#include "AgentVariant.h"
#include "CommandChannel.h"
#include "CommandListForm.h"
#include "CommandRecord.h"
#include "FormDisabled.h"
#include "RunState.h"

#include "support/modStringRes.h"
#include "support/modUtilities.h"
#include "wizards/MotionEditView.h"

#include "platform/automation/Dispatch.h"
#include "platform/ui/ScreenPointer.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using automation::Args;
using automation::Variant;

namespace {

constexpr double kMillimetresPerInch = 25.4;
const QString kEndKey = QStringLiteral("END");

// A coordinate of a move the agent builds: plain decimal text with "." as point, up to 15
// significant digits and no trailing zeros, never in exponent form (the machine reads digits).
QString generalDecimal(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(14 - magnitude, 0, 320);
    QString text = QLocale::c().toString(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The number a text starts with, as the part program reads it: what follows is ignored, and a
// text without a number reads 0.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

QString absoluteMove(double x, double y, double z)
{
    return QStringLiteral("AM X%1,Y%2,Z%3").arg(generalDecimal(x), generalDecimal(y), generalDecimal(z));
}

} // namespace

void CommandListPlayer::stepBack()
{
    const FormDisabled disabled(m_links.form, m_links.run);
    CommandListCursor &cursor = m_links.cursor;
    CommandRecord record;
    const QString startKey = motionEdit().MECurrentKey();
    // With END current after a run the cursor stands past the end; stepping back then starts
    // from the last record, as the enabled Step Back button promises.
    if (!cursor.current(record) && !motionEdit().MEEnd())
        return;
    // The records passed on the way back are only undone once an earlier step point is found:
    // without one the machine stays where it is and nothing may leave its internal mode or move
    // it clear of a touch.
    QList<CommandRecord> passed;
    bool found = false;
    while (cursor.previous(record)) {
        if (record.live() && (record.vectorTouch() || record.has(FLAG_INTERNAL)))
            passed.append(record);
        if (record.liveStepPoint()) {
            found = true;
            break;
        }
    }
    if (!found) {
        // Nothing to go back to: the cursor returns to the line still shown as current.
        cursor.seek(startKey);
        return;
    }
    for (const CommandRecord &undone : std::as_const(passed)) {
        if (undone.vectorTouch())
            moveClearOf(undone);
        if (m_links.run.stopped())
            return;
        if (undone.has(FLAG_INTERNAL))
            send(QStringLiteral("UM INTERNAL"));
        if (m_links.run.stopped())
            return;
    }
    moveToTarget(record.key);
    if (m_links.run.stopped())
        return;
    lowerPointsCount(record);
    motionEdit().MESetCurrent(record.key);
}

void CommandListPlayer::retreat()
{
    const FormDisabled disabled(m_links.form, m_links.run);
    CommandRecord record;
    if (!m_links.cursor.current(record))
        return;
    const QString failedKey = record.key;
    if (record.vectorTouch())
        moveClearOf(record);
    if (m_links.run.stopped())
        return;
    if (record.liveStepPoint()) {
        // Back where this step point started: it is the one to run again, so it stays current and
        // the cursor stays on it.
        moveToTarget(record.key);
        if (m_links.run.stopped())
            return;
        lowerPointsCount(record);
        motionEdit().MESetCurrent(record.key);
        return;
    }
    while (m_links.cursor.previous(record)) {
        if (record.liveStepPoint()) {
            lowerPointsCount(record);
            motionEdit().MESetCurrent(record.key);
            return;
        }
    }
    m_links.cursor.seek(failedKey);
    motionEdit().MESetCurrent(failedKey);
}

void CommandListPlayer::record()
{
    const ui::ScreenPointerGuard busy(ui::ScreenPointer::ArrowHourglass);
    MotionEditView &view = motionEdit();
    const FormDisabled disabled(m_links.form, m_links.run);
    view.setRCUActive(true);
    const QString answers = m_links.variant.analogProbe ? QStringLiteral("DR") : QStringLiteral("DPR");
    const QString prompt = QStringLiteral("G$ @%1@,@%2@").arg(answers, modStringRes::LoadText(113028));

    QString insertKey = view.MESelectedKey();
    view.setMEInsertKey(insertKey);
    if (insertKey == kEndKey)
        insertKey = view.MESolveKey();

    for (;;) {
        send(prompt);
        if (recordInterrupted())
            return;
        const QString answer =
            m_links.channel.answers().get(QStringLiteral("S0D")).toString().trimmed().toUpper();
        QString command;
        qint16 type = 0;
        if (answer == QLatin1String("D")) {
            send(QStringLiteral("QP"));
            if (recordInterrupted())
                return;
            const QString format = m_links.channel.linearFormat();
            command = QStringLiteral("AM X%1,Y%2,Z%3")
                          .arg(modUtilities::FormatNumberText(this->answer("s8"), format),
                               modUtilities::FormatNumberText(this->answer("s10"), format),
                               modUtilities::FormatNumberText(this->answer("s11"), format));
            type = RecordedMoveType;
        } else if (answer == QLatin1String("P") && answers.contains(QLatin1Char('P'))) {
            send(QStringLiteral("PB"));
            if (recordInterrupted())
                return;
            if (this->answer("s7") == 2.0) {
                // The probe command that took the point is what the list has to replay there.
                command = QStringLiteral("RE");
                send(command);
                if (recordInterrupted())
                    return;
                type = RecordedProbeType;
                send(QStringLiteral("PO D"));
                if (recordInterrupted())
                    return;
            } else {
                send(QStringLiteral("BZ 3,5"));
                if (recordInterrupted())
                    return;
            }
        } else {
            stopRun();
            return;
        }
        if (!command.isEmpty())
            insertRecord(insertKey, command, type);
        if (m_links.run.terminating)
            return;
    }
}

// Ends the recording when the operator left it: a Stop ends it as the R answer does, so that the
// page comes back enabled and no answer left over from before is acted on.
bool CommandListPlayer::recordInterrupted()
{
    if (m_links.run.terminating)
        return true;
    if (m_links.run.cancel) {
        m_links.channel.abortLastCommand();
        return true;
    }
    if (m_links.run.pendingEditCommand == EditRequest::Stop) {
        stopRun();
        return true;
    }
    return false;
}

void CommandListPlayer::deleteSelected()
{
    markSelected(true);
}

void CommandListPlayer::undeleteSelected()
{
    markSelected(false);
}

void CommandListPlayer::markSelected(bool bDelete)
{
    MotionEditView &view = motionEdit();
    const QString key = view.MESelectedKey();
    // The END line stands for no record of the host.
    if (key.isEmpty() || key == kEndKey)
        return;
    view.MEDeleteItem(key, bDelete);
    Args byRef{Variant(key)};
    m_links.cursor.featureObject().callByRef(
        bDelete ? QStringLiteral("DeleteRecordByKey") : QStringLiteral("UndeleteRecordByKey"), byRef);
}

void CommandListPlayer::moveClearOf(const CommandRecord &record)
{
    const QString arguments = record.text.mid(record.text.indexOf(QLatin1Char(' ')) + 1);
    const QStringList parts = arguments.split(QLatin1Char(','));
    double v[6] = {};
    for (int i = 0; i < 6 && i < parts.size(); ++i)
        v[i] = leadingNumber(parts.at(i));

    automation::Dispatch &fmc = m_links.cursor.featureObject();
    double distance = fmc.get(QStringLiteral("Clearance")).toDouble();
    if (fmc.get(QStringLiteral("InchMode")).toBool())
        distance /= kMillimetresPerInch;
    send(QStringLiteral("PR"));
    if (m_links.run.stopped())
        return;
    distance += answer("s7") / 2.0;
    send(absoluteMove(v[0] + v[3] * distance, v[1] + v[4] * distance, v[2] + v[5] * distance));
}

void CommandListPlayer::moveToTarget(const QString &key)
{
    Args target{Variant(key), Variant(0.0), Variant(0.0), Variant(0.0)};
    m_links.cursor.featureObject().callByRef(QStringLiteral("GetRecordTarget"), target);
    send(absoluteMove(target.value(1).toDouble(), target.value(2).toDouble(), target.value(3).toDouble()));
}

// Keeps where the machine stands as the record's target: stepping back returns there. False when
// the operator cancelled the position query or the agent is ending.
bool CommandListPlayer::recordTargetHere(const QString &key)
{
    send(QStringLiteral("QP"));
    if (m_links.run.stopped())
        return false;
    m_links.cursor.featureObject().call(
        QStringLiteral("SetRecordTarget"),
        {Variant(key), Variant(answer("s8")), Variant(answer("s10")), Variant(answer("s11"))});
    return true;
}

void CommandListPlayer::sendMotionUnit(const CommandRecord &record)
{
    automation::VariantArray unit{Variant(record.text)};
    if (!record.has(FLAG_INTERNAL))
        unit.append(Variant(QStringLiteral("WM XI0")));
    m_links.channel.sendCommand(Variant(unit),
                                m_links.variant.motionUnitsReportErrors ? Variant() : Variant(false));
}
