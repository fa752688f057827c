#include "CommandListPlayer.h"

#include "AgentVariant.h"
#include "CommandChannel.h"
#include "CommandListForm.h"
#include "CommandRecord.h"
#include "FormDisabled.h"
#include "RunState.h"

#include "support/CommandNumber.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"
#include "wizards/MotionEditView.h"

#include "platform/automation/Dispatch.h"
#include "platform/ui/ScreenPointer.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

using automation::Args;
using automation::Variant;

namespace {

constexpr double kMillimetresPerInch = 25.4;
const QString kEndKey = QStringLiteral("END");

constexpr qint32 MoveNotSentMessage = 113112;
constexpr qint32 TargetWhat = 113113;
constexpr qint32 ClearanceWhat = 113114;
constexpr qint32 TouchWhat = 113115;
constexpr qint32 MoveWhat = 113116;

// The number a text starts with, as the part program reads it: what follows is ignored. None
// when the text starts with no number or with one beyond the largest double: a touch whose
// position cannot be read is never moved clear of as if it lay at the origin.
std::optional<double> leadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return CommandNumber::read(match.captured(0));
}

// A move to the point, coordinates in plain decimal with the fewest digits that read back as the
// same value (the machine reads digits). None when a coordinate is not finite.
std::optional<QString> absoluteMove(double x, double y, double z)
{
    const auto tx = CommandNumber::text(x);
    const auto ty = CommandNumber::text(y);
    const auto tz = CommandNumber::text(z);
    if (!tx || !ty || !tz)
        return std::nullopt;
    return QStringLiteral("AM X%1,Y%2,Z%3").arg(*tx, *ty, *tz);
}

// A value as the operator reads it in a message: a text as it is, a number as Qt writes it ("nan").
QString shownValue(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Double:
        return QString::number(value.toDouble());
    case Variant::Type::String:
        return value.toString();
    default:
        return value.toDebugText();
    }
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
    // The position to go back to is read before anything moves: when it cannot be read the
    // machine stays where it is and the line shown as current stays current.
    const std::optional<QString> toTarget = targetMove(record.key);
    if (!toTarget) {
        cursor.seek(startKey);
        return;
    }
    for (const CommandRecord &undone : std::as_const(passed)) {
        if (undone.vectorTouch() && !moveClearOf(undone)) {
            if (!m_links.run.stopped())
                cursor.seek(startKey);
            return;
        }
        if (undone.has(FLAG_INTERNAL))
            send(QStringLiteral("UM INTERNAL"));
        if (m_links.run.stopped())
            return;
    }
    send(*toTarget);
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
    if (record.vectorTouch() && !moveClearOf(record))
        return;
    if (record.liveStepPoint()) {
        // Back where this step point started: it is the one to run again, so it stays current and
        // the cursor stays on it.
        const std::optional<QString> toTarget = targetMove(record.key);
        if (!toTarget)
            return;
        send(*toTarget);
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
            // The recorded move keeps the machine's displayed resolution; a position that is not
            // a number is never recorded as one.
            const double xyz[3] = {this->answer("s8"), this->answer("s10"), this->answer("s11")};
            if (!std::all_of(std::begin(xyz), std::end(xyz), [](double v) { return std::isfinite(v); })) {
                moveRefused(MoveWhat, QStringLiteral("%1, %2, %3")
                                          .arg(QString::number(xyz[0]), QString::number(xyz[1]),
                                               QString::number(xyz[2])));
                stopRun();
                return;
            }
            const QString format = m_links.channel.linearFormat();
            command = QStringLiteral("AM X%1,Y%2,Z%3")
                          .arg(modUtilities::FormatNumberText(xyz[0], format),
                               modUtilities::FormatNumberText(xyz[1], format),
                               modUtilities::FormatNumberText(xyz[2], format));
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

bool CommandListPlayer::moveClearOf(const CommandRecord &record)
{
    const QString arguments = record.text.mid(record.text.indexOf(QLatin1Char(' ')) + 1);
    const QStringList parts = arguments.split(QLatin1Char(','));
    double v[6] = {};
    for (int i = 0; i < 6 && i < parts.size(); ++i) {
        const std::optional<double> number = leadingNumber(parts.at(i));
        if (!number)
            return moveRefused(TouchWhat, parts.at(i).trimmed());
        v[i] = *number;
    }

    automation::Dispatch &fmc = m_links.cursor.featureObject();
    const Variant clearance = fmc.get(QStringLiteral("Clearance"));
    const std::optional<double> clearanceNumber = CommandNumber::read(clearance);
    if (!clearanceNumber)
        return moveRefused(ClearanceWhat, shownValue(clearance));
    double distance = *clearanceNumber;
    if (fmc.get(QStringLiteral("InchMode")).toBool())
        distance /= kMillimetresPerInch;
    send(QStringLiteral("PR"));
    if (m_links.run.stopped())
        return false;
    distance += answer("s7") / 2.0;
    const double x = v[0] + v[3] * distance;
    const double y = v[1] + v[4] * distance;
    const double z = v[2] + v[5] * distance;
    const std::optional<QString> move = absoluteMove(x, y, z);
    if (!move) {
        return moveRefused(
            MoveWhat,
            QStringLiteral("%1, %2, %3").arg(QString::number(x), QString::number(y), QString::number(z)));
    }
    send(*move);
    return !m_links.run.stopped();
}

std::optional<QString> CommandListPlayer::targetMove(const QString &key)
{
    Args target{Variant(key), Variant(0.0), Variant(0.0), Variant(0.0)};
    m_links.cursor.featureObject().callByRef(QStringLiteral("GetRecordTarget"), target);
    double xyz[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> number = CommandNumber::read(target.value(i + 1));
        if (!number) {
            moveRefused(TargetWhat, shownValue(target.value(i + 1)));
            return std::nullopt;
        }
        xyz[i] = *number;
    }
    return absoluteMove(xyz[0], xyz[1], xyz[2]);
}

// A move that cannot be built from readable, finite numbers is never sent, not even as a move to
// the origin: the operator is told which value could not be read and the motion stops there.
bool CommandListPlayer::moveRefused(qint32 what, const QString &value)
{
    modMessageBox::ShowMessageBox(
        modStringRes::FormatText(MoveNotSentMessage, modStringRes::LoadText(what), value),
        modMessageBox::Exclamation, m_links.form.formCaption());
    return false;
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
