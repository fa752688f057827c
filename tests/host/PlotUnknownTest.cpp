/*
 * Exercises PlotUnknown's Plot entry point, called by name with by-reference arguments, against a
 * three-point scan file written in SetUp, and inspects the SVG picture it leaves in the temporary
 * directory. Each test goes through plot(), which rebuilds args and dispatches "Plot". readSvg
 * then pulls the root size, the caption and the horizontal axis label out of the picture. The
 * tests cover all eight views, refusals that keep the previous picture and set the last error, an
 * empty scan file, the size taken from a control, the unit switch and an injected write fault,
 * which TearDown clears again.
 */
#include "FakeDispatch.h"
#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "host/results/PlotUnknown.h"
#include "host/results/ScanDataFile.h"
#include "host/results/ScanPlot.h"

#include "platform/io/AtomicFile.h"
#include "platform/ui/Twips.h"

#include <QFile>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

using automation::Args;
using automation::Variant;
using host::PlotUnknown;

namespace {

using hosttest::pictureBox;

// An object without a scale size.
Variant objectWithoutScale()
{
    auto object = std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Test.Object"));
    // With ScaleWidth and ScaleHeight reported as missing, the object has no scale size, so Plot
    // has to fall back to the standard picture size.
    object->missingMembers = QStringList{QStringLiteral("ScaleWidth"), QStringLiteral("ScaleHeight")};
    return Variant(automation::DispatchPtr(object));
}

// Holds only what the tests compare: the root element's width and height, and the text of the
// elements with ids caption and axis-h.
struct Svg
{
    QSize size;
    QString caption;
    QString horizontal;
};

Svg readSvg(const QByteArray &content)
{
    Svg svg;
    QXmlStreamReader xml(content);
    while (!xml.atEnd()) {
        // Only start elements matter; readElementText consumes the element through its end tag, so
        // the loop resumes after it.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            // toInt gives 0 for a missing attribute or one with a unit suffix, so such a picture
            // fails the size checks.
            svg.size =
                QSize(a.value(QLatin1String("width")).toInt(), a.value(QLatin1String("height")).toInt());
            continue;
        }
        const QStringView id = a.value(QLatin1String("id"));
        if (id == QLatin1String("caption"))
            svg.caption = xml.readElementText();
        else if (id == QLatin1String("axis-h"))
            svg.horizontal = xml.readElementText();
    }
    // A malformed picture fails the calling test here instead of quietly returning partly filled
    // fields.
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    return svg;
}

class PlotUnknownTest : public testing::Test
{
protected:
    void SetUp() override
    {
        scanFile = dir.filePath(QStringLiteral("tmpScanData.csv"));
        // Three rows of six values, the count that the captions later report as "3 points".
        ASSERT_TRUE(host::ScanDataFile::write(
            scanFile, {{0, 0, 0, 0, 0, 1}, {10, 5, 2, 0, 0, 1}, {20, 0, 4, 0, 0, 1}}));
    }
    // Clears any write fault a test injected, so the next test's writes are not affected by it.
    void TearDown() override { io::setWriteFaultForTesting(-1); }

    // Calls Plot by name, as an agent does; args then holds what came back by reference.
    bool plot(const QString &fileName, qint16 view, const Variant &ctl = Variant())
    {
        // Slots 3 and 4 carry the file name and the view; the tests read them back afterwards to
        // check the by-reference round trip.
        args = Args{Variant(), ctl, false, fileName, view};
        return plotter->callByRef(QStringLiteral("Plot"), args).toBool();
    }
    QByteArray picture() const { return dir.read(PlotUnknown::pictureFileName()); }
    bool hasPicture() const { return QFile::exists(dir.filePath(PlotUnknown::pictureFileName())); }

    testsupport::TempDir dir;
    QString scanFile;
    std::shared_ptr<PlotUnknown> plotter = std::make_shared<PlotUnknown>(dir.path());
    Args args;
};

} // namespace

TEST_F(PlotUnknownTest, DrawsEveryViewIntoThePictureFile)
{
    // The " /M" suffix selects millimetres, as FollowsTheUnitSwitch shows for the horizontal axis
    // label.
    const QString source = scanFile + QStringLiteral(" /M");
    const char *names[] = {"XY Plane (Top View)",    "ZX Plane (Front View)", "ZX Plane (Back View)",
                           "XY Plane (Bottom View)", "YZ Plane (Right View)", "YZ Plane (Left View)",
                           "Isometric View (Front)", "Isometric View (Back)"};
    // Views run from 1 to 8 and map to names[view - 1], so view 1 must caption "XY Plane (Top
    // View)".
    for (qint16 view = 1; view <= 8; ++view) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(plot(source, view));
        EXPECT_TRUE(plotter->lastError().isEmpty());
        const QByteArray content = picture();
        EXPECT_TRUE(QSvgRenderer(content).isValid());
        const Svg svg = readSvg(content);
        EXPECT_TRUE(svg.caption.startsWith(QLatin1String(names[view - 1]))) << qPrintable(svg.caption);
        EXPECT_TRUE(svg.caption.contains(QStringLiteral("3 points")));
        // The scan display's box, 8820 x 5820 twips.
        EXPECT_EQ(svg.size, QSize(ui::toPixelsX(8820), ui::toPixelsY(5820)));
        // By-reference arguments come back as they went in.
        EXPECT_EQ(args[3], Variant(source));
        EXPECT_EQ(args[4], Variant(view));
    }
}

