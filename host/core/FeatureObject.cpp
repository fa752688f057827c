/*
 * Implements the automation feature object. A fixed table of property names backs case-insensitive
 * reads and writes, and a name that was never written reads a default chosen by its kind.
 * Positions, tolerances and the command list live in plain members. dispatchTable maps script
 * member names onto these methods once for all objects, and invoke runs the fault hooks before
 * each dispatch. MakeCommandList takes its records from the plan, else from the spatial, soft or
 * plain scan builder, in that order, and then tells the observer Made; FinishCommandList tells it
 * Finished. Record calls name records by keys that keyOf turns into integers.
 */
#include "FeatureObject.h"

#include "CommandListPlan.h"
#include "HostFaults.h"
#include "ScanListBuilder.h"
#include "SoftScanListBuilder.h"
#include "SpatialScanListBuilder.h"

#include "support/CommandNumber.h"

#include "platform/automation/AutomationError.h"

#include <algorithm>
#include <cmath>

namespace host {

using automation::Variant;

namespace {

// Kind only decides the default an unwritten property reads; written values are stored as given,
// whatever their type.
enum class Kind { Flag, Text, Number };

struct PropertyInfo
{
    const char *name;
    Kind kind;
};

// The feature properties with the kind of value each holds before it is first written.
constexpr PropertyInfo kProperties[] = {
    {"ScanMode", Kind::Flag},          {"AnalogMode", Kind::Flag},
    {"AppendScanData", Kind::Flag},    {"tmpScanDataFile", Kind::Text},
    {"OldScanDataFile", Kind::Text},   {"InchMode", Kind::Flag},
    {"AutoMode", Kind::Flag},          {"Altitude", Kind::Number},
    {"Clearance", Kind::Number},       {"Diameter", Kind::Number},
    {"Diameter2", Kind::Number},       {"ActivePlane", Kind::Text},
    {"DepIndAxis", Kind::Text},        {"IndependentAxis", Kind::Text},
    {"InitScanDirection", Kind::Text}, {"AutoTrackDirection", Kind::Text},
    {"ProbeCompType", Kind::Text},     {"ProbeCompState", Kind::Flag},
    {"RPOrder", Kind::Number},         {"RP1stAxisCount", Kind::Number},
    {"RP2ndAxisCount", Kind::Number},  {"NoTargets", Kind::Number},
    {"BestFit", Kind::Flag},           {"BestFitType", Kind::Number},
    {"SummationArray", Kind::Flag},    {"BufferMove", Kind::Flag},
    {"ClearBuffer", Kind::Flag},       {"LockAxis", Kind::Flag},
    {"DisableTracking", Kind::Flag},   {"ThirdAxisData", Kind::Flag},
    {"TrackSpeed", Kind::Number},      {"TrackMoveZone", Kind::Number},
    {"DistTouch", Kind::Number},       {"FilterSimpleAvg", Kind::Number},
    {"FilterModeRwc", Kind::Flag},     {"FilterModeUnd", Kind::Flag},
    {"TeachMode", Kind::Flag},         {"TypeIsStepCylinder", Kind::Flag},
    {"TrackSpeed2", Kind::Number},
};

// Linear search that ignores case. The pointer it returns points into the static table, so it
// stays valid. nullptr means an unknown name, which property and setProperty turn into a
// member-not-found error.
const PropertyInfo *findProperty(const QString &name)
{
    for (const PropertyInfo &info : kProperties) {
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

// Number breaks out of the switch to the final return, so it reads 0.0, as would any value outside
// the enum.
Variant defaultValue(Kind kind)
{
    switch (kind) {
    case Kind::Flag:
        return Variant(false);
    case Kind::Text:
        return Variant(QString());
    case Kind::Number:
        break;
    }
    return Variant(0.0);
}

} // namespace

// A null plan is replaced by a default CommandListPlan, so MakeCommandList can dereference m_plan
// without a check. A null faults pointer only skips the checks in invoke.
FeatureObject::FeatureObject(std::shared_ptr<const HostFaults> faults, std::shared_ptr<CommandListPlan> plan)
    : m_faults(std::move(faults))
    , m_plan(plan ? std::move(plan) : std::make_shared<CommandListPlan>())
{}

const automation::DispatchTable<FeatureObject> &FeatureObject::dispatchTable()
{
    // The function-local static runs this lambda once, and every FeatureObject shares the
    // resulting table.
    static const automation::DispatchTable<FeatureObject> table = [] {
        automation::DispatchTable<FeatureObject> t(QStringLiteral("Harnix.Harnix"));
        t.method("Initialize", &FeatureObject::Initialize)
            .method("NewFeature", &FeatureObject::NewFeature)
            .get("FeatureType", &FeatureObject::featureType)
            .method("MakeCommandList", &FeatureObject::MakeCommandList)
            .method("ResetCommandList", &FeatureObject::ResetCommandList)
            .method("GetNextRecord", &FeatureObject::GetNextRecord)
            .method("GetPreviousRecord", &FeatureObject::GetPreviousRecord)
            .method("GetCurrentRecord", &FeatureObject::GetCurrentRecord)
            .method("InsertRecordByKey", &FeatureObject::InsertRecordByKey)
            .method("AppendRecord", &FeatureObject::AppendRecord)
            .method("DeleteRecordByKey", &FeatureObject::DeleteRecordByKey)
            .method("UndeleteRecordByKey", &FeatureObject::UndeleteRecordByKey)
            .method("SetRecordTarget", &FeatureObject::SetRecordTarget)
            .method("GetRecordTarget", &FeatureObject::GetRecordTarget)
            .method("FinishCommandList", &FeatureObject::FinishCommandList)
            .get("PointsNeeded", &FeatureObject::pointsNeeded)
            .get("CommandListFinished", &FeatureObject::isListFinished)
            .get("RecordCount", [](FeatureObject &self) { return qint32(self.m_list.size()); })
            .get("Records", &FeatureObject::recordArrays)
            .method("GetBPTolerances", &FeatureObject::GetBPTolerances)
            .method("SetBPTolerances", &FeatureObject::SetBPTolerances)
            .get("ToleranceAxes", &FeatureObject::toleranceAxes)
            .method("SetFirstPosition", &FeatureObject::SetFirstPosition)
            .method("SetSecondPosition", &FeatureObject::SetSecondPosition)
            .method("SetDirectionVector", &FeatureObject::SetDirectionVector)
            .method("SetSurfaceNormal", &FeatureObject::SetSurfaceNormal)
            .method("GetFirstPosition", &FeatureObject::GetFirstPosition)
            .method("GetSecondPosition", &FeatureObject::GetSecondPosition)
            .method("GetDirectionVector", &FeatureObject::GetDirectionVector)
            .method("GetSurfaceNormal", &FeatureObject::GetSurfaceNormal);
        // Each table row becomes a script property. Its getter and setter capture the name and go
        // through property and setProperty, so case folding and defaults work the same for scripts
        // as for direct calls.
        for (const PropertyInfo &info : kProperties) {
            const QString name = QString::fromLatin1(info.name);
            t.property(
                info.name, [name](FeatureObject &self) { return self.property(name); },
                [name](FeatureObject &self, const Variant &value) { self.setProperty(name, value); });
        }
        return t;
    }();
    return table;
}

Variant FeatureObject::invoke(const QString &member, automation::CallKind kind, automation::Args &args)
{
    // The check runs ahead of dispatch under the group "FMC", so any fault it raises comes before
    // the member itself runs.
    if (m_faults)
        m_faults->check(QStringLiteral("FMC"), member);
    return DispatchObject::invoke(member, kind, args);
}

QStringList FeatureObject::propertyNames()
{
    QStringList names;
    for (const PropertyInfo &info : kProperties)
        names << QString::fromLatin1(info.name);
    return names;
}

bool FeatureObject::Initialize()
{
    // Counts every call, including calls that report failure.
    ++m_initializeCount;
    return m_initializeResult;
}

void FeatureObject::NewFeature(qint16 &type)
{
    // Starting a feature sets its type only: the wizard writes the scan definition before the
    // command list asks for the feature, and that definition must survive.
    m_featureType = type;
    // Only the list and its finished flag are reset; properties, positions and tolerances carry
    // over to the new feature.
    m_list.clear();
    m_listFinished = false;
}

// Returns 0 on success and 1 on failure. The list is cleared first, so a failed call leaves an
// empty, unfinished list and sends no Made event.
qint16 FeatureObject::MakeCommandList(qint16 pointsNeeded)
{
    m_pointsNeeded = pointsNeeded;
    m_list.clear();
    m_listFinished = false;
    // The failure flag is tested before the planned records, so while it is set, queued planned
    // records stay queued.
    if (m_plan->makeFails)
        return 1;
    QList<std::pair<qint32, QString>> records;
    // Planned records are used once: the flag and the records are cleared, and the next call falls
    // back to the builders.
    if (m_plan->planned) {
        records = m_plan->records;
        m_plan->planned = false;
        m_plan->records.clear();
    } else if (!property(QStringLiteral("DepIndAxis")).toString().trimmed().isEmpty()) {
        const SpatialScanListBuilder::Definition d = spatialScanDefinition();
        // A point or vector that is no finite number would be written as some other number.
        if (!SpatialScanListBuilder::isFinite(d))
            return 1;
        records = SpatialScanListBuilder::build(d);
    } else if (m_featureType == SoftScanFeature) {
        SoftScanListBuilder::Definition d;
        d.scan = scanDefinition();
        d.lockAxis = property(QStringLiteral("LockAxis")).toBool();
        d.disableTracking = property(QStringLiteral("DisableTracking")).toBool();
        records = SoftScanListBuilder::build(d);
    } else {
        records = ScanListBuilder::build(scanDefinition());
    }
    // Records are appended in builder order, so keys are handed out in that order.
    for (const auto &[flags, text] : std::as_const(records))
        m_list.append(flags, text);
    if (m_listObserver)
        m_listObserver(*this, ListEvent::Made);
    return 0;
}

ScanListBuilder::Definition FeatureObject::scanDefinition() const
{
    ScanListBuilder::Definition d;
    d.first = m_firstPosition;
    d.second = m_secondPosition;
    d.surfaceNormal = m_surfaceNormal;
    // Read through property, so an unwritten DistTouch or Altitude gives 0, InchMode false and
    // ActivePlane "".
    d.increment = property(QStringLiteral("DistTouch")).toDouble();
    d.altitudeMm = property(QStringLiteral("Altitude")).toDouble();
    d.clearanceMm = property(QStringLiteral("Clearance")).toDouble();
    d.inchMode = property(QStringLiteral("InchMode")).toBool();
    d.plane = property(QStringLiteral("ActivePlane")).toString();
    d.initialDirection = property(QStringLiteral("InitScanDirection")).toString();
    return d;
}

SpatialScanListBuilder::Definition FeatureObject::spatialScanDefinition() const
{
    SpatialScanListBuilder::Definition d;
    d.first = m_firstPosition;
    d.second = m_secondPosition;
    d.surfaceNormal = m_surfaceNormal;
    d.direction = m_directionVector;
    d.increment = property(QStringLiteral("DistTouch")).toDouble();
    d.clearanceMm = property(QStringLiteral("Clearance")).toDouble();
    d.inchMode = property(QStringLiteral("InchMode")).toBool();
    d.analog = property(QStringLiteral("AnalogMode")).toBool();
    d.trackingDirection = property(QStringLiteral("AutoTrackDirection")).toString();
    // A count that is no finite number (a flag never written, a text) leaves one target.
    const std::optional<double> targets = CommandNumber::read(property(QStringLiteral("NoTargets")));
    // Worked values: 3.6 rounds to 4, -2 clamps to 0, 5e12 clamps to 1e9, and an unreadable count
    // gives 0.
    d.targets = targets ? qint64(std::clamp(std::round(*targets), 0.0, 1e9)) : 0;
    d.disableTracking = property(QStringLiteral("DisableTracking")).toBool();
    return d;
}

void FeatureObject::FinishCommandList()
{
    m_listFinished = true;
    if (m_listObserver)
        m_listObserver(*this, ListEvent::Finished);
}

// A null record (the cursor has no record there) returns false and leaves into unchanged.
// Otherwise into gets flags, text and the key as decimal text.
bool FeatureObject::deliver(const CommandList::Record *record, Variant &into) const
{
    if (!record)
        return false;
    into = Variant(automation::VariantArray{Variant(record->flags), Variant(record->text),
                                            Variant(QString::number(record->key))});
    return true;
}

bool FeatureObject::GetNextRecord(Variant &record)
{
    return deliver(m_list.next(), record);
}

bool FeatureObject::GetPreviousRecord(Variant &record)
{
    return deliver(m_list.previous(), record);
}

bool FeatureObject::GetCurrentRecord(Variant &record)
{
    return deliver(m_list.current(), record);
}

// The new record's key is returned as text, matching the key form that deliver hands out.
QString FeatureObject::InsertRecordByKey(qint32 &type, QString &command, const Variant &key)
{
    return QString::number(m_list.insertBefore(keyOf(key), type, command));
}

// A command of only blanks is refused as well as an empty one; 0 serves as the no-record key.
qint32 FeatureObject::AppendRecord(qint32 type, QString &command)
{
    if (command.trimmed().isEmpty())
        return 0;
    return m_list.append(type, command);
}

// Deletion only sets a flag, so UndeleteRecordByKey can bring the record back under the same key.
bool FeatureObject::DeleteRecordByKey(Variant &key)
{
    return m_list.setDeleted(keyOf(key), true);
}

bool FeatureObject::UndeleteRecordByKey(Variant &key)
{
    return m_list.setDeleted(keyOf(key), false);
}

bool FeatureObject::SetRecordTarget(const Variant &key, double x, double y, double z)
{
    return m_list.setTarget(keyOf(key), {x, y, z});
}

bool FeatureObject::GetRecordTarget(const Variant &key, double &x, double &y, double &z)
{
    // Where no target was kept the machine's origin is the answer, as for a fresh record.
    const std::optional<CommandList::Point> target = m_list.target(keyOf(key));
    // Point{} is value-initialised to zeros. The returned flag is the only way to tell a missing
    // target from a target at the origin.
    const CommandList::Point p = target.value_or(CommandList::Point{});
    x = p[0];
    y = p[1];
    z = p[2];
    return target.has_value();
}

// Each entry uses the same triple layout as deliver, in list order.
automation::VariantArray FeatureObject::recordArrays() const
{
    automation::VariantArray result;
    result.reserve(m_list.size());
    for (const CommandList::Record &r : m_list.records())
        result << Variant(
            automation::VariantArray{Variant(r.flags), Variant(r.text), Variant(QString::number(r.key))});
    return result;
}

// Worked values: " 12 " gives 12; "12.5" and "abc" give 0 because toInt rejects them; a
// non-numeric variant gives 0; a numeric one uses toLong, and an AutomationError from that
// conversion also gives 0.
qint32 FeatureObject::keyOf(const Variant &key)
{
    if (key.isString()) {
        bool ok = false;
        const qint32 number = key.toString().trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    if (!key.isNumeric())
        return 0;
    try {
        return key.toLong();
    } catch (const automation::AutomationError &) {
        return 0;
    }
}

// Axis names match without regard to case. An unknown axis yields 0 and 0, which cannot be told
// apart from stored zeros.
void FeatureObject::GetBPTolerances(const QString &axis, double &plus, double &minus) const
{
    for (const Tolerance &t : m_tolerances) {
        if (t.axis.compare(axis, Qt::CaseInsensitive) == 0) {
            plus = t.plus;
            minus = t.minus;
            return;
        }
    }
    plus = 0.0;
    minus = 0.0;
}

// An existing axis is updated in place, keeping its first spelling and its place in toleranceAxes.
// A new axis is appended.
void FeatureObject::SetBPTolerances(const QString &axis, double plus, double minus)
{
    for (Tolerance &t : m_tolerances) {
        if (t.axis.compare(axis, Qt::CaseInsensitive) == 0) {
            t.plus = plus;
            t.minus = minus;
            return;
        }
    }
    m_tolerances.append(Tolerance{axis, plus, minus});
}

automation::VariantArray FeatureObject::toleranceAxes() const
{
    automation::VariantArray axes;
    for (const Tolerance &t : m_tolerances)
        axes << Variant(t.axis);
    return axes;
}

// Unknown names throw on read too, so a misspelt name never silently reads a default.
Variant FeatureObject::property(const QString &name) const
{
    const PropertyInfo *info = findProperty(name);
    if (!info)
        throw automation::AutomationError::standard(automation::ErrMemberNotFound,
                                                    QStringLiteral("Harnix.Harnix"));
    // Stored keys are lower-cased. That matches findProperty's case-insensitive test, so
    // "scanmode" and "ScanMode" share one entry.
    const auto it = m_properties.constFind(name.toLower());
    return it == m_properties.cend() ? defaultValue(info->kind) : *it;
}

void FeatureObject::setProperty(const QString &name, const Variant &value)
{
    if (!findProperty(name))
        throw automation::AutomationError::standard(automation::ErrMemberNotFound,
                                                    QStringLiteral("Harnix.Harnix"));
    // Object values are refused. Any other variant is stored unconverted, so a Flag property can
    // later read back text.
    if (value.isObject())
        throw automation::AutomationError::standard(automation::ErrTypeMismatch,
                                                    QStringLiteral("Harnix.Harnix"));
    // insert replaces an earlier value under the same lower-cased name.
    m_properties.insert(name.toLower(), value);
}

} // namespace host
