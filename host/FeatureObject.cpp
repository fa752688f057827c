#include "FeatureObject.h"

#include "HostFaults.h"

namespace host {

using automation::Variant;

namespace {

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
    {"RP2ndAxisCount", Kind::Number},  {"NoTargets", Kind::Flag},
    {"BestFit", Kind::Flag},           {"BestFitType", Kind::Number},
    {"SummationArray", Kind::Flag},    {"BufferMove", Kind::Flag},
    {"ClearBuffer", Kind::Flag},       {"LockAxis", Kind::Flag},
    {"DisableTracking", Kind::Flag},   {"ThirdAxisData", Kind::Flag},
    {"TrackSpeed", Kind::Number},      {"TrackMoveZone", Kind::Number},
    {"DistTouch", Kind::Number},       {"FilterSimpleAvg", Kind::Number},
    {"FilterModeRwc", Kind::Flag},     {"FilterModeUnd", Kind::Flag},
    {"TeachMode", Kind::Flag},         {"TypeIsStepCylinder", Kind::Flag},
};

const PropertyInfo *findProperty(const QString &name)
{
    for (const PropertyInfo &info : kProperties) {
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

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

FeatureObject::FeatureObject(std::shared_ptr<const HostFaults> faults)
    : m_faults(std::move(faults))
{}

const automation::DispatchTable<FeatureObject> &FeatureObject::dispatchTable()
{
    static const automation::DispatchTable<FeatureObject> table = [] {
        automation::DispatchTable<FeatureObject> t(QStringLiteral("Harnix.Harnix"));
        t.method("Initialize", &FeatureObject::Initialize)
            .method("NewFeature", &FeatureObject::NewFeature)
            .get("FeatureType", &FeatureObject::featureType)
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
    ++m_initializeCount;
    return m_initializeResult;
}

void FeatureObject::NewFeature(qint16 &type)
{
    // Starting a feature sets its type only: the wizard writes the scan definition before the
    // command list asks for the feature, and that definition must survive.
    m_featureType = type;
}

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

Variant FeatureObject::property(const QString &name) const
{
    const PropertyInfo *info = findProperty(name);
    if (!info)
        throw automation::AutomationError::standard(automation::ErrMemberNotFound,
                                                    QStringLiteral("Harnix.Harnix"));
    const auto it = m_properties.constFind(name.toLower());
    return it == m_properties.cend() ? defaultValue(info->kind) : *it;
}

void FeatureObject::setProperty(const QString &name, const Variant &value)
{
    if (!findProperty(name))
        throw automation::AutomationError::standard(automation::ErrMemberNotFound,
                                                    QStringLiteral("Harnix.Harnix"));
    if (value.isObject())
        throw automation::AutomationError::standard(automation::ErrTypeMismatch,
                                                    QStringLiteral("Harnix.Harnix"));
    m_properties.insert(name.toLower(), value);
}

} // namespace host
