#pragma once

#include "platform/automation/AutomationError.h"

#include <QString>

#include <array>

// What the machine's files share for names, errors and the texts of points.
namespace cmm::machinetext {

inline constexpr double MillimetresPerInch = 25.4;

// A command's mnemonic ("VT"), in capitals, and what follows it (after the first words: 2 skips
// the component an agent call names as well).
inline QString mnemonicOf(const QString &command)
{
    return command.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
}
inline QString argumentsOf(const QString &command, int words = 1)
{
    return command.trimmed().section(QLatin1Char(' '), words, -1, QString::SectionSkipEmpty).trimmed();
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

} // namespace cmm::machinetext
