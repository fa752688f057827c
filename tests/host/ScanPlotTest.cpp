/*
 * Checks the SVG scan plot by reading it back as a person would. Picture collects the captions,
 * the graduation labels placed at their ticks, the dots and the path polyline, and it turns pixel
 * positions into axis values through the graduations. Each of the eight views projects points onto
 * its own pair of axes at one scale, in mm or inches. Tests cover axis direction, nice graduation
 * steps, merging points that share a pixel, empty and extreme input, reading a file with a unit
 * switch, and printing to a PDF page.
 */
#include "TestEnvironment.h"

#include "host/results/ScanDataFile.h"
#include "host/results/ScanPlot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using host::ScanPlot;
using host::ScanPoint;

namespace {

struct Label
{
    // This starts as the label's own x or y, and read() then replaces it with the position of the
    // matching tick.
    double position; // x of a horizontal graduation, y of a vertical one
    double value;
};

// What a person reads off the picture: captions, graduations, dots and the path.
struct Picture
{
    QString xmlError;
    QSize size;
    QString caption;
    QString horizontal;
    QString vertical;
    QList<Label> across;
    QList<Label> upward;
    QList<QPointF> dots;
    QList<QPointF> path;

    // Reads a position off the graduations, as an engineer does with a ruler.
    double horizontalValueAt(double x) const { return valueAt(across, x); }
    double verticalValueAt(double y) const { return valueAt(upward, y); }
    // Pixels per axis unit, taken from the outermost labels. The value is absolute because
    // vertical positions fall as values rise.
    double pixelsPerUnit(const QList<Label> &labels) const
    {
        return std::abs((labels.last().position - labels.first().position) /
                        (labels.last().value - labels.first().value));
    }

private:
    // Interpolates linearly through the first and last graduations. For example, labels 0 at x 100
    // and 50 at x 200 read x 150 as 25. It needs at least two labels at distinct positions.
    static double valueAt(const QList<Label> &labels, double position)
    {
        const Label &a = labels.first();
        const Label &b = labels.last();
        return a.value + (position - a.position) * (b.value - a.value) / (b.position - a.position);
    }
};

Picture read(const QByteArray &svg)
{
    Picture picture;
    QXmlStreamReader xml(svg);
    // groups holds the effective group of each open g element: its own id, or its parent's when it
    // has none. So unnamed nested groups still count as the named one.
    QStringList groups;
    QList<double> acrossTicks;
    QList<double> upwardTicks;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only g start elements push, so only g end elements pop; other end elements leave the
        // stack alone.
        if (xml.isEndElement() && xml.name() == QLatin1String("g"))
            groups.removeLast();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString id = a.value(QLatin1String("id")).toString();
        const QString group = groups.isEmpty() ? QString() : groups.last();
        const auto number = [&a](const char *name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("svg")) {
            picture.size = QSize(int(number("width")), int(number("height")));
        } else if (xml.name() == QLatin1String("g")) {
            groups.append(id.isEmpty() ? group : id);
        } else if (xml.name() == QLatin1String("text")) {
            const double x = number("x");
            const double y = number("y");
            // readElementText consumes up to the text element's end, so that end never reaches the
            // group pop above.
            const QString text = xml.readElementText();
            if (id == QLatin1String("caption"))
                picture.caption = text;
            else if (id == QLatin1String("axis-h"))
                picture.horizontal = text;
            else if (id == QLatin1String("axis-v"))
                picture.vertical = text;
            else if (group == QLatin1String("graduations-h"))
                picture.across.append({x, text.toDouble()});
            else if (group == QLatin1String("graduations-v"))
                picture.upward.append({y, text.toDouble()});
        } else if (xml.name() == QLatin1String("line") && group == QLatin1String("ticks")) {
            // A graduation's label stands beside its tick; the tick marks the position.
            if (number("x1") == number("x2"))
                acrossTicks.append(number("x1"));
            else
                upwardTicks.append(number("y1"));
        } else if (xml.name() == QLatin1String("circle") && group == QLatin1String("points")) {
            picture.dots.append(QPointF(number("cx"), number("cy")));
        } else if (xml.name() == QLatin1String("polyline") && id == QLatin1String("path")) {
            // The points attribute is a blank-separated list of "x,y" pairs.
            const QStringList pairs = a.value(QLatin1String("points")).toString().split(QLatin1Char(' '));
            for (const QString &pair : pairs) {
                const QStringList xy = pair.split(QLatin1Char(','));
                picture.path.append(QPointF(xy.value(0).toDouble(), xy.value(1).toDouble()));
            }
        }
    }
    if (xml.hasError())
        picture.xmlError = xml.errorString();
    // Labels and ticks are matched by order, so unequal counts mean a label without its tick. The
    // positions are then left as the labels' own.
    if (acrossTicks.size() != picture.across.size() || upwardTicks.size() != picture.upward.size()) {
        picture.xmlError = QStringLiteral("graduations without ticks");
        return picture;
    }
    for (qsizetype n = 0; n < acrossTicks.size(); ++n)
        picture.across[n].position = acrossTicks[n];
    for (qsizetype n = 0; n < upwardTicks.size(); ++n)
        picture.upward[n].position = upwardTicks[n];
    return picture;
}

