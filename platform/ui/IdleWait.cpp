#include "IdleWait.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ui {

void waitUntil(const std::function<bool()> &done)
{
    // The first turn does not block: when the condition already holds, or is met by an event
    // that is already queued, no further event may ever come to wake a blocking turn.
    processPendingEvents();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace ui
