#pragma once

#include "cmm/machine/ScanPoint.h"

#include <QList>
#include <QString>

namespace host {

// The machine's points are the host's: what it records, writes and draws.
using cmm::ScanPoint;

// The host's scan data file, the source of every output and plot: CSV text, a header line
// "X,Y,Z,I,J,K", then one line per point with the six numbers in millimetres, "." as decimal
// point, whatever the host's unit. Readers accept any line ending and a missing final line break.
namespace ScanDataFile {

QString header();

// The point as one line of the file, without the line break.
QString line(const ScanPoint &point);

// Reads every point. Returns false and says why (file and line) when the file cannot be read or
// a line is not six finite numbers ("nan", "inf" and numbers out of the range of doubles are
// refused); points then holds nothing.
bool read(const QString &path, QList<ScanPoint> &points, QString *error = nullptr);

// Writes the whole file (replacing it atomically). A point holding a value that is not finite is
// refused, naming it, and nothing is written (both here and in append()).
bool write(const QString &path, const QList<ScanPoint> &points, QString *error = nullptr);

// Adds points at the end, creating the file with its header when it does not exist.
bool append(const QString &path, const QList<ScanPoint> &points, QString *error = nullptr);

// An agent call names its source as the path followed by the unit switch " /I" (inches) or
// " /M" (millimetres); some calls carry no switch. Splits the argument into both.
struct Source
{
    QString path;
    bool inches = false;
    bool hasUnitSwitch = false;
};
Source parseSource(const QString &argument);

} // namespace ScanDataFile

} // namespace host
