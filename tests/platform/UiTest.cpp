#include "platform/ui/DrawnIcon.h"
#include "platform/ui/IdleWait.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

// ---- Twips ----------------------------------------------------------------------------------

TEST(Twips, InchIsLogicalDpiInPixels)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(ui::twipsPerPixelX(), 1440.0 / screen->logicalDotsPerInchX());
    EXPECT_DOUBLE_EQ(ui::twipsPerPixelY(), 1440.0 / screen->logicalDotsPerInchY());
    EXPECT_EQ(ui::toPixelsX(1440), qRound(screen->logicalDotsPerInchX()));
    EXPECT_EQ(ui::toPixelsY(1440), qRound(screen->logicalDotsPerInchY()));
}

TEST(Twips, ConversionsRoundTripAndRound)
{
    for (int pixels : {0, 1, 7, 85, 800, 1920}) {
        EXPECT_EQ(ui::toPixelsX(ui::toTwipsX(pixels)), pixels);
        EXPECT_EQ(ui::toPixelsY(ui::toTwipsY(pixels)), pixels);
        EXPECT_EQ(ui::toPixelsX(-ui::toTwipsX(pixels)), -pixels);
    }
    // Half a pixel or more rounds up, less rounds down.
    const double tpp = ui::twipsPerPixelX();
    EXPECT_EQ(ui::toPixelsX(int(tpp * 10 + tpp * 0.6)), 11);
    EXPECT_EQ(ui::toPixelsX(int(tpp * 10 + tpp * 0.4)), 10);
}

TEST(Twips, ScreenSizeInTwips)
{
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(ui::screenWidthTwips(), ui::toTwipsX(geometry.width()));
    EXPECT_EQ(ui::screenHeightTwips(), ui::toTwipsY(geometry.height()));
    EXPECT_GT(ui::screenWidthTwips(), 0);
}

// ---- Placement in twips ----------------------------------------------------------------------

// Twips at a position given in pixels of the X or Y axis (fractions land between pixels).
int twipsX(double pixels)
{
    return qRound(pixels * ui::twipsPerPixelX());
}

int twipsY(double pixels)
{
    return qRound(pixels * ui::twipsPerPixelY());
}

TEST(Placement, EdgesRoundToTheNearestPixel)
{
    // Positions and sizes in pixels; the design gets them as twips. The edges are rounded, so a
    // size can come out a pixel larger or smaller than the size rounded alone.
    const struct
    {
        double left, top, width, height;
        QRect pixels;
    } cases[] = {
        {2, 3, 10, 4, QRect(2, 3, 10, 4)},
        {0.4, 0.6, 0.4, 0.6, QRect(0, 1, 1, 0)},     // edges at 0 | 0.8 and 0.6 | 1.2
        {10.4, 20.6, 5.2, 5.2, QRect(10, 21, 6, 5)}, // edges at 15.6 and 25.8
        {-2.6, -1.4, 1.2, 2.8, QRect(-3, -1, 2, 2)}, // negative edges round away from zero
        {7.3, 1.7, 0.0, 0.0, QRect(7, 2, 0, 0)},
    };
    QWidget parent;
    auto *control = new QWidget(&parent);
    auto *other = new QWidget(&parent);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << ", " << c.top << ", " << c.width << ", " << c.height);
        const QRect twips(twipsX(c.left), twipsY(c.top), twipsX(c.left + c.width) - twipsX(c.left),
                          twipsY(c.top + c.height) - twipsY(c.top));
        EXPECT_EQ(ui::toPixels(twips), c.pixels);
        ui::placeInTwips(control, twips.x(), twips.y(), twips.width(), twips.height());
        EXPECT_EQ(control->geometry(), c.pixels);
        ui::placeInTwips(other, twips);
        EXPECT_EQ(other->geometry(), c.pixels);
    }
}

// Controls that meet in the design meet on the screen: no gap and no overlap, whatever fraction of
// a pixel their widths and heights are.
TEST(Placement, NeighboursMeetWithoutGapOrOverlap)
{
    const int widths[] = {twipsX(3.3), twipsX(0.5), twipsX(7.7), twipsX(1.45), twipsX(12.6), twipsX(2.5)};
    const int heights[] = {twipsY(2.2), twipsY(0.7), twipsY(4.5), twipsY(9.4), twipsY(1.1), twipsY(3.6)};
    int left = twipsX(0.3);
    int top = twipsY(0.8);
    QRect previous = ui::toPixels(QRect(left, top, 0, 0));
    for (std::size_t i = 0; i < std::size(widths); ++i) {
        // One control to the right of and below the one before.
        const QRect next = ui::toPixels(QRect(left, top, widths[i], heights[i]));
        EXPECT_EQ(next.left(), previous.left() + previous.width()) << i;
        EXPECT_EQ(next.top(), previous.top() + previous.height()) << i;
        left += widths[i];
        top += heights[i];
        previous = next;
    }
    EXPECT_EQ(previous.left() + previous.width(), ui::toPixelsX(left));
    EXPECT_EQ(previous.top() + previous.height(), ui::toPixelsY(top));
}

