/*
 * SimulatedTool keeps a probe's name, radius and a table of motion parameters, each with Min, Max,
 * Act and Def values grouped into GoToPar, PtMeasPar and, for scanning tools only, ScanPar blocks.
 * Dotted paths such as "PtMeasPar.Speed.Max" are split by splitPath and looked up by find, which
 * value, setAct and children all share. setAct changes only Act values, keeping them within Min
 * and Max. children lists one level of the property tree and descendants builds the whole subtree
 * from it by recursion.
 */
#include "SimulatedTool.h"

#include "cmm/ippdme/IppLine.h"

#include <algorithm>

namespace ippserver {

namespace {

// The order Max, Min, Act, Def is relied on by value, whose array of values is indexed by a
// sub-name's position here.
const QList<QByteArray> &subNames()
{
    static const QList<QByteArray> names = {"Max", "Min", "Act", "Def"};
    return names;
}

// "PtMeasPar.Speed.Max" -> block, name and sub ("Act" when left out).
struct Path
{
    QByteArray block;
    QByteArray name;
    QByteArray sub;
};

// "Name" (one part) and "A.B.C.D" (four parts) give nullopt, as does any third part outside the
// four sub-names. "GoToPar.Speed" becomes GoToPar, Speed, Act.
std::optional<Path> splitPath(const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('.');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    Path result{parts.at(0), parts.at(1), parts.size() == 3 ? parts.at(2) : QByteArray("Act")};
    if (!subNames().contains(result.sub))
        return std::nullopt;
    return result;
}

} // namespace

SimulatedTool::SimulatedTool(const QString &name, double radius, bool scanning)
    : m_name(name)
    , m_radius(radius)
    , m_scanning(scanning)
{
    // Ranges of a plain touch-trigger probe on a small bridge machine. A negative Retract backs
    // off to the approach point, hence its Min below zero.
    m_parameters = {
        {"GoToPar", "Speed", 1.0, 500.0, 100.0, 100.0},  {"GoToPar", "Accel", 1.0, 2000.0, 500.0, 500.0},
        {"PtMeasPar", "Speed", 0.1, 50.0, 10.0, 10.0},   {"PtMeasPar", "Accel", 1.0, 1000.0, 100.0, 100.0},
        {"PtMeasPar", "Approach", 0.0, 100.0, 2.0, 2.0}, {"PtMeasPar", "Search", 0.1, 100.0, 2.0, 2.0},
        {"PtMeasPar", "Retract", -1.0, 100.0, 2.0, 2.0},
    };
    // Scanning is slower than touching; after a scan the probe backs off along the direction the
    // scan names, never back into the part, hence no negative Retract.
    if (m_scanning) {
        m_parameters += QList<Parameter>{{"ScanPar", "Speed", 0.1, 50.0, 5.0, 5.0},
                                         {"ScanPar", "Accel", 1.0, 1000.0, 50.0, 50.0},
                                         {"ScanPar", "Retract", 0.0, 100.0, 2.0, 2.0}};
    }
}

// The returned pointer points into m_parameters, so it stays valid only while the list is not
// changed.
const SimulatedTool::Parameter *SimulatedTool::find(const QByteArray &block, const QByteArray &name) const
{
    auto found = std::find_if(m_parameters.begin(), m_parameters.end(),
                              [&](const Parameter &p) { return p.block == block && p.name == name; });
    return found == m_parameters.end() ? nullptr : &*found;
}

// A parameter the tool lacks reads as 0.0; for example, ScanPar.Speed on a tool built without
// scanning.
double SimulatedTool::act(const QByteArray &block, const QByteArray &name) const
{
    const Parameter *parameter = find(block, name);
    return parameter ? parameter->act : 0.0;
}

std::optional<QByteArray> SimulatedTool::value(const QByteArray &path) const
{
    // Name and the radii are leaves outside the parameter table, so they are matched before the
    // path is split.
    if (path == "Name")
        return '"' + m_name.toLatin1() + '"';
    if (path == "Radius" || path == "AvrRadius")
        return cmm::ippdme::number(m_radius);
    const auto parts = splitPath(path);
    if (!parts)
        return std::nullopt;
    const Parameter *parameter = find(parts->block, parts->name);
    if (!parameter)
        return std::nullopt;
    const double values[] = {parameter->max, parameter->min, parameter->act, parameter->def};
    // For "PtMeasPar.Speed.Min", indexOf gives 1, which selects parameter->min.
    return cmm::ippdme::number(values[subNames().indexOf(parts->sub)]);
}

SimulatedTool::SetResult SimulatedTool::setAct(const QByteArray &path, double value)
{
    const auto parts = splitPath(path);
    // Only Act is writable; "GoToPar.Speed" counts as Act because splitPath fills in the sub, but
    // "GoToPar.Speed.Max" is refused.
    if (!parts || parts->sub != "Act")
        return SetResult::NotSettable;
    auto found = std::find_if(m_parameters.begin(), m_parameters.end(), [&](const Parameter &p) {
        return p.block == parts->block && p.name == parts->name;
    });
    if (found == m_parameters.end())
        return SetResult::NotSettable;
    // Setting PtMeasPar.Speed to 80 stores 50, its Max, and reports Clamped; setting it to 20
    // stores 20 and reports Set.
    found->act = std::clamp(value, found->min, found->max);
    return found->act == value ? SetResult::Set : SetResult::Clamped;
}

void SimulatedTool::resetToDefaults()
{
    for (Parameter &parameter : m_parameters)
        parameter.act = parameter.def;
}

std::optional<QList<std::pair<QByteArray, QByteArray>>> SimulatedTool::children(const QByteArray &path) const
{
    QList<std::pair<QByteArray, QByteArray>> result;
    // An empty path stands for the tool's root.
    if (path.isEmpty()) {
        result = {{"Name", "String"},
                  {"Radius", "Number"},
                  {"AvrRadius", "Number"},
                  {"GoToPar", "Property"},
                  {"PtMeasPar", "Property"}};
        // Without ScanPar a client knows this machine does not scan.
        if (m_scanning)
            result.append(std::pair<QByteArray, QByteArray>("ScanPar", "Property"));
        return result;
    }
    const bool block = std::any_of(m_parameters.begin(), m_parameters.end(),
                                   [&](const Parameter &p) { return p.block == path; });
    if (block) {
        // Each value once as a number (its Act) and once as the property holding Min, Max, Act, Def.
        for (const char *type : {"Number", "Property"}) {
            for (const Parameter &parameter : m_parameters) {
                if (parameter.block == path)
                    result.append({parameter.name, type});
            }
        }
        return result;
    }
    const auto parts = splitPath(path);
    // Only a two-part path naming an existing parameter has children. "GoToPar.Speed.Act" has two
    // dots and "Name" does not split, so both have none.
    if (!parts || path.count('.') != 1 || !find(parts->block, parts->name))
        return std::nullopt;
    for (const QByteArray &sub : subNames())
        result.append({sub, "Number"});
    return result;
}

std::optional<QList<std::pair<QByteArray, QByteArray>>>
SimulatedTool::descendants(const QByteArray &path) const
{
    // An unknown path gives nullopt here too, so descendants fails exactly where children does.
    const auto direct = children(path);
    if (!direct)
        return std::nullopt;
    QList<std::pair<QByteArray, QByteArray>> result;
    QList<QByteArray> deeper;
    // Property entries are not listed themselves; their names are queued so that their subtrees
    // are walked after all direct leaves.
    for (const auto &[name, type] : *direct) {
        if (type == "Property")
            deeper.append(name);
        else
            result.append({name, type});
    }
    for (const QByteArray &name : deeper) {
        const QByteArray below = path.isEmpty() ? name : path + '.' + name;
        // A property without children, such as a deeper sub-name, is skipped rather than failing
        // the whole walk.
        const auto grandChildren = descendants(below);
        if (!grandChildren)
            continue;
        // A block's values are listed as numbers already; their subtrees follow under their names.
        for (const auto &entry : *grandChildren) {
            // Names below are prefixed with this level's name: descendants("PtMeasPar") yields
            // "Speed" and then "Speed.Max", and at the root these become "PtMeasPar.Speed" and
            // "PtMeasPar.Speed.Max".
            const QByteArray full = name + '.' + entry.first;
            // Each full path is added once, even when two branches produce the same name.
            if (!std::any_of(result.begin(), result.end(), [&](const auto &e) { return e.first == full; }))
                result.append({full, entry.second});
        }
    }
    return result;
}

} // namespace ippserver
