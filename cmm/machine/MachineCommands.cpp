// The table of machine commands: every command text the machine takes is read here, once, into
// a typed MachineRequest. A row names the mnemonic (with the component for an agent call), what
// the command asks of the mechanics, the kind of request and the reader that fills it in; a row
// without a reader gives its kind as it is. A new command is a row here, a case in
// Machine::carryOut (the virtual machine) and one in each backend that drives a real machine
// (docs/HOWTO.md).
#include "Machine.h"
#include "MachineText.h"

#include "platform/automation/Names.h"
#include <algorithm>
#include <cmath>

namespace cmm {

using Kind = MachineRequest::Kind;
using Mechanics = MachineRequest::Mechanics;
using automation::sameName;
using machinetext::argumentsOf;
using machinetext::mnemonicOf;

struct Machine::Command
{
    // The mnemonic in capitals ("VT"), or it and the component an agent call names
    // ("AG Soravin.ScanSegment"); "%&" matches every mnemonic that begins with it.
    QString name;
    Mechanics mechanics;
    Kind kind;
    MachineRequest (Machine::*read)(MachineRequest) const = nullptr;
};

const QList<Machine::Command> &Machine::commandTable()
{
    static const QList<Command> table = [] {
        QList<Command> rows{
            {QStringLiteral("QP"), Mechanics::Reads, Kind::Position, &Machine::readPosition},
            {QStringLiteral("PR"), Mechanics::Reads, Kind::ProbeDiameter},
            {QStringLiteral("GT"), Mechanics::Reads, Kind::SelectTip, &Machine::readTip},
            {QStringLiteral("PB"), Mechanics::None, Kind::ProbeType},
            {QStringLiteral("KA"), Mechanics::None, Kind::TrackingQuery},
            {QStringLiteral("AM"), Mechanics::Moves, Kind::Move, &Machine::readMove},
            // "WM" with axis terms moves once the motions before it are done; alone it only waits.
            {QStringLiteral("WM"), Mechanics::Moves, Kind::Move, &Machine::readMove},
            {QStringLiteral("VT"), Mechanics::Moves, Kind::VectorTouch, &Machine::readVectorTouch},
            // "SU INTERNAL,X..": the operator's touch at a point; other "SU" words set up the scan.
            {QStringLiteral("SU"), Mechanics::Moves, Kind::PointTouch, &Machine::readPointTouch},
            {QStringLiteral("IM"), Mechanics::Moves, Kind::StepAway, &Machine::readStepAway},
            {QStringLiteral("BF"), Mechanics::Moves, Kind::BackOff, &Machine::readBackOff},
            {QStringLiteral("QU"), Mechanics::Operator, Kind::Teach, &Machine::readTeach},
            {QStringLiteral("AK"), Mechanics::Tracks, Kind::TrackOn, &Machine::readTrackOn},
            {QStringLiteral("AD"), Mechanics::Tracks, Kind::TrackOff, &Machine::readTrackOff},
            {QStringLiteral("AG Soravin.ScanSegment"), Mechanics::Tracks, Kind::ScanSegment,
             &Machine::readScanSegment},
            {QStringLiteral("AG Pirnel.Agent"), Mechanics::None, Kind::AgentSetting,
             &Machine::readAgentSetting},
            {QStringLiteral("G$"), Mechanics::None, Kind::OperatorPrompt, &Machine::readOperatorPrompt},
            {QStringLiteral("XY"), Mechanics::None, Kind::Plane},
            {QStringLiteral("YZ"), Mechanics::None, Kind::Plane},
            {QStringLiteral("ZX"), Mechanics::None, Kind::Plane},
            // A priority register write of the controller ("%&17=1" ends a query the host was
            // still holding; the session drops that one).
            {QStringLiteral("%&"), Mechanics::None, Kind::Nothing},
            // Mode switches, waits and probe settings of the scan: nothing the agents read changes.
            {QStringLiteral("UM"), Mechanics::None, Kind::Nothing},
            {QStringLiteral("RE"), Mechanics::None, Kind::Nothing},
            {QStringLiteral("PO"), Mechanics::None, Kind::Nothing},
            {QStringLiteral("BZ"), Mechanics::None, Kind::Nothing},
            {QStringLiteral("MN"), Mechanics::None, Kind::Nothing},
        };
        // The settings' queries ("SD", "TU", ...) answer from the machine's parameters.
        for (const QString &query : MachineParameters::queries())
            rows.append({query.toUpper(), Mechanics::None, Kind::ParameterQuery});
        return rows;
    }();
    return table;
}

const Machine::Command *Machine::commandOf(const QString &mnemonic, const QString &component)
{
    const QList<Command> &table = commandTable();
    const auto row = std::find_if(table.cbegin(), table.cend(), [&](const Command &c) {
        if (c.name == QLatin1String("%&"))
            return mnemonic.startsWith(c.name);
        const qsizetype blank = c.name.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return c.name == mnemonic;
        return c.name.left(blank) == mnemonic &&
               c.name.mid(blank + 1).compare(component, Qt::CaseInsensitive) == 0;
    });
    return row == table.cend() ? nullptr : &*row;
}

MachineRequest Machine::requestOf(const QString &command) const
{
    MachineRequest request;
    request.command = command;
    request.mnemonic = mnemonicOf(command);
    const QString component = command.simplified().section(QLatin1Char(' '), 1, 1);
    const Command *row = commandOf(request.mnemonic, component);
    if (!row) {
        request.kind = Kind::Unknown;
        return request;
    }
    request.kind = row->kind;
    request.mechanics = row->mechanics;
    return row->read ? (this->*row->read)(request) : request;
}

MachineRequest Machine::request(const QString &command)
{
    m_lastCommand = command;
    return requestOf(command);
}

namespace {

MachineRequest refused(MachineRequest request, const QString &why)
{
    request.kind = Kind::Refused;
    request.problem = why;
    return request;
}

MachineRequest nothing(MachineRequest request)
{
    request.kind = Kind::Nothing;
    return request;
}

} // namespace

MachineRequest Machine::readPosition(MachineRequest request) const
{
    request.query = sameName(argumentsOf(request.command), "Q");
    return request;
}

MachineRequest Machine::readTeach(MachineRequest request) const
{
    // The prompt is the text between the first and the last "@", or all that follows the
    // mnemonic when it has no such pair.
    const QString &command = request.command;
    const qsizetype first = command.indexOf(QLatin1Char('@'));
    const qsizetype last = command.lastIndexOf(QLatin1Char('@'));
    request.prompt = first >= 0 && last > first
                         ? command.mid(first + 1, last - first - 1)
                         : command.trimmed().section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
    return request;
}

MachineRequest Machine::readOperatorPrompt(MachineRequest request) const
{
    // "G$ @DPR@,@text@": the letters, then the text.
    const QStringList parts = request.command.split(QLatin1Char('@'));
    request.letters = parts.value(1).trimmed().toUpper();
    request.prompt = parts.value(3);
    return request;
}

MachineRequest Machine::readAgentSetting(MachineRequest request) const
{
    // "AG Pirnel.Agent BACKOFF": the machine agent asks the operator for a new value of a setting;
    // a word that names none is a call the machine does not know.
    const QStringList words = request.command.simplified().split(QLatin1Char(' '));
    request.setting = words.size() < 3 ? -1 : m_parameters.settingOfAgentWord(words.at(2));
    if (request.setting < 0) {
        request.kind = Kind::Unknown;
        request.mechanics = Mechanics::None;
    }
    return request;
}

MachineRequest Machine::readStepAway(MachineRequest request) const
{
    // Away from any touch, "IM" reports where the probe stands.
    if (!m_inContact) {
        request.kind = Kind::StandingPosition;
        return request;
    }
    // Counted from the touch, so that the distance after n steps is n steps exactly.
    const double distance = (m_stepsAway + 1) * m_backoffStep;
    for (std::size_t i = 0; i < 3; ++i)
        request.target[i] = m_contactPoint[i] + distance * m_awayDirection[i];
    return request;
}

MachineRequest Machine::readPointTouch(MachineRequest request) const
{
    const QString arguments = argumentsOf(request.command);
    if (!arguments.contains(QLatin1Char(',')))
        return nothing(request);
    // "SU INTERNAL,X10.5,ZI-2": the terms after the first word.
    const MoveTarget read = readMoveTarget(arguments.split(QLatin1Char(',')).mid(1), true);
    if (!read.problem.isEmpty())
        return refused(request, QStringLiteral("\"%1\": %2").arg(request.command, read.problem));
    request.target = read.position;
    return request;
}

MachineRequest Machine::readTip(MachineRequest request) const
{
    request.tip = argumentsOf(request.command);
    if (request.tip.isEmpty())
        return refused(request, QStringLiteral("\"%1\": name the tip to select").arg(request.command));
    return request;
}

MachineRequest Machine::readBackOff(MachineRequest request) const
{
    // Only a probe still standing where it met the surface has a surface to leave; moved since
    // (by "AM", "AD" or an earlier "BF") it stays where it is.
    if (!m_restsOnSurface || m_tracker.isTracking() ||
        SurfaceTracker::Vector{m_x, m_y, m_z} != m_surfacePoint)
        return nothing(request);
    const double distance = m_parameters.value(QStringLiteral("Backoff")).toDouble();
    for (std::size_t i = 0; i < 3; ++i)
        request.target[i] = m_surfacePoint[i] + distance * m_surfaceNormal[i];
    return request;
}

} // namespace cmm
