#include "ScanDataFile.h"

#include "platform/io/AtomicFile.h"

#include <QFile>

#include <charconv>
#include <cmath>

namespace host::ScanDataFile {

namespace {

// Shortest text that reads back as the same number, always with ".".
void appendNumber(QByteArray &out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

// Long scans are written in one piece: each line goes straight into the file's content.
void appendLine(QByteArray &out, const ScanPoint &point)
{
    const double values[] = {point.x, point.y, point.z, point.i, point.j, point.k};
    for (int n = 0; n < 6; ++n) {
        if (n > 0)
            out.append(',');
        appendNumber(out, values[n]);
    }
}

// A line holds six numbers of at most 24 characters each and their separators.
constexpr qsizetype kLongestLine = 6 * 25;

// A value that is not finite would be written as "nan" or "inf", which every reader refuses: the
// file would lose all its points at the next read. Such a point is refused before anything is
// written, and named.
bool allFinite(const QString &path, const QList<ScanPoint> &points, QString *error)
{
    for (qsizetype n = 0; n < points.size(); ++n) {
        const ScanPoint &p = points.at(n);
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.i) &&
            std::isfinite(p.j) && std::isfinite(p.k))
            continue;
        if (error) {
            *error =
                QStringLiteral("%1: point %2 (%3) holds a number that is not finite; nothing was written")
                    .arg(path)
                    .arg(n + 1)
                    .arg(line(p));
        }
        return false;
    }
    return true;
}

// Why the line is not a point, or empty when it is one. A field that names no finite number
// ("nan", "inf") or one out of the range of doubles ("1e999") is refused by name: it would pass through every
// output and plot as something no machine measured.
QString parseLine(const char *begin, const char *end, ScanPoint &point)
{
    double values[6];
    const char *at = begin;
    for (int n = 0; n < 6; ++n) {
        while (at < end && *at == ' ')
            ++at;
        const auto result = std::from_chars(at, end, values[n]);
        const QString field = QString::fromLatin1(at, result.ptr - at);
        if (result.ec == std::errc::result_out_of_range)
            return QStringLiteral("\"%1\" is out of the range of numbers").arg(field);
        if (result.ec == std::errc() && !std::isfinite(values[n]))
            return QStringLiteral("\"%1\" is not a finite number").arg(field);
        if (result.ec != std::errc())
            return QStringLiteral("not six numbers");
        at = result.ptr;
        while (at < end && *at == ' ')
            ++at;
        if (n < 5) {
            if (at == end || *at != ',')
                return QStringLiteral("not six numbers");
            ++at;
        }
    }
    if (at != end)
        return QStringLiteral("not six numbers");
    point = {values[0], values[1], values[2], values[3], values[4], values[5]};
    return QString();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString header()
{
    return QStringLiteral("X,Y,Z,I,J,K");
}

QString line(const ScanPoint &point)
{
    QByteArray out;
    appendLine(out, point);
    return QString::fromLatin1(out);
}

bool read(const QString &path, QList<ScanPoint> &points, QString *error)
{
    points.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray content = file.readAll();
    const char *at = content.constData();
    const char *const end = at + content.size();
    QList<ScanPoint> result;
    result.reserve(content.size() / 48);
    int lineNumber = 0;
    while (at < end) {
        const char *lineEnd = static_cast<const char *>(memchr(at, '\n', end - at));
        if (!lineEnd)
            lineEnd = end;
        const char *textEnd = lineEnd;
        if (textEnd > at && textEnd[-1] == '\r')
            --textEnd;
        ++lineNumber;
        if (lineNumber == 1) {
            // The header names the columns; a file without it is not a scan data file.
            if (QByteArray(at, textEnd - at).trimmed().toUpper().replace(' ', "") != header().toLatin1()) {
                setError(error, QStringLiteral("%1:1: the header \"%2\" is missing").arg(path, header()));
                return false;
            }
        } else if (textEnd > at) {
            ScanPoint point;
            if (const QString problem = parseLine(at, textEnd, point); !problem.isEmpty()) {
                setError(error, QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(problem));
                return false;
            }
            result.append(point);
        }
        at = lineEnd + 1;
    }
    if (lineNumber == 0) {
        setError(error, QStringLiteral("%1:1: the header \"%2\" is missing").arg(path, header()));
        return false;
    }
    points = std::move(result);
    return true;
}

bool write(const QString &path, const QList<ScanPoint> &points, QString *error)
{
    if (!allFinite(path, points, error))
        return false;
    QByteArray content = header().toLatin1() + '\n';
    content.reserve(content.size() + points.size() * kLongestLine);
    for (const ScanPoint &point : points) {
        appendLine(content, point);
        content.append('\n');
    }
    return io::writeFileAtomically(path, content, error);
}

bool append(const QString &path, const QList<ScanPoint> &points, QString *error)
{
    if (!allFinite(path, points, error))
        return false;
    QFile file(path);
    const bool exists = file.exists() && file.size() > 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        setError(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    QByteArray content;
    if (!exists)
        content = header().toLatin1() + '\n';
    content.reserve(content.size() + points.size() * kLongestLine);
    for (const ScanPoint &point : points) {
        appendLine(content, point);
        content.append('\n');
    }
    if (file.write(content) != content.size() || !file.flush()) {
        setError(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

Source parseSource(const QString &argument)
{
    Source source;
    QString text = argument.trimmed();
    const QString tail = text.right(3).toUpper();
    if (tail == QLatin1String(" /I") || tail == QLatin1String(" /M")) {
        source.hasUnitSwitch = true;
        source.inches = tail.endsWith(QLatin1Char('I'));
        text.chop(3);
    }
    source.path = text.trimmed();
    return source;
}

} // namespace host::ScanDataFile
