/*
 * Runs the simulated machine's side of each host command: execute takes a text (or an array of
 * them), request reads it into a MachineRequest, and carryOut acts on its kind, writing answers,
 * status and positions into the shared MachineRegisters. Commands that need the operator go
 * through question, then answer or declined, which read the same command again with requestOf.
 * Touches move the probe onto the boss or the CAD part, mark it in contact and fix the direction
 * it backs off along. Named settings are read and written through value and setValue, with a free
 * property list behind the fixed names. Every mode setter rewrites the mode registers.
 */
#include "Machine.h"

#include "MachineText.h"

#include "support/CommandNumber.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Names.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cmm {

namespace {

// Enabled from the info level, so the qCDebug lines below stay silent unless the category is
// turned up.
Q_LOGGING_CATEGORY(lcMachine, "tramiq.host.machine", QtInfoMsg)

using automation::Variant;

// The source named in the automation error that setProperty throws for an object value.
const QString kSource = QStringLiteral("Machine");

constexpr double kMillimetresPerInch = machinetext::MillimetresPerInch;
using automation::sameName;
using machinetext::invalidValue;
// The list of ignored commands never grows past this: at the limit the oldest is dropped before
// the newest is added.
constexpr qsizetype kIgnoredKept = 100;

// How far from the origin the probe can touch, in millimetres on each axis: a kilometre, beyond the
// travel of any measuring machine. Past it a typed point is a slip of the keyboard, and far enough
// out (1e308) the back-off distance the agents wait for becomes 0 or not a number.
constexpr double kReachMm = Machine::ReachMm;
// A back-off step must span at least this many of a coordinate's rounding steps, so that every
// step moves the probe by the step, not by whatever the rounding leaves of it.
constexpr double kLeastRoundingStepsPerBackoff = 1e6;
// A touch this close to the boss's side (relative to its radius, at least a millimetre's share)
// counts as a touch on the side: a point typed with six decimals lies on it.
constexpr double kOnBossSide = 1e-6;

// Axis numbers of the working plane's first axis, second axis and normal (2 = X, 3 = Y, 4 = Z).
struct PlaneAxes
{
    // Matched case-insensitively by findPlane; setPlane stores this spelling, so later lookups of
    // m_plane find the row again.
    const char *name;
    double first;
    double second;
    double normal;
};
// Each row turns the axes one step: XY has first X (2), second Y (3), normal Z (4); YZ and ZX
// follow in the same cycle.
constexpr PlaneAxes kPlanes[] = {{"XY", 2, 3, 4}, {"YZ", 3, 4, 2}, {"ZX", 4, 2, 3}};

// Returns nullptr for a name that is none of the three; writeModeRegisters and
// effectiveBackoffDirection look up m_plane and dereference the result directly.
const PlaneAxes *findPlane(const QString &name)
{
    for (const PlaneAxes &plane : kPlanes) {
        if (name.compare(QLatin1String(plane.name), Qt::CaseInsensitive) == 0)
            return &plane;
    }
    return nullptr;
}

// For "AB" gives "Answer with one of the letters A, B."; with no letters any letter is accepted,
// so only a letter is asked for.
QString letterChoice(const QString &letters)
{
    if (letters.isEmpty())
        return QStringLiteral("Answer with a letter.");
    QStringList each;
    for (const QChar letter : letters)
        each << QString(letter);
    return QStringLiteral("Answer with one of the letters %1.").arg(each.join(QLatin1String(", ")));
}

// The spacing of doubles at the value: the least change it can show.
double roundingStep(double value)
{
    // Taken upwards from the magnitude, so the sign does not matter; at 1000 the step is about
    // 1.14e-13, at 0 it is the smallest denormal.
    const double magnitude = std::abs(value);
    return std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
}

// Tells a typed point from a bare OK in the teach answer: text with no digit at all means the
// touch point.
bool hasDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// Twelve significant digits, in 'g' form; typedPoint reads this text back when the operator leaves
// it unchanged.
QString pointText(const std::array<double, 3> &point)
{
    return QStringLiteral("%1, %2, %3")
        .arg(QString::number(point[0], 'g', 12), QString::number(point[1], 'g', 12),
             QString::number(point[2], 'g', 12));
}

} // namespace

