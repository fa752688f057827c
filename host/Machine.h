#pragma once

#include "platform/automation/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace host {

class CoreData;

// The simulated coordinate-measuring machine. It keeps the machine's state (position, probe,
// working plane, units, on-line state, displayed decimals) and its named properties, and answers
// the machine-language commands the host completes by filling the core-data registers. Lengths
// are held in millimetres; the registers receive them in the host's unit (inches in inch mode).
//
// The mode registers of the core-data object (MpOnLine, Inches, s1 to s3, S6A(1), S6A(2)) follow
// the machine: they are written when the machine's state changes, so the host and the registers
// agree. A register written directly keeps that value until the machine writes it again.
class Machine
{
public:
    enum class ProbeType { Touch = 1, Analog = 2 };

    explicit Machine(std::shared_ptr<CoreData> registers);

    // Executes one command (a text) or a unit of commands (an array of texts, in order).
    // Commands the machine does not know complete without effect.
    void execute(const automation::Variant &command);

    // Machine state and properties by name, as the host's settings address them. State names:
    // X, Y, Z, ProbeDiameter, ProbeType, SoftProbeOptions, NeedsAD, Plane, Inches, OnLine,
    // Decimals, AngularDecimals, LastCommand (read only). Any other name is a machine property
    // (the answers of the context's MachineProperty): Empty or Null unsets it.
    automation::Variant value(const QString &name) const;
    void setValue(const QString &name, const automation::Variant &value);
    static QStringList stateNames();

    // A machine property, or Null when it is not set (names are not case-sensitive).
    automation::Variant property(const QString &name) const;
    void setProperty(const QString &name, const automation::Variant &value);

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    void setPosition(double x, double y, double z);
    double probeDiameter() const { return m_probeDiameter; }
    void setProbeDiameter(double diameter) { m_probeDiameter = diameter; }
    ProbeType probeType() const { return m_probeType; }
    void setProbeType(ProbeType type) { m_probeType = type; }
    bool softProbeOptions() const { return m_softProbeOptions; }
    void setSoftProbeOptions(bool available) { m_softProbeOptions = available; }
    bool needsAD() const { return m_needsAD; }
    void setNeedsAD(bool needed) { m_needsAD = needed; }
    QString plane() const { return m_plane; }
    // "XY", "YZ" or "ZX" (any case); another text raises an automation error.
    void setPlane(const QString &plane);
    bool inches() const { return m_inches; }
    void setInches(bool inches);
    bool onLine() const { return m_onLine; }
    void setOnLine(bool onLine);
    qint16 decimals() const { return m_decimals; }
    void setDecimals(qint16 decimals);
    qint16 angularDecimals() const { return m_angularDecimals; }
    void setAngularDecimals(qint16 decimals);

    // The text of the last command executed ("" before the first), and those it did not know.
    QString lastCommand() const { return m_lastCommand; }
    QStringList ignoredCommands() const { return m_ignored; }

private:
    void executeOne(const QString &command);
    double inHostUnit(double millimetres) const;
    void writeModeRegisters();

    std::shared_ptr<CoreData> m_registers;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_probeDiameter = 2.0;
    ProbeType m_probeType = ProbeType::Touch;
    bool m_softProbeOptions = true;
    bool m_needsAD = false;
    QString m_plane = QStringLiteral("XY");
    bool m_inches = false;
    bool m_onLine = true;
    qint16 m_decimals = 4;
    qint16 m_angularDecimals = 2;
    struct Property
    {
        QString name;
        automation::Variant value;
    };
    QList<Property> m_properties;
    QString m_lastCommand;
    QStringList m_ignored;
};

} // namespace host
