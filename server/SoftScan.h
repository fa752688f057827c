#pragma once

#include "Agent.h"

// The soft scan agent, "Tramiq.SoftScan": scans with an analog probe that tracks the surface.
class SoftScan : public Agent
{
public:
    SoftScan()
        : Agent(AgentVariant::softScan())
    {}
};
