#include "OutputWriter.h"

#include "host/results/DxfWriter.h"
#include "host/results/IgesWriter.h"
#include "platform/io/AtomicFile.h"
#include "platform/text/DecimalText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace host::OutputWriter {

namespace {

constexpr double kMillimetresPerInch = 25.4;

void appendPoint(QByteArray &out, const ScanPoint &point, int decimals, char separator)
{
    const double coordinates[] = {point.x, point.y, point.z};
    const double normal[] = {point.i, point.j, point.k};
    for (int n = 0; n < 3; ++n) {
        if (n > 0)
            out.append(separator);
        out.append(number(coordinates[n], decimals));
    }
    for (double component : normal)
        out.append(separator).append(number(component, normalDecimals));
    out.append('\n');
}

QByteArray renderCsv(const QList<ScanPoint> &points, bool inches)
{
    QByteArray out = "X,Y,Z,I,J,K\n";
    out.reserve(out.size() + points.size() * 72);
    const int decimals = coordinateDecimals(inches);
    for (const ScanPoint &point : points)
        appendPoint(out, point, decimals, ',');
    return out;
}

// A header value stays on its own line whatever the caller put into it.
QByteArray headerText(const QString &text)
{
    QString single = text;
    single.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return single.toUtf8();
}

// The layout shared by the types that have no standard form of their own: a line naming the
// format, the unit and the point count, the caller's values one "KEY=value" per line, the column
// line "X Y Z I J K", then the points separated by single blanks.
QByteArray renderPlainText(OutputFormat format, const QList<ScanPoint> &points, const OutputOptions &options)
{
    QByteArray out = formatName(format).toLatin1() + " UNIT=" + unitName(options.inches).toLatin1() +
                     " POINTS=" + QByteArray::number(points.size()) + '\n';
    if (options.hasTargets)
        out += "TARGETS=" + QByteArray::number(options.targets) + '\n';
    if (options.hasAxis)
        out += "AXIS=" + headerText(options.axis) + '\n';
    if (format == OutputFormat::QData) {
        out += "PART=" + headerText(options.part) + '\n';
        out += "PIECE=" + headerText(options.piece) + '\n';
        out += "R=" + number(options.r, coordinateDecimals(options.inches)) + '\n';
    }
    out += "X Y Z I J K\n";
    out.reserve(out.size() + points.size() * 72);
    const int decimals = coordinateDecimals(options.inches);
    for (const ScanPoint &point : points)
        appendPoint(out, point, decimals, ' ');
    return out;
}

bool finite(const ScanPoint &point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z) &&
           std::isfinite(point.i) && std::isfinite(point.j) && std::isfinite(point.k);
}

} // namespace

std::optional<OutputFormat> formatForFileName(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    static const struct
    {
        const char *extension;
        OutputFormat format;
    } table[] = {
        {"csv", OutputFormat::Csv},  {"cdl", OutputFormat::Cadl},  {"dxf", OutputFormat::Dxf},
        {"nc", OutputFormat::Ncc},   {"ncc", OutputFormat::Ncc},   {"dat", OutputFormat::IqAscii},
        {"igs", OutputFormat::Iges}, {"iges", OutputFormat::Iges}, {"trg", OutputFormat::Target},
    };
    for (const auto &entry : table) {
        if (extension == QLatin1String(entry.extension))
            return entry.format;
    }
    return std::nullopt;
}

QString formatName(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Csv:
        return QStringLiteral("CSV");
    case OutputFormat::Dxf:
        return QStringLiteral("DXF");
    case OutputFormat::Iges:
        return QStringLiteral("IGES");
    case OutputFormat::Cadl:
        return QStringLiteral("CADL");
    case OutputFormat::Ncc:
        return QStringLiteral("NCC");
    case OutputFormat::IqAscii:
        return QStringLiteral("IQ-ASCII");
    case OutputFormat::Target:
        return QStringLiteral("TARGET");
    case OutputFormat::QData:
        return QStringLiteral("Q-DATA");
    }
    return QString();
}

QString unitName(bool inches)
{
    return inches ? QStringLiteral("INCH") : QStringLiteral("MM");
}

int coordinateDecimals(bool inches)
{
    // A micrometre in millimetres; in inches one more place keeps the same fineness (0.1 microinch
    // is 2.54 nm).
    return inches ? 7 : 6;
}

QByteArray number(double value, int decimals)
{
    // Written as what it is, never as a 0 that reads like a measured coordinate; write() refuses
    // such points before anything reaches a file.
    if (!std::isfinite(value))
        return std::isnan(value) ? QByteArrayLiteral("nan")
               : value > 0       ? QByteArrayLiteral("inf")
                                 : QByteArrayLiteral("-inf");
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return text::withoutTrailingZeros(QByteArray(buffer, result.ptr - buffer));
}

QList<ScanPoint> toUnit(const QList<ScanPoint> &points, bool inches)
{
    if (!inches)
        return points;
    QList<ScanPoint> converted;
    converted.reserve(points.size());
    for (const ScanPoint &point : points) {
        converted.append({point.x / kMillimetresPerInch, point.y / kMillimetresPerInch,
                          point.z / kMillimetresPerInch, point.i, point.j, point.k});
    }
    return converted;
}

QByteArray render(OutputFormat format, const QList<ScanPoint> &points, const OutputOptions &options)
{
    const QList<ScanPoint> converted = toUnit(points, options.inches);
    switch (format) {
    case OutputFormat::Csv:
        return renderCsv(converted, options.inches);
    case OutputFormat::Dxf:
        return DxfWriter::render(converted, options.inches);
    case OutputFormat::Iges:
        return IgesWriter::render(converted, options);
    case OutputFormat::Cadl:
    case OutputFormat::Ncc:
    case OutputFormat::IqAscii:
    case OutputFormat::Target:
    case OutputFormat::QData:
        break;
    }
    return renderPlainText(format, converted, options);
}

bool write(const QString &path, OutputFormat format, const QList<ScanPoint> &points,
           const OutputOptions &options, QString *error)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("%1: the folder %2 does not exist")
                         .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    if (info.isDir()) {
        if (error)
            *error = QStringLiteral("%1: is a folder").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // A number that is not finite has no text a reader of these formats would take; the file is
    // refused whole rather than written with a made-up value.
    const auto notFinite = std::find_if_not(points.cbegin(), points.cend(), finite);
    if (notFinite != points.cend() || (format == OutputFormat::QData && !std::isfinite(options.r))) {
        if (error) {
            *error =
                notFinite != points.cend()
                    ? QStringLiteral("%1: point %2 has a number that is not finite (%3); nothing was written")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(notFinite - points.cbegin() + 1)
                          .arg(ScanDataFile::line(*notFinite))
                    : QStringLiteral("%1: the value R is not finite; nothing was written")
                          .arg(QDir::toNativeSeparators(path));
        }
        return false;
    }
    OutputOptions named = options;
    if (named.fileName.isEmpty())
        named.fileName = info.fileName();
    return io::writeFileAtomically(path, render(format, points, named), error);
}

} // namespace host::OutputWriter
