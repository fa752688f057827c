#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace cmm {
struct ScanPoint;
}

namespace host {

using cmm::ScanPoint;

// Draws a scan as an SVG picture in one of the eight views (ScanView): a white sheet with a frame,
// the view's name and point count, the points fitted with margins at the same scale on both axes,
// graduated axes in millimetres or inches, a small axis triad, the path in scan order and the
// points as dots, the first and last marked. The picture is thinned to its own resolution so that
// a scan of any size draws quickly: one dot per occupied pixel, and consecutive path vertices that
// fall into the same pixel merged; the first and the last point are always kept.
class ScanPlot
{
public:
    // 8820 x 5820 twips, the plot box of the scan display, at 15 twips per pixel.
    static QSize defaultPixels() { return {588, 388}; }

    // The picture for points in millimetres, shown in inches when inches is true. pixels is the
    // size of the picture; it is kept within a range where the axes and captions still fit.
    // Returns nothing for a view outside 1 to 8.
    static QByteArray svg(const QList<ScanPoint> &points, int view, bool inches, QSize pixels);

    // The picture of a scan data file named as the agents name it: the path, then optionally the
    // unit switch " /I" (inches) or " /M" (millimetres, also without a switch). Returns false and
    // says why when the view is not 1 to 8 or the file cannot be read.
    static bool svgOfFile(const QString &source, int view, QSize pixels, QByteArray &svg,
                          QString *error = nullptr);

    // Prints the picture on one landscape PDF page, 10.5 x 7 inches at most and centred. The file
    // appears only when complete; returns false and says why when the picture is not valid SVG or
    // the file cannot be written.
    static bool printToPdf(const QByteArray &svg, const QString &pdfPath, QString *error = nullptr);
};

} // namespace host
