#pragma once

namespace automation {

// Calls into objects of another process that this thread waits for now. Such a wait turns the
// event loop, so that the callee can call back; work that would never run inside a call into an
// object of our own process (an operator's action, for one) waits until these calls are done.
class RemoteCallScope
{
public:
    RemoteCallScope();
    ~RemoteCallScope();
    RemoteCallScope(const RemoteCallScope &) = delete;
    RemoteCallScope &operator=(const RemoteCallScope &) = delete;
};

int remoteCallsWaiting();

} // namespace automation
