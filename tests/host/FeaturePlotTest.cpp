/*
 * Tests the form-plot components that draw a fitted scan's deviations as an SVG picture. The
 * fixture writes a scan file, fits it as the host does, and builds a component whose callback
 * hands it the last fit; plot() calls the component's Plot member as the report dialog does,
 * through a fake agent that exposes the feature object and registers. readPicture() reads the
 * drawing back by element id, and the tests compare the drawn reference, deviations, markers,
 * labels, scale bar and caption with the fit's residuals, check the magnification the component
 * chooses, and check that a failed plot leaves the earlier picture in place.
 */
#include "FakeDispatch.h"
#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/FeatureResults.h"
#include "host/core/HostResults.h"
#include "host/core/HostSession.h"
#include "host/results/FeaturePlot.h"
#include "host/results/ScanDataFile.h"

#include "platform/automation/AutomationError.h"

#include <Eigen/Geometry>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

using automation::Args;
using automation::Variant;
using host::ScanPoint;

namespace {

constexpr double Pi = std::numbers::pi;

// The agent as a plot component sees it: its feature object (FMC) and registers (MLB).
std::shared_ptr<testsupport::FakeDispatch> fakeAgent(const std::shared_ptr<host::FeatureObject> &feature,
                                                     const std::shared_ptr<host::CoreData> &registers)
{
    // The component reaches the feature object and registers through these two values; the tests
    // set the scan file and active plane on the feature and the inch setting on the registers.
    auto agent = std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Test.Agent"));
    agent->setValue(QStringLiteral("FMC"), Variant(automation::DispatchPtr(feature)));
    agent->setValue(QStringLiteral("MLB"), Variant(automation::DispatchPtr(registers)));
    return agent;
}

// What a test reads back from a form plot.
struct Picture
{
    QSizeF size;
    QString caption;
    QString referenceTag;
    // Centre and radius of a circular reference, and data-scale, the drawing units per millimetre
    // that turn drawn lengths back into mm.
    double cx = 0, cy = 0, r = 0, scale = 0;
    // Vertices of a polyline reference; empty when the element has no points attribute.
    QList<QPointF> reference;
    // The deviation trace's vertices, one per scan point in scan order.
    QList<QPointF> deviations;
    // The rectangle the deviations are drawn within.
    QRectF area;
    // The dot of each point, in drawing order.
    QList<QPointF> markers;
    // The labels of the largest and smallest deviation: where they stand and what they say.
    QPointF largestAt, smallestAt;
    QString largestText, smallestText;
    // The scale bar's line and its label.
    double barLeft = 0, barRight = 0;
    QString barText;
};

QList<QPointF> pointsOf(QStringView text)
{
    QList<QPointF> points;
    // The attribute holds "x,y" pairs separated by spaces; a pair without a comma reads its y as
    // 0.
    for (const QString &pair : text.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList xy = pair.split(QLatin1Char(','));
        points.append(QPointF(xy.value(0).toDouble(), xy.value(1).toDouble()));
    }
    return points;
}

Picture readPicture(const QByteArray &content)
{
    Picture p;
    QXmlStreamReader xml(content);
    while (!xml.atEnd()) {
        // Only start elements matter; text and end tokens are passed over.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto number = [&a](const char *name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("svg")) {
            // The root's width and height give the picture's size in pixels.
            p.size = QSizeF(number("width"), number("height"));
            continue;
        }
        const QStringView id = a.value(QLatin1String("id"));
        if (id == QLatin1String("caption")) {
            // readElementText consumes the element through its end, so the loop resumes after it.
            p.caption = xml.readElementText();
        } else if (id == QLatin1String("reference")) {
            // The tag name tells a circle reference from a polyline; attributes the element lacks
            // read as 0.
            p.referenceTag = xml.name().toString();
            p.cx = number("cx");
            p.cy = number("cy");
            p.r = number("r");
            p.scale = number("data-scale");
            p.reference = pointsOf(a.value(QLatin1String("points")));
        } else if (id == QLatin1String("plot-area")) {
            p.area = QRectF(number("x"), number("y"), number("width"), number("height"));
        } else if (id == QLatin1String("deviations")) {
            p.deviations = pointsOf(a.value(QLatin1String("points")));
        } else if (id == QLatin1String("points")) {
            // The markers are the group's children; each circle's centre is taken.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("circle"))
                    p.markers.append(QPointF(xml.attributes().value(QLatin1String("cx")).toDouble(),
                                             xml.attributes().value(QLatin1String("cy")).toDouble()));
                // Moves past the child's end so the next readNextStartElement reaches its sibling;
                // it returns false at the group's end.
                xml.skipCurrentElement();
            }
        } else if (id == QLatin1String("largest-deviation")) {
            p.largestAt = QPointF(number("x"), number("y"));
            p.largestText = xml.readElementText();
        } else if (id == QLatin1String("smallest-deviation")) {
            p.smallestAt = QPointF(number("x"), number("y"));
            p.smallestText = xml.readElementText();
        } else if (id == QLatin1String("scale-bar-line")) {
            p.barLeft = number("x1");
            p.barRight = number("x2");
        } else if (id == QLatin1String("scale-bar-label")) {
            p.barText = xml.readElementText();
        }
    }
    // A malformed picture fails the test but still returns what was read.
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return p;
}

