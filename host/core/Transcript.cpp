/*
 * Keeps the transcript's lines in memory and announces each new one through lineAdded. The static
 * formatters turn automation values into the JSON-style text those lines carry. format() recurses
 * through arrays, and resultLine and errorLine build the two fixed line shapes from it. The
 * file-local number() writes doubles.
 */
#include "Transcript.h"

#include <QLocale>

#include <cmath>

namespace host {

namespace {

// Non-finite values (infinity, NaN) become null because JSON has no literal for them; for example
// 1/0 gives "null" and 2.5 gives "2.5".
QString number(double value)
{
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
    // Emitted after the append, so a slot that calls lines() already sees the new line.
    Q_EMIT lineAdded(line);
}

void Transcript::clear()
{
    // Emits nothing, so listeners of lineAdded are not told that the list was emptied.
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
        // Integer and Long both go through toLong, so 7 prints as 7 whichever width held it.
        return QString::number(value.toLong());
    case Type::Double:
        return number(value.toDouble());
    case Type::String:
        return automation::jsonQuoted(value.toString());
    case Type::Object:
        // Only whether a reference exists is shown, never its contents: a live object prints as {}
        // and a missing one as null.
        return value.toObject() ? QStringLiteral("{}") : QStringLiteral("null");
    case Type::Array: {
        QStringList items;
        for (const automation::Variant &item : value.toArray())
            items << format(item);
        // An empty array gives []; nested arrays recurse, for example [1,[true,"a"]].
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
    // Reached only for a type value outside the cases listed above.
    return QStringLiteral("null");
}

QString Transcript::format(const automation::VariantArray &values)
{
    QStringList items;
    for (const automation::Variant &value : values)
        items << format(value);
    // No values give an empty string.
    return items.join(QLatin1Char(' '));
}

QString Transcript::resultLine(const automation::Variant &value, const automation::Args &byRef)
{
    QString line = QLatin1String("result ") + format(value);
    if (!byRef.isEmpty())
        line += QLatin1String(" byref ") + format(automation::Variant(byRef));
    return line;
}

QString Transcript::errorLine(const automation::AutomationError &error)
{
    // The number is written as a plain integer and the source and description as quoted JSON
    // strings, for example error 13 "src" "text".
    return QStringLiteral("error %1 %2 %3")
        .arg(error.number())
        .arg(automation::jsonQuoted(error.source()), automation::jsonQuoted(error.description()));
}

} // namespace host