// The size every test draws at, unless a test passes another.
const QSize kSize = ScanPlot::defaultPixels();

// Three points with distinct extents on every axis, in scan order.
const QList<ScanPoint> kPoints{
    {100, -50, 1000, 0, 0, 1}, {150, -45, 1004, 0, 0, 1}, {200, -40, 1010, 0, 0, 1}};

struct ViewCase
{
    int view;
    const char *horizontal;
    const char *vertical;
    std::function<QPointF(const ScanPoint &)> expected; // what the screen axes should read
};

const double kRoot2 = std::sqrt(2.0);
const double kRoot6 = std::sqrt(6.0);

// Views 1 to 6 pick two coordinates, negated where the view looks from the opposite side. Views 7
// and 8 are isometric projections. Under view 7, the first point (100, -50, 1000) reads (50/√2,
// 1850/√6), about (35.36, 755.3).
const ViewCase kViews[] = {
    {1, "X (mm)", "Y (mm)", [](const ScanPoint &p) { return QPointF(p.x, p.y); }},
    {2, "X (mm)", "Z (mm)", [](const ScanPoint &p) { return QPointF(p.x, p.z); }},
    {3, "-X (mm)", "Z (mm)", [](const ScanPoint &p) { return QPointF(-p.x, p.z); }},
    {4, "X (mm)", "-Y (mm)", [](const ScanPoint &p) { return QPointF(p.x, -p.y); }},
    {5, "Y (mm)", "Z (mm)", [](const ScanPoint &p) { return QPointF(p.y, p.z); }},
    {6, "-Y (mm)", "Z (mm)", [](const ScanPoint &p) { return QPointF(-p.y, p.z); }},
    {7, "mm", "mm",
     [](const ScanPoint &p) { return QPointF((p.x + p.y) / kRoot2, (-p.x + p.y + 2 * p.z) / kRoot6); }},
    {8, "mm", "mm",
     [](const ScanPoint &p) { return QPointF((-p.x - p.y) / kRoot2, (p.x - p.y + 2 * p.z) / kRoot6); }},
};

// Every dot must sit where the graduations say its point is; a tenth of a pixel is the picture's
// resolution.
void expectDotsReadBack(const Picture &picture, const QList<ScanPoint> &points,
                        const std::function<QPointF(const ScanPoint &)> &expected, double unitPerMm)
{
    // Dots are matched to points by order, so the counts must agree before indexing.
    ASSERT_EQ(picture.dots.size(), points.size());
    // A quarter pixel is turned into axis units through the horizontal scale. It serves the
    // vertical axis too, because both axes share one scale.
    const double tolerance = 0.25 / picture.pixelsPerUnit(picture.across);
    for (qsizetype n = 0; n < points.size(); ++n) {
        // unitPerMm turns the expected mm into the axis unit: 1 for mm, 1/25.4 for inches.
        const QPointF want = expected(points[n]) * unitPerMm;
        EXPECT_NEAR(picture.horizontalValueAt(picture.dots[n].x()), want.x(), tolerance) << "point " << n;
        EXPECT_NEAR(picture.verticalValueAt(picture.dots[n].y()), want.y(), tolerance) << "point " << n;
    }
}

} // namespace

