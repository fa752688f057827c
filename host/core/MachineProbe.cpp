// The simulated machine's probe and the commands an operator inserts into a command list: moves
// with incremental and rotary-table terms, a touch at a point, the position query and the tip
// selection.
#include "Machine.h"

#include "CoreData.h"

#include "support/CommandNumber.h"

#include "platform/automation/AutomationError.h"

#include <QRegularExpression>

#include <cmath>

namespace host {

namespace {

using automation::Variant;

// What follows the mnemonic.
QString argumentsOf(const QString &command)
{
    return command.trimmed().section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
}

QString mnemonic(const QString &command)
{
    return command.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
}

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

Machine::MoveCommand Machine::readMove(const QString &command) const
{
    // "AM X<x>,YI<dy>,W<angle>": an axis left out keeps its value. A move whose terms cannot all be
    // taken, or whose target lies beyond reach, is refused whole: a real controller does not guess
    // where the operator meant to go.
    MoveCommand move;
    auto refuse = [&move, &command](const QString &why) {
        move.problem = QStringLiteral("\"%1\": %2").arg(command, why);
        return move;
    };
    const QString rest = argumentsOf(command);
    if (rest.isEmpty())
        return refuse(QStringLiteral("a move needs at least one axis term"));
    QStringList linear;
    for (const QString &untrimmed : rest.split(QLatin1Char(','))) {
        const QString term = untrimmed.trimmed();
        if (!startsWithAxis(term, QLatin1Char('W'))) {
            linear.append(term);
            continue;
        }
        if (move.angle)
            return refuse(QStringLiteral("the axis W is given twice"));
        const bool incremental = term.size() > 1 && term.at(1).toUpper() == QLatin1Char('I');
        const std::optional<double> value = CommandNumber::read(term.mid(incremental ? 2 : 1));
        if (!value || !std::isfinite(*value + (incremental ? m_tableAngle : 0.0)))
            return refuse(QStringLiteral("\"%1\" holds no number").arg(term));
        move.angle = *value + (incremental ? m_tableAngle : 0.0);
    }
    if (move.angle && !hasRotaryTable())
        return refuse(QStringLiteral("the machine has no rotary table for the axis W"));
    MoveTarget read;
    read.position = {m_x, m_y, m_z};
    if (!linear.isEmpty())
        read = readMoveTarget(linear, true);
    if (!read.problem.isEmpty())
        return refuse(read.problem);
    move.position = read.position;
    // "WM" waits for the motions before it: the status stays theirs (the player sends "WM XI0"
    // after a touch to wait for it), and a status given for the next motion waits for one.
    move.keepsStatus = mnemonic(command) == QLatin1String("WM");
    return move;
}

void Machine::moveTo(const QString &command)
{
    const MoveCommand move = readMove(command);
    if (!move.problem.isEmpty())
        return fail(CommandRefusedStatus, move.problem);
    setPosition(move.position[0], move.position[1], move.position[2]);
    if (move.angle)
        m_tableAngle = *move.angle;
    if (!move.keepsStatus)
        endMotion();
}

void Machine::touchAtPoint(const QString &command)
{
    // "SU INTERNAL,X10.5,ZI-2": the operator's touch at a point, inserted into a list. It has no
    // direction, so the point goes into a scan with a normal of 0, 0, 0.
    const QStringList terms = argumentsOf(command).split(QLatin1Char(',')).mid(1);
    const MoveTarget read = readMoveTarget(terms, true);
    if (!read.problem.isEmpty()) {
        fail(CommandRefusedStatus, QStringLiteral("\"%1\": %2").arg(command, read.problem));
        return;
    }
    if (m_part) {
        // On the CAD part the touch meets the surface nearest to the point, with its normal.
        const PartTouch touched = touchNearestOnPart(read.position);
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
    touch(read.position);
    if (m_touchRecorder && m_nextMotionStatus == 0)
        m_touchRecorder({read.position[0], read.position[1], read.position[2], 0.0, 0.0, 0.0});
    endMotion();
}

void Machine::queryPosition()
{
    CoreData &r = *m_registers;
    const qint16 answer = m_queryAnswers.isEmpty() ? qint16(1) : m_queryAnswers.takeFirst();
    r.setS7(answer);
    r.setS8(inHostUnit(m_x));
    r.setS10(inHostUnit(m_y));
    r.setS11(inHostUnit(m_z));
    writePositionRegisters();
}

void Machine::selectTip(const QString &command)
{
    auto refuse = [this, &command](const QString &why) {
        fail(CommandRefusedStatus, QStringLiteral("\"%1\": %2").arg(command, why));
    };
    const QString tip = argumentsOf(command);
    if (tip.isEmpty())
        return refuse(QStringLiteral("name the tip to select"));
    if (!m_tipReader)
        return refuse(QStringLiteral("the machine has no probe file"));
    double diameter = 0.0;
    if (const QString problem = m_tipReader(tip, &diameter); !problem.isEmpty())
        return refuse(problem);
    m_activeTip = tip;
    m_probeDiameter = diameter;
    m_registers->setS0(0);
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

} // namespace host
