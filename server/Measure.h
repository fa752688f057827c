#pragma once

#include "Agent.h"

// The unknown-contour agent, "Tramiq.Measure", with its own wizard.
class Measure : public Agent
{
public:
    Measure()
        : Agent(AgentVariant::measure())
    {}
};
