/*
 * Converts between twips and pixels using the primary screen's logical resolution on each axis,
 * read afresh at every call. When there is no GUI application, or the screen reports no positive
 * resolution, 96 dpi stands in. At 96 dpi a pixel is 1440 / 96 = 15 twips, so 1215 twips become 81
 * pixels.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ui {

namespace {

constexpr double TwipsPerInch = 1440.0;
// Without a screen (a program started with no display at all) the usual desktop resolution
// keeps the layout sensible instead of dividing by zero.
constexpr double FallbackDpi = 96.0;

const QScreen *screen()
{
    // primaryScreen may only be asked of a QGuiApplication; a plain QCoreApplication, or none at
    // all, yields no screen.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                         : nullptr;
}

double usableDpi(double dpi)
{
    return dpi > 0.0 ? dpi : FallbackDpi;
}

int roundToInt(double value)
{
    // lround rounds halves away from zero: 7.5 becomes 8 and -7.5 becomes -8.
    return static_cast<int>(std::lround(value));
}

} // namespace

double twipsPerPixelX()
{
    const QScreen *s = screen();
    // At 120 dpi this is 1440 / 120 = 12 twips per pixel, so 1215 twips become 101.25 and round to
    // 101 pixels.
    return TwipsPerInch / usableDpi(s ? s->logicalDotsPerInchX() : FallbackDpi);
}

double twipsPerPixelY()
{
    const QScreen *s = screen();
    return TwipsPerInch / usableDpi(s ? s->logicalDotsPerInchY() : FallbackDpi);
}

int toPixelsX(int twips)
{
    return roundToInt(twips / twipsPerPixelX());
}

int toPixelsY(int twips)
{
    return roundToInt(twips / twipsPerPixelY());
}

int toTwipsX(int pixels)
{
    return roundToInt(pixels * twipsPerPixelX());
}

int toTwipsY(int pixels)
{
    return roundToInt(pixels * twipsPerPixelY());
}

int screenWidthTwips()
{
    const QScreen *s = screen();
    // 0 when there is no screen, not the fallback resolution.
    return s ? toTwipsX(s->geometry().width()) : 0;
}

int screenHeightTwips()
{
    const QScreen *s = screen();
    return s ? toTwipsY(s->geometry().height()) : 0;
}

} // namespace ui
