#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ippserver {

// A probe of the simulated machine: its name, its tip radius and its parameter blocks (GoToPar:
// Speed, Accel; PtMeasPar: Speed, Accel, Approach, Search, Retract; on a scanning machine also
// ScanPar: Speed, Accel, Retract), each value with its Min, Max, Act and Def. Millimetres, mm/s
// and mm/s^2.
class SimulatedTool
{
public:
    struct Parameter
    {
        QByteArray block; // "GoToPar", "PtMeasPar" or "ScanPar"
        QByteArray name;  // "Speed"
        double min = 0.0;
        double max = 0.0;
        double def = 0.0;
        double act = 0.0;
    };

    SimulatedTool(const QString &name, double radius, bool scanning = false);

    QString name() const { return m_name; }
    double radius() const { return m_radius; }
    bool canScan() const { return m_scanning; }
    const QList<Parameter> &parameters() const { return m_parameters; }
    double act(const QByteArray &block, const QByteArray &name) const;

    // A path below the tool ("PtMeasPar.Approach", "PtMeasPar.Approach.Max", "Radius", "Name") as
    // the data of a GetProp answer: the number, or the quoted name. Nothing for an unknown path.
    std::optional<QByteArray> value(const QByteArray &path) const;
    enum class SetResult { Set, Clamped, NotSettable };
    // Sets an Act value (the path names it with or without ".Act"); out of its range it is set to
    // the nearer limit.
    SetResult setAct(const QByteArray &path, double value);
    // Every Act back to its Def, as when the tool becomes the active one.
    void resetToDefaults();

    // The children of a path (empty: the tool itself) as ("Speed", "Number") pairs of EnumProp, and
    // every descendant as EnumAllProp lists them. Nothing for an unknown path.
    std::optional<QList<std::pair<QByteArray, QByteArray>>> children(const QByteArray &path) const;
    std::optional<QList<std::pair<QByteArray, QByteArray>>> descendants(const QByteArray &path) const;

private:
    const Parameter *find(const QByteArray &block, const QByteArray &name) const;

    QString m_name;
    double m_radius = 0.0;
    bool m_scanning = false;
    QList<Parameter> m_parameters;
};

} // namespace ippserver
