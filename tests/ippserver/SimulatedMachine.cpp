/*
 * Simulates a coordinate measuring machine for the test server. It executes one parsed command at
 * a time and returns data lines, protocol errors and, when the client's own line is wrong, a
 * violation text. State kept between commands: the homed and user-enabled flags, the probe
 * position, the tool list with its active tool, the report formats for points and scans, and the
 * scan hints. Point measurement and the first point of a scan both go through touch, which moves
 * to an approach point and asks the part model for the first contact. The scan then follows the
 * contour with ContourScan. Scanning methods are served only while scanning is enabled.
 */
#include "SimulatedMachine.h"

#include "ContourScan.h"

#include "cmm/part/PartModel.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using cmm::ippdme::Command;
using cmm::ippdme::Error;
using cmm::ippdme::Property;

namespace ippserver {

// Home moves the probe here, 200 up on Z.
const Eigen::Vector3d SimulatedMachine::HomePosition(0.0, 0.0, 200.0);

namespace {

// The errors this machine raises, with the severity and text of the protocol's own list.
struct Known
{
    int severity;
    int number;
    const char *text;
};
// Every failure below carries its own severity into the Error. IppServer then asks that Error
// whether waiting commands abort.
constexpr Known UnsupportedCommand{3, 501, "Unsupported command"};
constexpr Known IncorrectArguments{3, 502, "Incorrect arguments"};
constexpr Known ArgumentOutOfRange{1, 504, "Argument out of range"};
constexpr Known ArgumentNotRecognized{3, 505, "Argument not recognized"};
constexpr Known ArgumentNotSupported{3, 506, "Argument not supported"};
// Moving before Home(): the command is fine, the machine's state forbids it.
constexpr Known BadContext{3, 508, "Bad context"};
// Arguments of the right kind and number whose values cannot work (a zero vector, a step below 0).
constexpr Known BadArgument{3, 509, "Bad argument"};
constexpr Known BadProperty{3, 510, "Bad property"};
constexpr Known NoDaemons{1, 512, "No daemons are active"};
constexpr Known DaemonDoesNotExist{2, 513, "Daemon does not exist"};
constexpr Known IllegalTouch{2, 1001, "Illegal touch"};
constexpr Known SurfaceNotFound{2, 1006, "Surface not found"};
constexpr Known VectorHasNoNorm{2, 1010, "Vector has no norm"};
constexpr Known ToolNotFound{3, 1502, "Tool not found"};
constexpr Known MoveOutOfLimits{3, 2500, "Machine limit encountered [Move Out Of Limits]"};

// Built once. Used only to tell a known but unserved method (just an error) from a name outside
// the protocol (an error plus a violation).
const QSet<QByteArray> &protocolMethods()
{
    static const QSet<QByteArray> names = {"StartSession",
                                           "EndSession",
                                           "StopDaemon",
                                           "StopAllDaemons",
                                           "AbortE",
                                           "GetErrorInfo",
                                           "ClearAllErrors",
                                           "GetProp",
                                           "GetPropE",
                                           "SetProp",
                                           "EnumProp",
                                           "EnumAllProp",
                                           "GetDMEVersion",
                                           "Home",
                                           "IsHomed",
                                           "EnableUser",
                                           "DisableUser",
                                           "IsUserEnabled",
                                           "OnPtMeasReport",
                                           "OnMoveReportE",
                                           "GetMachineClass",
                                           "GetErrStatusE",
                                           "GetXtdErrStatus",
                                           "Get",
                                           "GoTo",
                                           "PtMeas",
                                           "Tool",
                                           "FindTool",
                                           "FoundTool",
                                           "ChangeTool",
                                           "SetTool",
                                           "AlignTool",
                                           "GoToPar",
                                           "PtMeasPar",
                                           "EnumTools",
                                           "GetChangeToolAction",
                                           "SetCoordSystem",
                                           "GetCoordSystem",
                                           "GetCsyTransformation",
                                           "SetCsyTransformation",
                                           "OnScanReport",
                                           "ScanOnCircleHint",
                                           "ScanOnCircle",
                                           "ScanOnLineHint",
                                           "ScanOnLine",
                                           "ScanOnCurveHint",
                                           "ScanOnCurveDensity",
                                           "ScanOnCurve",
                                           "ScanUnknownHint",
                                           "ScanUnknownDensity",
                                           "ScanInPlaneEndIsSphere",
                                           "ScanInPlaneEndIsPlane",
                                           "ScanInPlaneEndIsCyl",
                                           "ScanInCylEndIsSphere",
                                           "ScanInCylEndIsPlane",
                                           "AlignPart",
                                           "CenterPart",
                                           "TiltPart",
                                           "TiltCenterPart",
                                           "LockAxis",
                                           "LockPosition",
                                           "ReQualify"};
    return names;
}

// Prints "x, y, z" with the protocol's number format. Scan lines remove the spaces afterwards.
QByteArray vector(const Eigen::Vector3d &v)
{
    return cmm::ippdme::number(v.x()) + ", " + cmm::ippdme::number(v.y()) + ", " + cmm::ippdme::number(v.z());
}

// Only the exact upper-case names X, Y and Z map to 0, 1 and 2. Anything else gives -1, which
// callers treat as not an axis.
int axisIndex(const QString &name)
{
    if (name == QLatin1String("X"))
        return 0;
    if (name == QLatin1String("Y"))
        return 1;
    if (name == QLatin1String("Z"))
        return 2;
    return -1;
}

} // namespace

SimulatedMachine::SimulatedMachine()
{
    // A fresh machine has one tool, "Probe1", with radius 1.
    m_tools.append(SimulatedTool(QStringLiteral("Probe1"), 1.0));
    resetReport();
}

SimulatedMachine::~SimulatedMachine() = default;

void SimulatedMachine::setPart(std::shared_ptr<const cmm::part::PartModel> part)
{
    m_part = std::move(part);
}

// A tool with the same name is replaced in place, keeping its place in the list. New and replaced
// tools take the current scanning setting.
void SimulatedMachine::addTool(const QString &name, double radius)
{
    auto found = std::find_if(m_tools.begin(), m_tools.end(),
                              [&](const SimulatedTool &t) { return t.name() == name; });
    if (found != m_tools.end())
        *found = SimulatedTool(name, radius, m_scanning);
    else
        m_tools.append(SimulatedTool(name, radius, m_scanning));
}

// Each tool is rebuilt from its name and radius alone, with the new setting.
void SimulatedMachine::setScanning(bool scanning)
{
    m_scanning = scanning;
    for (SimulatedTool &tool : m_tools)
        tool = SimulatedTool(tool.name(), tool.radius(), scanning);
}

void SimulatedMachine::setHomed(bool homed)
{
    m_homed = homed;
}

// Called by the constructor and by a successful StartSession. Because the density distance returns
// to 0, a later scan with step 0 finds no positive step and is refused as a bad argument.
void SimulatedMachine::resetReport()
{
    m_report = {"X", "Y", "Z"};
    m_scanReport = {"X", "Y", "Z", "Q"};
    m_minimumRadius = 0.0;
    m_densityDistance = 0.0;
    m_densityAngle = 0.0;
}

bool SimulatedMachine::isProtocolMethod(const QByteArray &name)
{
    return protocolMethods().contains(name);
}

namespace {

SimulatedMachine::Outcome failure(const QByteArray &method, const Known &known, const QString &violation = {})
{
    SimulatedMachine::Outcome outcome;
    outcome.errors.append(
        Error{known.severity, known.number, QString::fromLatin1(method), QString::fromLatin1(known.text)});
    outcome.violation = violation;
    return outcome;
}

} // namespace

SimulatedMachine::Outcome SimulatedMachine::execute(const Command &command)
{
    // m_method is set first because every helper builds its errors from it rather than from the
    // command.
    m_method = command.name();
    const QByteArray arguments = command.arguments();
    const QByteArray &name = m_method;
    // Any argument text is refused with IncorrectArguments and a violation, and the body is never
    // run.
    auto noArguments = [&](auto &&run) -> Outcome {
        if (!arguments.isEmpty())
            return failure(name, IncorrectArguments,
                           QStringLiteral("%1 takes no arguments").arg(QLatin1String(name)));
        return run();
    };

    if (name == "Home")
        return home(arguments);
    if (name == "IsHomed")
        return noArguments([&] {
            return Outcome{{"IsHomed(" + QByteArray(m_homed ? "1" : "0") + ')'}, {}, {}};
        });
    if (name == "EnableUser" || name == "DisableUser")
        return noArguments([&] {
            m_userEnabled = name == "EnableUser";
            return Outcome{};
        });
    if (name == "IsUserEnabled")
        return noArguments([&] {
            return Outcome{{"IsUserEnabled(" + QByteArray(m_userEnabled ? "1" : "0") + ')'}, {}, {}};
        });
    if (name == "GetMachineClass")
        return noArguments([&] { return Outcome{{"GetMachineClass(CartCMM)"}, {}, {}}; });
    if (name == "GetDMEVersion")
        return noArguments([&] { return Outcome{{"DMEVersion(\"1.4.3\")"}, {}, {}}; });
    if (name == "EnumTools")
        return noArguments([&] {
            Outcome outcome;
            for (const SimulatedTool &tool : m_tools)
                outcome.data.append('"' + tool.name().toLatin1() + '"');
            return outcome;
        });
    if (name == "Get")
        return get(arguments);
    if (name == "GoTo")
        return goTo(arguments);
    if (name == "PtMeas")
        return ptMeas(arguments);
    if (name == "OnPtMeasReport")
        return onPtMeasReport(arguments);
    if (name == "ChangeTool" || name == "SetTool")
        return changeTool(arguments);
    if (name == "GetProp" || name == "GetPropE")
        return getProp(arguments);
    if (name == "SetProp")
        return setProp(arguments);
    if (name == "EnumProp" || name == "EnumAllProp")
        return enumProp(arguments, name == "EnumAllProp");
    // With scanning off, these names fall through to UnsupportedCommand. They are protocol
    // methods, so no violation is recorded.
    if (m_scanning) {
        if (name == "OnScanReport")
            return onScanReport(arguments);
        if (name == "ScanUnknownHint")
            return scanUnknownHint(arguments);
        if (name == "ScanUnknownDensity")
            return scanUnknownDensity(arguments);
        if (name == "ScanInPlaneEndIsPlane")
            return scanInPlaneEndIsPlane(arguments);
    }
    // No daemons ever exist here, so every StopDaemon fails, whatever its arguments.
    if (name == "StopDaemon")
        return failure(name, DaemonDoesNotExist);
    // With no arguments, StopAllDaemons answers only the severity-1 NoDaemons error.
    if (name == "StopAllDaemons")
        return noArguments([&] { return failure(name, NoDaemons); });
    if (name == "SetCoordSystem") {
        // Only the machine's own coordinates: the host transforms to the part itself.
        if (arguments == "MachineCsy")
            return Outcome{};
        return failure(name, ArgumentNotSupported);
    }
    if (name == "GetCoordSystem")
        return noArguments([&] { return Outcome{{"CoordSystem(MachineCsy)"}, {}, {}}; });
    // A known method that this machine does not serve gets just the error. A name outside the
    // protocol also gets a violation.
    if (isProtocolMethod(name))
        return failure(name, UnsupportedCommand);
    return failure(name, UnsupportedCommand,
                   QStringLiteral("%1 is not a method of the protocol").arg(QLatin1String(name)));
}

SimulatedMachine::Outcome SimulatedMachine::home(const QByteArray &arguments)
{
    // Homing also disables the user and moves the probe to HomePosition, whatever the earlier
    // state.
    if (!arguments.isEmpty())
        return failure(m_method, IncorrectArguments, QStringLiteral("Home takes no arguments"));
    m_homed = true;
    m_userEnabled = false;
    m_position = HomePosition;
    return {};
}

SimulatedMachine::Outcome SimulatedMachine::get(const QByteArray &arguments)
{
    // Each property must be an X, Y or Z with empty parentheses. The answer is one line in the
    // asked order, for example "X(0), Z(200)".
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties)
        return failure(m_method, IncorrectArguments, QStringLiteral("Get wants properties such as X()"));
    QList<QByteArray> parts;
    for (const Property &property : *properties) {
        const int axis = axisIndex(property.name);
        if (axis < 0 || !property.numbers.isEmpty())
            return failure(m_method, ArgumentNotRecognized);
        parts.append(property.name.toLatin1() + '(' + cmm::ippdme::number(m_position[axis]) + ')');
    }
    return Outcome{{parts.join(", ")}, {}, {}};
}

