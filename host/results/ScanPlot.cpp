#include "ScanPlot.h"

#include "PlotPicture.h"
#include "ScanDataFile.h"
#include "ScanView.h"
#include "SvgWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace host {

namespace {

using PlotPicture::decimalsOf;
using PlotPicture::kMillimetresPerInch;
using PlotPicture::niceStep;

// Room around the plot area: graduations and the vertical axis name on the left, the triad and
// the legend on the right, the caption above, graduations and the horizontal axis name below.
constexpr double kLeftMargin = 74;
constexpr double kRightMargin = 58;
constexpr double kTopMargin = 30;
constexpr double kBottomMargin = 42;
// Free space left around the data inside the plot area, as a part of the data's extent.
constexpr double kDataMargin = 0.05;
// Numbered graduations are at least this far apart, and further when their labels need it.
constexpr double kGraduationSpacing = 40;
constexpr double kLabelCharacterWidth = 6.5;
constexpr double kLabelGap = 12;
constexpr double kTickLength = 5;
constexpr double kDotRadius = 1.4;
constexpr double kTriadLength = 15;
// Spans the axes show when there is nothing to fit: no points, or all at one position.
constexpr double kEmptySpanMm = 100;
constexpr double kSinglePositionSpanMm = 10;
// Below this extent (in the unit shown) the points count as being at one position; it also keeps
// graduation labels to a sensible number of decimals.
constexpr double kLeastExtent = 1e-6;
constexpr int kMostGraduations = 100;
// Points farther out than this (millimetres, on either axis of the view) are left out like points
// without coordinates: no machine measures there, and nearer the largest double the extent, the
// scale and the graduations would overflow into pictures of "inf" and "nan".
constexpr double kFarthestDrawnMm = 1e15;

// The printed plot: 10.5 x 7 inches.
constexpr double kPrintWidthMm = 266.7;
constexpr double kPrintHeightMm = 177.8;

const char kAxisColour[3][8] = {"#c0392b", "#1e8449", "#2161b0"};
const char kAxisLetter[3][2] = {"X", "Y", "Z"};

// Picture coordinates carry one decimal: a tenth of a pixel is finer than any screen shows, and a
// picture of many dots is mostly numbers.
constexpr int kCoordinateDecimals = 1;
// Labels of graduations finer than this many decimals would not be told apart anyway.
constexpr int kMostLabelDecimals = 15;

// A graduation at zero reads "0", never "-0".
QString graduationLabel(double value, int decimals)
{
    return QString::fromLatin1(SvgWriter::fixed(value, decimals));
}

// The plot area in the picture and the mapping from view coordinates (right, up; in the unit
// shown) into it: the same scale on both axes, the data's centre in the area's centre.
struct Mapping
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double scale = 1;
    double centreU = 0;
    double centreV = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    double x(double u) const { return left + width / 2 + (u - centreU) * scale; }
    double y(double v) const { return top + height / 2 - (v - centreV) * scale; }
    double lowestU() const { return centreU - width / 2 / scale; }
    double highestU() const { return centreU + width / 2 / scale; }
    double lowestV() const { return centreV - height / 2 / scale; }
    double highestV() const { return centreV + height / 2 / scale; }
};

Mapping fit(const std::vector<QPointF> &coordinates, QSize pixels, double unitPerMm)
{
    Mapping m;
    m.left = kLeftMargin;
    m.top = kTopMargin;
    m.width = pixels.width() - kLeftMargin - kRightMargin;
    m.height = pixels.height() - kTopMargin - kBottomMargin;

    double extentU = kEmptySpanMm * unitPerMm;
    double extentV = extentU;
    if (!coordinates.empty()) {
        double minU = coordinates.front().x(), maxU = minU;
        double minV = coordinates.front().y(), maxV = minV;
        for (const QPointF &c : coordinates) {
            minU = std::min(minU, c.x());
            maxU = std::max(maxU, c.x());
            minV = std::min(minV, c.y());
            maxV = std::max(maxV, c.y());
        }
        m.centreU = (minU + maxU) / 2;
        m.centreV = (minV + maxV) / 2;
        extentU = maxU - minU;
        extentV = maxV - minV;
        if (std::max(extentU, extentV) < kLeastExtent)
            extentU = extentV = kSinglePositionSpanMm * unitPerMm;
    }
    // A flat scan seen edge-on has no extent across; the other axis alone sets the scale.
    const double byWidth = m.width / (extentU * (1 + 2 * kDataMargin));
    const double byHeight = m.height / (extentV * (1 + 2 * kDataMargin));
    m.scale = std::min(extentU > 0 ? byWidth : byHeight, extentV > 0 ? byHeight : byWidth);
    return m;
}

