// The outcome of a request that a backend driving a real machine hands back: the same registers,
// position and recorded points as the virtual machine's.
#include "Machine.h"

#include "MachineText.h"

#include "cmm/part/PartModel.h"

#include <algorithm>

#include <cmath>

namespace cmm {

// Takes the position the machine reached, and the table angle only when the request carries one.
// When the request keeps the status, endMotion is skipped and the motion's status is left as it
// stands.
void Machine::recordMove(const MachineRequest &request, const std::array<double, 3> &reached)
{
    setPosition(reached[0], reached[1], reached[2]);
    if (request.tableAngle)
        m_tableAngle = *request.tableAngle;
    if (!request.keepsStatus)
        endMotion();
}

void Machine::recordBackOff(const std::array<double, 3> &reached)
{
    // Cleared first: readBackOff gives nothing while m_restsOnSurface is false, so a second "BF"
    // after this one does not move again.
    m_restsOnSurface = false;
    setPosition(reached[0], reached[1], reached[2]);
    writePositionRegisters();
}

// readStepAway aims at the contact point plus (m_stepsAway + 1) times the step. With a step of 2
// mm, the first "IM" aims 2 mm from the touch; once recorded, m_stepsAway is 1 and the next aims 4
// mm away.
void Machine::recordStepAway(const std::array<double, 3> &reached)
{
    // Still counted from the touch: the next step goes one step farther.
    ++m_stepsAway;
    m_x = reached[0];
    m_y = reached[1];
    m_z = reached[2];
    writePositionRegisters();
}

// An all-zero normal is taken as no normal at all, and the one-argument touch is used.
void Machine::touchReported(const std::array<double, 3> &point, const std::array<double, 3> &normal)
{
    // A machine that reports no normal leaves the back-off to the set direction or the plane's.
    if (normal == std::array<double, 3>{0.0, 0.0, 0.0})
        touch(point);
    else
        touch(point, normal);
}

// The recorder gets the centre and the normal as reported, zeros included, and only when the next
// motion status is 0. endMotion follows whether or not a recorder is set.
void Machine::recordTouch(const std::array<double, 3> &centre, const std::array<double, 3> &normal)
{
    touchReported(centre, normal);
    if (m_touchRecorder && m_nextMotionStatus == 0)
        m_touchRecorder({centre[0], centre[1], centre[2], normal[0], normal[1], normal[2]});
    endMotion();
}

// A taught touch sets the touch as recordTouch does, but records no point and ends no motion.
void Machine::recordTeach(const std::array<double, 3> &position, const std::array<double, 3> &normal)
{
    touchReported(position, normal);
}

// Text with no digit leaves aim.typed false and no problem, so the operator touches by hand. A
// typed point must parse, pass touchPointProblem, and lie within reach of the part's CAD model.
// Reach is Clearance plus Overdrive: the defaults 5 + 3 give 8 mm. A surface 10 mm away with a 4
// mm probe gives 10 - 2 = 8 and is accepted. The negated test also refuses a distance that is NaN.
// The message divides by scale to show host units.
Machine::TeachAim Machine::teachAim(const QString &text) const
{
    TeachAim aim;
    if (!std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return aim;
    aim.typed = true;
    const std::optional<std::array<double, 3>> typed = typedPoint(text);
    if (!typed) {
        aim.problem = QStringLiteral("Type the point as x, y, z, or leave no number in the box.");
        return aim;
    }
    const double scale = m_inches ? machinetext::MillimetresPerInch : 1.0;
    const std::array<double, 3> &point = *typed;
    if (const QString problem = touchPointProblem(point, m_inches); !problem.isEmpty()) {
        aim.problem = problem;
        return aim;
    }
    if (!m_part) {
        aim.problem =
            QStringLiteral("Without the part's CAD model the machine cannot be sent to a typed point: "
                           "touch the part with the machine's controls and leave the box empty.");
        return aim;
    }
    const part::PartModel::Nearest nearest = m_part->nearest(Eigen::Vector3d(point[0], point[1], point[2]));
    const double reach = m_parameters.value(QStringLiteral("Clearance")).toDouble() +
                         m_parameters.value(QStringLiteral("Overdrive")).toDouble();
    if (!(nearest.distance - m_probeDiameter / 2 <= reach)) {
        aim.problem =
            QStringLiteral("The part lies %1 %2 from %3, beyond the probe's search of %4 %2.")
                .arg(QString::number((nearest.distance - m_probeDiameter / 2) / scale, 'g', 6),
                     m_inches ? QStringLiteral("in") : QStringLiteral("mm"),
                     machinetext::pointText(point, 1.0 / scale), QString::number(reach / scale, 'g', 6));
        return aim;
    }
    aim.surfacePoint = {nearest.point.x(), nearest.point.y(), nearest.point.z()};
    aim.normal = {nearest.normal.x(), nearest.normal.y(), nearest.normal.z()};
    return aim;
}

// Only a reading that differs from the held position moves it. A query answers through
// queryPosition. Otherwise X, Y and Z go to S8, S10 and S11 in host units.
void Machine::recordPosition(const std::array<double, 3> &position, bool query)
{
    // Reading where the machine stands does not take the probe off a touch it still rests on.
    if (std::abs(position[0] - m_x) + std::abs(position[1] - m_y) + std::abs(position[2] - m_z) > 0)
        setPosition(position[0], position[1], position[2]);
    if (query) {
        queryPosition();
        return;
    }
    m_registers->setAnswer(MachineRegisters::Answer::S8, inHostUnit(m_x));
    m_registers->setAnswer(MachineRegisters::Answer::S10, inHostUnit(m_y));
    m_registers->setAnswer(MachineRegisters::Answer::S11, inHostUnit(m_z));
}

// The diameter is held in millimetres, and status 0 reports the selection done.
void Machine::recordTip(const QString &tip, double diameterMm)
{
    m_activeTip = tip;
    m_probeDiameter = diameterMm;
    m_registers->setStatus(0);
}

// Held in millimetres, answered in S7 in the host's unit.
void Machine::recordProbeDiameter(double diameterMm)
{
    m_probeDiameter = diameterMm;
    m_registers->setAnswer(MachineRegisters::Answer::S7, inHostUnit(m_probeDiameter));
}

// Only the last point moves the probe and leaves it resting on the surface with that point's
// normal. The recorder gets every point. With no points the position stays put. A nonzero status
// still keeps the points already recorded.
void Machine::recordScanSegment(const QList<ScanPoint> &points, qint32 status, const QString &why)
{
    if (!points.isEmpty()) {
        const ScanPoint &last = points.constLast();
        setPosition(last.x, last.y, last.z);
        writePositionRegisters();
        restOnSurface({last.x, last.y, last.z}, {last.i, last.j, last.k});
        m_tracker.setLastNormal({last.i, last.j, last.k});
        if (m_scanRecorder)
            m_scanRecorder(points);
    }
    if (status != 0) {
        // The segment ends where the probe lost the surface; tracking ends with it.
        m_tracker.stop();
        fail(status, why);
        return;
    }
    endMotion();
}

void Machine::recordFailure(qint32 status, const QString &why)
{
    fail(status, why);
}

} // namespace cmm
