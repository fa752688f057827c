// The simulated machine's CAD part: touches and tracking on its surfaces, the probing error, and
// the settings that choose them.

#include "Machine.h"
#include "MachineText.h"

#include "cmm/part/PartModel.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Names.h"
#include "platform/io/ApplicationDirectory.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace cmm {

namespace {

using automation::Variant;
using Vector = std::array<double, 3>;
using automation::sameName;
using machinetext::invalidValue;
using machinetext::pointText;
// Lengths are held in millimetres; multiplying by 1 / kMillimetresPerInch gives the inch figures
// that messages show when the host works in inches.
constexpr double kMillimetresPerInch = machinetext::MillimetresPerInch;

Eigen::Vector3d toEigen(const Vector &v)
{
    return {v[0], v[1], v[2]};
}

Vector toArray(const Eigen::Vector3d &v)
{
    return {v.x(), v.y(), v.z()};
}

} // namespace

QString Machine::demoPartPath()
{
    return QDir(io::applicationDirectory()).filePath(QStringLiteral("parts/demo.step"));
}

// Returns an empty text on success and otherwise the reason. A blank path unloads the part, so
// touches and tracking fall back to the boss. "demo" in any case selects the demo part. Any other
// text is taken as a file path.
QString Machine::loadPart(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) {
        m_part.reset();
        m_partPath.clear();
        return QString();
    }
    const QString file =
        trimmed.compare(QLatin1String("demo"), Qt::CaseInsensitive) == 0 ? demoPartPath() : trimmed;
    QString error;
    std::shared_ptr<const part::PartModel> loaded = part::PartModel::load(file, &error);
    if (!loaded)
        return error.isEmpty() ? QStringLiteral("%1 cannot be read as a part").arg(file) : error;
    // The part and its path are replaced only after a successful load, so a failed load leaves the
    // previous part in place.
    m_part = std::move(loaded);
    m_partPath = QFileInfo(file).absoluteFilePath();
    return QString();
}

// Returns nullopt for a name outside this group, so the caller can look for it among its other
// settings.
std::optional<Variant> Machine::partValue(const QString &name) const
{
    if (sameName(name, "Part"))
        return Variant(m_partPath);
    if (sameName(name, "ProbeNoise"))
        return Variant(m_probingError.noise());
    if (sameName(name, "ProbeLobing"))
        return Variant(m_probingError.lobing());
    if (sameName(name, "NoiseSeed"))
        return Variant(qint32(m_probingError.seed()));
    return std::nullopt;
}

// Returns true when the name belongs to this group; a value the setting cannot take is reported
// through invalidValue with the accepted range.
bool Machine::setPartValue(const QString &name, const Variant &value)
{
    if (sameName(name, "Part")) {
        if (const QString problem = loadPart(value.toString()); !problem.isEmpty())
            invalidValue(name, problem);
        return true;
    }
    // ProbeNoise takes 0 to 1 and ProbeLobing takes -1 to 1. For example, 1.5 fails for both, -0.2
    // fails only for ProbeNoise, and NaN fails the finite test.
    if (sameName(name, "ProbeNoise") || sameName(name, "ProbeLobing")) {
        const double millimetres = value.toDouble();
        // More than a millimetre of probing error is a slip of the keyboard, not a probe.
        if (!std::isfinite(millimetres) || std::abs(millimetres) > 1.0 ||
            (sameName(name, "ProbeNoise") && millimetres < 0))
            invalidValue(name, sameName(name, "ProbeNoise")
                                   ? QStringLiteral("a standard deviation from 0 to 1 mm")
                                   : QStringLiteral("an amplitude from -1 to 1 mm"));
        if (sameName(name, "ProbeNoise"))
            m_probingError.setNoise(millimetres);
        else
            m_probingError.setLobing(millimetres);
        return true;
    }
    if (sameName(name, "NoiseSeed")) {
        // Negative seeds are refused, so the later cast to quint32 keeps the number unchanged.
        const qint32 seed = value.toLong();
        if (seed < 0)
            invalidValue(name, QStringLiteral("a seed is a whole number from 0"));
        m_probingError.setSeed(quint32(seed));
        return true;
    }
    return false;
}

// The error shifts the centre along the surface normal. For example, an error of 0.002 with normal
// 0, 0, 1 raises z by 0.002.
Vector Machine::withProbingError(const Vector &centre, const Vector &normal, const Vector &approach)
{
    const double error = m_probingError.next(toEigen(approach));
    return {centre[0] + error * normal[0], centre[1] + error * normal[1], centre[2] + error * normal[2]};
}

