#include "host/core/CoreData.h"
#include "host/core/HostSession.h"
#include "host/core/ReportGraphicsPublisher.h"

#include "AgentSession.h"
#include "FakeAgent.h"
#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "platform/automation/ClassFactory.h"

#include <QCoreApplication>
#include <QImage>
#include <QLibrary>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;
using hosttest::FakeAgent;
using hosttest::nextAgent;
using hosttest::waitFor;

using DrawGraphic = qint16 (*)(QPainter *, int, int, int, int, qint32);
using PublishResults = qint16 (*)(qint32, const double *, int, int);
using PublishToleranceMode = void (*)(qint32, qint32);

constexpr int Rows = 18;
constexpr int Columns = 6;
constexpr int Width = 240;
constexpr int Height = 120;

// The library as the report dialog finds it: beside the program, here the test binary.
struct Valdrum
{
    Valdrum()
        : library(QCoreApplication::applicationDirPath() + QStringLiteral("/Valdrum"))
    {
        if (library.load()) {
            draw = reinterpret_cast<DrawGraphic>(library.resolve("RPTDrawGraphicQt"));
            publish = reinterpret_cast<PublishResults>(library.resolve("RPTPublishResults"));
            publishMode = reinterpret_cast<PublishToleranceMode>(library.resolve("RPTPublishToleranceMode"));
        }
    }
    bool ok() const { return draw && publish && publishMode; }

    QLibrary library;
    DrawGraphic draw = nullptr;
    PublishResults publish = nullptr;
    PublishToleranceMode publishMode = nullptr;
};

struct ResultRow
{
    int da;
    double actual, nominal, plus, minus, deviation, out;
};

std::vector<double> resultArray(std::initializer_list<ResultRow> rows)
{
    std::vector<double> values(Rows * Columns, 0.0);
    for (const ResultRow &r : rows) {
        const double cells[] = {r.actual, r.nominal, r.plus, r.minus, r.deviation, r.out};
        std::copy(std::begin(cells), std::end(cells), values.begin() + r.da * Columns);
    }
    return values;
}

bool isRed(QRgb c)
{
    return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool isGreen(QRgb c)
{
    return qGreen(c) > 130 && qRed(c) < 100 && qBlue(c) < 120;
}
// The bars of rows without tolerances: a grey blue.
bool isNeutralBar(QRgb c)
{
    return qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 20;
}
bool isMarker(QRgb c)
{
    return qRed(c) < 35 && qGreen(c) < 35 && qBlue(c) < 35;
}

struct Pixels
{
    int count = 0;
    int minX = Width, maxX = -1;
    int minY = Height, maxY = -1;
    double meanY = 0.0;
};

Pixels find(const QImage &image, bool (*matches)(QRgb), int fromY = 0, int toY = Height)
{
    Pixels found;
    double sumY = 0.0;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (matches(image.pixel(x, y))) {
                ++found.count;
                found.minX = std::min(found.minX, x);
                found.maxX = std::max(found.maxX, x);
                found.minY = std::min(found.minY, y);
                found.maxY = std::max(found.maxY, y);
                sumY += y;
            }
        }
    }
    if (found.count)
        found.meanY = sumY / found.count;
    return found;
}

class ReportGraphicsLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(valdrum.ok()) << qPrintable(valdrum.library.errorString()); }

    qint16 publish(qint32 address, const std::vector<double> &values)
    {
        return valdrum.publish(address, values.data(), Rows, Columns);
    }

    QImage draw(qint32 address, qint16 *result = nullptr)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        const qint16 r = valdrum.draw(&painter, 0, 0, Width, Height, address);
        if (result)
            *result = r;
        return image;
    }

    // Where the deviation marker of a single-row picture stands, beyond the label.
    int markerX(const QImage &image) { return find(image, isMarker).minX; }

    Valdrum valdrum;
};