SimulatedMachine::Outcome SimulatedMachine::goTo(const QByteArray &arguments)
{
    // The arguments are checked before the homed state, so a malformed GoTo before Home gets an
    // argument error, not BadContext.
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties)
        return failure(m_method, IncorrectArguments, QStringLiteral("GoTo wants axes such as X(1)"));
    // Axes that are not named keep their current values.
    Eigen::Vector3d target = m_position;
    for (const Property &property : *properties) {
        const int axis = axisIndex(property.name);
        if (axis < 0)
            return failure(m_method, ArgumentNotSupported);
        if (property.numbers.size() != 1)
            return failure(m_method, IncorrectArguments, QStringLiteral("an axis of GoTo holds one number"));
        target[axis] = property.numbers.front();
    }
    if (!m_homed)
        return failure(m_method, BadContext);
    // Refused when any coordinate's absolute value exceeds VolumeLimit. The position then stays
    // unchanged.
    if (target.cwiseAbs().maxCoeff() > VolumeLimit)
        return failure(m_method, MoveOutOfLimits);
    m_userEnabled = false;
    m_position = target;
    return {};
}

SimulatedMachine::Outcome SimulatedMachine::ptMeas(const QByteArray &arguments)
{
    // The axis values form the nominal point. Axes that are not named take the current position.
    // IJK, when given, is the direction the probe approaches from.
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties)
        return failure(m_method, IncorrectArguments, QStringLiteral("PtMeas wants axes such as X(1)"));
    Eigen::Vector3d nominal = m_position;
    std::optional<Eigen::Vector3d> direction;
    bool anyAxis = false;
    for (const Property &property : *properties) {
        const int axis = axisIndex(property.name);
        if (axis >= 0 && property.numbers.size() == 1) {
            nominal[axis] = property.numbers.front();
            anyAxis = true;
        } else if (property.name == QLatin1String("IJK") && property.numbers.size() == 3) {
            direction =
                Eigen::Vector3d(property.numbers.at(0), property.numbers.at(1), property.numbers.at(2));
        } else if (axis >= 0 || property.name == QLatin1String("IJK")) {
            return failure(m_method, IncorrectArguments,
                           QStringLiteral("an axis holds one number, IJK three"));
        } else {
            return failure(m_method, ArgumentNotSupported);
        }
    }
    if (!anyAxis)
        return failure(m_method, IncorrectArguments, QStringLiteral("PtMeas needs at least one of X, Y, Z"));
    if (!m_homed)
        return failure(m_method, BadContext);
    // Without IJK the probe comes from where it stands.
    Eigen::Vector3d n = direction ? *direction : Eigen::Vector3d(m_position - nominal);
    // The direction is reversed from travel: from position (0,0,200) to nominal (0,0,10) it is
    // (0,0,190), normalised to (0,0,1), so the probe comes from above. A zero IJK, or a nominal
    // equal to the position, fails here.
    if (n.norm() < 1e-12)
        return failure(m_method, VectorHasNoNorm);
    n.normalize();

    // On failure, touch may already have moved the probe, so a failed PtMeas can still change the
    // position.
    const Touch touched = touch(nominal, n);
    if (touched.failure)
        return *touched.failure;
    const cmm::part::PartModel::Contact &contact = touched.contact;
    const double radius = activeTool().radius();
    const double retract = activeTool().act("PtMeasPar", "Retract");
    const Eigen::Vector3d approachPoint = touched.approachPoint;

    QList<QByteArray> parts;
    // Items follow m_report in order. R and ER both give the tool radius, Q is fixed at 0, and
    // axis items give the contact centre.
    for (const QByteArray &item : m_report) {
        if (item == "IJK")
            parts.append("IJK(" + vector(contact.normal) + ')');
        else if (item == "R")
            parts.append("R(" + cmm::ippdme::number(radius) + ')');
        else if (item == "ER")
            parts.append("ER(" + cmm::ippdme::number(radius) + ')');
        else if (item == "Q")
            parts.append("Q(0)");
        else
            parts.append(item + '(' +
                         cmm::ippdme::number(contact.centre[axisIndex(QString::fromLatin1(item))]) + ')');
    }
    // The probe backs off the contact centre by Retract along the approach direction. A negative
    // Retract leaves it at the approach point instead.
    m_position = retract >= 0.0 ? Eigen::Vector3d(contact.centre + retract * n) : approachPoint;
    return Outcome{{parts.join(", ")}, {}, {}};
}