// Points on a circle of radius 20 about (5, -3, 2) in the XY plane, one of them bumped outward.
constexpr int CirclePoints = 72;
// 72 points 5 degrees apart, so point 10, at 50 degrees, lies 0.05 further out than the rest.
constexpr int BumpedPoint = 10;
constexpr double CircleRadius = 20.0;
constexpr double Bump = 0.05;

QList<ScanPoint> bumpedCircle()
{
    QList<ScanPoint> points;
    for (int k = 0; k < CirclePoints; ++k) {
        const double t = 2 * Pi * k / CirclePoints;
        const double r = CircleRadius + (k == BumpedPoint ? Bump : 0.0);
        // The last three values are the inward unit normal.
        points.append({5 + r * std::cos(t), -3 + r * std::sin(t), 2, -std::cos(t), -std::sin(t), 0});
    }
    return points;
}

// Each shape with a small waviness, so that every form has deviations to draw.
QList<ScanPoint> wavyLine()
{
    QList<ScanPoint> points;
    // 41 points along y = x/2, rippled by 0.01.
    for (int k = 0; k <= 40; ++k)
        points.append({1.0 * k, 0.5 * k + 0.01 * std::sin(k), 0, 0, 0, 1});
    return points;
}

QList<ScanPoint> wavyEllipse()
{
    QList<ScanPoint> points;
    for (int k = 0; k < 60; ++k) {
        const double t = 2 * Pi * k / 60;
        // Five lobes that change the radius by 0.05 %.
        const double wave = 1.0 + 0.0005 * std::sin(5 * t);
        points.append({30 * wave * std::cos(t), 12 * wave * std::sin(t), 0, 0, 0, 1});
    }
    return points;
}

QList<ScanPoint> wavyPlane()
{
    QList<ScanPoint> points;
    // A 10 by 6 grid, 4 apart in x and 3 in y, at height 1 rippled by 0.02.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 10; ++column)
            points.append({4.0 * column, 3.0 * row, 1 + 0.02 * std::sin(column + 2 * row), 0, 0, 1});
    return points;
}

class FeaturePlotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The scan file lives in the temporary directory; the component finds it through the
        // feature's property.
        scanFile = dir.filePath(QStringLiteral("tmpScanData.csv"));
        agentFeature->setProperty(QStringLiteral("tmpScanDataFile"), Variant(scanFile));
        // The sphere test switches the active plane to ZX.
        agentFeature->setProperty(QStringLiteral("ActivePlane"), Variant(QStringLiteral("XY")));
    }

    // Writes the scan and fits it as the host does after a scan.
    void scanAndFit(int type, const QList<ScanPoint> &points)
    {
        // The file is written before the fit; the plot reads the scan back from it and, as a
        // failing case shows, refuses once the file no longer holds the fitted scan.
        ASSERT_TRUE(host::ScanDataFile::write(scanFile, points));
        ASSERT_TRUE(results.solvePoints(type, points).ok);
    }

    std::shared_ptr<host::FeaturePlot> component(const QString &progId)
    {
        // The component calls this callback for the fit to draw: a value read from the registers
        // that results also uses, paired with the last fit, so a new scanAndFit is seen without a
        // new component.
        return std::make_shared<host::FeaturePlot>(progId, dir.path(), [this] {
            return host::FittedFeature{int(registers->S4()), &results.lastFit()};
        });
    }

    // Plot as the report dialog calls it; args holds what came back.
    bool plot(const QString &progId, const Variant &magnification,
              const QString &kind = QStringLiteral("SCANDATA"))
    {
        // The type comes from the component's class name: 3 for the line and 5 for the circle, as
        // the cases show.
        const int type = host::FeaturePlot::featureTypeOf(progId);
        // The picture box is 9000 by 7500 twips; the magnification is the fourth argument and
        // comes back there.
        args = Args{Variant(automation::DispatchPtr(agent)), hosttest::pictureBox(9000, 7500), Variant(false),
                    magnification};
        // Lines and circles take a mode argument after the magnification, other shapes none; a
        // wrong count throws, as the mode test shows.
        if (type == 3)
            args.append(Variant(QStringLiteral("off")));
        else if (type == 5)
            args.append(Variant(QStringLiteral("PartialArc")));
        // The data kind and a trailing 0.0 end the list.
        args << Variant(kind) << Variant(0.0);
        // A new component for each call; what one plot leaves behind is the picture file.
        plotter = component(progId);
        // Invoked with args by reference, so the test reads the magnification back at index 3.
        return plotter->invoke(QStringLiteral("Plot"), automation::CallKind::Method, args).toBool();
    }

    // The file holds SVG text despite its name.
    QByteArray picture() const { return dir.read(QStringLiteral("tmpEmfFile.emf")); }

    testsupport::TempDir dir;
    QString scanFile;
    // The agent's registers carry the inch setting; registers below is the host's, given to
    // results and read by the callback.
    std::shared_ptr<host::FeatureObject> agentFeature = std::make_shared<host::FeatureObject>();
    std::shared_ptr<host::CoreData> agentRegisters = std::make_shared<host::CoreData>();
    std::shared_ptr<testsupport::FakeDispatch> agent = fakeAgent(agentFeature, agentRegisters);
    std::shared_ptr<host::CoreData> registers = std::make_shared<host::CoreData>();
    // Holds the last fit, which the callback hands to the component.
    host::FeatureResults results{registers};
    std::shared_ptr<host::FeaturePlot> plotter;
    Args args;
};

