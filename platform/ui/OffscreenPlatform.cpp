/*
 * Decides from the environment whether to select Qt's offscreen platform, and installs a message
 * handler that drops that platform's noise. useOffscreenPlatform sets QT_QPA_PLATFORM only when
 * offscreenPlatformWanted agrees. It then chains filterMessages in front of the handler that was
 * in place, which it keeps in previousHandler.
 */
#include "OffscreenPlatform.h"

#include <QtGlobal>

namespace ui {

namespace {

bool filterInstalled = false;
QtMessageHandler previousHandler = nullptr;

void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isOffscreenPlatformNoise(message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool offscreenPlatformWanted(OffscreenWhen when, const QProcessEnvironment &environment)
{
    // A platform already named in the environment wins under either rule.
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return false;
    if (when == OffscreenWhen::NoPlatformChosen)
        return true;
    // Headless needs both display variables empty: with DISPLAY set and WAYLAND_DISPLAY empty,
    // windows can still be shown.
    return environment.value(QStringLiteral("DISPLAY")).isEmpty() &&
           environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

bool isOffscreenPlatformNoise(const QString &message)
{
    return message.contains(QLatin1String("propagateSizeHints")) ||
           message.contains(QLatin1String("does not support raise()"));
}

bool useOffscreenPlatform(OffscreenWhen when)
{
    const bool wanted = offscreenPlatformWanted(when, QProcessEnvironment::systemEnvironment());
    if (wanted)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Once only: a second filter would hand every message to itself.
    if (!filterInstalled) {
        previousHandler = qInstallMessageHandler(filterMessages);
        filterInstalled = true;
    }
    return wanted;
}

} // namespace ui
