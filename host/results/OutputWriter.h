#pragma once

#include "host/results/ScanDataFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace host {

// The file types the output components write. The layouts are described in host/results/OUTPUT.md.
enum class OutputFormat { Csv, Dxf, Iges, Cadl, Ncc, IqAscii, Target, QData };

// Everything besides the points that goes into an output file.
struct OutputOptions
{
    bool inches = false;

    // Written into the plain-text headers when the caller knows them (the Quiller writer does).
    bool hasTargets = false;
    int targets = 0; // 0 = every point of the scan
    bool hasAxis = false;
    QString axis;

    // Q-Data header values.
    QString part;
    QString piece;
    double r = 0.0;

    // The IGES global section names the file and the time it was made; an invalid time means now.
    QString fileName;
    QDateTime created;
};

namespace OutputWriter {

// The format by the file name's extension, in any case: csv, cdl, dxf, nc, ncc, dat, igs, iges, trg.
std::optional<OutputFormat> formatForFileName(const QString &fileName);

// Short name for messages and for the first line of the plain-text layouts ("CSV", "Q-DATA").
QString formatName(OutputFormat format);

// "MM" or "INCH".
QString unitName(bool inches);

// Decimals a coordinate is written with: fine enough for a measured length in either unit.
int coordinateDecimals(bool inches);
// Decimals of a normal's components.
constexpr int normalDecimals = 9;

// A number rounded to the given decimals, "." as decimal point, no trailing zeros, no exponent,
// and never "-0". A value that is not finite comes out as "nan", "inf" or "-inf", never as a number.
QByteArray number(double value, int decimals);

// The points as given (millimetres) converted to the unit of the options; normals stay unit vectors.
QList<ScanPoint> toUnit(const QList<ScanPoint> &points, bool inches);

// The whole file's content. Points are in millimetres.
QByteArray render(OutputFormat format, const QList<ScanPoint> &points, const OutputOptions &options);

// Writes the file atomically: on failure the previous file stays as it was and error says why.
// Points with a number that is not finite (or a Q-Data R that is not) are refused, naming the
// first such point.
// The folder must exist; a part-program line does not create folder trees.
bool write(const QString &path, OutputFormat format, const QList<ScanPoint> &points,
           const OutputOptions &options, QString *error = nullptr);

} // namespace OutputWriter

} // namespace host