// The drawn deviation of each point in millimetres at the reference's scale: its distance from
// the drawn centre less the drawn radius.
QList<double> drawnCircleDeviations(const Picture &p)
{
    QList<double> deviations;
    // A point drawn 10.5 units from the centre of a circle drawn with radius 10 at scale 0.5 gives
    // (10.5 − 10) / 0.5 = 1 mm of magnified deviation.
    for (const QPointF &at : p.deviations)
        deviations.append((std::hypot(at.x() - p.cx, at.y() - p.cy) - p.r) / p.scale);
    return deviations;
}

} // namespace

TEST_F(FeaturePlotTest, DrawsTheBumpOfACircleAtTheGivenMagnification)
{
    scanAndFit(5, bumpedCircle());
    const double magnification = 40;
    ASSERT_TRUE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(magnification)))
        << qPrintable(plotter->lastError());
    // A positive magnification given is kept and handed back unchanged.
    EXPECT_EQ(args.at(3), Variant(magnification));

    const Picture p = readPicture(picture());
    ASSERT_EQ(p.referenceTag, QLatin1String("circle"));
    // The control's 9000 x 7500 twips at 15 twips a pixel.
    EXPECT_EQ(p.size, QSizeF(600, 500));
    // The drawn radius over the scale gives back the circle's 20 mm.
    EXPECT_NEAR(p.r / p.scale, CircleRadius, 1e-3);
    ASSERT_EQ(p.deviations.size(), CirclePoints);
    const QList<double> drawn = drawnCircleDeviations(p);
    // Picture coordinates carry two decimals: that much of a pixel is the drawing's precision.
    const double precision = 0.02 / p.scale;
    const std::vector<double> &residuals = results.lastFit().residuals;
    // Each drawn deviation is the magnification times the fit's residual for the same point, in
    // scan order.
    for (int k = 0; k < CirclePoints; ++k)
        EXPECT_NEAR(drawn.at(k), magnification * residuals[std::size_t(k)], precision) << "point " << k;
    // The fit takes up a little of the bump (1/72 in radius, a little more in the centre).
    EXPECT_NEAR(drawn.at(BumpedPoint), magnification * Bump, magnification * Bump * 0.05);
    // At 40 times the 0.05 bump draws as 2 mm, within 5 %; point 46, opposite it, shows almost
    // none of it.
    EXPECT_NEAR(drawn.at(BumpedPoint + CirclePoints / 2), 0.0, magnification * Bump * 0.05);
    EXPECT_TRUE(p.caption.startsWith(QStringLiteral("Circle: 72 points, form 0.05")))
        << qPrintable(p.caption);
    // The caption ends with the unit and the magnification used.
    EXPECT_TRUE(p.caption.endsWith(QStringLiteral(" mm, magnification 40"))) << qPrintable(p.caption);
}

