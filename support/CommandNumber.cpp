#include "CommandNumber.h"

#include "platform/automation/Variant.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace CommandNumber {

namespace {

// Where General notation changes to exponent form, as the part-program texts always had it.
constexpr double SmallestPlain = 1e-4;
constexpr double LargestPlain = 1e15;

} // namespace

std::optional<QString> text(double value, Notation notation)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0.0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    const bool exponent =
        notation == Notation::General && (magnitude < SmallestPlain || magnitude >= LargestPlain);
    // Long enough for the fixed form of the largest double (309 digits) and of the smallest
    // subnormal (327 characters).
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::nullopt;
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

std::optional<double> read(const QString &text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    if (latin.isEmpty() || text.trimmed().size() != latin.size())
        return std::nullopt;
    const char *begin = latin.constData();
    const char *const end = begin + latin.size();
    // from_chars takes no plus sign; the part program writes one now and then.
    if (*begin == '+')
        ++begin;
    if (begin == end || *begin == '+' || (*begin == '-' && text.trimmed().startsWith(QLatin1Char('+'))))
        return std::nullopt;
    // Nor does it accept "inf" or "nan" here: only digits, point and exponent make a number.
    for (const char *c = begin; c != end; ++c) {
        if (!(std::isdigit(static_cast<unsigned char>(*c)) || *c == '.' || *c == 'e' || *c == 'E' ||
              *c == '-' || *c == '+'))
            return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> read(const automation::Variant &value)
{
    using Type = automation::Variant::Type;
    switch (value.type()) {
    case Type::Integer:
    case Type::Long:
        return value.toDouble();
    case Type::Double:
        if (const double number = value.toDouble(); std::isfinite(number))
            return number;
        return std::nullopt;
    case Type::String:
        return read(value.toString());
    default:
        return std::nullopt;
    }
}

} // namespace CommandNumber
