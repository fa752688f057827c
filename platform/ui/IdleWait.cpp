#include "IdleWait.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ui {

void waitUntil(const std::function<bool()> &done, const QString &purpose)
{
    // The wait leaves the monitor also when done() raises an error.
    struct Entry
    {
        explicit Entry(const QString &purpose) { WaitMonitor::instance()->push(purpose); }
        ~Entry() { WaitMonitor::instance()->pop(); }
    } entry(purpose);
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

WaitMonitor *WaitMonitor::instance()
{
    static WaitMonitor monitor;
    return &monitor;
}

void WaitMonitor::push(const QString &purpose)
{
    m_waits.append(purpose);
    Q_EMIT waitsChanged();
}

void WaitMonitor::pop()
{
    m_waits.removeLast();
    Q_EMIT waitsChanged();
}

} // namespace ui
