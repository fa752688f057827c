#pragma once

#include "Agent.h"

// The touch scan agent, "Tramiq.TouchScan": scans with a touch-trigger probe.
class TouchScan : public Agent
{
public:
    TouchScan()
        : Agent(AgentVariant::touchScan())
    {}
};