// The property list starts with three entries that property and setProperty can read, change or
// remove like any other.
Machine::Machine(std::shared_ptr<MachineRegisters> registers)
    : m_registers(std::move(registers))
    , m_properties{
          {QStringLiteral("DCCAvailable"), Variant(true)},
          {QStringLiteral("RotaryTableAvailable"), Variant(false)},
          {QStringLiteral("PROBESKEY"), Variant(QStringLiteral("SOFTWARE\\Orbanite\\Probes\\PROBE1"))}}
{
    // Puts the default modes into the registers at once, so the agents read them before any setter
    // runs.
    writeModeRegisters();
}

// Arrays are carried out element by element in order, recursing into nested arrays; anything that
// is not a text is skipped with a debug line.
void Machine::execute(const Variant &command)
{
    if (command.isArray()) {
        for (const Variant &element : command.toArray())
            execute(element);
        return;
    }
    if (!command.isString()) {
        qCDebug(lcMachine) << "ignored a command that is not a text";
        return;
    }
    carryOut(request(command.toString()));
}

void Machine::carryOut(const MachineRequest &request)
{
    using Kind = MachineRequest::Kind;
    using Answer = MachineRegisters::Answer;
    MachineRegisters &r = *m_registers;
    switch (request.kind) {
    case Kind::Nothing:
    case Kind::AgentSetting:
        // Nobody was asked for a new value: the setting stays as it is.
        break;
    case Kind::Unknown:
        qCDebug(lcMachine) << "no effect:" << request.command;
        // Keeps the list at kIgnoredKept entries, newest last.
        if (m_ignored.size() == kIgnoredKept)
            m_ignored.removeFirst();
        m_ignored.append(request.command);
        break;
    case Kind::ProbeType:
        // S7 carries the probe type's number and S8 the soft-probe options as 1 or 0.
        r.setAnswer(Answer::S7, double(m_probeType));
        r.setAnswer(Answer::S8, m_softProbeOptions ? 1.0 : 0.0);
        break;
    case Kind::TrackingQuery:
        // A tracking probe must be released with "AD" before anything else moves it.
        r.setAnswer(Answer::S7, m_needsAD || m_tracker.isTracking() ? 1.0 : 0.0);
        break;
    case Kind::Plane:
        setPlane(request.mnemonic);
        break;
    case Kind::ParameterQuery:
        // The query is answered in the host's unit, inches when m_inches is set.
        m_parameters.answerQuery(request.mnemonic, r, m_inches);
        break;
    case Kind::OperatorPrompt:
        // Nobody answered the prompt.
        r.setAnswerLetter(QString());
        break;
    case Kind::StandingPosition:
        writePositionRegisters();
        break;
    case Kind::Refused:
        // The parsing's own message is what the failure reports.
        fail(CommandRefusedStatus, request.problem);
        break;
    case Kind::Move:
        recordMove(request, request.target);
        break;
    case Kind::VectorTouch:
        vectorTouch(request);
        break;
    case Kind::PointTouch:
        touchAtPoint(request);
        break;
    case Kind::Position:
        // Only a query form calls queryPosition; otherwise the standing position goes straight
        // into S8, S10 and S11 in the host's unit.
        if (request.query) {
            queryPosition();
        } else {
            r.setAnswer(Answer::S8, inHostUnit(m_x));
            r.setAnswer(Answer::S10, inHostUnit(m_y));
            r.setAnswer(Answer::S11, inHostUnit(m_z));
        }
        break;
    case Kind::Teach:
        // Without an operator answer the teach touches at the stored touch point; a problem there
        // becomes a miss status.
        if (const QString problem = teachTouch(m_touchPoint); !problem.isEmpty())
            fail(MissedStatus, problem);
        break;
    case Kind::StepAway:
        recordStepAway(request.target);
        break;
    case Kind::SelectTip:
        selectTip(request);
        break;
    case Kind::ProbeDiameter:
        r.setAnswer(Answer::S7, inHostUnit(m_probeDiameter));
        break;
    case Kind::BackOff:
        recordBackOff(request.target);
        break;
    case Kind::TrackOn:
        startTracking(request);
        break;
    case Kind::TrackOff:
        stopTracking(request);
        break;
    case Kind::ScanSegment:
        scanSegment(request);
        break;
    }
}