TEST_F(ReportGraphicsLibraryTest, ToleranceZonesAreGreenInsideAndRedOutsideInRowOrder)
{
    // X 0.1 above its nominal with +-0.05 is out; the diameter 0.01 above it is inside.
    ASSERT_EQ(
        publish(7001, resultArray({{2, 30.1, 30, .05, .05, .1, .05}, {5, 20.01, 20, .05, .05, .01, 0}})), 0);
    qint16 result = -1;
    const QImage image = draw(7001, &result);
    EXPECT_EQ(result, 0);
    const Pixels red = find(image, isRed);
    const Pixels green = find(image, isGreen);
    EXPECT_GT(red.count, 100);
    EXPECT_GT(green.count, 100);
    EXPECT_LT(red.meanY, green.meanY) << "X (DA 2) comes before DI (DA 5)";
    EXPECT_EQ(find(image, [](QRgb c) { return c == qRgb(255, 0, 255); }).count, 0) << "the box is filled";
}

TEST_F(ReportGraphicsLibraryTest, TheMarkerFollowsTheDeviationAndStopsAtTheEdge)
{
    const struct
    {
        double deviation;
        double out;
    } cases[] = {{-0.08, 0}, {0, 0}, {0.08, 0}, {5.0, 4.9}};
    int previous = -1;
    for (const auto &c : cases) {
        ASSERT_EQ(publish(7002, resultArray({{5, 20 + c.deviation, 20, .1, .1, c.deviation, c.out}})), 0);
        const QImage image = draw(7002);
        const int x = markerX(image);
        EXPECT_GT(x, previous) << "deviation " << c.deviation;
        previous = x;
        EXPECT_EQ(find(image, isRed).count > 0, c.out != 0) << "deviation " << c.deviation;
    }
    // Far beyond the zone the marker waits at the right edge.
    EXPECT_GT(previous, Width * 9 / 10);
}

TEST_F(ReportGraphicsLibraryTest, LimitModeReadsPlusAndMinusAsLimits)
{
    // Nominal 20 on the lower limit 20 of 20..20.1: in limit mode the actual 20 lies at the left
    // end of the zone; read as tolerances about the nominal it would lie in the zone's middle.
    const auto values = resultArray({{5, 20, 20, 20.1, 20, 0, 0}});
    ASSERT_EQ(publish(7003, values), 0);
    valdrum.publishMode(7003, 1);
    const Pixels limitZone = find(draw(7003), isGreen);
    const int limitMarker = markerX(draw(7003));
    EXPECT_LE(std::abs(limitMarker - limitZone.minX), 2);

    valdrum.publishMode(7003, 0);
    const Pixels bilateralZone = find(draw(7003), isGreen);
    const int bilateralMarker = markerX(draw(7003));
    EXPECT_NEAR(bilateralMarker, (bilateralZone.minX + bilateralZone.maxX) / 2.0, 3.0);
}

TEST_F(ReportGraphicsLibraryTest, RowsWithoutTolerancesShowTheirDeviationOnOneScale)
{
    // X 0.2 above and Y 0.1 below their nominals, neither toleranced.
    ASSERT_EQ(publish(7004, resultArray({{2, 30.2, 30, 0, 0, .2, 0}, {3, 39.9, 40, 0, 0, -.1, 0}})), 0);
    const QImage image = draw(7004);
    EXPECT_EQ(find(image, isRed).count, 0);
    EXPECT_EQ(find(image, isGreen).count, 0);
    const Pixels all = find(image, isNeutralBar);
    ASSERT_GT(all.count, 0);
    // The two bars lie one above the other with a gap between them.
    const int middle = (all.minY + all.maxY + 1) / 2;
    const Pixels x = find(image, isNeutralBar, 0, middle);
    const Pixels y = find(image, isNeutralBar, middle, Height);
    ASSERT_GT(x.count, 0);
    ASSERT_GT(y.count, 0);
    // Both bars start at the same zero line, one on either side of it; X goes right twice as far
    // as Y goes left.
    EXPECT_NEAR(x.minX, y.maxX, 2);
    EXPECT_LT(y.maxX, x.minX);
    EXPECT_NEAR(x.maxX - x.minX, 2 * (y.maxX - y.minX), 3);
}

