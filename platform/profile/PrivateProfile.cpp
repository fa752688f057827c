/*
 * Reads and writes single key values in an INI-style text file, keeping every line it does not
 * change byte for byte. parse splits the bytes into Line records and classify labels each one. The
 * find helpers then locate a section header and a key inside it, and setValue edits the line list
 * in place. writeString joins the raw bytes back together and writes them atomically. readString
 * and writeString both clear g_problems first, and parse refills it with the problems of the file
 * just read.
 */
#include "PrivateProfile.h"

#include "platform/io/AtomicFile.h"

#include <QFile>
#include <QList>

namespace profile {

namespace {

// Messages from the latest parse, one per ignored line, each in the form file:line: reason.
QStringList g_problems;

enum class LineKind { Blank, Comment, Section, Entry, Malformed };

struct Line
{
    // The bytes of the line with its terminator, exactly as read: lines a write does not change
    // go back to the file as they came.
    QByteArray raw;
    LineKind kind = LineKind::Blank;
    QString name; // section name or key, trimmed
    // Set only for entries: the text after the first '=', trimmed, possibly still wrapped in
    // quotes.
    QString value;
};

struct Document
{
    QList<Line> lines;
    // The terminator used for lines this code adds; parse switches it to CRLF when the file's
    // first line ends that way.
    QByteArray newline = "\n";
};

bool hasTerminator(const QByteArray &raw)
{
    // A final line without '\n' has no terminator and must get one before another line is appended
    // after it.
    return raw.endsWith('\n');
}

QByteArray content(const QByteArray &raw)
{
    QByteArray text = raw;
    // '\n' is stripped first and then '\r', so LF and CRLF lines classify the same.
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

void classify(Line &line, bool first)
{
    QByteArray bytes = content(line.raw);
    // A UTF-8 byte order mark is dropped only on the first line, so a "[Main]" that follows it
    // still reads as a section header.
    if (first && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes).trimmed();
    if (text.isEmpty()) {
        line.kind = LineKind::Blank;
    } else if (text.startsWith(QLatin1Char(';'))) {
        line.kind = LineKind::Comment;
    } else if (text.startsWith(QLatin1Char('['))) {
        // The first ']' closes the header: "[A] ; note" is section A, while "[A] x" and "[A" are
        // malformed.
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        const QString rest = close < 0 ? QString() : text.mid(close + 1).trimmed();
        if (close < 0 || !(rest.isEmpty() || rest.startsWith(QLatin1Char(';')))) {
            line.kind = LineKind::Malformed;
        } else {
            line.kind = LineKind::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
    } else if (const qsizetype equals = text.indexOf(QLatin1Char('=')); equals > 0) {
        line.kind = LineKind::Entry;
        line.name = text.left(equals).trimmed();
        line.value = text.mid(equals + 1).trimmed();
        if (line.name.isEmpty())
            line.kind = LineKind::Malformed;
    } else {
        // Anything else, for example a bare word such as "abc", is malformed.
        line.kind = LineKind::Malformed;
    }
}

Document parse(const QString &file, const QByteArray &bytes)
{
    Document document;
    g_problems.clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Lines are split at '\n' only. The last line keeps whatever bytes follow the final '\n'
        // and may have no terminator.
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        Line line;
        line.raw = bytes.mid(start, next - start);
        classify(line, document.lines.isEmpty());
        document.lines.append(line);
        start = next;
    }
    // Only the first line's ending decides: if it ends in CRLF, every added line gets CRLF. A file
    // that starts with '\n' keeps LF.
    if (const qsizetype lf = bytes.indexOf('\n'); lf > 0 && bytes.at(lf - 1) == '\r')
        document.newline = "\r\n";

    // Lines before the first header belong to no section. Keys there are reported, but they stay
    // in the document and are written back unchanged.
    bool inSection = false;
    for (qsizetype i = 0; i < document.lines.size(); ++i) {
        const Line &line = document.lines.at(i);
        QString what;
        if (line.kind == LineKind::Section)
            inSection = true;
        else if (line.kind == LineKind::Malformed)
            what = QStringLiteral("neither a section, a key, a comment nor blank; ignored");
        else if (line.kind == LineKind::Entry && !inSection)
            what = QStringLiteral("key outside any section; ignored");
        if (!what.isEmpty())
            g_problems.append(QStringLiteral("%1:%2: %3").arg(file).arg(i + 1).arg(what));
    }
    return document;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Index of the header of the first section with this name, or -1. Like the platform's own
// profile calls, only the first of several equally named sections counts.
qsizetype findSection(const Document &document, const QString &section)
{
    for (qsizetype i = 0; i < document.lines.size(); ++i) {
        const Line &line = document.lines.at(i);
        if (line.kind == LineKind::Section && sameName(line.name, section))
            return i;
    }
    return -1;
}

qsizetype sectionEnd(const Document &document, qsizetype header)
{
    qsizetype i = header + 1;
    // Returns the index of the next header, or the line count when the section runs to the end of
    // the file.
    while (i < document.lines.size() && document.lines.at(i).kind != LineKind::Section)
        ++i;
    return i;
}

qsizetype findKey(const Document &document, qsizetype header, const QString &key)
{
    const qsizetype end = sectionEnd(document, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line &line = document.lines.at(i);
        // When a section holds duplicate keys, the first one is the one read and changed.
        if (line.kind == LineKind::Entry && sameName(line.name, key))
            return i;
    }
    return -1;
}

QString unquoted(const QString &value)
{
    // Quotes are removed only as a matching pair of ' or " around the whole value; a lone or
    // mismatched quote stays part of the value.
    if (value.size() >= 2) {
        const QChar quote = value.front();
        if ((quote == QLatin1Char('"') || quote == QLatin1Char('\'')) && value.back() == quote)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A name or value that would read back as something else, or split the line and so plant
// lines of its own in the file, is refused instead of written.
bool writable(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value))
        return false;
    // A ']' would end the header early, an '=' in the key would move the split point, and a key
    // starting with '[' or ';' would read back as a header or a comment.
    if (section.contains(QLatin1Char(']')))
        return false;
    return !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char('[')) &&
           !key.startsWith(QLatin1Char(';'));
}

void ensureTerminated(Document &document, qsizetype index)
{
    // Out-of-range indices, such as -1 for an empty document, are ignored.
    if (index >= 0 && index < document.lines.size() && !hasTerminator(document.lines.at(index).raw))
        document.lines[index].raw.append(document.newline);
}

Line entryLine(const Document &document, const QString &key, const QString &value)
{
    Line line;
    // Added lines are written as key=value, with no spaces or quoting, encoded as UTF-8.
    line.raw = (key + QLatin1Char('=') + value).toUtf8() + document.newline;
    line.kind = LineKind::Entry;
    line.name = key;
    // The value is kept trimmed, as classify would produce when reading the line back.
    line.value = value.trimmed();
    return line;
}

void setValue(Document &document, const QString &section, const QString &key, const QString &value)
{
    const qsizetype header = findSection(document, section);
    if (header < 0) {
        // A missing section is appended at the end, after one blank line unless the file already
        // ends with a blank line. An empty file gets the header as its first line.
        const qsizetype last = document.lines.size() - 1;
        ensureTerminated(document, last);
        if (last >= 0 && document.lines.at(last).kind != LineKind::Blank)
            document.lines.append(Line{document.newline, LineKind::Blank, {}, {}});
        Line heading;
        heading.raw = (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8() + document.newline;
        heading.kind = LineKind::Section;
        heading.name = section;
        document.lines.append(heading);
        document.lines.append(entryLine(document, key, value));
        return;
    }

    if (const qsizetype existing = findKey(document, header, key); existing >= 0) {
        Line &line = document.lines[existing];
        const bool terminated = hasTerminator(line.raw);
        // The key keeps the spelling it has in the file; only its value changes.
        line = entryLine(document, line.name, value);
        // A last line without a newline stays that way: entryLine adds the terminator, and chop
        // removes its one or two bytes again.
        if (!terminated)
            line.raw.chop(document.newline.size());
        return;
    }

    // A new key goes after the section's last key, ahead of blank lines and comments that
    // introduce the next section.
    qsizetype after = header;
    const qsizetype end = sectionEnd(document, header);
    // With the lines [S], a=1, b=2 and a blank line, after ends at the index of b=2 (2), so the
    // new key is inserted at 3. A section with no keys receives it right after its header.
    for (qsizetype i = header + 1; i < end; ++i) {
        if (document.lines.at(i).kind == LineKind::Entry)
            after = i;
    }
    // The line before the insertion point may be the file's unterminated last line; it gets its
    // newline first so that the two lines do not merge.
    ensureTerminated(document, after);
    document.lines.insert(after + 1, entryLine(document, key, value));
}

enum class Load { Read, Missing, Failed };

Load load(const QString &file, QByteArray *bytes)
{
    QFile in(file);
    // Missing is kept apart from Failed: writeString starts a new file for a missing one but
    // refuses an unreadable one.
    if (!in.exists())
        return Load::Missing;
    if (!in.open(QIODevice::ReadOnly))
        return Load::Failed;
    *bytes = in.readAll();
    // A read error after a successful open also counts as Failed.
    return in.error() == QFileDevice::NoError ? Load::Read : Load::Failed;
}

} // namespace

QString readString(const QString &file, const QString &section, const QString &key,
                   const QString &defaultValue, int maxLength)
{
    g_problems.clear();
    QString result = defaultValue;
    QByteArray bytes;
    // An empty file name, a missing or unreadable file, or an unknown section or key all leave
    // defaultValue. In those cases parse does not run and g_problems stays empty.
    if (!file.isEmpty() && load(file, &bytes) == Load::Read) {
        const Document document = parse(file, bytes);
        // Section and key are trimmed before the lookup, matching the trimmed names that classify
        // stores.
        const qsizetype header = findSection(document, section.trimmed());
        const qsizetype line = header < 0 ? -1 : findKey(document, header, key.trimmed());
        if (line >= 0)
            result = unquoted(document.lines.at(line).value);
    }
    // The limit applies to the default as well: "abcdef" with maxLength 3 gives "abc", and a
    // negative maxLength means no limit.
    if (maxLength >= 0 && result.size() > maxLength)
        result.truncate(maxLength);
    return result;
}

bool writeString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    g_problems.clear();
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // When the names or the value break writable's rules, nothing is written and the call returns
    // false.
    if (file.isEmpty() || !writable(sectionName, keyName, value))
        return false;

    QByteArray bytes;
    // A file that exists but cannot be read is never replaced: what it holds would be lost.
    if (load(file, &bytes) == Load::Failed)
        return false;
    // A missing file leaves bytes empty, so parsing yields no lines and setValue starts the file
    // with a new header.
    Document document = parse(file, bytes);
    setValue(document, sectionName, keyName, value);

    QByteArray out;
    // The reserve is only a size hint; append still grows the array if the estimate falls short.
    out.reserve(bytes.size() + value.size() + key.size() + section.size() + 8);
    for (const Line &line : std::as_const(document.lines))
        out.append(line.raw);
    return io::writeFileAtomically(file, out);
}

QStringList lastProblems()
{
    // Returns a copy; the list stays unchanged until the next readString or writeString.
    return g_problems;
}

} // namespace profile