TEST(ScanPlot, EachViewGraduatesItsOwnAxesAtOneScale)
{
    for (const ViewCase &c : kViews) {
        SCOPED_TRACE(c.view);
        const Picture picture = read(ScanPlot::svg(kPoints, c.view, false, kSize));
        ASSERT_TRUE(picture.xmlError.isEmpty()) << qPrintable(picture.xmlError);
        EXPECT_EQ(picture.horizontal, QLatin1String(c.horizontal));
        EXPECT_EQ(picture.vertical, QLatin1String(c.vertical));
        ASSERT_GE(picture.across.size(), 3);
        ASSERT_GE(picture.upward.size(), 3);
        // Values grow to the right and upwards (y down in the picture), at the same scale.
        EXPECT_LT(picture.across.first().value, picture.across.last().value);
        EXPECT_LT(picture.across.first().position, picture.across.last().position);
        EXPECT_LT(picture.upward.first().value, picture.upward.last().value);
        // GT here because SVG y grows downwards, so larger values sit at smaller positions.
        EXPECT_GT(picture.upward.first().position, picture.upward.last().position);
        // A ratio of 1 means a millimetre is as long across as it is upward, so shapes are not
        // distorted.
        EXPECT_NEAR(picture.pixelsPerUnit(picture.upward) / picture.pixelsPerUnit(picture.across), 1, 1e-3);
        expectDotsReadBack(picture, kPoints, c.expected, 1.0);
    }
}

TEST(ScanPlot, MirroredViewsReverseTheDirectionOfTheirAxis)
{
    // In each pair below, one view is the mirror of the other; the first and last points of
    // kPoints must swap sides between them.
    const auto dotsOf = [](int view) { return read(ScanPlot::svg(kPoints, view, false, kSize)).dots; };
    // The point of largest X lies right of the first one from the front, left of it from behind;
    // the point of largest Y lies above from the top, below from underneath.
    EXPECT_GT(dotsOf(2).last().x(), dotsOf(2).first().x());
    EXPECT_LT(dotsOf(3).last().x(), dotsOf(3).first().x());
    EXPECT_LT(dotsOf(1).last().y(), dotsOf(1).first().y());
    EXPECT_GT(dotsOf(4).last().y(), dotsOf(4).first().y());
    EXPECT_GT(dotsOf(5).last().x(), dotsOf(5).first().x());
    EXPECT_LT(dotsOf(6).last().x(), dotsOf(6).first().x());
}

TEST(ScanPlot, InchesConvertTheGraduations)
{
    const Picture mm = read(ScanPlot::svg(kPoints, 2, false, kSize));
    const Picture in = read(ScanPlot::svg(kPoints, 2, true, kSize));
    EXPECT_EQ(in.horizontal, QStringLiteral("X (in)"));
    EXPECT_EQ(in.vertical, QStringLiteral("Z (in)"));
    // kViews[1] is view 2, which plots X against Z.
    expectDotsReadBack(in, kPoints, kViews[1].expected, 1 / 25.4);
    // The same scan fills the same room in either unit.
    EXPECT_NEAR(in.pixelsPerUnit(in.across) / (mm.pixelsPerUnit(mm.across) * 25.4), 1, 1e-3);
}

TEST(ScanPlot, GraduationsFollowNiceStepsWhoseLabelsDoNotTouch)
{
    // The extents run from 0.003 to 3e6, more than nine decades. The two points span -extent/3 to
    // 2·extent/3 across.
    for (const double extent : {0.003, 0.3, 7.0, 250.0, 12000.0, 3.0e6}) {
        SCOPED_TRACE(extent);
        const QList<ScanPoint> points{{-extent / 3, 0, 0, 0, 0, 1}, {extent * 2 / 3, extent / 2, 0, 0, 0, 1}};
        const Picture picture = read(ScanPlot::svg(points, 1, false, kSize));
        ASSERT_GE(picture.across.size(), 3);
        const double step = picture.across[1].value - picture.across[0].value;
        // The step's leading figure: step 0.02 gives 0.02 / 10^-2 = 2. The 1e-9 stops a log10 that
        // lands just below an exact power of ten from flooring one decade low.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                    std::abs(mantissa - 5) < 1e-6)
            << step;
        const double spacing = picture.across[1].position - picture.across[0].position;
        for (qsizetype n = 1; n < picture.across.size(); ++n) {
            EXPECT_NEAR(picture.across[n].value - picture.across[n - 1].value, step, step * 1e-6);
            // Tick positions may differ from even spacing by about a tenth of a pixel.
            EXPECT_NEAR(picture.across[n].position - picture.across[n - 1].position, spacing, 0.11);
        }
        // An 11-pixel label is never wider than seven pixels a character.
        qsizetype widest = 0;
        for (const Label &label : picture.across)
            widest = std::max(widest, QString::number(label.value, 'g', 12).size());
        EXPECT_GT(spacing, widest * 7.0) << "labels of " << widest << " characters";
    }
}

