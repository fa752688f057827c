#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// Waits of the user-interface thread. Every wait keeps the event loop running, so clicks, timers
// and host callbacks are handled while it lasts, but it sleeps until the next event arrives
// instead of polling: an idle program uses no processor time. Anything that ends a wait from
// outside this thread must post an event to it.
namespace ui {

// Handles events until done() is true; done() is tested after each turn of the event loop.
// Waits nest: a wait started by a handler inside another wait has to end before the outer one
// can return. The purpose names the wait for whoever watches (WaitMonitor).
void waitUntil(const std::function<bool()> &done, const QString &purpose = QString());

// Handles the events already pending and returns without waiting.
void processPendingEvents();

// Tells which waits are running, innermost last, so that a driver of the program (the scripted
// operator, a test) can tell when it waits for the operator.
class WaitMonitor : public QObject
{
    Q_OBJECT
public:
    static WaitMonitor *instance();

    const QStringList &activeWaits() const { return m_waits; }
    QString innermost() const { return m_waits.isEmpty() ? QString() : m_waits.constLast(); }

Q_SIGNALS:
    void waitsChanged();

public:
    // Used by waitUntil.
    void push(const QString &purpose);
    void pop();

private:
    QStringList m_waits;
};

} // namespace ui
