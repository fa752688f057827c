#pragma once

#include "platform/automation/Variant.h"

namespace automation {
class Dispatch;
}

// How commands reach the machine: posted to the host one at a time, each waited for, and the
// machine's answers read from the host's core data afterwards.
class CommandChannel
{
public:
    virtual ~CommandChannel() = default;

    // Posts a command (a text, or an array sent as one unit) and waits until it completes or the
    // operator interrupts; reportError false keeps the host from reporting its failure.
    virtual void sendCommand(const automation::Variant &command,
                             const automation::Variant &reportError = automation::Variant()) = 0;
    virtual void abortLastCommand() = 0;
    // The host aborted the last agent call that was sent.
    virtual bool hostAbortedLastCommand() const = 0;
    // The core data, where the answers land (S0, s7, s8, ...).
    virtual automation::Dispatch &answers() = 0;
    // The number format of lengths in commands, by the machine's resolution.
    virtual QString linearFormat() = 0;
};