TEST_F(FeaturePlotTest, MagnificationZeroIsChosenAndHandedBack)
{
    scanAndFit(5, bumpedCircle());
    ASSERT_TRUE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(0.0))) << qPrintable(plotter->lastError());
    // The chosen value comes back as a double in the magnification argument.
    ASSERT_TRUE(args.at(3).type() == Variant::Type::Double);
    const double chosen = args.at(3).toDouble();
    ASSERT_GT(chosen, 0.0);

    // The largest deviation spans about a tenth of the plot: the magnification is cut to two
    // figures, never up.
    const Picture p = readPicture(picture());
    // The largest drawn deviation in drawing units: its size in mm times the scale.
    double largest = 0;
    for (double d : drawnCircleDeviations(p))
        largest = std::max(largest, std::abs(d) * p.scale);
    const double side = std::min(p.area.width(), p.area.height());
    ASSERT_GT(side, 0.0);
    // Cutting to two figures keeps the span between 0.9 and 1 of a tenth: if exactly a tenth
    // needed 10.99 times, 10 is chosen and the span is 10/10.99 ≈ 0.91 of a tenth; the 0.05 allows
    // for rounded coordinates.
    EXPECT_LE(largest, 0.1 * side + 0.05);
    EXPECT_GE(largest, 0.09 * side);
    // A value of at most two significant figures survives formatting with two: 43 does, while 43.5
    // becomes 44.
    EXPECT_EQ(QString::number(chosen, 'g', 2).toDouble(), chosen);
    EXPECT_TRUE(p.caption.endsWith(QStringLiteral("magnification %1").arg(chosen))) << qPrintable(p.caption);

    // Asked again with the chosen value, the component keeps it and draws the same picture.
    const QByteArray first = picture();
    ASSERT_TRUE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(chosen)));
    EXPECT_EQ(args.at(3), Variant(chosen));
    // The same magnification gives a byte-identical picture.
    EXPECT_EQ(picture(), first);

    // A magnification far too large for the picture keeps every point within the plot area.
    ASSERT_TRUE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(1e6)));
    const Picture huge = readPicture(picture());
    // The 0.01 margin covers coordinates rounded to two decimals.
    for (const QPointF &at : huge.deviations)
        EXPECT_TRUE(huge.area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(at)) << at.x() << "," << at.y();
}

