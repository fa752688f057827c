/*
 * Turns the dialog's current type and boxes into one command line and inserts it through the
 * agent, and fills the point from the machine's position. insertClicked calls buildCommand, which
 * picks axisTerms, vectorTouchCommand or trackingCommand by mode. Any box that does not parse
 * makes the whole build return nothing, so nothing is inserted. queryMPClicked shows the wait
 * page, runs queryMachinePosition and takes the page down again, even when the query throws.
 * cancelClicked only sets m_queryCancelled and the agent's Cancel, which the query loop reads
 * after its blocking commands. A QPointer guard is checked after each call into the agent, because
 * the dialog may be gone when that call returns.
 */
#include "FormDCC.h"

#include "DccDialogAgent.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using automation::Variant;
using modUtilities::FormatNumberText;

namespace {

// Record types of the command list.
constexpr qint16 MoveRecord = 11;
// Record type for every insert except a plain Drive: touches, scans, tracking and vector touches
// all go in with this one.
constexpr qint16 MachineCommandRecord = 75;

// Text resources for the wait page's message, chosen by whether the query runs in Drive mode or
// not.
constexpr qint32 DrivePrompt = 113088;
constexpr qint32 TouchPrompt = 113089;

// I, J and K are always written with six decimals, whatever the dialog's own m_fmt is.
const QString DirectionFormat = QStringLiteral("0.000000");
const QString CancelQuery = QStringLiteral("%&17=1");

// Indexed like m_txtAxis, so W (index 3) is reached only when axisTerms is asked for four axes.
constexpr const char *AxisLetters[] = {"X", "Y", "Z", "W"};
// Indexed like the first six tracking options (+X, -X, +Y, -Y, +Z, -Z).
constexpr const char *TrackingCommands[] = {"AK +X", "AK -X", "AK +Y", "AK -Y", "AK +Z", "AK -Z"};

} // namespace

void FormDCC::insertClicked()
{
    // The enabled state that insertAllowed keeps on the button is checked again, so a call while
    // Insert is disabled inserts nothing.
    if (!m_agent || !m_cmdInsert->isEnabled())
        return;
    const std::optional<QString> command = buildCommand();
    if (!command)
        return;
    m_agent->InternalInsertCommand(m_insertKey, *command,
                                   m_mode == Drive ? MoveRecord : MachineCommandRecord);
}

std::optional<QString> FormDCC::buildCommand()
{
    // Checked before the mode, so a Touch with a probe compensation never reaches the Touch case
    // below.
    if (vectorTouch())
        return vectorTouchCommand();
    switch (m_mode) {
    case Touch: {
        // Only X, Y and Z take part here. With X=1.5, Y and Z empty, terms is "X" plus 1.5 in
        // m_fmt, giving "SU INTERNAL,X1.5"; with all three empty it is just "SU INTERNAL".
        const std::optional<QString> terms = axisTerms(3);
        if (!terms)
            return std::nullopt;
        return terms->isEmpty() ? QStringLiteral("SU INTERNAL") : QStringLiteral("SU INTERNAL,") + *terms;
    }
    case Drive: {
        const std::optional<QString> terms = axisTerms(4);
        if (!terms)
            return std::nullopt;
        // Wait Move counts only while its box is enabled, so a checked but disabled box still
        // gives AM.
        const bool wait = m_chkWaitMove->isEnabled() && m_chkWaitMove->isChecked();
        const QString word = wait ? QStringLiteral("WM") : QStringLiteral("AM");
        // Example: X empty, Y=2 incremental, W=90 with Wait Move on gives "WM YI2,W90", the
        // numbers in m_fmt.
        return terms->isEmpty() ? word : word + QLatin1Char(' ') + *terms;
    }
    case DriveWithScan: {
        const std::optional<QString> terms = axisTerms(3);
        // Unlike the axis boxes, the scan increment may not be empty: an empty increment fails the
        // whole build.
        const std::optional<double> increment = boxNumber(m_txtScanIncrement);
        if (!terms || !increment)
            return std::nullopt;
        return QStringLiteral("AG Soravin.ScanSegment ") + FormatNumberText(*increment, m_fmt) +
               QLatin1Char(',') +
               (m_chkWaitMove->isChecked() ? QStringLiteral("WM ") : QStringLiteral("AM ")) + *terms;
    }
    case Tracking:
        return trackingCommand();
    default:
        return std::nullopt;
    }
}

