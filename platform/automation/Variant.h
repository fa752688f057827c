#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <variant>

namespace automation {

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;

class Variant;
using VariantArray = QList<Variant>;

// A tagged automation value. Conversions follow the classic automation rules: a Boolean is -1/0
// as a number, integer conversions round half to even and raise overflow (6) out of range, a text
// that is not a number raises type mismatch (13), and Null where a value is needed raises 94.
class Variant
{
public:
    enum class Type { Empty, Null, Boolean, Integer, Long, Double, String, Object, Array };

    Variant() = default;
    Variant(bool value)
        : m_value(value)
    {}
    Variant(qint16 value)
        : m_value(value)
    {}
    Variant(qint32 value)
        : m_value(value)
    {}
    Variant(double value)
        : m_value(value)
    {}
    Variant(const QString &value)
        : m_value(value)
    {}
    Variant(const char *value)
        : m_value(QString::fromUtf8(value))
    {}
    Variant(DispatchPtr value)
        : m_value(std::move(value))
    {}
    Variant(const VariantArray &value)
        : m_value(value)
    {}

    static Variant null();

    Type type() const;
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const;
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }

    bool toBool() const;
    qint16 toInteger() const;
    qint32 toLong() const;
    double toDouble() const;
    QString toString() const;
    DispatchPtr toObject() const;
    VariantArray toArray() const;

    // Converts into the type of a C++ parameter; used by the dispatch tables.
    template<class T>
    T to() const;

    // Loose equality as used by tests and tables: same kind of value and same content.
    bool operator==(const Variant &other) const;

    // A readable form for logs and transcripts (JSON-like: texts quoted, Empty as null).
    QString toDebugText() const;

private:
    struct NullTag
    {
        bool operator==(const NullTag &) const = default;
    };
    std::variant<std::monostate, NullTag, bool, qint16, qint32, double, QString, DispatchPtr, VariantArray>
        m_value;
};

template<>
inline bool Variant::to<bool>() const
{
    return toBool();
}
template<>
inline qint16 Variant::to<qint16>() const
{
    return toInteger();
}
template<>
inline qint32 Variant::to<qint32>() const
{
    return toLong();
}
template<>
inline double Variant::to<double>() const
{
    return toDouble();
}
template<>
inline QString Variant::to<QString>() const
{
    return toString();
}
template<>
inline DispatchPtr Variant::to<DispatchPtr>() const
{
    return toObject();
}
template<>
inline VariantArray Variant::to<VariantArray>() const
{
    return toArray();
}
template<>
inline Variant Variant::to<Variant>() const
{
    return *this;
}

// A text as a JSON string literal (quotes, backslashes and control characters escaped), as
// transcripts and logs write texts.
QString jsonQuoted(const QString &text);

// Rounds half to even, the rounding of every automation integer conversion.
double roundHalfEven(double value);

} // namespace automation
