/*
 * Tests the two decisions of the offscreen platform helper. The first is whether Qt's offscreen
 * platform is wanted, judged from QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY under the
 * NoPlatformChosen and Headless policies. The second is which warning texts
 * isOffscreenPlatformNoise counts as noise.
 */
#include "platform/ui/OffscreenPlatform.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using ui::OffscreenWhen;

// Builds an environment holding only the given variables; a null pointer leaves a variable out,
// while an empty string sets it to empty.
QProcessEnvironment environment(const char *platform, const char *display, const char *wayland)
{
    QProcessEnvironment env;
    const auto set = [&env](const char *name, const char *value) {
        if (value)
            env.insert(QLatin1String(name), QLatin1String(value));
    };
    set("QT_QPA_PLATFORM", platform);
    set("DISPLAY", display);
    set("WAYLAND_DISPLAY", wayland);
    return env;
}

// An empty platform counts as none chosen and an empty display as no display. NoPlatformChosen
// ignores the displays, while Headless also needs both displays to be missing. Any chosen
// platform, even offscreen itself, turns both off.
TEST(OffscreenPlatform, TestsRunOffscreenUnlessAPlatformIsChosenAndTheHostOnlyWithoutADisplay)
{
    const struct
    {
        const char *name;
        const char *platform; // nullptr: not set
        const char *display;
        const char *wayland;
        bool tests;
        bool host;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, true, true},
        {"empty platform", "", "", "", true, true},
        {"an X display", nullptr, ":0", nullptr, true, false},
        {"a Wayland display", nullptr, nullptr, "wayland-0", true, false},
        {"a platform chosen", "xcb", nullptr, nullptr, false, false},
        {"offscreen chosen", "offscreen", ":0", nullptr, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QProcessEnvironment env = environment(c.platform, c.display, c.wayland);
        EXPECT_EQ(ui::offscreenPlatformWanted(OffscreenWhen::NoPlatformChosen, env), c.tests);
        EXPECT_EQ(ui::offscreenPlatformWanted(OffscreenWhen::Headless, env), c.host);
    }
}

// Only the "does not support" messages are noise; other warnings and an empty text are not.
TEST(OffscreenPlatform, OnlyReportsOfWhatTheOffscreenPlatformCannotDoAreNoise)
{
    EXPECT_TRUE(
        ui::isOffscreenPlatformNoise(QStringLiteral("This plugin does not support propagateSizeHints()")));
    EXPECT_TRUE(ui::isOffscreenPlatformNoise(QStringLiteral("This plugin does not support raise()")));
    EXPECT_FALSE(ui::isOffscreenPlatformNoise(QStringLiteral("QWidget::setLayout: already has a layout")));
    EXPECT_FALSE(ui::isOffscreenPlatformNoise(QString()));
}

} // namespace