TEST_F(FeaturePlotTest, EveryFittedFormDraws)
{
    struct Case
    {
        const char *progId;
        int type;
        std::function<QList<ScanPoint>()> points;
        const char *caption;
        bool inches;
        const char *unit;
    };
    // The ellipse case switches the agent's registers to inches, so its caption carries " in, ".
    const Case cases[] = {
        {"Drubble.PlotLine", 3, wavyLine, "Line: 41 points, form ", false, " mm, "},
        {"Drubble.PlotEllipse", 17, wavyEllipse, "Ellipse: 60 points, form ", true, " in, "},
        {"Drubble.PlotPlane", 2, wavyPlane, "Plane: 60 points, form ", false, " mm, "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progId);
        // Each case fits its own scan, replacing the last fit.
        scanAndFit(c.type, c.points());
        agentRegisters->setInches(c.inches);
        ASSERT_TRUE(plot(QLatin1String(c.progId), Variant(0.0))) << qPrintable(plotter->lastError());
        const double chosen = args.at(3).toDouble();
        EXPECT_GT(chosen, 0.0);
        const Picture p = readPicture(picture());
        EXPECT_TRUE(p.caption.startsWith(QLatin1String(c.caption))) << qPrintable(p.caption);
        EXPECT_TRUE(p.caption.contains(QLatin1String(c.unit))) << qPrintable(p.caption);
        // c.points() builds the same points again, so the counts compare.
        EXPECT_EQ(p.deviations.size(), c.points().size());
        ASSERT_FALSE(p.reference.isEmpty());
        EXPECT_GT(p.scale, 0.0);
        const std::vector<double> &residuals = results.lastFit().residuals;
        if (c.type == 17) {
            // A closed outline; every point stands off it, along its normal, by its magnified
            // deviation, measured as its distance from the outline's nearest segment.
            ASSERT_GE(p.reference.size(), 100);
            for (qsizetype i = 0; i < p.deviations.size(); ++i) {
                const QPointF at = p.deviations.at(i);
                double nearest = std::numeric_limits<double>::infinity();
                for (qsizetype k = 0; k < p.reference.size(); ++k) {
                    const QPointF a = p.reference.at(k);
                    // The modulo closes the outline, joining its last vertex to its first.
                    const QPointF b = p.reference.at((k + 1) % p.reference.size());
                    const QPointF ab = b - a;
                    // Clamping t to [0, 1] keeps the foot on the segment rather than on its
                    // extension.
                    const double t =
                        std::clamp(QPointF::dotProduct(at - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
                    const QPointF foot = a + t * ab;
                    nearest = std::min(nearest, std::hypot(at.x() - foot.x(), at.y() - foot.y()));
                }
                // Inside a strongly curved end a point moved far inward comes nearer to the
                // other side of the outline than its offset; outward ones keep it exactly.
                const double offset = chosen * residuals[std::size_t(i)];
                if (offset >= 0.0)
                    EXPECT_NEAR(nearest / p.scale, offset, 0.05 / p.scale) << "point " << i;
                else
                    EXPECT_LE(nearest / p.scale, -offset + 0.05 / p.scale) << "point " << i;
            }
            continue;
        }
        // Side views: the reference is a straight line across the picture, and each point stands
        // off it by its magnified deviation.
        ASSERT_EQ(p.reference.size(), 2);
        // The reference is horizontal.
        EXPECT_DOUBLE_EQ(p.reference.at(0).y(), p.reference.at(1).y());
        // The reference spans more than half the picture's width.
        EXPECT_GT(p.reference.at(1).x() - p.reference.at(0).x(), p.size.width() / 2);
        const double y0 = p.reference.at(0).y();
        // y grows downward in the picture, so a positive deviation stands above the line and y0 −
        // y is positive.
        for (qsizetype i = 0; i < p.deviations.size(); ++i)
            EXPECT_NEAR((y0 - p.deviations.at(i).y()) / p.scale, chosen * residuals[std::size_t(i)],
                        0.02 / p.scale);
    }
}

TEST_F(FeaturePlotTest, WithoutAFitOfItsTypeThePlotFailsAndKeepsTheOldPicture)
{
    // No fit at all.
    ASSERT_TRUE(host::ScanDataFile::write(scanFile, bumpedCircle()));
    // The scan file exists, but nothing has been fitted yet.
    EXPECT_FALSE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(0.0)));
    EXPECT_FALSE(plotter->lastError().isEmpty());
    // A failed plot leaves the 0.0 magnification as given.
    EXPECT_EQ(args.at(3), Variant(0.0));

    scanAndFit(5, bumpedCircle());
    // A plot at 10 times gives the picture the failures below must keep.
    ASSERT_TRUE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(10.0)));
    const QByteArray old = picture();
    struct Case
    {
        const char *progId;
        const char *kind;
    };
    // Another type than the fit's, a data kind no caller sends, and a scan that no longer is the
    // one fitted.
    for (const Case &c : {Case{"Drubble.PlotLine", "SCANDATA"}, Case{"Drubble.PlotEllipse", "USER"},
                          Case{"Drubble.PlotCircle", "POINTS"}}) {
        EXPECT_FALSE(plot(QLatin1String(c.progId), Variant(0.0), QLatin1String(c.kind))) << c.progId;
        EXPECT_FALSE(plotter->lastError().isEmpty());
        EXPECT_EQ(args.at(3), Variant(0.0));
        EXPECT_EQ(picture(), old);
    }
    ASSERT_TRUE(host::ScanDataFile::write(scanFile, wavyLine()));
    // INTERNAL gets as far as comparing the scan: the file now holds the line's points, not the
    // fitted circle, and the error says so.
    EXPECT_FALSE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(0.0), QStringLiteral("INTERNAL")));
    EXPECT_TRUE(plotter->lastError().contains(QLatin1String("changed"))) << qPrintable(plotter->lastError());
    ASSERT_TRUE(host::ScanDataFile::write(scanFile, bumpedCircle()));
    // With the fitted scan back in place, a negative magnification is still refused.
    EXPECT_FALSE(plot(QStringLiteral("Drubble.PlotCircle"), Variant(-2.0)));
    EXPECT_EQ(picture(), old);
}

TEST_F(FeaturePlotTest, TheModeBelongsToLinesAndCirclesOnly)
{
    scanAndFit(5, bumpedCircle());
    // Builds an argument list of the given length: the agent, then "SCANDATA" in every other
    // place.
    const auto call = [this](const QString &progId, qsizetype count) {
        Args some{Variant(automation::DispatchPtr(agent))};
        while (some.size() < count)
            some.append(Variant(QStringLiteral("SCANDATA")));
        component(progId)->invoke(QStringLiteral("Plot"), automation::CallKind::Method, some);
    };
    // A circle or line takes seven arguments and a plane or ellipse six, so each count here is
    // wrong for its type.
    EXPECT_THROW(call(QStringLiteral("Drubble.PlotCircle"), 6), automation::AutomationError);
    EXPECT_THROW(call(QStringLiteral("Drubble.PlotLine"), 8), automation::AutomationError);
    EXPECT_THROW(call(QStringLiteral("Drubble.PlotPlane"), 7), automation::AutomationError);
    EXPECT_THROW(call(QStringLiteral("Drubble.PlotEllipse"), 1), automation::AutomationError);
    Args none;
    // A member the component does not have throws as well.
    EXPECT_THROW(component(QStringLiteral("Drubble.PlotCircle"))
                     ->invoke(QStringLiteral("Draw"), automation::CallKind::Method, none),
                 automation::AutomationError);
}

