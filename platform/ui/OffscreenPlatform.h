#pragma once

#include <QProcessEnvironment>
#include <QString>

// Qt's offscreen platform draws into memory and shows nothing: the tests and the scripted operator
// on a build machine run on it.
namespace ui {

enum class OffscreenWhen {
    NoPlatformChosen, // whenever QT_QPA_PLATFORM names no platform (the test programs)
    Headless,         // only when, besides, there is no display to show windows on (the host program)
};

// Whether the rule chooses the offscreen platform in that environment.
bool offscreenPlatformWanted(OffscreenWhen when, const QProcessEnvironment &environment);

// Whether the message is the offscreen platform's report of what it cannot do (size hints, raising
// a window); that noise would hide real warnings.
bool isOffscreenPlatformNoise(const QString &message);

// Called before the application object is made: chooses the offscreen platform when the rule
// wants it in this process's environment, and keeps its noise out of the messages (the message
// handler in place before gets every other message). Returns whether offscreen was chosen.
bool useOffscreenPlatform(OffscreenWhen when);

} // namespace ui