// m_part is dereferenced without a check, so this is called only while a part is loaded.
void Machine::vectorTouchOnPart(const QString &command, const Vector &aimed, const Vector &approachGiven)
{
    const double scale = m_inches ? 1.0 / kMillimetresPerInch : 1.0;
    const QString unit = m_inches ? QStringLiteral("in") : QStringLiteral("mm");
    Eigen::Vector3d approach = toEigen(approachGiven);
    // Without a vector the probe comes from where it stands.
    if (!(approach.norm() > 0))
        approach = toEigen(aimed) - Eigen::Vector3d(m_x, m_y, m_z);
    // Written as !(norm > 0) so that a NaN norm is refused along with a zero one.
    if (!(approach.norm() > 0)) {
        fail(CommandRefusedStatus,
             QStringLiteral("\"%1\": the touch has no direction: give i,j,k or move the probe off the point")
                 .arg(command));
        return;
    }
    approach.normalize();
    const double clearance = m_parameters.value(QStringLiteral("Clearance")).toDouble();
    const double overdrive = m_parameters.value(QStringLiteral("Overdrive")).toDouble();
    // The search starts clearance short of the aimed point and runs clearance + overdrive. With
    // aimed z 0, approach 0, 0, -1, clearance 5 and overdrive 2, it starts at z 5 and ends at z
    // -2.
    const Eigen::Vector3d start = toEigen(aimed) - clearance * approach;
    const part::PartModel::Contact contact =
        m_part->firstContact(start, approach, clearance + overdrive, m_probeDiameter / 2);
    // On a miss the probe is left overdrive past the aimed point, and the message spans from the
    // start to that final position.
    if (!contact.hit) {
        setPosition(aimed[0] + overdrive * approach.x(), aimed[1] + overdrive * approach.y(),
                    aimed[2] + overdrive * approach.z());
        writePositionRegisters();
        fail(MissedStatus,
             QStringLiteral("\"%1\": the probe met no surface between %2 and %3 %4")
                 .arg(command, pointText(toArray(start), scale), pointText({m_x, m_y, m_z}, scale), unit));
        return;
    }
    // A travel of zero means the probe sphere already meets the part at the start, which is
    // reported as a collision.
    if (!(contact.travel > 0)) {
        setPosition(start.x(), start.y(), start.z());
        writePositionRegisters();
        fail(CollisionStatus, QStringLiteral("\"%1\": the probe meets the part already at %2 %3, where its "
                                             "approach begins")
                                  .arg(command, pointText(toArray(start), scale), unit));
        return;
    }
    const Vector normal = toArray(contact.normal);
    const Vector point = withProbingError(toArray(contact.centre), normal, toArray(approach));
    touch(point, normal);
    // The touch is recorded only while m_nextMotionStatus is 0.
    if (m_touchRecorder && m_nextMotionStatus == 0)
        m_touchRecorder({point[0], point[1], point[2], normal[0], normal[1], normal[2]});
    endMotion();
}

Machine::PartTouch Machine::touchNearestOnPart(const Vector &point)
{
    PartTouch touched;
    const double radius = m_probeDiameter / 2;
    const part::PartModel::Nearest nearest = m_part->nearest(toEigen(point));
    const double reach = m_parameters.value(QStringLiteral("Clearance")).toDouble() +
                         m_parameters.value(QStringLiteral("Overdrive")).toDouble();
    // The gap is the distance from the probe centre less its radius. With radius 1, distance 10
    // and reach 7, the gap of 9 is refused; a NaN distance is refused as well.
    if (!(nearest.distance - radius <= reach)) {
        const double scale = m_inches ? 1.0 / kMillimetresPerInch : 1.0;
        touched.problem = QStringLiteral("The part lies %1 %2 from %3, beyond the probe's search of %4 %2.")
                              .arg(QString::number((nearest.distance - radius) * scale, 'g', 6),
                                   m_inches ? QStringLiteral("in") : QStringLiteral("mm"),
                                   pointText(point, scale), QString::number(reach * scale, 'g', 6));
        return touched;
    }
    // The probe touches where the part is nearest: its centre stands off the surface by its radius
    // along the normal there.
    const Eigen::Vector3d centre = nearest.point + radius * nearest.normal;
    touched.normal = toArray(nearest.normal);
    // The approach is taken straight into the surface, opposite its normal.
    touched.centre = withProbingError(toArray(centre), touched.normal, toArray(-nearest.normal));
    return touched;
}

// Without a part the touch lands at the point with no normal. With a part it goes to the nearest
// surface, and nothing is touched when a problem is returned.
QString Machine::teachTouch(const Vector &point)
{
    if (!m_part) {
        touch(point);
        return QString();
    }
    const PartTouch touched = touchNearestOnPart(point);
    if (touched.problem.isEmpty())
        touch(touched.centre, touched.normal);
    return touched.problem;
}

// The away direction follows the surface normal only while the back-off direction is the zero
// vector.
void Machine::touch(const Vector &point, const Vector &normal)
{
    touch(point);
    if (m_backoffDirection == Vector{0.0, 0.0, 0.0})
        m_awayDirection = normal;
    restOnSurface(point, normal);
}

SurfaceTracker::Surface Machine::trackedSurface()
{
    if (!m_part)
        return SurfaceTracker::bossSurface({m_boss.x, m_boss.y, m_boss.diameter / 2});
    // The lambda holds its own shared pointer, so a later loadPart that replaces m_part does not
    // free the part it tracks.
    const std::shared_ptr<const part::PartModel> part = m_part;
    const double radius = m_probeDiameter / 2;
    return
        [part, radius](const Vector &base, const Vector &n) -> std::optional<SurfaceTracker::SurfacePoint> {
            // The probe comes along the line from beyond the part on the direction's side, so that it
            // rides on whatever lies outermost along it.
            const Eigen::AlignedBox3d box = part->bounds();
            const Eigen::Vector3d from = toEigen(base);
            // Starting far along the direction keeps the start outside the bounding box. Searching
            // 2 * far back passes through the whole box. For example, with base 10 from the box
            // centre, diagonal 50 and radius 1, far is 62.
            const double far = (from - box.center()).norm() + box.diagonal().norm() + radius + 1.0;
            const Eigen::Vector3d direction = toEigen(n);
            const part::PartModel::Contact contact =
                part->firstContact(from + far * direction, -direction, 2 * far, radius);
            // A miss, or contact at the very start, leaves this direction without a surface point.
            if (!contact.hit || !(contact.travel > 0))
                return std::nullopt;
            return SurfaceTracker::SurfacePoint{toArray(contact.centre), toArray(contact.normal)};
        };
}

} // namespace cmm