TEST(ScanPlot, ThinningMergesPointsInOnePixelButKeepsFirstAndLast)
{
    // The 500 points near x 50 differ by under a micrometre, far less than a pixel across a 50 mm
    // span, so they share one pixel. The appended point repeats such a position.
    QList<ScanPoint> points{{0, 0, 0, 0, 0, 1}};
    for (int n = 0; n < 500; ++n)
        points.append({50 + n * 1e-9, 50, 0, 0, 0, 1});
    points.append({50 + 1e-9, 50, 0, 0, 0, 1});
    const Picture picture = read(ScanPlot::svg(points, 1, false, kSize));
    // The first point, one dot for the cluster, and the last point even though it shares a pixel.
    ASSERT_EQ(picture.dots.size(), 3);
    // The kept last point lies in the cluster's pixel, so its dot falls exactly on the cluster's
    // dot.
    EXPECT_EQ(picture.dots[2], picture.dots[1]);
    EXPECT_NEAR(picture.horizontalValueAt(picture.dots[0].x()), 0, 0.05);
    // The line runs from the first point to the last; the cluster is one vertex, which the last
    // point ends.
    ASSERT_EQ(picture.path.size(), 2);
    EXPECT_EQ(picture.path.first(), picture.dots.first());
    EXPECT_EQ(picture.path.last(), picture.dots.last());
}

TEST(ScanPlot, ALargeScanIsThinnedToThePicture)
{
    // 100000 points trace three turns of a circle of radius 40 at Z 5, each with an outward
    // normal.
    constexpr int count = 100000;
    QList<ScanPoint> points;
    for (int n = 0; n < count; ++n) {
        const double t = 2 * std::numbers::pi * 3 * n / count; // three turns on top of each other
        points.append({40 * std::cos(t), 40 * std::sin(t), 5.0, std::cos(t), std::sin(t), 0});
    }
    // The last point is moved to (20, 0), off the circle, so it cannot merge with its neighbours
    // unnoticed.
    points.last().x = 20; // an ending off the circle, to see that it is kept
    points.last().y = 0;
    const QByteArray svg = ScanPlot::svg(points, 1, false, kSize);
    const Picture picture = read(svg);
    // A circle about 290 pixels across passes through a few thousand pixels at most.
    EXPECT_GT(picture.dots.size(), 500);
    EXPECT_LT(picture.dots.size(), 4000);
    EXPECT_LT(picture.path.size(), 4 * 4000);
    EXPECT_LT(svg.size(), 600 * 1024);
    // No two consecutive path vertices are equal, so merging leaves no zero-length segments.
    for (qsizetype n = 1; n < picture.path.size(); ++n)
        ASSERT_NE(picture.path[n], picture.path[n - 1]) << n;
    // At t = 0 the first point is (40, 0), so the first dot must read 40 across.
    EXPECT_NEAR(picture.horizontalValueAt(picture.dots.first().x()), 40, 0.1);
    EXPECT_NEAR(picture.horizontalValueAt(picture.dots.last().x()), 20, 0.1);
    EXPECT_EQ(picture.path.first(), picture.dots.first());
    EXPECT_EQ(picture.path.last(), picture.dots.last());
}

