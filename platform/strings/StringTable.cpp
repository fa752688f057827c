/*
 * Turns string-table text into a map from id to text, and turns texts back into escaped table
 * form. parse decodes the bytes as UTF-8, splits them into lines and removes a trailing carriage
 * return. It skips blank lines and "#" lines, and splits each remaining line at its first tab into
 * a number and an escaped text. A line it cannot read becomes a "file:line: what" problem, and
 * every other line is kept. load only opens the file and hands its bytes to parse; escape and
 * unescape use the same four escapes in opposite directions.
 */
#include "StringTable.h"

#include <QFile>

#include <algorithm>

namespace strings {

namespace {

// Undoes the escapes of a table line; returns false on an escape it does not know.
bool unescape(QStringView text, QString *out)
{
    out->clear();
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            *out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the whole line is refused.
        if (++i >= text.size())
            return false;
        switch (text.at(i).unicode()) {
        case 'n':
            *out += QLatin1Char('\n');
            break;
        case 'r':
            *out += QLatin1Char('\r');
            break;
        case 't':
            *out += QLatin1Char('\t');
            break;
        case '\\':
            *out += QLatin1Char('\\');
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<const StringTable> StringTable::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return parse(file.readAll(), path);
}

std::shared_ptr<const StringTable> StringTable::parse(const QByteArray &content, const QString &fileName)
{
    auto table = std::make_shared<StringTable>();
    table->m_fileName = fileName;
    const QString text = QString::fromUtf8(content);
    // Splitting on '\n' alone leaves the '\r' of a "\r\n" ending, which is removed below; a file
    // that ends in a newline yields an empty last line, skipped as blank.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only a '#' in the first column marks a comment; an indented '#' line is read as a data
        // line.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto problem = [&](const QString &what) {
            table->m_problems << QStringLiteral("%1:%2: %3").arg(fileName).arg(n + 1).arg(what);
        };
        // Only the first tab separates: "7\ta\tb" gives id 7 with the text "a", a tab, "b".
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            problem(QStringLiteral("expected <id><TAB><text>"));
            continue;
        }
        bool ok = false;
        // Spaces around the id are trimmed, so " 12 \tHi" gives id 12.
        const qint32 id = line.left(tab).trimmed().toInt(&ok);
        if (!ok) {
            problem(QStringLiteral("the id is not a number"));
            continue;
        }
        QString value;
        if (!unescape(line.mid(tab + 1), &value)) {
            problem(QStringLiteral("unknown escape (only \\n, \\r, \\t and \\\\ are allowed)"));
            continue;
        }
        // A repeated id is reported but still overwrites, so the last text in the file wins.
        if (table->m_texts.contains(id))
            problem(QStringLiteral("id %1 appears again; the later text is used").arg(id));
        table->m_texts.insert(id, value);
    }
    return table;
}

QList<qint32> StringTable::ids() const
{
    QList<qint32> ids = m_texts.keys();
    // QHash keys come in no fixed order; sorting returns the ids ascending.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A carriage return is escaped too: a line's own ending may be "\r\n", so a text ending in a
// bare "\r" would lose it when read back.
QString StringTable::escape(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace strings
