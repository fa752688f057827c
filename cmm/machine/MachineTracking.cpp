// The simulated machine's soft scanning: the analog probe's tracking commands and scan segments.
#include "Machine.h"
#include "MachineText.h"

#include "support/CommandNumber.h"

#include <QLoggingCategory>

#include <cmath>

namespace cmm {

namespace {

// At QtInfoMsg the debug lines that fail() writes stay silent unless the logging rules turn this
// category's debug output on.
Q_LOGGING_CATEGORY(lcTracking, "tramiq.host.machine.tracking", QtInfoMsg)

constexpr double kMillimetresPerInch = machinetext::MillimetresPerInch;
using machinetext::argumentsOf;
using machinetext::pointText;
// The position of a term's capitalised first letter in this string is its axis index: X 0, Y 1, Z
// 2; any other letter gives -1.
const QString kAxes = QStringLiteral("XYZ");

// The index (0, 1, 2) of the working plane's third axis.
int thirdAxisOf(const QString &plane)
{
    // Only "YZ" and "ZX" pick X and Y; "XY" and any other plane name fall through to Z.
    if (plane == QLatin1String("YZ"))
        return 0;
    if (plane == QLatin1String("ZX"))
        return 1;
    return 2;
}

} // namespace

// Every failure goes through here: the message is kept as the last error, the status register is
// set, and the reporter is told if one is set.
void Machine::fail(qint32 status, const QString &why)
{
    m_lastError = why;
    m_registers->setStatus(status);
    // Any fault given for the next motion is dropped, so it cannot also stop a later motion after
    // this failure.
    m_nextMotionStatus = 0;
    qCDebug(lcTracking) << status << why;
    if (m_errorReporter)
        m_errorReporter(status, why);
}

// Three forms are accepted: no argument (tracking off), one of six axis words, or a three-number
// "i,j,k" vector; anything else is refused with the forms listed.
MachineRequest Machine::readTrackOn(MachineRequest request) const
{
    const QString argument = argumentsOf(request.command, 1).toUpper();
    // "AK" alone takes the analog probe out of its scanning mode: tracking ends, the probe stays
    // on the surface (as "AD 0"); "BF" then backs it off.
    if (argument.isEmpty()) {
        request.kind = MachineRequest::Kind::TrackOff;
        return request;
    }
    static const QStringList axisWords{QStringLiteral("+X"), QStringLiteral("-X"), QStringLiteral("+Y"),
                                       QStringLiteral("-Y"), QStringLiteral("+Z"), QStringLiteral("-Z")};
    if (const qsizetype word = axisWords.indexOf(argument); word >= 0) {
        // The word's index halved is its axis and its parity the sign: "-Y" is index 3, so
        // component 1 becomes -1. Only that component is written.
        request.vector[std::size_t(word / 2)] = word % 2 == 0 ? 1.0 : -1.0;
        return request;
    }
    // "0,0,1" gives length 1 and passes; "0,0,0" gives length 0, and an infinite or NaN entry
    // gives a non-finite or NaN length; both are refused. A wrong count of parts leaves read
    // false.
    const QStringList parts = argument.split(QLatin1Char(','));
    bool read = parts.size() == 3;
    for (qsizetype i = 0; read && i < 3; ++i) {
        const std::optional<double> value = CommandNumber::read(parts.at(i));
        read = value.has_value();
        if (read)
            request.vector[std::size_t(i)] = *value;
    }
    const double length = std::hypot(request.vector[0], request.vector[1], request.vector[2]);
    if (!read || !(length > 0) || !std::isfinite(length)) {
        request.kind = MachineRequest::Kind::Refused;
        request.problem =
            QStringLiteral("\"%1\": tracking needs a direction: +X, -X, +Y, -Y, +Z, -Z or i,j,k "
                           "(three finite numbers, not all 0)")
                .arg(request.command);
    }
    return request;
}

// "AD" alone backs off after stopping; "AD 0" stays on the surface. Any other argument, including
// text that is no number, is refused.
MachineRequest Machine::readTrackOff(MachineRequest request) const
{
    const QString argument = argumentsOf(request.command, 1);
    request.backOff = argument.isEmpty();
    if (!request.backOff) {
        const std::optional<double> value = CommandNumber::read(argument);
        if (!value || *value != 0.0) {
            request.kind = MachineRequest::Kind::Refused;
            request.problem = QStringLiteral("\"%1\": \"AD\" backs off the surface, \"AD 0\" stays on it")
                                  .arg(request.command);
        }
    }
    return request;
}

// The current position becomes the tracker's origin, so the drive's plane passes through where the
// probe stands now.
void Machine::startTracking(const MachineRequest &request)
{
    m_tracker.start({m_x, m_y, m_z}, request.vector);
}

void Machine::stopTracking(const MachineRequest &request)
{
    // Without tracking the probe rests on nothing: there is nothing to back off from.
    if (!m_tracker.isTracking())
        return;
    m_tracker.stop();
    // The probe moves the "Backoff" distance along the last surface normal, away from the
    // material.
    if (request.backOff) {
        const double distance = m_parameters.value(QStringLiteral("Backoff")).toDouble();
        const SurfaceTracker::Vector normal = m_tracker.lastNormal();
        setPosition(m_x + distance * normal[0], m_y + distance * normal[1], m_z + distance * normal[2]);
        writePositionRegisters();
    }
}

// The point is always stored, but a zero or non-finite normal clears the resting flag and leaves
// the previous stored normal in place.
void Machine::restOnSurface(const SurfaceTracker::Vector &point, const SurfaceTracker::Vector &normal)
{
    const double length = std::hypot(normal[0], normal[1], normal[2]);
    m_restsOnSurface = length > 0 && std::isfinite(length);
    m_surfacePoint = point;
    if (m_restsOnSurface)
        m_surfaceNormal = {normal[0] / length, normal[1] / length, normal[2] / length};
}

// Terms are absolute ("X2") or, where allowed, incremental ("XI2", added to the current
// coordinate), in the machine's units, and stored in millimetres. In inches at x = 10 mm, "XI1"
// gives 35.4 and "X1" gives 25.4. Axes not named keep the current position.
Machine::MoveTarget Machine::readMoveTarget(const QStringList &terms, bool incrementalAllowed) const
{
    const double scale = m_inches ? kMillimetresPerInch : 1.0;
    MoveTarget read;
    read.position = {m_x, m_y, m_z};
    // A single blank term, as from "AM" with nothing after it, is no error: the target is where
    // the probe stands.
    if (terms.size() == 1 && terms.at(0).trimmed().isEmpty())
        return read;
    for (const QString &untrimmed : terms) {
        const QString term = untrimmed.trimmed();
        const int axis = term.isEmpty() ? -1 : int(kAxes.indexOf(term.at(0).toUpper()));
        if (axis < 0) {
            read.problem = QStringLiteral("\"%1\" is no term of X, Y or Z").arg(term);
            return read;
        }
        if (read.given[std::size_t(axis)]) {
            read.problem = QStringLiteral("the axis %1 is given twice").arg(kAxes.at(axis));
            return read;
        }
        const bool incremental =
            incrementalAllowed && term.size() > 1 && term.at(1).toUpper() == QLatin1Char('I');
        const std::optional<double> value = CommandNumber::read(term.mid(incremental ? 2 : 1));
        if (!value) {
            read.problem = QStringLiteral("\"%1\" holds no number").arg(term);
            return read;
        }
        read.given[std::size_t(axis)] = true;
        double &coordinate = read.position[std::size_t(axis)];
        coordinate = *value * scale + (incremental ? coordinate : 0.0);
    }
    for (const double c : read.position) {
        // Each axis is checked, named or not; the negated comparison also rejects a NaN
        // coordinate.
        if (!(std::abs(c) <= ReachMm)) {
            read.problem = QStringLiteral("the target is beyond the machine's reach of %1 %2 on each axis")
                               .arg(QString::number(ReachMm / scale, 'g', 10),
                                    m_inches ? QStringLiteral("in") : QStringLiteral("mm"));
            return read;
        }
    }
    return read;
}

// Refused with a problem text on bad syntax, an out-of-reach target or increment, or when tracking
// is off; otherwise the increment and target are filled in millimetres.
MachineRequest Machine::readScanSegment(MachineRequest request) const
{
    const QString &command = request.command;
    const double scale = m_inches ? kMillimetresPerInch : 1.0;
    auto refuse = [&request, &command](const QString &why) {
        request.kind = MachineRequest::Kind::Refused;
        request.problem = QStringLiteral("\"%1\": %2").arg(command, why);
        return request;
    };
    // "<increment>,AM X..,Y..,Z.." (or "WM"): the increment, then the move's axis terms.
    const QStringList parts = argumentsOf(command, 2).split(QLatin1Char(','));
    const std::optional<double> increment = CommandNumber::read(parts.at(0));
    if (!increment || !(*increment > 0))
        return refuse(QStringLiteral("the increment must be a number greater than 0"));
    // value() gives an empty string when there is no second part, so the tests below are still
    // safe before parts.size() is checked.
    const QString move = parts.value(1).trimmed();
    const QString moveWord = move.left(2).toUpper();
    // The move word must stand alone: "AMX10" is refused, while "AM" with no axis terms is
    // accepted.
    if (parts.size() < 2 || (moveWord != QLatin1String("AM") && moveWord != QLatin1String("WM")) ||
        (move.size() > 2 && move.at(2) != QLatin1Char(' ')))
        return refuse(
            QStringLiteral("the increment must be followed by \"AM\" or \"WM\" and the axis terms"));

    QStringList terms = parts.mid(1);
    terms[0] = move.mid(2);
    const MoveTarget read = readMoveTarget(terms, true);
    if (!read.problem.isEmpty())
        return refuse(read.problem);
    if (!(*increment * scale <= ReachMm))
        return refuse(QStringLiteral("the increment is beyond the machine's reach"));
    // Syntax and reach are checked first, so their errors are reported even while tracking is off.
    if (!m_tracker.isTracking())
        return refuse(QStringLiteral("the probe does not track a surface: start tracking with \"AK\" first"));
    request.increment = *increment * scale;
    request.target = read.position;
    // The working plane's third axis left out of the segment is locked: neither the drive nor
    // the tracking moves it. Other axes left out keep their coordinate only as the drive's target.
    const int third = thirdAxisOf(m_plane);
    // The third axis is locked only when the segment leaves it out; naming it frees it to move.
    request.held[std::size_t(third)] = !read.given[std::size_t(third)];
    request.approach = m_tracker.direction();
    const double length = std::hypot(request.approach[0], request.approach[1], request.approach[2]);
    for (double &c : request.approach)
        c /= length;
    return request;
}

// A refused segment fails with the probe unmoved; a lost surface still moves the probe to the last
// recorded point and hands over the points scanned before the failure.
void Machine::scanSegment(const MachineRequest &request)
{
    const double scale = m_inches ? kMillimetresPerInch : 1.0;
    const QString &command = request.command;
    // A machine fault given for this motion stops it before it starts.
    if (m_nextMotionStatus != 0) {
        endMotion();
        return;
    }
    auto refuse = [this, &command](const QString &why) {
        fail(CommandRefusedStatus, QStringLiteral("\"%1\": %2").arg(command, why));
    };

    const SurfaceTracker::Segment segment =
        m_tracker.follow(trackedSurface(), {m_x, m_y, m_z}, request.target, request.increment, request.held);
    if (segment.outcome == SurfaceTracker::Outcome::Refused)
        return refuse(segment.reason);
    // The position moves before any loss is reported, so the failure message and the registers
    // agree on where the probe stopped.
    setPosition(segment.end[0], segment.end[1], segment.end[2]);
    writePositionRegisters();
    restOnSurface(segment.end, m_tracker.lastNormal());
    // The recorder is called only when the segment produced points.
    if (m_scanRecorder && !segment.points.isEmpty()) {
        QList<ScanPoint> points = segment.points;
        // The probe follows the exact surface; each point it records carries the probing error.
        if (m_part) {
            for (ScanPoint &p : points) {
                // The approach is taken opposite each point's normal, so the probing error is
                // drawn for a probe coming onto the surface along it.
                const std::array<double, 3> probed =
                    withProbingError({p.x, p.y, p.z}, {p.i, p.j, p.k}, {-p.i, -p.j, -p.k});
                p.x = probed[0];
                p.y = probed[1];
                p.z = probed[2];
            }
        }
        m_scanRecorder(points);
    }
    if (segment.outcome == SurfaceTracker::Outcome::Lost) {
        fail(SurfaceLostStatus,
             QStringLiteral("The probe lost the surface at %1 %2: %3.")
                 .arg(pointText(segment.lostAt, 1.0 / scale),
                      m_inches ? QStringLiteral("in") : QStringLiteral("mm"), segment.reason));
        return;
    }
    endMotion();
}

} // namespace cmm