TEST_F(PlotUnknownTest, RefusesBadViewsAndUnreadableFilesKeepingTheLastPicture)
{
    // The third value, "three", is not a number, so reading this file fails and the error must
    // name it.
    const QString broken = dir.write(QStringLiteral("broken.csv"), "X,Y,Z,I,J,K\n1,2,three,0,0,1\n");
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    const struct
    {
        QString fileName;
        qint16 view;
        QString mentioned;
    } cases[] = {{scanFile + QStringLiteral(" /M"), 0, QStringLiteral("0")},
                 {scanFile + QStringLiteral(" /M"), 9, QStringLiteral("9")},
                 {scanFile + QStringLiteral(" /M"), -3, QStringLiteral("-3")},
                 {missing + QStringLiteral(" /M"), 1, missing},
                 {broken + QStringLiteral(" /I"), 2, broken},
                 {QString(), 1, QString()}};

    // Nothing drawn yet: a refusal writes no picture at all.
    EXPECT_FALSE(plot(missing, 1));
    // A refusal made before any success leaves no picture file behind at all.
    EXPECT_FALSE(hasPicture());

    ASSERT_TRUE(plot(scanFile, 1));
    const QByteArray before = picture();
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.fileName + QStringLiteral(" view ") + QString::number(c.view)));
        EXPECT_FALSE(plot(c.fileName, c.view));
        // Every refusal leaves the earlier picture byte for byte as it was.
        EXPECT_EQ(picture(), before);
        const QString error = plotter->get(QStringLiteral("LastError")).toString();
        EXPECT_FALSE(error.isEmpty());
        // The error names the bad view number or the file; for the empty file name,
        // contains(QString()) is always true, so only the non-empty check applies.
        EXPECT_TRUE(error.contains(c.mentioned)) << qPrintable(error);
        EXPECT_EQ(args[3], Variant(c.fileName));
        EXPECT_EQ(args[4], Variant(c.view));
    }
    // A success clears the error.
    ASSERT_TRUE(plot(scanFile, 2));
    EXPECT_TRUE(plotter->lastError().isEmpty());
}

TEST_F(PlotUnknownTest, AnEmptyScanFileDrawsTheNoPointsPicture)
{
    const QString empty = dir.write(QStringLiteral("empty.csv"), "X,Y,Z,I,J,K\n");
    // A header with no rows must still succeed and draw a picture.
    ASSERT_TRUE(plot(empty + QStringLiteral(" /M"), 5));
    EXPECT_TRUE(readSvg(picture()).caption.contains(QStringLiteral("no points")));
}

TEST_F(PlotUnknownTest, TakesThePictureSizeFromTheControl)
{
    const QSize standard(ui::toPixelsX(8820), ui::toPixelsY(5820));
    const struct
    {
        const char *name;
        Variant ctl;
        QSize expected;
    } cases[] = {
        {"a picture box", pictureBox(6000, 4500), QSize(ui::toPixelsX(6000), ui::toPixelsY(4500))},
        {"a large picture box", pictureBox(18000, 9000), QSize(ui::toPixelsX(18000), ui::toPixelsY(9000))},
        {"a box without size", pictureBox(0, 0), standard},
        {"an object without scale", objectWithoutScale(), standard},
        {"Nothing", Variant(automation::DispatchPtr()), standard},
        {"no control", Variant(), standard},
        {"a number", Variant(qint32(7)), standard},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A box with zero size, an object without a scale size, a null dispatch, no control and a
        // plain number all fall back to the 8820 x 5820 twip standard.
        ASSERT_TRUE(plot(scanFile + QStringLiteral(" /M"), 1, c.ctl));
        EXPECT_EQ(readSvg(picture()).size, c.expected);
    }
}

TEST_F(PlotUnknownTest, FollowsTheUnitSwitch)
{
    const struct
    {
        QString suffix;
        const char *axis;
    } cases[] = {{QStringLiteral(" /I"), "X (in)"}, {QStringLiteral(" /M"), "X (mm)"}, {QString(), "X (mm)"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(plot(scanFile + c.suffix, 1));
        EXPECT_EQ(readSvg(picture()).horizontal, QLatin1String(c.axis));
    }
}

TEST_F(PlotUnknownTest, AFailedWriteKeepsTheLastPictureAndSaysWhy)
{
    ASSERT_TRUE(plot(scanFile, 1));
    const QByteArray before = picture();
    // The injected fault makes the second plot fail after the first one succeeded; the first
    // picture must survive unchanged.
    io::setWriteFaultForTesting(10);
    EXPECT_FALSE(plot(scanFile, 2));
    EXPECT_EQ(picture(), before);
    EXPECT_FALSE(plotter->lastError().isEmpty());
}