// Works on its own copy of the request and returns it, either filled with target and vector or
// turned into a refusal.
MachineRequest Machine::readVectorTouch(MachineRequest request) const
{
    // "VT x,y,z[,i,j,k]": each field wholly a finite number, the point within reach.
    const QString &command = request.command;
    QStringList fields = machinetext::argumentsOf(command).split(QLatin1Char(','));
    // An inserted vector touch names its probe compensation last ("NV" nominal, "CV" compensated
    // vector); the simulated part is exact, so both touch alike.
    if (fields.size() == 7) {
        const QString word = fields.constLast().trimmed().toUpper();
        if (word == QLatin1String("NV") || word == QLatin1String("CV"))
            fields.removeLast();
    }
    QList<double> numbers;
    // Reading stops at the first field that is not a number; the count check below turns that
    // early stop into a refusal.
    for (const QString &field : fields) {
        const std::optional<double> value = CommandNumber::read(field);
        if (!value)
            break;
        numbers.append(*value);
    }
    // "VT 1,2" gives two numbers and "VT 1,x,3" stops at one, so both are refused; only three or
    // six fields, all numbers, pass.
    const bool read = numbers.size() == fields.size() && (numbers.size() == 3 || numbers.size() == 6);
    if (!read) {
        request.kind = MachineRequest::Kind::Refused;
        request.problem =
            QStringLiteral("\"%1\": a vector touch needs x,y,z or x,y,z,i,j,k (then NV or CV), each a finite "
                           "number")
                .arg(command);
        return request;
    }
    // Targets are kept in millimetres, so inch input is scaled by kMillimetresPerInch before the
    // reach test.
    const double scale = m_inches ? kMillimetresPerInch : 1.0;
    request.target = {numbers.at(0) * scale, numbers.at(1) * scale, numbers.at(2) * scale};
    // The reach is tested per axis in millimetres, while the message shows it divided back into
    // the host's unit.
    if (!std::all_of(request.target.cbegin(), request.target.cend(),
                     [](double c) { return std::abs(c) <= kReachMm; })) {
        request.kind = MachineRequest::Kind::Refused;
        request.problem =
            QStringLiteral("\"%1\": the point is beyond the machine's reach of %2 %3 on each axis")
                .arg(command, QString::number(kReachMm / scale, 'g', 10),
                     m_inches ? QStringLiteral("in") : QStringLiteral("mm"));
        return request;
    }
    // The approach is the reverse of the vector made unit: a vector 0,0,2 gives approach 0,0,-1. A
    // zero vector leaves the approach as the request had it.
    if (numbers.size() == 6) {
        request.vector = {numbers.at(3), numbers.at(4), numbers.at(5)};
        const double length = std::hypot(request.vector[0], request.vector[1], request.vector[2]);
        if (length > 0) {
            for (std::size_t i = 0; i < 3; ++i)
                request.approach[i] = -request.vector[i] / length;
        }
    }
    return request;
}

// With a CAD part loaded the touch is handed to vectorTouchOnPart with the vector reversed;
// otherwise it meets the boss, or the aimed point itself when the boss is missed.
void Machine::vectorTouch(const MachineRequest &request)
{
    const std::array<double, 3> &aimed = request.target;
    const std::array<double, 3> &normal = request.vector;
    if (m_part)
        return vectorTouchOnPart(request.command, aimed, {-normal[0], -normal[1], -normal[2]});
    const auto [point, surfaceNormal] = surfaceHit(aimed, normal);
    touch(point);
    restOnSurface(point, surfaceNormal);
    // A touch that ends with an error status took no point.
    if (m_touchRecorder && m_nextMotionStatus == 0)
        m_touchRecorder({point[0], point[1], point[2], surfaceNormal[0], surfaceNormal[1], surfaceNormal[2]});
    endMotion();
}

void Machine::endMotion()
{
    // Applies a status set through "NextMotionStatus" and clears it, so it affects exactly one
    // motion.
    m_registers->setStatus(m_nextMotionStatus);
    m_nextMotionStatus = 0;
}

