#pragma once

#include "platform/automation/Dispatch.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <memory>

namespace host {

class HostFaults;

// The host's feature object ("Harnix.Harnix"): the feature the wizard defines. It keeps what the
// agent writes (properties, tolerances per axis letter, the geometry of the scan path) so that
// the host and its tests can read it back; the host does not interpret it. Property names are
// not case-sensitive. Until a property is written it reads False (flags), "" (texts) or 0.
class FeatureObject : public automation::DispatchObject<FeatureObject>
{
public:
    using Vector = std::array<double, 3>;

    explicit FeatureObject(std::shared_ptr<const HostFaults> faults = {});

    static const automation::DispatchTable<FeatureObject> &dispatchTable();
    automation::Variant invoke(const QString &member, automation::CallKind kind,
                               automation::Args &args) override;

    // The stored properties, in the order the host lists them.
    static QStringList propertyNames();

    void setInitializeResult(bool result) { m_initializeResult = result; }
    int initializeCount() const { return m_initializeCount; }

    bool Initialize();
    void NewFeature(qint16 &type);
    qint16 featureType() const { return m_featureType; }

    void GetBPTolerances(const QString &axis, double &plus, double &minus) const;
    void SetBPTolerances(const QString &axis, double plus, double minus);
    // Axis letters whose tolerances were written, in the order of their first write.
    automation::VariantArray toleranceAxes() const;

    void SetFirstPosition(double x, double y, double z) { m_firstPosition = {x, y, z}; }
    void SetSecondPosition(double x, double y, double z) { m_secondPosition = {x, y, z}; }
    void SetDirectionVector(double x, double y, double z) { m_directionVector = {x, y, z}; }
    void SetSurfaceNormal(double x, double y, double z) { m_surfaceNormal = {x, y, z}; }
    void GetFirstPosition(double &x, double &y, double &z) const { read(m_firstPosition, x, y, z); }
    void GetSecondPosition(double &x, double &y, double &z) const { read(m_secondPosition, x, y, z); }
    void GetDirectionVector(double &x, double &y, double &z) const { read(m_directionVector, x, y, z); }
    void GetSurfaceNormal(double &x, double &y, double &z) const { read(m_surfaceNormal, x, y, z); }

    automation::Variant property(const QString &name) const;
    void setProperty(const QString &name, const automation::Variant &value);

private:
    static void read(const Vector &v, double &x, double &y, double &z)
    {
        x = v[0];
        y = v[1];
        z = v[2];
    }

    std::shared_ptr<const HostFaults> m_faults;
    bool m_initializeResult = true;
    int m_initializeCount = 0;
    qint16 m_featureType = 0;
    // Keyed by the lower-case name; unwritten properties are absent and read their default.
    QHash<QString, automation::Variant> m_properties;
    struct Tolerance
    {
        QString axis;
        double plus = 0.0;
        double minus = 0.0;
    };
    QList<Tolerance> m_tolerances;
    Vector m_firstPosition{};
    Vector m_secondPosition{};
    Vector m_directionVector{};
    Vector m_surfaceNormal{};
};

} // namespace host
