#include "Agent.h"
#include "CommandRecord.h"

#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"
#include "wizards/MotionEditView.h"
#include "wizards/WizardForm.h"

#include "platform/ui/ScreenPointer.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using automation::Args;
using automation::Variant;

namespace {

constexpr qint32 kStopRequest = 512;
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

void Agent::stepBack()
{
    wizardForm().DisableAll(true);
    CommandRecord record;
    const QString startKey = motionEdit().MECurrentKey();
    // With END current after a run the cursor stands past the end; stepping back then starts
    // from the last record, as the enabled Step Back button promises.
    if (currentRecord(record) || motionEdit().MEEnd()) {
        // The records passed on the way back are only undone once an earlier step point is found:
        // without one the machine stays where it is and nothing may leave its internal mode or
        // move it clear of a touch.
        QList<CommandRecord> passed;
        bool found = false;
        while (previousRecord(record)) {
            if (record.live() && (record.vectorTouch() || record.has(FLAG_INTERNAL)))
                passed.append(record);
            if (record.liveStepPoint()) {
                found = true;
                break;
            }
        }
        if (!found) {
            // Nothing to go back to: the cursor returns to the line still shown as current.
            seekRecord(startKey);
            wizardForm().DisableAll(false);
            return;
        }
        for (const CommandRecord &undone : std::as_const(passed)) {
            if (undone.vectorTouch())
                moveClearOf(undone);
            if (m_terminating || m_cancel)
                return;
            if (undone.has(FLAG_INTERNAL))
                InternalSendCommand(QStringLiteral("UM INTERNAL"));
            if (m_terminating || m_cancel)
                return;
        }
        moveToTarget(record.key);
        if (m_terminating || m_cancel)
            return;
        lowerPointsCount(record);
        motionEdit().MESetCurrent(record.key);
    }
    wizardForm().DisableAll(false);
}

void Agent::retreat()
{
    wizardForm().DisableAll(true);
    CommandRecord record;
    if (currentRecord(record)) {
        const QString failedKey = record.key;
        if (record.vectorTouch())
            moveClearOf(record);
        if (m_terminating || m_cancel)
            return;
        if (record.liveStepPoint()) {
            // Back where this step point started: it is the one to run again, so it stays current
            // and the cursor stays on it.
            moveToTarget(record.key);
            if (m_terminating || m_cancel)
                return;
            lowerPointsCount(record);
            motionEdit().MESetCurrent(record.key);
        } else {
            bool found = false;
            while (previousRecord(record)) {
                if (record.liveStepPoint()) {
                    lowerPointsCount(record);
                    motionEdit().MESetCurrent(record.key);
                    found = true;
                    break;
                }
            }
            if (!found) {
                seekRecord(failedKey);
                motionEdit().MESetCurrent(failedKey);
            }
        }
    }
    wizardForm().DisableAll(false);
}

void Agent::record()
{
    ui::setScreenPointer(ui::ScreenPointer::ArrowHourglass);
    MotionEditView &view = motionEdit();
    wizardForm().DisableAll(true);
    view.setRCUActive(true);
    const QString answers = m_variant.analogProbe ? QStringLiteral("DR") : QStringLiteral("DPR");
    const QString prompt = QStringLiteral("G$ @%1@,@%2@").arg(answers, modStringRes::LoadText(113028));

    QString insertKey = view.MESelectedKey();
    view.setMEInsertKey(insertKey);
    if (insertKey == kEndKey)
        insertKey = view.MESolveKey();

    for (;;) {
        InternalSendCommand(prompt);
        if (recordInterrupted())
            return;
        const QString answer = automation::deref(MLB(), m_variant.progId)
                                   .get(QStringLiteral("S0D"))
                                   .toString()
                                   .trimmed()
                                   .toUpper();
        QString command;
        qint16 type = 0;
        if (answer == QLatin1String("D")) {
            InternalSendCommand(QStringLiteral("QP"));
            if (recordInterrupted())
                return;
            const QString format = LinearFormat();
            command = QStringLiteral("AM X%1,Y%2,Z%3")
                          .arg(modUtilities::FormatNumberText(coreNumber("s8"), format),
                               modUtilities::FormatNumberText(coreNumber("s10"), format),
                               modUtilities::FormatNumberText(coreNumber("s11"), format));
            type = RecordedMoveType;
        } else if (answer == QLatin1String("P") && answers.contains(QLatin1Char('P'))) {
            InternalSendCommand(QStringLiteral("PB"));
            if (recordInterrupted())
                return;
            if (coreNumber("s7") == 2.0) {
                // The probe command that took the point is what the list has to replay there.
                command = QStringLiteral("RE");
                InternalSendCommand(command);
                if (recordInterrupted())
                    return;
                type = RecordedProbeType;
                InternalSendCommand(QStringLiteral("PO D"));
                if (recordInterrupted())
                    return;
            } else {
                InternalSendCommand(QStringLiteral("BZ 3,5"));
                if (recordInterrupted())
                    return;
            }
        } else {
            stopRun();
            return;
        }
        if (!command.isEmpty())
            InternalInsertCommand(insertKey, command, type);
        if (m_terminating)
            return;
    }
}

// Ends the recording when the operator left it: a Stop ends it as the R answer does, so that the
// page comes back enabled and no answer left over from before is acted on.
bool Agent::recordInterrupted()
{
    if (m_terminating)
        return true;
    if (m_cancel) {
        Args abort{Variant(m_lastCommandId)};
        automation::deref(m_context, m_variant.progId).callByRef(QStringLiteral("CommandAbort"), abort);
        return true;
    }
    if (m_pendingEditCommand == kStopRequest) {
        stopRun();
        return true;
    }
    return false;
}

void Agent::insertCommand()
{
    // Interim: the insert DCC command dialog comes with its own step of the wizard. Until it
    // exists, Insert takes the way of a dialog that cannot be opened; the list is unchanged.
    modMessageBox::ShowMessageBox(modStringRes::LoadText(113023), modMessageBox::Critical,
                                  wizardForm().caption());
}

void Agent::deleteSelected(bool bDelete)
{
    MotionEditView &view = motionEdit();
    const QString key = view.MESelectedKey();
    // The END line stands for no record of the host.
    if (key.isEmpty() || key == kEndKey)
        return;
    view.MEDeleteItem(key, bDelete);
    Args byRef{Variant(key)};
    automation::deref(FMC(), m_variant.progId)
        .callByRef(bDelete ? QStringLiteral("DeleteRecordByKey") : QStringLiteral("UndeleteRecordByKey"),
                   byRef);
}

void Agent::moveClearOf(const CommandRecord &record)
{
    const QString arguments = record.text.mid(record.text.indexOf(QLatin1Char(' ')) + 1);
    const QStringList parts = arguments.split(QLatin1Char(','));
    double v[6] = {};
    for (int i = 0; i < 6 && i < parts.size(); ++i)
        v[i] = leadingNumber(parts.at(i));

    automation::Dispatch &fmc = automation::deref(FMC(), m_variant.progId);
    double distance = fmc.get(QStringLiteral("Clearance")).toDouble();
    if (fmc.get(QStringLiteral("InchMode")).toBool())
        distance /= kMillimetresPerInch;
    InternalSendCommand(QStringLiteral("PR"));
    if (m_terminating || m_cancel)
        return;
    distance += coreNumber("s7") / 2.0;
    InternalSendCommand(absoluteMove(v[0] + v[3] * distance, v[1] + v[4] * distance, v[2] + v[5] * distance));
}

void Agent::moveToTarget(const QString &key)
{
    Args target{Variant(key), Variant(0.0), Variant(0.0), Variant(0.0)};
    automation::deref(FMC(), m_variant.progId).callByRef(QStringLiteral("GetRecordTarget"), target);
    InternalSendCommand(
        absoluteMove(target.value(1).toDouble(), target.value(2).toDouble(), target.value(3).toDouble()));
}

// Keeps where the machine stands as the record's target: stepping back returns there. False when
// the operator cancelled the position query or the agent is ending.
bool Agent::recordTargetHere(const QString &key)
{
    InternalSendCommand(QStringLiteral("QP"));
    if (m_terminating || m_cancel)
        return false;
    automation::deref(FMC(), m_variant.progId)
        .call(QStringLiteral("SetRecordTarget"), {Variant(key), Variant(coreNumber("s8")),
                                                  Variant(coreNumber("s10")), Variant(coreNumber("s11"))});
    return true;
}

void Agent::sendMotionUnit(const CommandRecord &record)
{
    automation::VariantArray unit{Variant(record.text)};
    if (!record.has(FLAG_INTERNAL))
        unit.append(Variant(QStringLiteral("WM XI0")));
    InternalSendCommand(Variant(unit), m_variant.motionUnitsReportErrors ? Variant() : Variant(false));
}

bool Agent::fetchRecord(const QString &member, CommandRecord &record)
{
    Args byRef{Variant()};
    if (!automation::deref(FMC(), m_variant.progId).callByRef(member, byRef).toBool())
        return false;
    return record.assign(byRef.value(0));
}

bool Agent::currentRecord(CommandRecord &record)
{
    return fetchRecord(QStringLiteral("GetCurrentRecord"), record);
}

bool Agent::nextRecord(CommandRecord &record)
{
    return fetchRecord(QStringLiteral("GetNextRecord"), record);
}

bool Agent::previousRecord(CommandRecord &record)
{
    return fetchRecord(QStringLiteral("GetPreviousRecord"), record);
}

void Agent::resetCommandList()
{
    automation::deref(FMC(), m_variant.progId).call(QStringLiteral("ResetCommandList"));
}

// Puts the cursor on the record of the key again; "END" (or a key no longer there) leaves it
// past the last record.
void Agent::seekRecord(const QString &key)
{
    resetCommandList();
    CommandRecord record;
    while (nextRecord(record)) {
        if (record.key == key)
            return;
    }
}

MotionEditView &Agent::motionEdit()
{
    MotionEditView *view = wizardForm().motionEdit();
    if (!view)
        throw automation::AutomationError::standard(automation::ErrObjectNotSet, m_variant.progId);
    return *view;
}

double Agent::coreNumber(const char *member)
{
    return getFrom(MLB(), member).toDouble();
}
