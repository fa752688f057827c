/*
 * Holds the machine's settings, each with a name, a query mnemonic, an optional agent word, a
 * description, a kind, whether it may be negative, and one value or three (X, Y, Z). Values are
 * stored in millimetres. toHost and fromHost convert lengths and speeds to and from inches at the
 * edges. A setting is reached three ways: its query mnemonic answers into the registers, its agent
 * word selects an index for question, currentText and setFromText, and its name (with an axis
 * suffix when it has three values) is read and written by value and setValue. queries() and
 * names() read a default-constructed instance, so they list the table's rows whatever the current
 * values.
 */
#include "MachineParameters.h"

#include "MachineRegisters.h"
#include "MachineText.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Names.h"

#include <QRegularExpression>

#include <cmath>

namespace cmm {

namespace {

using automation::Variant;

constexpr double kMillimetresPerInch = 25.4;
const char *const kAxisSuffixes[] = {"X", "Y", "Z"};

using automation::sameName;

QString numberText(double value)
{
    return QString::number(value, 'g', 12);
}

} // namespace

// Commas, semicolons and whitespace all separate numbers: "1, 2;3" gives {1, 2, 3}. Any part that
// is not a finite number fails the whole text, and empty text fails too. On failure, numbers keeps
// what was read before the bad part.
bool MachineParameters::parseNumbers(const QString &text, QList<double> *numbers)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    numbers->clear();
    for (const QString &part : parts) {
        bool ok = false;
        const double number = part.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        numbers->append(number);
    }
    return !numbers->isEmpty();
}

// The order of the rows matters: settingOfAgentWord and findName return indices into m_settings
// that question, currentText and setFromText take back. A row with a null agent word cannot be
// asked of the operator. Only Altitude may be negative.
MachineParameters::MachineParameters()
    : m_settings{
          {"ProbeSpeed", "SD", "PROBESPEED", "probe speed", Kind::Speed, false, {50.0}},
          {"TableSpeed", "SW", "TABLESPEED", "rotary table speed", Kind::AngularSpeed, false, {10.0}},
          {"Overdrive", "OD", "OVERDRIVE", "overdrive", Kind::Length, false, {3.0}},
          {"TouchSpeed", "TD", "TOUCHSPEED", "touch speed", Kind::Speed, false, {4.0}},
          {"Backoff", "BO", "BACKOFF", "backoff", Kind::Length, false, {2.0}},
          {"Clearance", "CL", "CLEARANCE", "clearance", Kind::Length, false, {5.0}},
          {"Altitude", "AL", "ALTITUDE", "altitude", Kind::Length, true, {0.0}},
          {"TrackSpeed", "KS", nullptr, "track speed", Kind::Speed, false, {5.0}},
          {"MoveTargetZone", "KT", nullptr, "move target zone", Kind::Length, false, {0.5}},
          {"SimpleAverage", "FS", nullptr, "simple averaging", Kind::Count, false, {1.0}},
          {"MoveTolerance", "TU", "MOVETOLERANCE", "move tolerance", Kind::Length, false, {0.1, 0.1, 0.1}},
          {"TouchTolerance",
           "TV",
           "TOUCHTOLERANCE",
           "touch tolerance",
           Kind::Length,
           false,
           {0.05, 0.05, 0.05}},
      }
{}

// The first row whose query matches by sameName wins.
const MachineParameters::Setting *MachineParameters::findQuery(const QString &mnemonic) const
{
    for (const Setting &setting : m_settings) {
        if (sameName(mnemonic, setting.query))
            return &setting;
    }
    return nullptr;
}

bool MachineParameters::isQuery(const QString &mnemonic) const
{
    return findQuery(mnemonic) != nullptr;
}

QStringList MachineParameters::queries()
{
    QStringList mnemonics;
    for (const Setting &setting : MachineParameters().m_settings)
        mnemonics.append(QString::fromLatin1(setting.query));
    return mnemonics;
}

// An unknown mnemonic leaves the registers untouched. S7 gets the first value, and a three-valued
// setting also fills S8 and S10. In inches, TU's default of 0.1 mm answers 0.1 / 25.4 ≈ 0.003937.
void MachineParameters::answerQuery(const QString &mnemonic, MachineRegisters &registers, bool inches) const
{
    using Answer = MachineRegisters::Answer;
    const Setting *setting = findQuery(mnemonic);
    if (!setting)
        return;
    registers.setAnswer(Answer::S7, toHost(*setting, setting->values.at(0), inches));
    if (setting->values.size() == 3) {
        registers.setAnswer(Answer::S8, toHost(*setting, setting->values.at(1), inches));
        registers.setAnswer(Answer::S10, toHost(*setting, setting->values.at(2), inches));
    }
}

// A -1 here is what makes readAgentSetting mark the call Unknown.
int MachineParameters::settingOfAgentWord(const QString &word) const
{
    for (int i = 0; i < m_settings.size(); ++i) {
        const char *agentWord = m_settings.at(i).agentWord;
        if (agentWord && sameName(word, agentWord))
            return i;
    }
    return -1;
}

// A Count setting has no unit, so only its description is shown; an angular speed stays in deg/s
// in either unit system.
QString MachineParameters::question(int setting, bool inches) const
{
    const Setting &s = m_settings.at(setting);
    const QString unit = unitText(s.kind, inches);
    const QString what = QString::fromLatin1(s.description);
    const QString withUnit = unit.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, unit);
    if (s.values.size() == 3)
        return QStringLiteral("New %1 for X, Y, Z (one value sets all three):").arg(withUnit);
    return QStringLiteral("New %1:").arg(withUnit);
}