// Returns the contact, the approach point and any failure. The position changes on every path past
// the limit check.
SimulatedMachine::Touch SimulatedMachine::touch(const Eigen::Vector3d &nominal, const Eigen::Vector3d &n)
{
    Touch result;
    const SimulatedTool &tool = activeTool();
    const double radius = tool.radius();
    const double approach = tool.act("PtMeasPar", "Approach");
    const double search = tool.act("PtMeasPar", "Search");
    // For example, nominal (0,0,10), n (0,0,1), radius 1 and Approach 2 give an approach point of
    // (0,0,13).
    result.approachPoint = nominal + (approach + radius) * n;
    // Refused before moving if the approach point is outside the volume. The position and the user
    // state then stay unchanged.
    if (result.approachPoint.cwiseAbs().maxCoeff() > VolumeLimit) {
        result.failure = failure(m_method, MoveOutOfLimits);
        return result;
    }
    // Reaching the approach point counts as a move, so the user is disabled.
    m_userEnabled = false;
    m_position = result.approachPoint;

    // The search runs from the approach point along -n for Approach plus Search, so it reaches
    // Search beyond the nominal point.
    const double travel = approach + search;
    if (m_part)
        result.contact = m_part->firstContact(result.approachPoint, -n, travel, radius);
    // With no contact, the probe ends at the end of its search, radius minus Search along n from
    // nominal. With radius 1 and Search 5, that is 4 below nominal along -n. A contact at travel 0
    // (up to 1e-9) is an IllegalTouch.
    if (!result.contact.hit) {
        m_position = nominal + (radius - search) * n;
        result.failure = failure(m_method, SurfaceNotFound);
    } else if (result.contact.travel <= 1e-9) {
        // Touching where the search begins is no measurement: the probe was already on the part.
        result.failure = failure(m_method, IllegalTouch);
    }
    return result;
}