struct Graduation
{
    double value;
    double position;
};

QList<Graduation> graduations(double lowest, double highest, double step, bool horizontal, const Mapping &m)
{
    QList<Graduation> result;
    const double first = std::ceil(lowest / step - 1e-9);
    const double last = std::floor(highest / step + 1e-9);
    for (int n = 0; n < kMostGraduations && first + n <= last; ++n) {
        const double value = (first + n) * step;
        result.append({value, horizontal ? m.x(value) : m.y(value)});
    }
    return result;
}

// The next step of the 1, 2, 5 series.
double coarser(double step)
{
    return niceStep(step * 1.5);
}

// The finest step whose horizontal labels do not touch; both axes share it, so the grid is square.
double graduationStep(const Mapping &m)
{
    double step = niceStep(kGraduationSpacing / m.scale);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int decimals = decimalsOf(step, kMostLabelDecimals);
        qsizetype widest = 0;
        for (const Graduation &g : graduations(m.lowestU(), m.highestU(), step, true, m))
            widest = std::max(widest, graduationLabel(g.value, decimals).size());
        if (widest * kLabelCharacterWidth + kLabelGap <= step * m.scale)
            break;
        step = coarser(step);
    }
    return step;
}

void drawAxes(SvgWriter &svg, const Mapping &m, const ScanView &view, bool inches)
{
    const double step = graduationStep(m);
    const int decimals = decimalsOf(step, kMostLabelDecimals);
    const QList<Graduation> across = graduations(m.lowestU(), m.highestU(), step, true, m);
    const QList<Graduation> upward = graduations(m.lowestV(), m.highestV(), step, false, m);

    // The grid first, so that everything else lies on it; the lines through the view's origin a
    // little darker, as a reference an engineer looks for.
    svg.append("<g id=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n");
    for (const Graduation &g : across)
        svg.line(g.position, m.top, g.position, m.bottom());
    for (const Graduation &g : upward)
        svg.line(m.left, g.position, m.right(), g.position);
    svg.append("</g>\n<g id=\"origin\" stroke=\"#a0a0a0\" stroke-width=\"1\">\n");
    if (m.lowestU() < 0 && m.highestU() > 0)
        svg.line(m.x(0), m.top, m.x(0), m.bottom());
    if (m.lowestV() < 0 && m.highestV() > 0)
        svg.line(m.left, m.y(0), m.right(), m.y(0));
    svg.append("</g>\n");

    svg.rect(m.left, m.top, m.width, m.height, "id=\"plot-area\" fill=\"none\" stroke=\"#000000\"");
    svg.append("<g id=\"ticks\" stroke=\"#000000\" stroke-width=\"1\">\n");
    for (const Graduation &g : across)
        svg.line(g.position, m.bottom(), g.position, m.bottom() + kTickLength);
    for (const Graduation &g : upward)
        svg.line(m.left - kTickLength, g.position, m.left, g.position);
    svg.append("</g>\n<g id=\"graduations-h\" text-anchor=\"middle\" fill=\"#000000\">\n");
    for (const Graduation &g : across)
        svg.text(g.position, m.bottom() + kTickLength + 12, graduationLabel(g.value, decimals));
    svg.append("</g>\n<g id=\"graduations-v\" text-anchor=\"end\" fill=\"#000000\">\n");
    for (const Graduation &g : upward)
        svg.text(m.left - kTickLength - 3, g.position + 4, graduationLabel(g.value, decimals));
    svg.append("</g>\n");

    const QString unit = inches ? QStringLiteral("in") : QStringLiteral("mm");
    const auto title = [&unit](const QString &name) {
        return name.isEmpty() ? unit : QStringLiteral("%1 (%2)").arg(name, unit);
    };
    svg.text(m.left + m.width / 2, m.bottom() + kBottomMargin - 8, title(view.horizontalName()),
             "id=\"axis-h\" text-anchor=\"middle\" font-weight=\"bold\"");
    const double vx = 16;
    const double vy = m.top + m.height / 2;
    const QByteArray rotation =
        "id=\"axis-v\" text-anchor=\"middle\" font-weight=\"bold\" transform=\"rotate(-90 " + svg.number(vx) +
        ' ' + svg.number(vy) + ")\"";
    svg.text(vx, vy, title(view.verticalName()), rotation);
}