// Values are shown in host units, to 12 significant digits, joined by ", ".
QString MachineParameters::currentText(int setting, bool inches) const
{
    const Setting &s = m_settings.at(setting);
    QStringList parts;
    for (double value : s.values)
        parts.append(numberText(toHost(s, value, inches)));
    return parts.join(QLatin1String(", "));
}

// One number given for a three-valued setting is spread to all three: "0.02" typed in inches for
// TouchTolerance stores 0.508 mm on each axis. Every value is checked before any is stored, so a
// rejected one leaves the setting as it was. An empty result means success.
QString MachineParameters::setFromText(int setting, const QString &text, bool inches)
{
    Setting &s = m_settings[setting];
    QList<double> numbers;
    if (!parseNumbers(text, &numbers))
        return QStringLiteral("\"%1\" is not a number.").arg(text.trimmed());
    if (s.values.size() == 3 && numbers.size() == 1)
        numbers = {numbers.at(0), numbers.at(0), numbers.at(0)};
    if (numbers.size() != s.values.size())
        return s.values.size() == 3 ? QStringLiteral("Type one value, or three (X, Y, Z).")
                                    : QStringLiteral("Type one value.");
    QList<double> values;
    for (double number : std::as_const(numbers)) {
        const double value = fromHost(s, number, inches);
        const QString problem = problemWith(s, value);
        if (!problem.isEmpty())
            return problem;
        values.append(value);
    }
    s.values = values;
    return QString();
}

QString MachineParameters::problemWith(const Setting &setting, double value) const
{
    if (!std::isfinite(value))
        return QStringLiteral("The %1 must be a finite number.").arg(QLatin1String(setting.description));
    if (!setting.signedValue && value < 0)
        return QStringLiteral("The %1 cannot be negative.").arg(QLatin1String(setting.description));
    // For example, 2.5 and 0 are both refused for the averaging count.
    if (setting.kind == Kind::Count && (value < 1 || value != std::floor(value)))
        return QStringLiteral("The %1 is a whole number of at least 1.")
            .arg(QLatin1String(setting.description));
    return QString();
}

// Only lengths and speeds are converted. ProbeSpeed's 50 mm/s becomes about 1.9685 in/s, while
// deg/s and counts pass through unchanged.
double MachineParameters::toHost(const Setting &setting, double value, bool inches)
{
    const bool converted = setting.kind == Kind::Length || setting.kind == Kind::Speed;
    return inches && converted ? value / kMillimetresPerInch : value;
}

double MachineParameters::fromHost(const Setting &setting, double value, bool inches)
{
    const bool converted = setting.kind == Kind::Length || setting.kind == Kind::Speed;
    return inches && converted ? value * kMillimetresPerInch : value;
}

QString MachineParameters::unitText(Kind kind, bool inches)
{
    switch (kind) {
    case Kind::Length:
        return inches ? QStringLiteral("in") : QStringLiteral("mm");
    case Kind::Speed:
        return inches ? QStringLiteral("in/s") : QStringLiteral("mm/s");
    case Kind::AngularSpeed:
        return QStringLiteral("deg/s");
    case Kind::Count:
        break;
    }
    return QString();
}

// ---- Access by name ----------------------------------------------------------------------------

QStringList MachineParameters::names()
{
    // Three-valued settings are listed only by name plus suffix ("MoveToleranceX",
    // "MoveToleranceY", "MoveToleranceZ"), never by the bare name.
    const MachineParameters defaults;
    QStringList result;
    for (const Setting &setting : defaults.m_settings) {
        if (setting.values.size() == 3) {
            for (const char *axis : kAxisSuffixes)
                result.append(QLatin1String(setting.name) + QLatin1String(axis));
        } else {
            result.append(QLatin1String(setting.name));
        }
    }
    return result;
}

// A single-valued setting matches its plain name and gives axis -1. A three-valued one matches
// only with a suffix: "TouchToleranceZ" gives axis 2. *axis is written only when a name matches.
int MachineParameters::findName(const QString &name, int *axis) const
{
    for (int i = 0; i < m_settings.size(); ++i) {
        const Setting &setting = m_settings.at(i);
        if (setting.values.size() == 1) {
            if (sameName(name, setting.name)) {
                *axis = -1;
                return i;
            }
            continue;
        }
        for (int a = 0; a < 3; ++a) {
            if (sameName(name, qPrintable(QLatin1String(setting.name) + QLatin1String(kAxisSuffixes[a])))) {
                *axis = a;
                return i;
            }
        }
    }
    return -1;
}

bool MachineParameters::has(const QString &name) const
{
    int axis = -1;
    return findName(name, &axis) >= 0;
}

// The value is returned in millimetres, not host units; axis -1 reads index 0. An unknown name
// gives a null Variant.
Variant MachineParameters::value(const QString &name) const
{
    int axis = -1;
    const int setting = findName(name, &axis);
    if (setting < 0)
        return Variant::null();
    return m_settings.at(setting).values.at(std::max(axis, 0));
}

// An unknown name is ignored. A value that problemWith refuses throws error 380, leaving the
// setting unchanged. No unit conversion is applied, and only the named axis is set.
void MachineParameters::setValue(const QString &name, const Variant &value)
{
    int axis = -1;
    const int setting = findName(name, &axis);
    if (setting < 0)
        return;
    Setting &s = m_settings[setting];
    const double number = value.toDouble();
    const QString problem = problemWith(s, number);
    if (!problem.isEmpty())
        throw automation::AutomationError(
            380, QStringLiteral("Machine"),
            QStringLiteral("Invalid value for Machine.%1: %2").arg(name, problem));
    s.values[std::max(axis, 0)] = number;
}

} // namespace cmm
