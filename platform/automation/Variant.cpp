#include "Variant.h"

#include "AutomationError.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace automation {

namespace {

const QString kSource = QStringLiteral("Variant");

[[noreturn]] void raise(qint32 number)
{
    throw AutomationError::standard(number, kSource);
}

// Reads a number typed as text: the user's locale first (as an operator types it), then the
// invariant form that part-program texts use.
double parseNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        raise(ErrTypeMismatch);
    bool ok = false;
    // A text that the default locale rejects is tried again in the C locale, whose decimal
    // separator is a point.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // A text that parses to infinity or NaN is refused as well, so callers only ever get a finite
    // number.
    if (!ok || !std::isfinite(value))
        raise(ErrTypeMismatch);
    return value;
}

template<class Int>
Int toIntegral(double value)
{
    if (!std::isfinite(value))
        raise(ErrOverflow);
    // Rounding comes before the range check: for qint16, 32767.4 rounds to 32767 and passes, while
    // 32767.5 rounds to 32768 and raises overflow.
    const double rounded = roundHalfEven(value);
    if (rounded < double(std::numeric_limits<Int>::min()) ||
        rounded > double(std::numeric_limits<Int>::max()))
        raise(ErrOverflow);
    return static_cast<Int>(rounded);
}

} // namespace

double roundHalfEven(double value)
{
    // 2.5 becomes 2, 3.5 becomes 4, and -2.5 becomes -2.
    return std::nearbyint(value); // the default floating-point rounding mode is to nearest, ties to even
}

QString jsonQuoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

Variant Variant::null()
{
    Variant v;
    // Null has its own tag so that it stays distinct from a default-constructed Empty, which holds
    // std::monostate.
    v.m_value = NullTag{};
    return v;
}

Variant::Type Variant::type() const
{
    // The enum lists its kinds in the same order as the alternatives of m_value, so the variant
    // index is the Type. Reordering either one breaks every switch in this file.
    return static_cast<Type>(m_value.index());
}

bool Variant::isNumeric() const
{
    switch (type()) {
    case Type::Boolean:
    case Type::Integer:
    case Type::Long:
    case Type::Double:
        return true;
    default:
        return false;
    }
}

double Variant::toDouble() const
{
    switch (type()) {
    case Type::Empty:
        return 0.0;
    case Type::Null:
        // raise never returns, so the Null case does not fall through into the Boolean case.
        raise(ErrInvalidUseOfNull);
    case Type::Boolean:
        // A true Boolean reads as -1, so toInteger() on true gives -1.
        return std::get<bool>(m_value) ? -1.0 : 0.0;
    case Type::Integer:
        return std::get<qint16>(m_value);
    case Type::Long:
        return std::get<qint32>(m_value);
    case Type::Double:
        return std::get<double>(m_value);
    case Type::String:
        return parseNumber(std::get<QString>(m_value));
    case Type::Object:
    case Type::Array:
        break;
    }
    raise(ErrTypeMismatch);
}

qint16 Variant::toInteger() const
{
    return toIntegral<qint16>(toDouble());
}

qint32 Variant::toLong() const
{
    return toIntegral<qint32>(toDouble());
}

bool Variant::toBool() const
{
    if (type() == Type::Boolean)
        return std::get<bool>(m_value);
    if (type() == Type::String) {
        // The words "true" and "false", in any case, are checked first. Any other text must parse
        // as a number, nonzero meaning true: " 2 " gives true, and "abc" raises type mismatch.
        const QString text = std::get<QString>(m_value).trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toDouble() != 0.0;
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Empty:
        return QString();
    case Type::Null:
        raise(ErrInvalidUseOfNull);
    case Type::Boolean:
        return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
        return QString::number(std::get<qint16>(m_value));
    case Type::Long:
        return QString::number(std::get<qint32>(m_value));
    case Type::Double:
        // Fifteen significant digits in 'g' form, so 0.1 prints as 0.1 rather than as its longer
        // binary expansion, and very large or very small values switch to exponent notation.
        return QString::number(std::get<double>(m_value), 'g', 15);
    case Type::String:
        return std::get<QString>(m_value);
    case Type::Object:
    case Type::Array:
        break;
    }
    raise(ErrTypeMismatch);
}

DispatchPtr Variant::toObject() const
{
    switch (type()) {
    case Type::Object:
        return std::get<DispatchPtr>(m_value);
    case Type::Empty:
        return nullptr; // an unset object reference reads as Nothing
    case Type::Null:
        raise(ErrInvalidUseOfNull);
    default:
        raise(ErrTypeMismatch);
    }
}

VariantArray Variant::toArray() const
{
    switch (type()) {
    case Type::Array:
        return std::get<VariantArray>(m_value);
    case Type::Null:
        raise(ErrInvalidUseOfNull);
    default:
        raise(ErrTypeMismatch);
    }
}

bool Variant::operator==(const Variant &other) const
{
    // Numeric kinds compare by value across types, so Integer 1, Long 1 and Double 1.0 are all
    // equal, and true equals -1.
    if (isNumeric() && other.isNumeric())
        return toDouble() == other.toDouble();
    // Every other pair falls back to std::variant equality, where different alternatives are never
    // equal: the String "1" differs from Integer 1.
    return m_value == other.m_value;
}

QString Variant::toDebugText() const
{
    switch (type()) {
    case Type::Empty:
        return QStringLiteral("null");
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Boolean:
        return std::get<bool>(m_value) ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Integer:
    case Type::Long:
    case Type::Double:
        return toString();
    case Type::String:
        return jsonQuoted(std::get<QString>(m_value));
    case Type::Object:
        // An Object holding a null DispatchPtr prints as Nothing.
        return std::get<DispatchPtr>(m_value) ? QStringLiteral("<object>") : QStringLiteral("Nothing");
    case Type::Array: {
        QStringList items;
        for (const Variant &item : std::get<VariantArray>(m_value))
            items << item.toDebugText();
        // Items print recursively, separated by commas without spaces, for example [1,"a",null].
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
    return QString();
}

} // namespace automation