// A sphere of radius 15 about (4, 2, -6), a cylinder of radius 10 about a tilted axis and a cone
// of half-angle 25 degrees about Z, each point off its surface by a small waviness.
QList<ScanPoint> wavySphere()
{
    QList<ScanPoint> points;
    for (int ring = 0; ring < 5; ++ring) {
        // Five rings from 0.4 to 2.4 rad off the pole, 14 points each, every ring turned 0.3 rad
        // further; 70 points in all.
        const double polar = 0.4 + 0.5 * ring;
        for (int k = 0; k < 14; ++k) {
            const double t = 2 * Pi * k / 14 + 0.3 * ring;
            // A ripple of 0.04 % in three lobes.
            const double r = 15 * (1 + 0.0004 * std::sin(3 * t + ring));
            points.append({4 + r * std::sin(polar) * std::cos(t), 2 + r * std::sin(polar) * std::sin(t),
                           -6 + r * std::cos(polar), 0, 0, 1});
        }
    }
    return points;
}

QList<ScanPoint> wavyAxial(double slope)
{
    // The axis leans off Z; unitOrthogonal and the cross product give u and v square to it and to
    // each other.
    const Eigen::Vector3d axis = Eigen::Vector3d(0.2, -0.1, 1).normalized();
    const Eigen::Vector3d u = axis.unitOrthogonal();
    const Eigen::Vector3d v = axis.cross(u);
    QList<ScanPoint> points;
    for (int ring = 0; ring < 4; ++ring) {
        for (int k = 0; k < 18; ++k) {
            const double t = 2 * Pi * k / 18;
            const double height = 5.0 * ring;
            // Four rings 5 apart along the axis; slope 0 gives a cylinder of radius 10, tan 25° a
            // cone widening by about 2.33 per ring.
            const double r = (10 + slope * height) * (1 + 0.0005 * std::cos(4 * t + ring));
            const Eigen::Vector3d p =
                Eigen::Vector3d(-3, 7, 1) + height * axis + r * (std::cos(t) * u + std::sin(t) * v);
            points.append({p.x(), p.y(), p.z(), 0, 0, 1});
        }
    }
    return points;
}

TEST_F(FeaturePlotTest, SphereCylinderAndConeDrawTheirSectionsWithTheDeviationsAtEachPointsAngle)
{
    struct Case
    {
        const char *progId;
        int type;
        QList<ScanPoint> points;
        const char *plane;
        const char *caption;
    };
    const Case cases[] = {
        {"Drubble.PlotSphere", 8, wavySphere(), "ZX", "Sphere: 70 points, form "},
        {"Drubble.PlotCylinder", 11, wavyAxial(0.0), "XY", "Cylinder: 72 points, form "},
        {"Drubble.PlotCone", 14, wavyAxial(std::tan(25 * Pi / 180)), "XY", "Cone: 72 points, form "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progId);
        scanAndFit(c.type, c.points);
        // The sphere is viewed in ZX, the cylinder and cone in XY.
        agentFeature->setProperty(QStringLiteral("ActivePlane"), Variant(QLatin1String(c.plane)));
        ASSERT_TRUE(plot(QLatin1String(c.progId), Variant(0.0))) << qPrintable(plotter->lastError());
        const double chosen = args.at(3).toDouble();
        // The ripples are small, so the chosen magnification enlarges them.
        EXPECT_GT(chosen, 1.0);
        const Picture p = readPicture(picture());
        EXPECT_TRUE(p.caption.startsWith(QLatin1String(c.caption))) << qPrintable(p.caption);
        ASSERT_EQ(p.referenceTag, QLatin1String("circle"));
        const host::fits::FitResult &fit = results.lastFit();
        // The drawn radius is the fitted one.
        EXPECT_NEAR(p.r / p.scale, fit.radius, 1e-3);
        ASSERT_EQ(p.deviations.size(), c.points.size());
        // The view: the sphere's great circle in the feature's plane (ZX: X right, Z up), the
        // cylinder's and the cone's section square to their axis.
        Eigen::Vector3d right = fit.frame.u, up = fit.frame.v;
        // A sphere's view is set by the active plane; the axial features use their fitted frame.
        if (c.type == 8) {
            right = Eigen::Vector3d::UnitX();
            up = Eigen::Vector3d::UnitZ();
        }
        const QList<double> drawn = drawnCircleDeviations(p);
        for (qsizetype i = 0; i < c.points.size(); ++i) {
            const ScanPoint &s = c.points.at(i);
            const Eigen::Vector3d d = Eigen::Vector3d(s.x, s.y, s.z) - fit.position;
            const double angle = std::atan2(d.dot(up), d.dot(right));
            const QPointF at = p.deviations.at(i);
            // The y difference is negated because y grows downward in the picture.
            const double shown = std::atan2(-(at.y() - p.cy), at.x() - p.cx);
            // remainder wraps the difference into [−π, π], so angles a full turn apart compare
            // equal.
            EXPECT_NEAR(std::remainder(shown - angle, 2 * Pi), 0.0, 1e-3) << "point " << i;
            EXPECT_NEAR(drawn.at(i), chosen * fit.residuals[std::size_t(i)], 0.02 / p.scale) << "point " << i;
        }
    }
    // A scan file that cannot be read draws nothing and keeps the picture.
    agentFeature->setProperty(QStringLiteral("tmpScanDataFile"),
                              Variant(dir.filePath(QStringLiteral("none.csv"))));
    // none.csv is never written.
    const QByteArray old = picture();
    EXPECT_FALSE(plot(QStringLiteral("Drubble.PlotCone"), Variant(2.5)));
    EXPECT_FALSE(plotter->lastError().isEmpty());
    EXPECT_EQ(picture(), old);
}

