#pragma once

#include "CommandList.h"
#include "ScanListBuilder.h"
#include "SpatialScanListBuilder.h"

#include "platform/automation/Dispatch.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace host {

class HostFaults;
struct CommandListPlan;

// The host's feature object ("Harnix.Harnix"): the feature the wizard defines. It keeps what the
// agent writes (properties, tolerances per axis letter, the geometry of the scan path) so that
// the host and its tests can read it back; the host does not interpret it. Property names are
// not case-sensitive. Until a property is written it reads False (flags), "" (texts) or 0.
//
// It also holds the feature's command list (see CommandList for the cursor). MakeCommandList
// builds it from the stored scan definition (ScanListBuilder; SoftScanListBuilder for the soft
// scan's feature 17, whose analog probe tracks the surface; SpatialScanListBuilder for a scan in
// space, which the wizard marks by choosing its dependent and independent axes, DepIndAxis, and
// which only the unknown scan wizard defines), or takes the list the host's plan
// gives, or fails as the plan says. Keys reach the object as numbers or as texts of numbers; a
// key that is neither names no record. AppendRecord puts the record at the very end, after the
// solve record: appended commands are output commands sent after the motion, and the agent
// finds them beyond a cursor it moved past the end. An empty command is no part-program line:
// AppendRecord refuses it (returns 0).
class FeatureObject : public automation::DispatchObject<FeatureObject>
{
public:
    using Vector = std::array<double, 3>;

    // The NewFeature type of a soft scan: its list tracks the surface with an analog probe.
    static constexpr qint16 SoftScanFeature = 17;

    explicit FeatureObject(std::shared_ptr<const HostFaults> faults = {},
                           std::shared_ptr<CommandListPlan> plan = {});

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

    qint16 MakeCommandList(qint16 pointsNeeded);
    void ResetCommandList() { m_list.reset(); }
    bool GetNextRecord(automation::Variant &record);
    bool GetPreviousRecord(automation::Variant &record);
    bool GetCurrentRecord(automation::Variant &record);
    QString InsertRecordByKey(qint32 &type, QString &command, const automation::Variant &key);
    qint32 AppendRecord(qint32 type, QString &command);
    bool DeleteRecordByKey(automation::Variant &key);
    bool UndeleteRecordByKey(automation::Variant &key);
    bool SetRecordTarget(const automation::Variant &key, double x, double y, double z);
    bool GetRecordTarget(const automation::Variant &key, double &x, double &y, double &z);
    void FinishCommandList();

    // The host follows each scan: a list made begins one, a finished list ends it.
    enum class ListEvent { Made, Finished };
    using ListObserver = std::function<void(FeatureObject &, ListEvent)>;
    void setListObserver(ListObserver observer) { m_listObserver = std::move(observer); }

    CommandList &commandList() { return m_list; }
    const CommandList &commandList() const { return m_list; }
    qint16 pointsNeeded() const { return m_pointsNeeded; }
    bool isListFinished() const { return m_listFinished; }
    // The records as an array of record arrays (flag word, text, key), for scripts.
    automation::VariantArray recordArrays() const;
    // The key a script or agent passed, or 0 when it is no number.
    static qint32 keyOf(const automation::Variant &key);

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

    bool deliver(const CommandList::Record *record, automation::Variant &into) const;
    // The scan the wizard stored: path, increment, altitude, clearance, unit, plane, direction.
    ScanListBuilder::Definition scanDefinition() const;
    // The scan in space the unknown scan wizard stored: taught points, normal, direction vector,
    // probe (AnalogMode), tracking direction and targets.
    SpatialScanListBuilder::Definition spatialScanDefinition() const;

    std::shared_ptr<const HostFaults> m_faults;
    std::shared_ptr<CommandListPlan> m_plan;
    CommandList m_list;
    qint16 m_pointsNeeded = 0;
    bool m_listFinished = false;
    bool m_initializeResult = true;
    int m_initializeCount = 0;
    qint16 m_featureType = 0;
    ListObserver m_listObserver;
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