SimulatedMachine::Outcome SimulatedMachine::onPtMeasReport(const QByteArray &arguments)
{
    // Unlike the scan report, R is offered here.
    static const QList<QByteArray> offered = {"X", "Y", "Z", "IJK", "R", "Q", "ER"};
    return setReport(arguments, offered, &m_report);
}

// The report is replaced only when every item is offered and has empty parentheses. Items keep the
// order given, and a repeated item is reported twice.
SimulatedMachine::Outcome SimulatedMachine::setReport(const QByteArray &arguments,
                                                      const QList<QByteArray> &offered,
                                                      QList<QByteArray> *report)
{
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties)
        return failure(m_method, IncorrectArguments,
                       QStringLiteral("%1 wants properties such as X()").arg(QLatin1String(m_method)));
    QList<QByteArray> items;
    for (const Property &property : *properties) {
        const QByteArray item = property.name.toLatin1();
        if (!offered.contains(item) || !property.numbers.isEmpty())
            return failure(m_method, BadProperty);
        items.append(item);
    }
    *report = items;
    return {};
}

SimulatedMachine::Outcome SimulatedMachine::changeTool(const QByteArray &arguments)
{
    // Exactly one quoted name is needed, and it must match a tool's name exactly.
    const auto names = cmm::ippdme::readStrings(arguments);
    if (!names || names->size() != 1)
        return failure(m_method, IncorrectArguments,
                       QStringLiteral("%1 wants one quoted tool name").arg(QLatin1String(m_method)));
    auto found = std::find_if(m_tools.begin(), m_tools.end(),
                              [&](const SimulatedTool &t) { return t.name() == names->front(); });
    if (found == m_tools.end())
        return failure(m_method, ToolNotFound);
    // Both ChangeTool and SetTool reset the newly active tool to its defaults. Only ChangeTool
    // disables the user.
    m_active = found - m_tools.begin();
    // A tool that becomes active starts from its default parameters.
    m_tools[m_active].resetToDefaults();
    if (m_method == "ChangeTool")
        m_userEnabled = false;
    return {};
}

