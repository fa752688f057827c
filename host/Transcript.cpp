/*
 * Keeps an ordered list of transcript lines and renders automation values as text in a JSON-like
 * notation for them. Each line enters through add, which stores it and emits lineAdded; clear
 * empties the list without any signal. The static format overloads turn a Variant or a list of
 * them into text, recursing into arrays, and resultLine and errorLine build the two fixed line
 * shapes from a call's outcome. The string escaping and the number formatting are shared by all of
 * them.
 */
#include "Transcript.h"

#include <QLocale>

#include <cmath>

namespace host {

namespace {

// Wraps the text in double quotes, escaping quotes, backslashes and the named control characters
// with a backslash.
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString number(double value)
{
    // NaN and the infinities have no number form here, so they print as null, as an empty value
    // does.
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // The shortest text that reads back as the same number: 0.1 stays "0.1", 2.0 becomes "2".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

Transcript::Transcript(QObject *parent)
    : QObject(parent)
{}

void Transcript::add(const QString &line)
{
    m_lines.append(line);
    Q_EMIT lineAdded(line);
}

// Listeners of lineAdded are not told that the lines went.
void Transcript::clear()
{
    m_lines.clear();
}

QString Transcript::format(const automation::Variant &value)
{
    using Type = automation::Variant::Type;
    switch (value.type()) {
    case Type::Empty:
    case Type::Null:
        return QStringLiteral("null");
    case Type::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Integer:
    case Type::Long:
        return QString::number(value.toLong());
    case Type::Double:
        return number(value.toDouble());
    case Type::String:
        return quoted(value.toString());
    case Type::Object:
        // An object's members are never listed: a live object prints as {}, a null one as null.
        return value.toObject() ? QStringLiteral("{}") : QStringLiteral("null");
    case Type::Array: {
        QStringList items;
        for (const automation::Variant &item : value.toArray())
            items << format(item);
        // Items are joined by commas with no spaces, for example 1, "a" and an empty value give
        // [1,"a",null].
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
    // A type outside the cases above also prints as null.
    return QStringLiteral("null");
}

// Unlike an array value, the list gets no brackets: 1 and "a" give 1 "a".
QString Transcript::format(const automation::VariantArray &values)
{
    QStringList items;
    for (const automation::Variant &value : values)
        items << format(value);
    return items.join(QLatin1Char(' '));
}

QString Transcript::resultLine(const automation::Variant &value, const automation::Args &byRef)
{
    QString line = QLatin1String("result ") + format(value);
    // The by-reference arguments print as one bracketed array, for example value 3 with one
    // argument 1 gives result 3 byref [1].
    if (!byRef.isEmpty())
        line += QLatin1String(" byref ") + format(automation::Variant(byRef));
    return line;
}

// The number stays bare while source and description are quoted and escaped, for example error 13
// "Ctx" "bad".
QString Transcript::errorLine(const automation::AutomationError &error)
{
    return QStringLiteral("error %1 %2 %3")
        .arg(error.number())
        .arg(quoted(error.source()), quoted(error.description()));
}

} // namespace host