// Shows which way the model axes point in this view; an axis pointing at the viewer is left out.
void drawTriad(SvgWriter &svg, const Mapping &m, const ScanView &view)
{
    const double ox = m.right() + kRightMargin / 2;
    const double oy = m.bottom() - kTriadLength - 12;
    svg.append("<g id=\"triad\" stroke-width=\"1.5\" text-anchor=\"middle\" font-size=\"10\">\n");
    for (int axis = 0; axis < 3; ++axis) {
        const QPointF d = view.axisDirection(axis);
        const double length = std::hypot(d.x(), d.y());
        if (length < 0.3)
            continue;
        const QByteArray colour(kAxisColour[axis]);
        svg.append("<g stroke=\"" + colour + "\" fill=\"" + colour + "\">\n");
        svg.line(ox, oy, ox + kTriadLength * d.x(), oy - kTriadLength * d.y());
        const double labelAt = kTriadLength * length + 7;
        svg.text(ox + labelAt * d.x() / length, oy - labelAt * d.y() / length + 4,
                 QString::fromLatin1(kAxisLetter[axis]), "stroke=\"none\"");
        svg.append("</g>\n");
    }
    svg.append("</g>\n");
}

void drawLegend(SvgWriter &svg, const Mapping &m)
{
    const double x = m.right() + 10;
    const double y = m.top + 10;
    svg.append(
        "<g id=\"legend\" font-size=\"10\" fill=\"none\" stroke-width=\"1.5\">\n<g stroke=\"#1e8449\">\n");
    svg.circle(x, y, 4);
    svg.append("</g>\n<g stroke=\"#c0392b\">\n");
    svg.rect(x - 3.5, y + 16 - 3.5, 7, 7);
    svg.append("</g>\n<g fill=\"#000000\">\n");
    svg.text(x + 8, y + 4, QStringLiteral("start"));
    svg.text(x + 8, y + 20, QStringLiteral("end"));
    svg.append("</g>\n</g>\n");
}

// The pixel a picture coordinate falls in, counted from 0 to count - 1; anything outside, not a
// number included, counts as the nearest edge, so that the conversion to int is always defined.
int pixelIndex(double coordinate, int count)
{
    if (!(coordinate >= 0))
        return 0;
    if (coordinate >= count)
        return count - 1;
    return int(coordinate);
}

// The path in scan order and the points, thinned to the picture's pixels.
void drawPoints(SvgWriter &svg, const std::vector<QPointF> &at, QSize pixels)
{
    const qsizetype count = qsizetype(at.size());
    if (count == 0)
        return;
    const auto cellOf = [pixels](const QPointF &p) {
        const int column = pixelIndex(p.x(), pixels.width());
        const int row = pixelIndex(p.y(), pixels.height());
        return qsizetype(row) * pixels.width() + column;
    };

    // Consecutive vertices in one pixel draw nothing a viewer could see; the last point still
    // ends the line where the scan ended. A kept vertex waits to be written until the next one
    // shows whether the final point, in the same pixel, takes its place.
    if (count > 1) {
        svg.beginPoints("polyline", "id=\"path\" fill=\"none\" stroke=\"#8aa6cc\" stroke-width=\"0.8\"");
        svg.point(at.front().x(), at.front().y());
        qsizetype lastCell = cellOf(at.front());
        qsizetype pending = -1;
        for (qsizetype i = 1; i < count; ++i) {
            const qsizetype cell = cellOf(at[i]);
            if (cell == lastCell && i < count - 1)
                continue;
            // The final point replaces a vertex in its own pixel rather than doubling it; the
            // first point stays, though, so that the path still starts where the scan started.
            if (cell == lastCell && i == count - 1)
                pending = -1;
            if (pending >= 0)
                svg.point(at[pending].x(), at[pending].y());
            pending = i;
            lastCell = cell;
        }
        svg.point(at[pending].x(), at[pending].y());
        svg.endPoints();
    }

    std::vector<bool> occupied(size_t(pixels.width()) * size_t(pixels.height()), false);
    svg.append("<g id=\"points\" fill=\"#143f80\">\n");
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype cell = cellOf(at[i]);
        if (occupied[cell] && i != 0 && i != count - 1)
            continue;
        occupied[cell] = true;
        svg.circle(at[i].x(), at[i].y(), kDotRadius);
    }
    svg.append("</g>\n<g id=\"ends\" fill=\"none\" stroke-width=\"1.5\">\n<g stroke=\"#1e8449\">\n");
    svg.circle(at.front().x(), at.front().y(), 4);
    svg.append("</g>\n<g stroke=\"#c0392b\">\n");
    svg.rect(at.back().x() - 3.5, at.back().y() - 3.5, 7, 7);
    svg.append("</g>\n</g>\n");
}