namespace {

// "Tool.PtMeasPar.Speed" -> "PtMeasPar.Speed"; nothing for properties of anything but the tool.
std::optional<QByteArray> toolPath(const QString &name)
{
    // Everything after "Tool." is the path inside the tool. A bare "Tool" gives nothing here and
    // is handled by enumProp itself.
    if (!name.startsWith(QLatin1String("Tool.")))
        return std::nullopt;
    return name.mid(5).toLatin1();
}

} // namespace

SimulatedMachine::Outcome SimulatedMachine::getProp(const QByteArray &arguments)
{
    // Any property that is not a readable tool property, or that carries numbers, refuses the
    // whole command with no partial data.
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties)
        return failure(m_method, IncorrectArguments,
                       QStringLiteral("GetProp wants properties such as Tool.Name()"));
    QList<QByteArray> parts;
    for (const Property &property : *properties) {
        const auto path = toolPath(property.name);
        const auto value = path ? activeTool().value(*path) : std::nullopt;
        if (!value || !property.numbers.isEmpty())
            return failure(m_method, BadProperty);
        parts.append(property.name.toLatin1() + '(' + *value + ')');
    }
    return Outcome{{parts.join(", ")}, {}, {}};
}

// Properties are applied one by one to the active tool. If a later one is bad, the earlier ones
// stay set, but the outcome holds only BadProperty.
SimulatedMachine::Outcome SimulatedMachine::setProp(const QByteArray &arguments)
{
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties)
        return failure(m_method, IncorrectArguments,
                       QStringLiteral("SetProp wants properties such as Tool.PtMeasPar.Speed(10)"));
    Outcome outcome;
    SimulatedTool &tool = m_tools[m_active];
    for (const Property &property : *properties) {
        const auto path = toolPath(property.name);
        if (!path || property.numbers.size() != 1)
            return failure(m_method, BadProperty);
        // Each clamped value adds its own ArgumentOutOfRange warning, so two clamped values give
        // two warnings in one outcome.
        const SimulatedTool::SetResult result = tool.setAct(*path, property.numbers.front());
        if (result == SimulatedTool::SetResult::NotSettable)
            return failure(m_method, BadProperty);
        // Out of range: the nearer limit is kept and the client is warned, once per value.
        if (result == SimulatedTool::SetResult::Clamped)
            outcome.errors.append(failure(m_method, ArgumentOutOfRange).errors);
    }
    return outcome;
}

