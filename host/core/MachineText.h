#pragma once

#include "platform/automation/AutomationError.h"

#include <QString>

#include <array>

// What the simulated machine's files (Machine.cpp, MachineProbe.cpp, MachineTracking.cpp,
// MachinePart.cpp) share for names, errors and the texts of points.
namespace host::machinetext {

inline constexpr double MillimetresPerInch = 25.4;

// A command's mnemonic ("VT"), in capitals, and what follows it.
inline QString mnemonicOf(const QString &command)
{
    return command.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
}
inline QString argumentsOf(const QString &command)
{
    return command.trimmed().section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
}

// Names of settings and commands are not case-sensitive.
inline bool is(const QString &name, const char *expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// 380 for a value the machine's setting cannot take, and why.
[[noreturn]] inline void invalidValue(const QString &name, const QString &why)
{
    throw automation::AutomationError(380, QStringLiteral("Machine"),
                                      QStringLiteral("Invalid value for Machine.%1: %2").arg(name, why));
}

// "x, y, z" of a point in millimetres, times scale (1 / 25.4 for inches).
inline QString pointText(const std::array<double, 3> &p, double scale)
{
    return QStringLiteral("%1, %2, %3")
        .arg(QString::number(p[0] * scale, 'g', 10), QString::number(p[1] * scale, 'g', 10),
             QString::number(p[2] * scale, 'g', 10));
}

} // namespace host::machinetext