std::optional<Machine::OperatorQuestion> Machine::question(const QString &command) const
{
    // The kind is decided by reading the command again, the same way answer and declined do.
    return question(requestOf(command));
}

std::optional<Machine::OperatorQuestion> Machine::question(const MachineRequest &request) const
{
    // Only prompts, teaches and agent settings get a question; every other kind gets none.
    OperatorQuestion question;
    question.title = QStringLiteral("Machine");
    switch (request.kind) {
    case MachineRequest::Kind::OperatorPrompt:
        question.prompt = request.prompt;
        if (!request.letters.isEmpty())
            question.prompt += QStringLiteral("\n\n") + letterChoice(request.letters);
        // The first allowed letter is offered; with no letter list the box starts empty.
        question.defaultText = request.letters.left(1);
        return question;
    case MachineRequest::Kind::Teach:
        question.prompt =
            request.prompt +
            QStringLiteral("\n\nTouch the part, then press OK. The probe touches at the point in the box "
                           "(x, y, z in %1); type another point to touch there.")
                .arg(m_inches ? QStringLiteral("in") : QStringLiteral("mm"));
        // The stored touch point is offered in the host's unit; answer reads it back with
        // typedPoint, which scales it to millimetres again.
        question.defaultText = pointText(
            {inHostUnit(m_touchPoint[0]), inHostUnit(m_touchPoint[1]), inHostUnit(m_touchPoint[2])});
        question.cancelAborts = true;
        return question;
    case MachineRequest::Kind::AgentSetting:
        question.title = QStringLiteral("Pirnel.Agent");
        question.prompt = m_parameters.question(request.setting, m_inches);
        question.defaultText = m_parameters.currentText(request.setting, m_inches);
        return question;
    default:
        return std::nullopt;
    }
}

// An empty return accepts the answer; any other text is the message shown while the prompt stays
// open. m_lastCommand changes only on acceptance.
QString Machine::answer(const QString &command, const QString &text)
{
    const MachineRequest request = requestOf(command);
    switch (request.kind) {
    case MachineRequest::Kind::OperatorPrompt: {
        // Only the first character after trimming counts, uppercased: "yes" answers Y.
        const QString letter = text.trimmed().left(1).toUpper();
        if (letter.isEmpty() || (!request.letters.isEmpty() && !request.letters.contains(letter)))
            return letterChoice(request.letters);
        m_lastCommand = command;
        m_registers->setAnswerLetter(letter);
        return QString();
    }
    case MachineRequest::Kind::Teach: {
        // Any answer without a number is the operator's touch at the touch point.
        std::array<double, 3> point = m_touchPoint;
        // "10, 20, 5" touches at that point; "OK" or an empty box touches at the stored touch
        // point.
        if (hasDigit(text)) {
            const std::optional<std::array<double, 3>> typed = typedPoint(text);
            if (!typed)
                return QStringLiteral("Type the point as x, y, z, or leave no number in the box.");
            point = *typed;
        }
        // The prompt stays open with the reason; the probe stays where it is.
        if (const QString problem = touchPointProblem(point, m_inches); !problem.isEmpty())
            return problem;
        if (const QString problem = teachTouch(point); !problem.isEmpty())
            return problem;
        m_lastCommand = command;
        return QString();
    }
    case MachineRequest::Kind::AgentSetting: {
        const QString problem = m_parameters.setFromText(request.setting, text, m_inches);
        if (problem.isEmpty())
            m_lastCommand = command;
        return problem;
    }
    default:
        // Kinds that ask nothing are carried out at once and always accepted.
        execute(Variant(command));
        return QString();
    }
}

std::optional<std::array<double, 3>> Machine::typedPoint(const QString &text) const
{
    QList<double> numbers;
    // Exactly three numbers are taken, in the host's unit, and returned in millimetres.
    if (!MachineParameters::parseNumbers(text, &numbers) || numbers.size() != 3)
        return std::nullopt;
    const double scale = m_inches ? kMillimetresPerInch : 1.0;
    return std::array<double, 3>{numbers.at(0) * scale, numbers.at(1) * scale, numbers.at(2) * scale};
}