// Needs exactly one property with empty parentheses. "Tool" means the tool's root path, and
// "Tool.X" means path X.
SimulatedMachine::Outcome SimulatedMachine::enumProp(const QByteArray &arguments, bool all)
{
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties || properties->size() != 1 || !properties->front().numbers.isEmpty())
        return failure(
            m_method, IncorrectArguments,
            QStringLiteral("%1 wants one pointer such as Tool.PtMeasPar()").arg(QLatin1String(m_method)));
    const QString name = properties->front().name;
    std::optional<QByteArray> path;
    if (name == QLatin1String("Tool"))
        path = QByteArray();
    else
        path = toolPath(name);
    std::optional<QList<std::pair<QByteArray, QByteArray>>> entries;
    // EnumAllProp lists all descendants, EnumProp only the direct children. Each entry becomes a
    // data line "first", "second".
    if (path)
        entries = all ? activeTool().descendants(*path) : activeTool().children(*path);
    if (!entries)
        return failure(m_method, BadProperty);
    Outcome outcome;
    for (const auto &entry : *entries)
        outcome.data.append('"' + entry.first + "\", \"" + entry.second + '"');
    return outcome;
}

namespace {

// Bare numbers separated by commas, as the scanning methods take them ("1, 2.5, -3").
std::optional<QList<double>> readNumbers(const QByteArray &text)
{
    // Empty text gives an empty list. Any part that is not a finite number refuses the whole text,
    // including the empty part in "1,,2".
    QList<double> numbers;
    if (text.trimmed().isEmpty())
        return numbers;
    for (const QByteArray &part : text.split(',')) {
        bool ok = false;
        const double value = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        numbers.append(value);
    }
    return numbers;
}

} // namespace