// Returns the comma-joined terms of the first axisCount boxes. The result is an empty string when
// all of them are empty, and nothing when a non-empty box is not a finite number.
std::optional<QString> FormDCC::axisTerms(int axisCount) const
{
    QStringList terms;
    for (int axis = 0; axis < axisCount; ++axis) {
        if (m_txtAxis[axis]->text().isEmpty())
            continue;
        const std::optional<double> value = boxNumber(m_txtAxis[axis]);
        if (!value)
            return std::nullopt;
        QString term = QLatin1String(AxisLetters[axis]);
        // An incremental axis gets "I" after its letter, e.g. "XI2".
        if (m_chkIncr[axis]->isChecked())
            term += QLatin1Char('I');
        terms << term + FormatNumberText(*value, m_fmt);
    }
    return terms.join(QLatin1Char(','));
}

std::optional<QString> FormDCC::vectorTouchCommand()
{
    // Recomputes I, J and K from the point first, for compensations that derive the direction from
    // it, so the command carries the point's current direction.
    UpdateIJK();
    QStringList parts;
    // All of X, Y and Z are required here; an empty one fails the build, unlike in axisTerms.
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<double> value = boxNumber(m_txtAxis[axis]);
        if (!value)
            return std::nullopt;
        parts << FormatNumberText(*value, m_fmt);
    }
    for (QLineEdit *box : m_txtIJK) {
        const std::optional<double> value = boxNumber(box);
        if (!value)
            return std::nullopt;
        parts << FormatNumberText(*value, DirectionFormat);
    }
    // Example result: "VT 1,2,3,0.000000,0.000000,1.000000,NV", the first three fields in m_fmt.
    parts << (m_probeComp.isEmpty() ? QStringLiteral("NV") : QStringLiteral("CV"));
    return QStringLiteral("VT ") + parts.join(QLatin1Char(','));
}

std::optional<QString> FormDCC::trackingCommand() const
{
    // Options 0 to 5 map straight to TrackingCommands, option 6 uses the typed I, J and K, and
    // options 7 and 8 give the two disable words. With no option checked, nothing is built.
    for (int i = 0; i < 6; ++i)
        if (m_optTracking[i]->isChecked())
            return QLatin1String(TrackingCommands[i]);
    if (m_optTracking[6]->isChecked()) {
        QStringList parts;
        for (QLineEdit *box : m_txtTracking) {
            const std::optional<double> value = boxNumber(box);
            if (!value)
                return std::nullopt;
            parts << FormatNumberText(*value, DirectionFormat);
        }
        return QStringLiteral("AK ") + parts.join(QLatin1Char(','));
    }
    if (m_optTracking[7]->isChecked())
        return QStringLiteral("AD");
    if (m_optTracking[8]->isChecked())
        return QStringLiteral("AD 0");
    return std::nullopt;
}

void FormDCC::selectTipClicked()
{
    if (!m_agent)
        return;
    if (!m_selectTip)
        return;
    const SelectTip selectTip = m_selectTip;
    QString command;
    const QPointer<FormDCC> guard(this);
    const bool chosen = selectTip(m_agent->Context(), command, m_touchScreen, m_largeFont);
    // The chooser may run its own dialog; if the form or its agent went away meanwhile, nothing is
    // inserted.
    if (!guard || !m_agent)
        return;
    // Only a confirmed choice with a command text is inserted, and always as a move record.
    if (chosen && !command.isEmpty())
        m_agent->InternalInsertCommand(m_insertKey, command, MoveRecord);
}

void FormDCC::queryMPClicked()
{
    // A click while a query is running is ignored; showWaitPage sets m_querying.
    if (!m_agent || m_querying)
        return;
    // Clears a cancel left over from an earlier query before a new one starts.
    m_queryCancelled = false;
    m_lblMsg->setText(modStringRes::LoadText(m_mode == Drive ? DrivePrompt : TouchPrompt));
    showWaitPage(true);
    const QPointer<FormDCC> guard(this);
    // Whether the query returns or throws, the wait page comes down while the dialog still exists;
    // the exception is passed on.
    try {
        queryMachinePosition();
    } catch (...) {
        if (guard)
            showWaitPage(false);
        throw;
    }
    if (guard)
        showWaitPage(false);
}