void Machine::declined(const QString &command)
{
    // A prompt nobody answered must not leave the previous answer for the agent to act on.
    if (requestOf(command).kind == MachineRequest::Kind::OperatorPrompt)
        m_registers->setAnswerLetter(QString());
}

// Treats the boss as a cylinder along Z, using only X and Y. Boss at 0,0 with radius 10, point
// 20,0,0, normal 1,0,0: b=40, c=300, discriminant 400, t=-10, hit 10,0,0 with normal 1,0,0.
std::pair<std::array<double, 3>, std::array<double, 3>>
Machine::surfaceHit(const std::array<double, 3> &point, const std::array<double, 3> &normal) const
{
    const double radius = m_boss.diameter / 2;
    // Only the part of the approach direction across the boss's axis can meet its side.
    const double dx = normal[0];
    const double dy = normal[1];
    const double a = dx * dx + dy * dy;
    // No boss, or an approach almost along the boss's axis, leaves the aimed point and vector
    // unchanged.
    if (radius <= 0 || a < 1e-12)
        return {point, normal};
    // The probe comes along -normal from far out: the hit is the larger root of
    // |p + t n - c| = r in the plane across the axis.
    const double px = point[0] - m_boss.x;
    const double py = point[1] - m_boss.y;
    const double b = 2 * (px * dx + py * dy);
    const double c = px * px + py * py - radius * radius;
    const double discriminant = b * b - 4 * a * c;
    // A line that passes beside the boss also touches at the aimed point.
    if (discriminant < 0)
        return {point, normal};
    const double t = (-b + std::sqrt(discriminant)) / (2 * a);
    const std::array<double, 3> hit{point[0] + t * dx, point[1] + t * dy, point[2]};
    // The hit lies on the circle, so dividing by the radius gives a unit normal.
    return {hit, {(hit[0] - m_boss.x) / radius, (hit[1] - m_boss.y) / radius, 0.0}};
}

// Unlike setPosition this marks contact, fixes the back-off direction, restarts the step count and
// writes the position registers.
void Machine::touch(const std::array<double, 3> &point)
{
    m_x = point[0];
    m_y = point[1];
    m_z = point[2];
    m_inContact = true;
    m_contactPoint = point;
    m_awayDirection = effectiveBackoffDirection(point);
    m_stepsAway = 0;
    writePositionRegisters();
}

// A set back-off vector wins, made unit: 0,0,2 gives 0,0,1. Without one, a touch on the boss's
// side backs off radially, and any other along the plane's second axis.
std::array<double, 3> Machine::effectiveBackoffDirection(const std::array<double, 3> &touched) const
{
    const std::array<double, 3> &d = m_backoffDirection;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0)
        return {d[0] / length, d[1] / length, d[2] / length};
    // A touch on the boss's side leaves the part along the side's normal, as a probe touching
    // a cylinder must.
    const double radius = m_boss.diameter / 2;
    const double across = std::hypot(touched[0] - m_boss.x, touched[1] - m_boss.y);
    // The tolerance is kOnBossSide times the radius, but never below kOnBossSide: radius 10 allows
    // 1e-5 mm, radius 0.5 allows 1e-6 mm.
    if (radius > 0 && std::abs(across - radius) <= kOnBossSide * std::max(1.0, radius))
        return {(touched[0] - m_boss.x) / across, (touched[1] - m_boss.y) / across, 0.0};
    std::array<double, 3> axis{0.0, 0.0, 0.0};
    // Axis numbers 2 to 4 become indices 0 to 2: XY backs off along Y, YZ along Z, ZX along X.
    axis[int(findPlane(m_plane)->second) - 2] = 1.0;
    return axis;
}

QString Machine::touchPointProblem(const std::array<double, 3> &point, bool inches) const
{
    const QString unit = inches ? QStringLiteral("in") : QStringLiteral("mm");
    // Converts millimetres into the unit named in the messages.
    const double perMm = inches ? 1.0 / kMillimetresPerInch : 1.0;
    const bool withinReach =
        std::all_of(point.cbegin(), point.cend(), [](double c) { return std::abs(c) <= kReachMm; });
    if (!withinReach)
        return QStringLiteral("The point is beyond the machine's reach: type coordinates from -%1 to %1 %2.")
            .arg(QString::number(kReachMm * perMm, 'g', 10), unit);
    // At 1000 mm the rounding step is about 1.14e-13, so any back-off step from about 1.14e-7 mm
    // upward passes.
    const bool stepKept = std::all_of(point.cbegin(), point.cend(), [this](double c) {
        return m_backoffStep >= kLeastRoundingStepsPerBackoff * roundingStep(c);
    });
    if (!stepKept)
        return QStringLiteral("The back-off step of %1 %2 is too small to move the probe away from this "
                              "point: type a point nearer the origin.")
            .arg(QString::number(m_backoffStep * perMm, 'g', 10), unit);
    return QString();
}