SimulatedMachine::Outcome SimulatedMachine::onScanReport(const QByteArray &arguments)
{
    static const QList<QByteArray> offered = {"X", "Y", "Z", "IJK", "Q", "ER"};
    return setReport(arguments, offered, &m_scanReport);
}

SimulatedMachine::Outcome SimulatedMachine::scanUnknownHint(const QByteArray &arguments)
{
    // Exactly one number above 0 is accepted. It is stored as m_minimumRadius.
    const auto numbers = readNumbers(arguments);
    if (!numbers || numbers->size() != 1 || numbers->front() <= 0.0)
        return failure(m_method, IncorrectArguments,
                       QStringLiteral("ScanUnknownHint wants one minimum radius above 0"));
    m_minimumRadius = numbers->front();
    return {};
}

SimulatedMachine::Outcome SimulatedMachine::scanUnknownDensity(const QByteArray &arguments)
{
    const auto properties = cmm::ippdme::readProperties(arguments);
    if (!properties || properties->isEmpty())
        return failure(m_method, IncorrectArguments,
                       QStringLiteral("ScanUnknownDensity wants Dis(..) and Angle(..)"));
    // Only the properties given are changed, and nothing is stored until all are checked. For
    // example, "Dis(0.5)" keeps the earlier angle, and "Dis(0.5), Angle(0)" changes nothing.
    double distance = m_densityDistance;
    double angle = m_densityAngle;
    for (const Property &property : *properties) {
        if (property.numbers.size() != 1 ||
            (property.name != QLatin1String("Dis") && property.name != QLatin1String("Angle")))
            return failure(m_method, IncorrectArguments,
                           QStringLiteral("ScanUnknownDensity wants Dis(..) and Angle(..), one number each"));
        if (property.numbers.front() <= 0.0)
            return failure(m_method, BadArgument);
        (property.name == QLatin1String("Dis") ? distance : angle) = property.numbers.front();
    }
    m_densityDistance = distance;
    m_densityAngle = angle;
    return {};
}