TEST(ScanPlot, EmptyScanDrawsAxesAndSaysSo)
{
    // View 2 is the front view, with X across; even with no points it still draws graduations on
    // both axes.
    const Picture picture = read(ScanPlot::svg({}, 2, false, kSize));
    EXPECT_TRUE(picture.caption.startsWith(QStringLiteral("ZX Plane (Front View)")));
    EXPECT_TRUE(picture.caption.contains(QStringLiteral("no points")));
    EXPECT_EQ(picture.horizontal, QStringLiteral("X (mm)"));
    EXPECT_GE(picture.across.size(), 3);
    EXPECT_GE(picture.upward.size(), 3);
    EXPECT_TRUE(picture.dots.isEmpty());
    EXPECT_TRUE(picture.path.isEmpty());
}

namespace {

// Points to plot, with the dots and the caption the picture should show.
struct PlotCase
{
    const char *name;
    QList<ScanPoint> points;
    qsizetype dots;
    const char *caption;
};

} // namespace

TEST(ScanPlot, EveryPictureIsValidSvg)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN point is left out and counted in the caption, leaving 2 dots. "One position twice"
    // keeps both dots, since the first and last points are always kept.
    const PlotCase cases[] = {
        {"none", {}, 0, "no points"},
        {"one point", {{1, 2, 3, 0, 0, 1}}, 1, "1 point"},
        {"one position twice", {{1, 2, 3, 0, 0, 1}, {1, 2, 3, 0, 0, 1}}, 2, "2 points"},
        {"a line along Z", {{5, 5, 0, 0, 0, 1}, {5, 5, 40, 0, 0, 1}}, 2, "2 points"},
        {"far away", {{1e9, -1e9, 1e9, 0, 0, 1}, {1e9 + 1, -1e9, 1e9, 0, 0, 1}}, 2, "2 points"},
        {"a point without coordinates",
         {{0, 0, 0, 0, 0, 1}, {nan, 0, 0, 0, 0, 1}, {10, 10, 10, 0, 0, 1}},
         2,
         "1 without valid coordinates"},
    };
    for (const PlotCase &c : cases) {
        for (int view = 1; view <= 8; ++view) {
            SCOPED_TRACE(testing::Message() << c.name << ", view " << view);
            // The sizes include one below the minimum picture and one far wider than high.
            for (const QSize size : {kSize, QSize(10, 10), QSize(1600, 500)}) {
                // Even views are drawn in inches, so every view runs in both units across the
                // loop.
                const QByteArray svg = ScanPlot::svg(c.points, view, view % 2 == 0, size);
                const Picture picture = read(svg);
                EXPECT_TRUE(picture.xmlError.isEmpty()) << qPrintable(picture.xmlError);
                EXPECT_TRUE(QSvgRenderer(svg).isValid());
                EXPECT_EQ(picture.dots.size(), c.dots);
                EXPECT_TRUE(picture.caption.contains(QLatin1String(c.caption)))
                    << qPrintable(picture.caption);
                // Too small a box still gets a picture in which the axes fit.
                EXPECT_EQ(picture.size, size.expandedTo(QSize(240, 160)));
            }
        }
    }
}