TEST(FeaturePlotReport, ThePlotCommandDrawsTheFormPlotIntoTheReportView)
{
    testsupport::TempDir dir;
    host::HostSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.errorString());
    const QString scan = dir.filePath(QStringLiteral("tmpScanData.csv"));
    ASSERT_TRUE(host::ScanDataFile::write(scan, bumpedCircle()));
    host::FeatureObject feature;
    feature.setProperty(QStringLiteral("tmpScanDataFile"), Variant(scan));
    // Fitted through the session's own results, which the report command draws from.
    ASSERT_TRUE(session.featureResults().solvePoints(5, bumpedCircle()).ok);

    host::HostResults &results = *session.results();
    // The command names the plot component, then the magnification 25, the mode and the data kind.
    const host::HostResults::Outcome drawn =
        results.run(QStringLiteral("AG Lovatt.PlotCircle 25, PartialArc, SCANDATA"), &feature, false);
    ASSERT_TRUE(drawn.ok) << qPrintable(drawn.message);
    const Picture p = readPicture(results.lastPlot());
    EXPECT_TRUE(p.caption.endsWith(QStringLiteral("magnification 25"))) << qPrintable(p.caption);
    ASSERT_EQ(p.deviations.size(), CirclePoints);
    // 25 × 0.05 gives 1.25 mm drawn, within 5 %.
    EXPECT_NEAR(drawnCircleDeviations(p).at(BumpedPoint), 25 * Bump, 25 * Bump * 0.05);

    // A line command has its mode; a plane none. Neither was fitted, and the report keeps its plot.
    const QByteArray shown = results.lastPlot();
    // The circle command without a mode has one argument too few, and "many" is no number.
    for (const char *command :
         {"AG Lovatt.PlotLine 25,off,SCANDATA", "AG Lovatt.PlotPlane 0,SCANDATA",
          "AG Lovatt.PlotCircle 25,SCANDATA", "AG Lovatt.PlotCircle many, PartialArc, SCANDATA"}) {
        EXPECT_FALSE(results.run(QLatin1String(command), &feature, false).ok) << command;
        // Each failure leaves the report's picture as it was.
        EXPECT_EQ(results.lastPlot(), shown);
    }
}