void FormDCC::queryMachinePosition()
{
    const QPointer<FormDCC> guard(this);
    const auto stopped = [&] { return !guard || !m_agent; };
    const auto cancelled = [&] {
        if (!m_queryCancelled)
            return false;
        // The host still waits for the position: tell it to stop waiting. The operator cancelled
        // the query, not the wizard, so the agent's Cancel is put back once the query is over.
        m_agent->InternalPostPriority(Variant(CancelQuery));
        m_agent->setCancel(false);
        return true;
    };

    // Repeats only for Touch or Drive with Touch while s7 is 0: each pass sends "BZ 3,5" and then
    // asks for the position again.
    for (;;) {
        m_agent->InternalSendCommand(Variant(QStringLiteral("QP Q")), Variant(false));
        if (stopped() || cancelled())
            return;
        const automation::DispatchPtr mlbObject = m_agent->MLB();
        automation::Dispatch &mlb = automation::deref(mlbObject, QStringLiteral("FormDCC"));
        const qint32 state = mlb.get(QStringLiteral("s7")).toLong();
        // With s7 = 1 in Drive mode, IM is sent, the point is read from s(2..4, 0), and "PO D"
        // follows.
        if (state == 1 && m_mode == Drive) {
            m_agent->InternalSendCommand(Variant(QStringLiteral("IM")), Variant(false));
            if (stopped())
                return;
            std::array<double, 3> point{};
            for (int axis = 0; axis < 3; ++axis)
                point[std::size_t(axis)] =
                    mlb.get(QStringLiteral("s"), {Variant(qint16(2 + axis)), Variant(qint16(0))}).toDouble();
            fillPoint(point);
            m_agent->InternalSendCommand(Variant(QStringLiteral("PO D")), Variant(false));
            return;
        }
        if (state == 0 && (m_mode == Touch || m_mode == DriveWithTouch)) {
            m_agent->InternalSendCommand(Variant(QStringLiteral("BZ 3,5")), Variant(false));
            if (stopped() || cancelled())
                return;
            continue;
        }
        // Every other combination of state and mode takes the point from s8, s10 and s11 at once.
        fillPoint({mlb.get(QStringLiteral("s8")).toDouble(), mlb.get(QStringLiteral("s10")).toDouble(),
                   mlb.get(QStringLiteral("s11")).toDouble()});
        return;
    }
}

void FormDCC::fillPoint(const std::array<double, 3> &point)
{
    // The point read from the machine is written as absolute values, so the X, Y and Z incremental
    // boxes are cleared first. W is left as it is.
    for (int axis = 0; axis < 3; ++axis)
        m_chkIncr[axis]->setChecked(false);
    for (int axis = 0; axis < 3; ++axis)
        m_txtAxis[axis]->setText(modUtilities::FormatNumber(point[std::size_t(axis)], m_fmt));
    UpdateIJK();
}

void FormDCC::showWaitPage(bool waiting)
{
    // m_querying is the flag that queryMPClicked and cancelClicked test.
    m_querying = waiting;
    m_picFrame[1]->setVisible(waiting);
    m_picFrame[0]->setVisible(!waiting);
    for (QPushButton *button : {m_cmdSelectTip, m_cmdInsert, m_cmdClose})
        button->setVisible(!waiting);
    // During the wait, Cancel is the only button shown; it becomes the default button and takes
    // the focus.
    m_cmdCancel->setVisible(waiting);
    m_cmdCancel->setDefault(waiting);
    m_cmdClose->setDefault(!waiting);
    if (waiting)
        m_cmdCancel->setFocus();
    else
        UpdateInsertEnabled();
}

void FormDCC::cancelClicked()
{
    // Outside a query Cancel does nothing. During one it sets the flag the query loop reads and
    // sets the agent's Cancel, which the loop later puts back to false.
    if (!m_querying)
        return;
    m_queryCancelled = true;
    if (m_agent)
        m_agent->setCancel(true);
}