void Machine::writePositionRegisters()
{
    // Registers hold the host's unit, while m_x, m_y and m_z stay in millimetres.
    m_registers->setProbePosition(inHostUnit(m_x), inHostUnit(m_y), inHostUnit(m_z));
}

void Machine::setBackoffStep(double millimetres)
{
    // The negated comparison also catches NaN, which fails every comparison; infinity is caught
    // separately.
    if (!(millimetres > 0) || !std::isfinite(millimetres))
        invalidValue(QStringLiteral("BackoffStep"), QStringLiteral("the step must be greater than 0"));
    m_backoffStep = millimetres;
}

double Machine::inHostUnit(double millimetres) const
{
    return m_inches ? millimetres / kMillimetresPerInch : millimetres;
}

// Every mode setter ends here, so the registers always follow on-line, inches, plane axes and both
// decimal counts.
void Machine::writeModeRegisters()
{
    const PlaneAxes *plane = findPlane(m_plane);
    m_registers->setModes(
        {m_onLine, m_inches, plane->first, plane->second, plane->normal, m_decimals, m_angularDecimals});
}

// Writes no registers, unlike touch; the registers keep the old position until the next write.
void Machine::setPosition(double x, double y, double z)
{
    // Moved elsewhere, the probe has left the touch.
    m_inContact = false;
    m_x = x;
    m_y = y;
    m_z = z;
}

void Machine::setPlane(const QString &plane)
{
    // Input is trimmed and matched case-insensitively, so " xy " is stored as "XY".
    const PlaneAxes *axes = findPlane(plane.trimmed());
    if (!axes)
        invalidValue(QStringLiteral("Plane"), QStringLiteral("\"%1\" is not XY, YZ or ZX").arg(plane));
    m_plane = QString::fromLatin1(axes->name);
    writeModeRegisters();
}

void Machine::setInches(bool inches)
{
    m_inches = inches;
    writeModeRegisters();
}

void Machine::setOnLine(bool onLine)
{
    m_onLine = onLine;
    writeModeRegisters();
}

void Machine::setDecimals(qint16 decimals)
{
    m_decimals = decimals;
    writeModeRegisters();
}

void Machine::setAngularDecimals(qint16 decimals)
{
    m_angularDecimals = decimals;
    writeModeRegisters();
}

QStringList Machine::stateNames()
{
    // The fixed names, followed by every name MachineParameters offers.
    QStringList names{QStringLiteral("X"),
                      QStringLiteral("Y"),
                      QStringLiteral("Z"),
                      QStringLiteral("ProbeDiameter"),
                      QStringLiteral("ProbeType"),
                      QStringLiteral("SoftProbeOptions"),
                      QStringLiteral("NeedsAD"),
                      QStringLiteral("Plane"),
                      QStringLiteral("Inches"),
                      QStringLiteral("OnLine"),
                      QStringLiteral("Decimals"),
                      QStringLiteral("AngularDecimals"),
                      QStringLiteral("TouchX"),
                      QStringLiteral("TouchY"),
                      QStringLiteral("TouchZ"),
                      QStringLiteral("BackoffI"),
                      QStringLiteral("BackoffJ"),
                      QStringLiteral("BackoffK"),
                      QStringLiteral("BackoffStep"),
                      QStringLiteral("PartX"),
                      QStringLiteral("PartY"),
                      QStringLiteral("PartDiameter"),
                      QStringLiteral("LastCommand"),
                      QStringLiteral("NextMotionStatus"),
                      QStringLiteral("Tracking"),
                      QStringLiteral("LastError"),
                      QStringLiteral("W"),
                      QStringLiteral("ActiveTip"),
                      QStringLiteral("QueryAnswers"),
                      QStringLiteral("Part"),
                      QStringLiteral("ProbeNoise"),
                      QStringLiteral("ProbeLobing"),
                      QStringLiteral("NoiseSeed")};
    names.append(MachineParameters::names());
    return names;
}