TEST_F(FeaturePlotTest, EveryFormMarksItsPointsLabelsItsExtremesAndCarriesAScaleBar)
{
    struct Case
    {
        const char *progId;
        int type;
        QList<ScanPoint> points;
        bool inches;
        double magnification; // 0: the component chooses
    };
    // A magnification of 0 lets the component choose; the line and the cylinder are drawn in
    // inches.
    const Case cases[] = {
        {"Drubble.PlotPlane", 2, wavyPlane(), false, 0.0},
        {"Drubble.PlotLine", 3, wavyLine(), true, 0.0},
        {"Drubble.PlotCircle", 5, bumpedCircle(), false, 25.0},
        {"Drubble.PlotSphere", 8, wavySphere(), false, 0.0},
        {"Drubble.PlotCylinder", 11, wavyAxial(0.0), true, 0.0},
        {"Drubble.PlotCone", 14, wavyAxial(std::tan(25 * Pi / 180)), false, 7.0},
        {"Drubble.PlotEllipse", 17, wavyEllipse(), false, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progId);
        scanAndFit(c.type, c.points);
        agentRegisters->setInches(c.inches);
        ASSERT_TRUE(plot(QLatin1String(c.progId), Variant(c.magnification)))
            << qPrintable(plotter->lastError());
        const double magnification = args.at(3).toDouble();
        const Picture p = readPicture(picture());
        ASSERT_GT(p.scale, 0.0);

        // One dot per point, each on its vertex of the deviations' trace.
        ASSERT_EQ(p.markers.size(), c.points.size());
        // One marker and one deviation per scan point.
        ASSERT_EQ(p.deviations.size(), c.points.size());
        for (qsizetype i = 0; i < p.markers.size(); ++i) {
            // Both coordinates carry two decimals, hence 0.011.
            EXPECT_NEAR(p.markers.at(i).x(), p.deviations.at(i).x(), 0.011) << "point " << i;
            EXPECT_NEAR(p.markers.at(i).y(), p.deviations.at(i).y(), 0.011) << "point " << i;
        }

        // The largest and smallest deviation, in the unit of the registers, beside their points.
        const std::vector<double> &residuals = results.lastFit().residuals;
        // The extremes' indexes pick the markers their labels must stand beside.
        const auto [lowest, highest] = std::minmax_element(residuals.begin(), residuals.end());
        const QString unit = c.inches ? QStringLiteral(" in") : QStringLiteral(" mm");
        // Residuals are in mm; an inch label shows 0.0254 mm as 0.001.
        const double perMm = c.inches ? 1 / 25.4 : 1.0;
        // Half a unit in the last shown place: four decimals in mm, five in inches; the 1.01
        // leaves room for floating error.
        const double rounding = c.inches ? 0.5e-5 : 0.5e-4;
        const struct
        {
            QString text;
            QPointF at;
            double value;
            qsizetype index;
        } labels[] = {{p.largestText, p.largestAt, *highest, highest - residuals.begin()},
                      {p.smallestText, p.smallestAt, *lowest, lowest - residuals.begin()}};
        for (const auto &label : labels) {
            SCOPED_TRACE(qPrintable(label.text));
            ASSERT_TRUE(label.text.endsWith(unit));
            bool ok = false;
            const double shown = label.text.chopped(unit.size()).toDouble(&ok);
            ASSERT_TRUE(ok);
            EXPECT_NEAR(shown, label.value * perMm, rounding * 1.01);
            // A plus sign appears only on positive values.
            EXPECT_EQ(label.text.startsWith(QLatin1Char('+')), label.value > 0.0);
            const QPointF marker = p.markers.at(label.index);
            // Within 12 drawing units of the point's marker.
            EXPECT_LT(std::hypot(label.at.x() - marker.x(), label.at.y() - marker.y()), 12.0);
        }
        // The ripple makes the two extremes differ.
        EXPECT_GT(*highest, *lowest);

        // The scale bar: a round length (1, 2 or 5 times a power of ten) of deviation, drawn at
        // the magnification and the picture's scale.
        const QStringList words = p.barText.split(QLatin1Char(' '));
        // The label is a number and a unit separated by one space.
        ASSERT_EQ(words.size(), 2) << qPrintable(p.barText);
        bool ok = false;
        const double length = words.at(0).toDouble(&ok);
        ASSERT_TRUE(ok) << qPrintable(p.barText);
        ASSERT_GT(length, 0.0);
        // For 0.02, log10 is about −1.7, its floor −2 and the mantissa 2; the 1e-9 keeps log10 of
        // an exact power such as 1000 from flooring to 2.
        const double mantissa = length / std::pow(10.0, std::floor(std::log10(length) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                    std::abs(mantissa - 5) < 1e-6)
            << length;
        // An unknown unit gives NaN, which fails the length check below.
        const double mmPerUnit = words.at(1) == QLatin1String("in")   ? 25.4
                                 : words.at(1) == QLatin1String("mm") ? 1.0
                                 : words.at(1) == QStringLiteral("\u00b5m")
                                     ? 0.001
                                     : std::numeric_limits<double>::quiet_NaN();
        ASSERT_EQ(words.at(1) == QLatin1String("in"), c.inches) << qPrintable(p.barText);
        const double drawn = p.barRight - p.barLeft;
        // E.g. 5 µm at magnification 2000 and scale 5 draws 0.005 × 2000 × 5 = 50 units.
        EXPECT_NEAR(drawn, length * mmPerUnit * magnification * p.scale, 0.011);
        // Long enough to read, short enough to stay beside the legend, under the plot area.
        EXPECT_GE(drawn, 30.0);
        EXPECT_LE(drawn, 100.0);
        // The bar's right end lines up with the plot area's right edge.
        EXPECT_NEAR(p.barRight, p.area.right(), 0.011);
    }
}
