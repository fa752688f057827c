#include "RemoteCalls.h"

namespace automation {

namespace {

// The user-interface thread is the only one that calls objects.
int g_waiting = 0;

} // namespace

RemoteCallScope::RemoteCallScope()
{
    ++g_waiting;
}

RemoteCallScope::~RemoteCallScope()
{
    --g_waiting;
}

int remoteCallsWaiting()
{
    return g_waiting;
}

} // namespace automation