QString caption(const ScanView &view, qsizetype drawn, qsizetype left)
{
    QString text = view.name() + QStringLiteral(": ");
    if (drawn == 0 && left == 0)
        text += QStringLiteral("no points");
    else if (drawn == 1)
        text += QStringLiteral("1 point");
    else
        text += QStringLiteral("%1 points").arg(drawn);
    if (left > 0)
        text += QStringLiteral(", %1 without valid coordinates not drawn").arg(left);
    return text;
}

} // namespace

QByteArray ScanPlot::svg(const QList<ScanPoint> &points, int view, bool inches, QSize pixels)
{
    if (!ScanView::isValid(view))
        return {};
    const ScanView scanView = ScanView::ofNumber(view);
    pixels = PlotPicture::boundedSize(pixels);
    const double unitPerMm = inches ? 1.0 / kMillimetresPerInch : 1.0;

    std::vector<QPointF> coordinates;
    coordinates.reserve(size_t(points.size()));
    for (const ScanPoint &p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        const QPointF projected = scanView.project(p);
        // Also false for a projection that overflowed or is not a number.
        if (std::abs(projected.x()) <= kFarthestDrawnMm && std::abs(projected.y()) <= kFarthestDrawnMm)
            coordinates.push_back(projected * unitPerMm);
    }
    const qsizetype left = points.size() - qsizetype(coordinates.size());
    const Mapping m = fit(coordinates, pixels, unitPerMm);
    // From here on the points are needed in picture coordinates only, at the tenth of a pixel
    // the picture is written with, so that thinning judges the positions the picture will show.
    const auto snapped = [](double v) { return std::round(v * 10) / 10; };
    for (QPointF &c : coordinates)
        c = QPointF(snapped(m.x(c.x())), snapped(m.y(c.y())));

    const QString title = caption(scanView, qsizetype(coordinates.size()), left);
    SvgWriter svg(kCoordinateDecimals);
    svg.reserve(4096 + qsizetype(std::min<size_t>(coordinates.size(), 200000)) * 40);
    svg.open(pixels, title);
    svg.rect(0.5, 0.5, pixels.width() - 1, pixels.height() - 1,
             "id=\"frame\" fill=\"none\" stroke=\"#000000\"");
    svg.text(pixels.width() / 2.0, 19, title, "id=\"caption\" text-anchor=\"middle\" font-size=\"13\"");
    drawAxes(svg, m, scanView, inches);
    drawTriad(svg, m, scanView);
    if (!coordinates.empty())
        drawLegend(svg, m);
    drawPoints(svg, coordinates, pixels);
    svg.close();
    return svg.take();
}

bool ScanPlot::svgOfFile(const QString &source, int view, QSize pixels, QByteArray &svg, QString *error)
{
    if (!ScanView::isValid(view)) {
        if (error)
            *error = QStringLiteral("View %1 is not one of the views %2 to %3")
                         .arg(view)
                         .arg(ScanView::First)
                         .arg(ScanView::Last);
        return false;
    }
    const ScanDataFile::Source file = ScanDataFile::parseSource(source);
    if (file.path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No scan data file is named");
        return false;
    }
    QList<ScanPoint> points;
    if (!ScanDataFile::read(file.path, points, error))
        return false;
    svg = ScanPlot::svg(points, view, file.inches, pixels);
    return true;
}

bool ScanPlot::printToPdf(const QByteArray &svg, const QString &pdfPath, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return fail(QStringLiteral("The plot is not a valid picture"));

    // The printer writes as it goes; a document only takes the final name once it is complete,
    // so a failing print never leaves half a file under that name.
    const QFileInfo target(pdfPath);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("%1: the folder does not exist").arg(pdfPath));
    const QString partial = target.absoluteDir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(partial);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("%1: cannot be written").arg(pdfPath));

    const double dotsPerMm = printer.resolution() / kMillimetresPerInch;
    const QSizeF printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    QSizeF size(kPrintWidthMm * dotsPerMm, kPrintHeightMm * dotsPerMm);
    size = size.boundedTo(printable);
    const QSizeF picture = renderer.viewBoxF().size();
    if (!picture.isEmpty())
        size = picture.scaled(size, Qt::KeepAspectRatio);
    const QRectF place(
        QPointF((printable.width() - size.width()) / 2, (printable.height() - size.height()) / 2), size);
    renderer.render(&painter, place);
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error || !QFileInfo::exists(partial)) {
        QFile::remove(partial);
        return fail(QStringLiteral("%1: cannot be written").arg(pdfPath));
    }
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(),
                            QFile::encodeName(pdfPath).toStdString(), failure);
    if (failure) {
        QFile::remove(partial);
        return fail(QStringLiteral("%1: %2").arg(pdfPath, QString::fromStdString(failure.message())));
    }
    return true;
}

} // namespace host
