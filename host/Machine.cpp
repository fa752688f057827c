#include "Machine.h"

#include "CoreData.h"

#include "platform/automation/AutomationError.h"

#include <QLoggingCategory>

namespace host {

namespace {

Q_LOGGING_CATEGORY(lcMachine, "tramiq.host.machine", QtInfoMsg)

using automation::Variant;

const QString kSource = QStringLiteral("Machine");

constexpr double kMillimetresPerInch = 25.4;
constexpr qsizetype kIgnoredKept = 100;

// Axis numbers of the working plane's first axis, second axis and normal (2 = X, 3 = Y, 4 = Z).
struct PlaneAxes
{
    const char *name;
    double first;
    double second;
    double normal;
};
constexpr PlaneAxes kPlanes[] = {{"XY", 2, 3, 4}, {"YZ", 3, 4, 2}, {"ZX", 4, 2, 3}};

const PlaneAxes *findPlane(const QString &name)
{
    for (const PlaneAxes &plane : kPlanes) {
        if (name.compare(QLatin1String(plane.name), Qt::CaseInsensitive) == 0)
            return &plane;
    }
    return nullptr;
}

[[noreturn]] void invalidValue(const QString &name, const QString &why)
{
    throw automation::AutomationError(380, kSource,
                                      QStringLiteral("Invalid value for Machine.%1: %2").arg(name, why));
}

bool is(const QString &name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace

Machine::Machine(std::shared_ptr<CoreData> registers)
    : m_registers(std::move(registers))
    , m_properties{
          {QStringLiteral("DCCAvailable"), Variant(true)},
          {QStringLiteral("RotaryTableAvailable"), Variant(false)},
          {QStringLiteral("PROBESKEY"), Variant(QStringLiteral("SOFTWARE\\Orbanite\\Probes\\PROBE1"))}}
{
    writeModeRegisters();
}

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
    executeOne(command.toString());
}

void Machine::executeOne(const QString &command)
{
    m_lastCommand = command;
    const QString mnemonic =
        command.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
    CoreData &r = *m_registers;
    if (mnemonic == QLatin1String("QP")) {
        r.setS8(inHostUnit(m_x));
        r.setS10(inHostUnit(m_y));
        r.setS11(inHostUnit(m_z));
    } else if (mnemonic == QLatin1String("PR")) {
        r.setS7(inHostUnit(m_probeDiameter));
    } else if (mnemonic == QLatin1String("PB")) {
        r.setS7(double(m_probeType));
        r.setS8(m_softProbeOptions ? 1.0 : 0.0);
    } else if (mnemonic == QLatin1String("KA")) {
        r.setS7(m_needsAD ? 1.0 : 0.0);
    } else if (mnemonic == QLatin1String("AD")) {
        // The adjustment happens inside the machine; nothing the agents read changes.
    } else if (findPlane(mnemonic)) {
        setPlane(mnemonic);
    } else {
        qCDebug(lcMachine) << "no effect:" << command;
        if (m_ignored.size() == kIgnoredKept)
            m_ignored.removeFirst();
        m_ignored.append(command);
    }
}

double Machine::inHostUnit(double millimetres) const
{
    return m_inches ? millimetres / kMillimetresPerInch : millimetres;
}

void Machine::writeModeRegisters()
{
    CoreData &r = *m_registers;
    r.setMpOnLine(m_onLine);
    r.setInches(m_inches);
    const PlaneAxes *plane = findPlane(m_plane);
    r.setS1(plane->first);
    r.setS2(plane->second);
    r.setS3(plane->normal);
    r.setS6A(1, m_decimals);
    r.setS6A(2, m_angularDecimals);
}

void Machine::setPosition(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

void Machine::setPlane(const QString &plane)
{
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
    return {QStringLiteral("X"),          QStringLiteral("Y"),
            QStringLiteral("Z"),          QStringLiteral("ProbeDiameter"),
            QStringLiteral("ProbeType"),  QStringLiteral("SoftProbeOptions"),
            QStringLiteral("NeedsAD"),    QStringLiteral("Plane"),
            QStringLiteral("Inches"),     QStringLiteral("OnLine"),
            QStringLiteral("Decimals"),   QStringLiteral("AngularDecimals"),
            QStringLiteral("LastCommand")};
}

Variant Machine::value(const QString &name) const
{
    if (is(name, "X"))
        return m_x;
    if (is(name, "Y"))
        return m_y;
    if (is(name, "Z"))
        return m_z;
    if (is(name, "ProbeDiameter"))
        return m_probeDiameter;
    if (is(name, "ProbeType"))
        return qint16(m_probeType);
    if (is(name, "SoftProbeOptions"))
        return m_softProbeOptions;
    if (is(name, "NeedsAD"))
        return m_needsAD;
    if (is(name, "Plane"))
        return m_plane;
    if (is(name, "Inches"))
        return m_inches;
    if (is(name, "OnLine"))
        return m_onLine;
    if (is(name, "Decimals"))
        return m_decimals;
    if (is(name, "AngularDecimals"))
        return m_angularDecimals;
    if (is(name, "LastCommand"))
        return m_lastCommand;
    return property(name);
}

void Machine::setValue(const QString &name, const Variant &value)
{
    if (is(name, "X")) {
        m_x = value.toDouble();
    } else if (is(name, "Y")) {
        m_y = value.toDouble();
    } else if (is(name, "Z")) {
        m_z = value.toDouble();
    } else if (is(name, "ProbeDiameter")) {
        const double diameter = value.toDouble();
        if (diameter < 0)
            invalidValue(name, QStringLiteral("a probe diameter cannot be negative"));
        m_probeDiameter = diameter;
    } else if (is(name, "ProbeType")) {
        const qint16 type = value.toInteger();
        if (type != qint16(ProbeType::Touch) && type != qint16(ProbeType::Analog))
            invalidValue(name, QStringLiteral("1 (touch) or 2 (analog), not %1").arg(type));
        m_probeType = ProbeType(type);
    } else if (is(name, "SoftProbeOptions")) {
        m_softProbeOptions = value.toBool();
    } else if (is(name, "NeedsAD")) {
        m_needsAD = value.toBool();
    } else if (is(name, "Plane")) {
        setPlane(value.toString());
    } else if (is(name, "Inches")) {
        setInches(value.toBool());
    } else if (is(name, "OnLine")) {
        setOnLine(value.toBool());
    } else if (is(name, "Decimals") || is(name, "AngularDecimals")) {
        const qint16 decimals = value.toInteger();
        if (decimals < 0 || decimals > 15)
            invalidValue(name, QStringLiteral("decimals go from 0 to 15, not %1").arg(decimals));
        if (is(name, "Decimals"))
            setDecimals(decimals);
        else
            setAngularDecimals(decimals);
    } else if (is(name, "LastCommand")) {
        invalidValue(name, QStringLiteral("it is read only"));
    } else {
        setProperty(name, value);
    }
}

Variant Machine::property(const QString &name) const
{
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
    if (value.isObject())
        throw automation::AutomationError::standard(automation::ErrTypeMismatch, kSource);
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

} // namespace host