SimulatedMachine::Outcome SimulatedMachine::scanInPlaneEndIsPlane(const QByteArray &arguments)
{
    const auto numbers = readNumbers(arguments);
    // The 23 numbers are, in order: start 0-2, start direction 3-5, plane normal 6-8, direction
    // point 9-11, step 12, stop point 13-15, stop normal 16-18, crossings 19 and end direction
    // 20-22.
    if (!numbers || numbers->size() != 23)
        return failure(m_method, IncorrectArguments,
                       QStringLiteral("ScanInPlaneEndIsPlane wants 23 numbers"));
    const auto vectorAt = [&](int first) {
        return Eigen::Vector3d(numbers->at(first), numbers->at(first + 1), numbers->at(first + 2));
    };
    const Eigen::Vector3d start = vectorAt(0);
    const Eigen::Vector3d startDirection = vectorAt(3);
    const Eigen::Vector3d planeNormal = vectorAt(6);
    const Eigen::Vector3d directionPoint = vectorAt(9);
    // A step width of 0 asks for the density's Dis.
    const double step = numbers->at(12) == 0.0 ? m_densityDistance : numbers->at(12);
    const Eigen::Vector3d stopPoint = vectorAt(13);
    const Eigen::Vector3d stopNormal = vectorAt(16);
    const double crossings = numbers->at(19);
    const Eigen::Vector3d endDirection = vectorAt(20);
    const double tiny = 1e-12;
    // All the argument checks, including the point estimate below, come before the homed check.
    // Crossings must be a whole number from 1 to 1e6. For example, a stop plane 50 from the start
    // along its normal with step 0.1 needs at least 500 points.
    if (startDirection.norm() < tiny || planeNormal.norm() < tiny || stopNormal.norm() < tiny ||
        endDirection.norm() < tiny || (directionPoint - start).norm() < tiny || !(step > 0.0) ||
        crossings < 1.0 || crossings != std::floor(crossings) || crossings > 1e6)
        return failure(m_method, BadArgument);
    // Refused before moving: the straight way to the stop plane alone needs more points than we give.
    if (std::abs(stopNormal.normalized().dot(stopPoint - start)) / step > double(MaximumScanPoints))
        return failure(m_method, BadArgument);
    if (!m_homed)
        return failure(m_method, BadContext);

    // The first point is a single point measurement that stays on the part (no retract).
    const Touch touched = touch(start, startDirection.normalized());
    if (touched.failure)
        return *touched.failure;
    m_position = touched.contact.centre;

    const double radius = activeTool().radius();
    ContourScan::Plan plan;
    plan.start = {touched.contact.centre, touched.contact.normal};
    plan.planeNormal = planeNormal;
    plan.towards = directionPoint - start;
    // The distance from the start to the direction point goes to the plan alongside the direction
    // itself.
    plan.armDistance = (directionPoint - start).norm();
    plan.step = step;
    plan.stopPoint = stopPoint;
    plan.stopNormal = stopNormal;
    plan.crossings = int(crossings);
    plan.maximumPoints = MaximumScanPoints;
    QList<ContourScan::Point> points;
    // run fills points and reports how the scan ended. The points are sent whichever way it ended.
    const ContourScan::End end = ContourScan(*m_part, radius).run(plan, &points);

    Outcome outcome;
    QList<QByteArray> line;
    // The values of each point follow m_scanReport, joined by commas without spaces.
    // ScanPointsPerLine points share one data line, and a last, shorter line takes the remainder.
    for (qsizetype i = 0; i < points.size(); ++i) {
        const ContourScan::Point &point = points.at(i);
        for (const QByteArray &item : m_scanReport) {
            if (item == "IJK")
                line.append(vector(point.normal).replace(", ", ","));
            else if (item == "ER")
                line.append(cmm::ippdme::number(radius));
            else if (item == "Q")
                line.append("0");
            else
                line.append(cmm::ippdme::number(point.centre[axisIndex(QString::fromLatin1(item))]));
        }
        if ((i + 1) % ScanPointsPerLine == 0 || i + 1 == points.size()) {
            outcome.data.append(line.join(','));
            line.clear();
        }
    }
    // With no points, the probe stays at the first contact.
    if (!points.isEmpty())
        m_position = points.constLast().centre;
    switch (end) {
    case ContourScan::End::Stopped:
        // Only a scan that reached its stop backs off, by ScanPar Retract along the normalised end
        // direction.
        m_position += activeTool().act("ScanPar", "Retract") * endDirection.normalized();
        break;
    case ContourScan::End::Lost:
        // The points measured before the surface was lost are still sent, followed by
        // SurfaceNotFound.
        outcome.errors.append(failure(m_method, SurfaceNotFound).errors);
        break;
    case ContourScan::End::TooManyPoints:
    case ContourScan::End::NeverStops:
    case ContourScan::End::BadPlane:
        // The path cannot end as asked: the stop plane, the scanning plane or the direction point
        // do not fit the part.
        outcome.errors.append(failure(m_method, BadArgument).errors);
        break;
    }
    return outcome;
}

} // namespace ippserver