// ---- Drawn icons ------------------------------------------------------------------------------

TEST(DrawnIcon, DrawsTheGridAtBothSizes)
{
    // The right half of the 24 x 24 grid, red.
    const QIcon icon =
        ui::drawnIcon([](QPainter &painter) { painter.fillRect(QRectF(12, 0, 12, 24), Qt::red); });
    const QList<QSize> sizes = icon.availableSizes();
    ASSERT_EQ(sizes.size(), 2);
    for (const int size : {24, 48}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(image.pixelColor(size - 1, size / 2), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(size / 2, size - 1), QColor(Qt::red));
        // The left half keeps the transparent ground.
        EXPECT_EQ(image.pixelColor(size / 2 - 1, size / 2).alpha(), 0);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

// ---- Screen pointer -------------------------------------------------------------------------

Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::LastCursor;
}

TEST(ScreenPointer, ChoosingReplacesAndDefaultRestores)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ui::setScreenPointer(ui::ScreenPointer::Hourglass);
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    ui::setScreenPointer(ui::ScreenPointer::ArrowHourglass);
    EXPECT_EQ(overrideShape(), Qt::BusyCursor);
    ui::setScreenPointer(ui::ScreenPointer::ArrowHourglass);
    ui::setScreenPointer(ui::ScreenPointer::Default);
    // One busy pointer at a time: a single Default takes it away, however often it was set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
    ui::setScreenPointer(ui::ScreenPointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenPointer, GuardPutsBackThePreviousPointer)
{
    {
        ui::ScreenPointerGuard busy(ui::ScreenPointer::ArrowHourglass);
        EXPECT_EQ(overrideShape(), Qt::BusyCursor);
        {
            ui::ScreenPointerGuard wait(ui::ScreenPointer::Hourglass);
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::BusyCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- Idle waits -----------------------------------------------------------------------------

TEST(IdleWait, QueuedCallEndsTheWait)
{
    bool done = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&done] { done = true; }, Qt::QueuedConnection);
    ui::waitUntil([&done] { return done; });
    EXPECT_TRUE(done);
}

TEST(IdleWait, ConditionAlreadyMetReturnsWithoutAnEvent)
{
    int tests = 0;
    ui::waitUntil([&tests] {
        ++tests;
        return true;
    });
    EXPECT_EQ(tests, 1);
}

TEST(IdleWait, NestedWaitsReturnLastInFirstOut)
{
    std::vector<QString> order;
    bool outerDone = false;
    bool innerDone = false;
    QObject context;
    // The outer wait's flag is set first, while the inner wait still runs: the outer wait can only
    // notice it after the inner one has returned.
    QTimer::singleShot(0, &context, [&] {
        QTimer::singleShot(0, &context, [&] { outerDone = true; });
        QTimer::singleShot(30, &context, [&] { innerDone = true; });
        ui::waitUntil([&] { return innerDone; });
        order.push_back(QStringLiteral("inner"));
        EXPECT_TRUE(outerDone);
    });
    ui::waitUntil([&] { return outerDone; });
    order.push_back(QStringLiteral("outer"));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("inner"), QStringLiteral("outer")}));
}

TEST(IdleWait, WaitSleepsUntilTheTimerFires)
{
    bool done = false;
    QObject context;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &context, [&done] { done = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    const std::clock_t cpuStart = std::clock();
    timer.start(300);
    ui::waitUntil([&done] { return done; });
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_TRUE(done);
    EXPECT_GE(elapsed.elapsed(), 290);
    std::printf("[ info     ] 300 ms idle wait took %.3f s of processor time\n", cpuSeconds);
}

TEST(IdleWait, ProcessPendingEventsHandlesQueuedCallsWithoutWaiting)
{
    int calls = 0;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&calls] { ++calls; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &context, [&calls] { ++calls; }, Qt::QueuedConnection);
    ui::processPendingEvents();
    EXPECT_EQ(calls, 2);
    // Nothing pending: it returns at once instead of waiting for an event.
    QElapsedTimer elapsed;
    elapsed.start();
    ui::processPendingEvents();
    EXPECT_LT(elapsed.elapsed(), 1000);
}

} // namespace