// Points near the largest double are finite, yet no picture can hold them beside the others: they
// are left out and counted, and every number in the picture is a finite one within it.
TEST(ScanPlot, PointsNearTheLargestDoubleAreLeftOutAndNothingDrawsNotANumber)
{
    const double largest = std::numeric_limits<double>::max();
    // Only the origin survives in the first case, and no point survives in the second. At ±1e15,
    // points are still far enough inside the double range to be drawn.
    const PlotCase cases[] = {
        {"both ends of the range",
         {{-largest, -largest, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {largest, largest, largest, 0, 0, 1}},
         1,
         "1 point, 2 without valid coordinates"},
        {"all near the largest",
         {{largest, largest, -largest, 0, 0, 1}, {-1e300, 2e300, 3e300, 0, 0, 1}},
         0,
         "2 without valid"},
        {"far yet drawn", {{1e15, 0, 0, 0, 0, 1}, {-1e15, 0, 0, 0, 0, 1}}, 2, "2 points"},
    };
    for (const PlotCase &c : cases) {
        for (int view = 1; view <= 8; ++view) {
            SCOPED_TRACE(testing::Message() << c.name << ", view " << view);
            const QByteArray svg = ScanPlot::svg(c.points, view, view % 2 == 0, kSize);
            // Lower-casing catches nan, NaN, inf and Infinity in any spelling, and in any
            // attribute or text.
            EXPECT_FALSE(svg.toLower().contains("nan")) << svg.constData();
            EXPECT_FALSE(svg.toLower().contains("inf")) << svg.constData();
            const Picture picture = read(svg);
            EXPECT_TRUE(picture.xmlError.isEmpty()) << qPrintable(picture.xmlError);
            EXPECT_EQ(picture.dots.size(), c.dots);
            EXPECT_TRUE(picture.caption.contains(QLatin1String(c.caption))) << qPrintable(picture.caption);
            for (const QPointF &dot : picture.dots) {
                // Each drawn dot must land inside the picture.
                EXPECT_TRUE(dot.x() >= 0 && dot.x() <= kSize.width()) << dot.x();
                EXPECT_TRUE(dot.y() >= 0 && dot.y() <= kSize.height()) << dot.y();
            }
        }
    }
}

TEST(ScanPlot, RefusesViewsOutsideOneToEight)
{
    testsupport::TempDir dir;
    const QString file = dir.filePath(QStringLiteral("scan.csv"));
    ASSERT_TRUE(host::ScanDataFile::write(file, kPoints));
    for (const int view : {0, 9, -1}) {
        // An invalid view gives an empty picture, and svgOfFile names the refused view in its
        // error.
        EXPECT_TRUE(ScanPlot::svg(kPoints, view, false, kSize).isEmpty());
        QByteArray svg;
        QString error;
        EXPECT_FALSE(ScanPlot::svgOfFile(file, view, kSize, svg, &error));
        EXPECT_TRUE(error.contains(QString::number(view))) << qPrintable(error);
    }
}

TEST(ScanPlot, ReadsTheFileWithItsUnitSwitch)
{
    testsupport::TempDir dir;
    const QString file = dir.filePath(QStringLiteral("tmpScanData.csv"));
    ASSERT_TRUE(host::ScanDataFile::write(file, kPoints));
    const struct
    {
        QString source;
        const char *horizontal;
    } cases[] = {
        {file + QStringLiteral(" /I"), "X (in)"}, {file + QStringLiteral(" /M"), "X (mm)"}, {file, "X (mm)"}};
    // A switch after the path picks inches with /I, and mm with /M or with no switch; the
    // horizontal axis label shows which unit was used.
    for (const auto &c : cases) {
        QByteArray svg;
        ASSERT_TRUE(ScanPlot::svgOfFile(c.source, 1, kSize, svg)) << qPrintable(c.source);
        EXPECT_EQ(read(svg).horizontal, QLatin1String(c.horizontal));
        EXPECT_EQ(read(svg).dots.size(), kPoints.size());
    }
    QByteArray svg;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    // The error names the file path without its switch.
    EXPECT_FALSE(ScanPlot::svgOfFile(missing + QStringLiteral(" /M"), 1, kSize, svg, &error));
    EXPECT_TRUE(error.contains(missing)) << qPrintable(error);
}

TEST(ScanPlot, PrintsToALandscapePdfPage)
{
    testsupport::TempDir dir;
    const QString pdf = dir.filePath(QStringLiteral("plot.pdf"));
    // View 7 is one of the isometric projections.
    ASSERT_TRUE(ScanPlot::printToPdf(ScanPlot::svg(kPoints, 7, false, kSize), pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    // The page is wider than high.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
            .match(QString::fromLatin1(content));
    // The first captured number is the page width and the second the height.
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
    // Hidden files are listed too, so no temporary file is left beside the PDF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("plot.pdf")});

    QString error;
    // Input that is not SVG is refused with an error text.
    EXPECT_FALSE(ScanPlot::printToPdf("not a picture", dir.filePath(QStringLiteral("bad.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
    const QString nowhere = dir.filePath(QStringLiteral("missing/plot.pdf"));
    EXPECT_FALSE(ScanPlot::printToPdf(ScanPlot::svg(kPoints, 1, false, kSize), nowhere, &error));
    EXPECT_TRUE(error.contains(nowhere)) << qPrintable(error);
    // Neither failure leaves anything behind: no bad.pdf and no new directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("plot.pdf")});
}