// The name must be the prefix plus exactly one letter: "touchy" with "Touch" and "XYZ" gives 1,
// while "Touch" or "TouchXX" give -1. The prefix ignores case and the letter is uppercased, so the
// suffixes must be given in uppercase.
int Machine::vectorIndex(const QString &name, const char *prefix, const char *suffixes)
{
    const QLatin1String start(prefix);
    if (name.size() != start.size() + 1 || !name.startsWith(start, Qt::CaseInsensitive))
        return -1;
    const char last = name.back().toUpper().toLatin1();
    for (int i = 0; i < 3; ++i) {
        if (suffixes[i] == last)
            return i;
    }
    return -1;
}

Variant Machine::value(const QString &name) const
{
    // Part settings are looked up first, so a name they claim hides the same name below; unknown
    // names end in the property list, null when absent there.
    if (const std::optional<Variant> partSetting = partValue(name))
        return *partSetting;
    if (sameName(name, "X"))
        return m_x;
    if (sameName(name, "Y"))
        return m_y;
    if (sameName(name, "Z"))
        return m_z;
    if (sameName(name, "ProbeDiameter"))
        return m_probeDiameter;
    if (sameName(name, "ProbeType"))
        return qint16(m_probeType);
    if (sameName(name, "SoftProbeOptions"))
        return m_softProbeOptions;
    if (sameName(name, "NeedsAD"))
        return m_needsAD;
    if (sameName(name, "Plane"))
        return m_plane;
    if (sameName(name, "Inches"))
        return m_inches;
    if (sameName(name, "OnLine"))
        return m_onLine;
    if (sameName(name, "Decimals"))
        return m_decimals;
    if (sameName(name, "AngularDecimals"))
        return m_angularDecimals;
    if (sameName(name, "LastCommand"))
        return m_lastCommand;
    if (sameName(name, "LastError"))
        return m_lastError;
    if (sameName(name, "Tracking"))
        return m_tracker.isTracking();
    if (const int i = vectorIndex(name, "Touch", "XYZ"); i >= 0)
        return m_touchPoint[i];
    if (const int i = vectorIndex(name, "Backoff", "IJK"); i >= 0)
        return m_backoffDirection[i];
    if (sameName(name, "BackoffStep"))
        return m_backoffStep;
    if (sameName(name, "PartX"))
        return m_boss.x;
    if (sameName(name, "PartY"))
        return m_boss.y;
    if (sameName(name, "PartDiameter"))
        return m_boss.diameter;
    if (sameName(name, "NextMotionStatus"))
        return m_nextMotionStatus;
    if (sameName(name, "W"))
        return m_tableAngle;
    if (sameName(name, "ActiveTip"))
        return m_activeTip;
    if (sameName(name, "QueryAnswers")) {
        QStringList answers;
        for (const qint16 answer : m_queryAnswers)
            answers.append(QString::number(answer));
        // The answers come back as one text, such as "1,0,2".
        return answers.join(QLatin1Char(','));
    }
    if (m_parameters.has(name))
        return m_parameters.value(name);
    return property(name);
}

