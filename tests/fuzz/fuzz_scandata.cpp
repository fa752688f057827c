// The scan data file: any file reads without harm, only finite points are accepted, and the
// points read write back to a file that reads as the same points.
#include "FuzzInput.h"

#include "host/results/ScanDataFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString file = fuzz::inputFile(QStringLiteral("fuzz.csv"), bytes);
    host::ScanDataFile::parseSource(QString::fromUtf8(bytes.left(bytes.indexOf('\n'))));

    QList<host::ScanPoint> points;
    QString error;
    if (!host::ScanDataFile::read(file, points, &error)) {
        fuzz::require(points.isEmpty() && !error.isEmpty(), "a refused file leaves points or no reason");
        return 0;
    }
    for (const host::ScanPoint &p : points)
        fuzz::require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.i) &&
                          std::isfinite(p.j) && std::isfinite(p.k),
                      "a point that is not finite was read:", host::ScanDataFile::line(p));

    const QString copy = fuzz::pathOf(QStringLiteral("copy.csv"));
    fuzz::require(host::ScanDataFile::write(copy, points, &error),
                  "the points read cannot be written:", error);
    QList<host::ScanPoint> again;
    fuzz::require(host::ScanDataFile::read(copy, again, &error), "a written file cannot be read:", error);
    fuzz::require(again == points, "a written file reads as other points");
    return 0;
}