TEST_F(ReportGraphicsLibraryTest, WithoutResultsTheNeutralFrameIsDrawn)
{
    ASSERT_EQ(publish(7005, resultArray({})), 0);
    ASSERT_EQ(valdrum.publish(7006, nullptr, 0, 0), 0);
    const struct
    {
        qint32 address;
        qint16 result;
    } cases[] = {{7099, 1}, {7005, 0}, {7006, 0}};
    QImage first;
    for (const auto &c : cases) {
        qint16 result = -1;
        const QImage image = draw(c.address, &result);
        EXPECT_EQ(result, c.result) << "address " << c.address;
        EXPECT_EQ(find(image, isRed).count + find(image, isGreen).count + find(image, isNeutralBar).count, 0);
        EXPECT_EQ(find(image, [](QRgb c) { return c == qRgb(255, 0, 255); }).count, 0);
        // A grey frame, nothing that could be taken for a result.
        const QRgb corner = image.pixel(0, 0);
        EXPECT_TRUE(qRed(corner) == qGreen(corner) && qGreen(corner) == qBlue(corner) && qRed(corner) < 200);
        if (first.isNull())
            first = image;
        else
            EXPECT_EQ(image, first) << "address " << c.address;
    }
}

TEST_F(ReportGraphicsLibraryTest, ABadPublicationKeepsTheResultsBefore)
{
    ASSERT_EQ(publish(7007, resultArray({{2, 30.1, 30, .05, .05, .1, .05}})), 0);
    const std::vector<double> values(4, 1.0);
    EXPECT_EQ(valdrum.publish(7007, values.data(), -1, 4), -1);
    EXPECT_EQ(valdrum.publish(7007, nullptr, 3, 6), -1);
    EXPECT_EQ(valdrum.publish(7007, values.data(), 1 << 16, 1 << 16), -1);
    EXPECT_GT(find(draw(7007), isRed).count, 0);
    // Without a painter or a box nothing is drawn.
    EXPECT_EQ(valdrum.draw(nullptr, 0, 0, Width, Height, 7007), 2);
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    EXPECT_EQ(valdrum.draw(&painter, 0, 0, 0, Height, 7007), 2);
    painter.end();
    EXPECT_EQ(find(image, isRed).count, 0);
}

TEST_F(ReportGraphicsLibraryTest, ThePublisherHandsOverTheHostsArrayAndMode)
{
    host::CoreData registers;
    registers.setDataAddress(7010);
    // Diameter 20 between the limits 19.9 and 20.05 in limit mode, 20.2 above the nominal.
    registers.setLimitTolerancing(true);
    const double row[] = {20, 20, 20.05, 19.9, 0, 0};
    for (int column = 0; column < Columns; ++column)
        registers.setS(5, qint16(column), row[column]);
    ASSERT_TRUE(host::ReportGraphicsPublisher::isAvailable());
    ASSERT_TRUE(host::ReportGraphicsPublisher::publish(registers));
    const QImage image = draw(7010);
    const Pixels zone = find(image, isGreen);
    ASSERT_GT(zone.count, 0);
    // The nominal lies two thirds into the zone 19.9..20.05: only in limit mode.
    EXPECT_NEAR(markerX(image), zone.minX + (zone.maxX - zone.minX) * 2.0 / 3.0, 3.0);

    // An address the report dialog could not read names no results.
    registers.setDataAddress(1e12);
    EXPECT_FALSE(host::ReportGraphicsPublisher::publish(registers));
}

// ---- Through the host session ---------------------------------------------------------------

class ReportGraphicsSessionTest : public ReportGraphicsLibraryTest, protected hosttest::AgentSession
{
protected:
    void SetUp() override
    {
        ReportGraphicsLibraryTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startAgentInReadySession());
    }
};

TEST_F(ReportGraphicsSessionTest, EveryResultCommandRepublishesTheArray)
{
    ASSERT_EQ(session->coreData()->dataAddress(), 1.0);
    const qint32 address = 1;
    for (const char *command : {"DV 5,0,20.2", "DV 5,1,20", "DV 5,2,.05", "DV 5,3,.05", "DT 5"})
        send(QLatin1String(command));
    ASSERT_NEAR(session->coreData()->s(5, 5), 0.15, 1e-9);
    EXPECT_GT(find(draw(address), isRed).count, 0);

    // The operator corrects the nominal: after the recomputation the zone turns green.
    send(QStringLiteral("DV 5,1,20.19"));
    send(QStringLiteral("DT 5"));
    const QImage image = draw(address);
    EXPECT_EQ(find(image, isRed).count, 0);
    EXPECT_GT(find(image, isGreen).count, 0);
}

} // namespace
