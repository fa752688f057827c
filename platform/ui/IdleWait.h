#pragma once

#include <functional>

// Waits of the user-interface thread. Every wait keeps the event loop running, so clicks, timers
// and host callbacks are handled while it lasts, but it sleeps until the next event arrives
// instead of polling: an idle program uses no processor time. Anything that ends a wait from
// outside this thread must post an event to it.
namespace ui {

// Handles events until done() is true; done() is tested after each turn of the event loop.
// Waits nest: a wait started by a handler inside another wait has to end before the outer one
// can return.
void waitUntil(const std::function<bool()> &done);

// Handles the events already pending and returns without waiting.
void processPendingEvents();

} // namespace ui