void Machine::setValue(const QString &name, const Variant &value)
{
    // The order matches value: part settings first, then the fixed names, the parameters, and last
    // the free properties.
    if (setPartValue(name, value))
        return;
    if (sameName(name, "X") || sameName(name, "Y") || sameName(name, "Z")) {
        const double coordinate = value.toDouble();
        // Goes through setPosition, so writing any one axis ends the contact and leaves the other
        // axes as they are.
        setPosition(sameName(name, "X") ? coordinate : m_x, sameName(name, "Y") ? coordinate : m_y,
                    sameName(name, "Z") ? coordinate : m_z);
    } else if (const int touchAxis = vectorIndex(name, "Touch", "XYZ"); touchAxis >= 0) {
        std::array<double, 3> point = m_touchPoint;
        point[touchAxis] = value.toDouble();
        // Settings are in millimetres whatever unit the host shows.
        if (const QString problem = touchPointProblem(point, false); !problem.isEmpty())
            invalidValue(name, problem);
        m_touchPoint = point;
    } else if (const int backoffAxis = vectorIndex(name, "Backoff", "IJK"); backoffAxis >= 0) {
        m_backoffDirection[backoffAxis] = value.toDouble();
    } else if (sameName(name, "BackoffStep")) {
        setBackoffStep(value.toDouble());
    } else if (sameName(name, "PartX")) {
        m_boss.x = value.toDouble();
    } else if (sameName(name, "PartY")) {
        m_boss.y = value.toDouble();
    } else if (sameName(name, "PartDiameter")) {
        const double diameter = value.toDouble();
        if (diameter < 0)
            invalidValue(name, QStringLiteral("a diameter cannot be negative"));
        m_boss.diameter = diameter;
    } else if (sameName(name, "NextMotionStatus")) {
        m_nextMotionStatus = value.toLong();
    } else if (sameName(name, "W")) {
        const double angle = value.toDouble();
        if (!std::isfinite(angle))
            invalidValue(name, QStringLiteral("the table's angle must be a finite number"));
        m_tableAngle = angle;
    } else if (sameName(name, "QueryAnswers")) {
        setQueryAnswersFrom(name, value);
    } else if (m_parameters.has(name)) {
        m_parameters.setValue(name, value);
    } else if (sameName(name, "ProbeDiameter")) {
        const double diameter = value.toDouble();
        if (diameter < 0)
            invalidValue(name, QStringLiteral("a probe diameter cannot be negative"));
        m_probeDiameter = diameter;
    } else if (sameName(name, "ProbeType")) {
        const qint16 type = value.toInteger();
        if (type != qint16(ProbeType::Touch) && type != qint16(ProbeType::Analog))
            invalidValue(name, QStringLiteral("1 (touch) or 2 (analog), not %1").arg(type));
        m_probeType = ProbeType(type);
    } else if (sameName(name, "SoftProbeOptions")) {
        m_softProbeOptions = value.toBool();
    } else if (sameName(name, "NeedsAD")) {
        m_needsAD = value.toBool();
    } else if (sameName(name, "Plane")) {
        setPlane(value.toString());
    } else if (sameName(name, "Inches")) {
        setInches(value.toBool());
    } else if (sameName(name, "OnLine")) {
        setOnLine(value.toBool());
    } else if (sameName(name, "Decimals") || sameName(name, "AngularDecimals")) {
        const qint16 decimals = value.toInteger();
        // The same 0 to 15 range holds for linear and angular decimals.
        if (decimals < 0 || decimals > 15)
            invalidValue(name, QStringLiteral("decimals go from 0 to 15, not %1").arg(decimals));
        if (sameName(name, "Decimals"))
            setDecimals(decimals);
        else
            setAngularDecimals(decimals);
    } else if (sameName(name, "LastCommand") || sameName(name, "LastError") || sameName(name, "Tracking") ||
               sameName(name, "ActiveTip")) {
        // These names are reported by value but cannot be set; they are checked before the free
        // list so they never land there.
        invalidValue(name, QStringLiteral("it is read only"));
    } else {
        // Any other name becomes a free machine property.
        setProperty(name, value);
    }
}

Variant Machine::property(const QString &name) const
{
    // Case-insensitive linear search; the first match wins.
    for (const Property &p : m_properties) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return Variant::null();
}

void Machine::setProperty(const QString &name, const Variant &value)
{
    if (name.trimmed().isEmpty())
        invalidValue(name, QStringLiteral("a machine property needs a name"));
    // Objects cannot be kept in the list and raise a type mismatch from this source.
    if (value.isObject())
        throw automation::AutomationError::standard(automation::ErrTypeMismatch, kSource);
    // An empty or null value removes the property; removing one that is absent does nothing.
    const bool unset = value.isEmpty() || value.isNull();
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        if (m_properties.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            if (unset)
                m_properties.removeAt(i);
            else
                m_properties[i].value = value;
            return;
        }
    }
    if (!unset)
        m_properties.append(Property{name, value});
}

} // namespace cmm
