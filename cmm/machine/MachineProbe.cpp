// The simulated machine's probe and the commands an operator inserts into a command list: moves
// with incremental and rotary-table terms, a touch at a point, the position query and the tip
// selection.
#include "Machine.h"

#include "MachineText.h"

#include "support/CommandNumber.h"

#include "platform/automation/AutomationError.h"

#include <QRegularExpression>

#include <cmath>

namespace cmm {

namespace {

using automation::Variant;

using machinetext::argumentsOf;

bool startsWithAxis(const QString &term, QChar axis)
{
    return !term.isEmpty() && term.at(0).toUpper() == axis;
}

} // namespace

bool Machine::hasRotaryTable() const
{
    const Variant available = property(QStringLiteral("RotaryTableAvailable"));
    if (available.isNull() || available.isEmpty())
        return false;
    try {
        return available.toBool();
    } catch (const automation::AutomationError &) {
        // A property that names no truth value gives the machine no table.
        return false;
    }
}

MachineRequest Machine::readMove(MachineRequest request) const
{
    // "AM X<x>,YI<dy>,W<angle>": an axis left out keeps its value. A move whose terms cannot all be
    // taken, or whose target lies beyond reach, is refused whole: a real controller does not guess
    // where the operator meant to go.
    const QString &command = request.command;
    auto refuse = [&request, &command](const QString &why) {
        request.kind = MachineRequest::Kind::Refused;
        request.problem = QStringLiteral("\"%1\": %2").arg(command, why);
        return request;
    };
    const QString rest = argumentsOf(command);
    // "WM" alone waits for the motions before it: nothing to carry out here.
    if (rest.isEmpty() && request.mnemonic == QLatin1String("WM")) {
        request.kind = MachineRequest::Kind::Nothing;
        return request;
    }
    if (rest.isEmpty())
        return refuse(QStringLiteral("a move needs at least one axis term"));
    QStringList linear;
    for (const QString &untrimmed : rest.split(QLatin1Char(','))) {
        const QString term = untrimmed.trimmed();
        if (!startsWithAxis(term, QLatin1Char('W'))) {
            linear.append(term);
            continue;
        }
        if (request.tableAngle)
            return refuse(QStringLiteral("the axis W is given twice"));
        const bool incremental = term.size() > 1 && term.at(1).toUpper() == QLatin1Char('I');
        const std::optional<double> value = CommandNumber::read(term.mid(incremental ? 2 : 1));
        if (!value || !std::isfinite(*value + (incremental ? m_tableAngle : 0.0)))
            return refuse(QStringLiteral("\"%1\" holds no number").arg(term));
        request.tableAngle = *value + (incremental ? m_tableAngle : 0.0);
    }
    if (request.tableAngle && !hasRotaryTable())
        return refuse(QStringLiteral("the machine has no rotary table for the axis W"));
    MoveTarget read;
    read.position = {m_x, m_y, m_z};
    if (!linear.isEmpty())
        read = readMoveTarget(linear, true);
    if (!read.problem.isEmpty())
        return refuse(read.problem);
    request.target = read.position;
    // "WM" waits for the motions before it: the status stays theirs (the player sends "WM XI0"
    // after a touch to wait for it), and a status given for the next motion waits for one.
    request.keepsStatus = request.mnemonic == QLatin1String("WM");
    return request;
}

void Machine::touchAtPoint(const MachineRequest &request)
{
    // "SU INTERNAL,X10.5,ZI-2": the operator's touch at a point, inserted into a list. It has no
    // direction, so the point goes into a scan with a normal of 0, 0, 0.
    const QString &command = request.command;
    const std::array<double, 3> &position = request.target;
    if (m_part) {
        // On the CAD part the touch meets the surface nearest to the point, with its normal.
        const PartTouch touched = touchNearestOnPart(position);
        if (!touched.problem.isEmpty()) {
            fail(MissedStatus, QStringLiteral("\"%1\": %2").arg(command, touched.problem));
            return;
        }
        touch(touched.centre, touched.normal);
        if (m_touchRecorder && m_nextMotionStatus == 0)
            m_touchRecorder({touched.centre[0], touched.centre[1], touched.centre[2], touched.normal[0],
                             touched.normal[1], touched.normal[2]});
        endMotion();
        return;
    }
    touch(position);
    if (m_touchRecorder && m_nextMotionStatus == 0)
        m_touchRecorder({position[0], position[1], position[2], 0.0, 0.0, 0.0});
    endMotion();
}

void Machine::queryPosition()
{
    using Answer = MachineRegisters::Answer;
    MachineRegisters &r = *m_registers;
    const qint16 answer = m_queryAnswers.isEmpty() ? qint16(1) : m_queryAnswers.takeFirst();
    r.setAnswer(Answer::S7, answer);
    r.setAnswer(Answer::S8, inHostUnit(m_x));
    r.setAnswer(Answer::S10, inHostUnit(m_y));
    r.setAnswer(Answer::S11, inHostUnit(m_z));
    writePositionRegisters();
}

void Machine::selectTip(const MachineRequest &request)
{
    auto refuse = [this, &request](const QString &why) {
        fail(CommandRefusedStatus, QStringLiteral("\"%1\": %2").arg(request.command, why));
    };
    if (!m_tipReader)
        return refuse(QStringLiteral("the machine has no probe file"));
    double diameter = 0.0;
    if (const QString problem = m_tipReader(request.tip, &diameter); !problem.isEmpty())
        return refuse(problem);
    recordTip(request.tip, diameter);
}

void Machine::setQueryAnswersFrom(const QString &name, const Variant &answers)
{
    // An array of numbers, or a text "0, 0, 1" (commas or blanks between); "" or an empty array
    // clears them.
    QStringList words;
    if (answers.isArray()) {
        for (const Variant &element : answers.toArray())
            words.append(element.toString());
    } else {
        words = answers.toString().split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    }
    QList<qint16> read;
    for (const QString &word : std::as_const(words)) {
        const QString trimmed = word.trimmed();
        if (trimmed != QLatin1String("0") && trimmed != QLatin1String("1"))
            throw automation::AutomationError(
                380, QStringLiteral("Machine"),
                QStringLiteral("Invalid value for Machine.%1: each answer is 0 or 1, not \"%2\"")
                    .arg(name, word));
        read.append(trimmed == QLatin1String("1") ? 1 : 0);
    }
    m_queryAnswers = read;
}

} // namespace cmm
