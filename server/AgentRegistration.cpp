/*
 * Makes each agent class creatable by its variant's ProgID; every factory call gives a new agent
 * owned by a shared_ptr, which the agents' weak_from_this relies on.
 */
#include "AgentRegistration.h"

#include "Measure.h"
#include "SoftScan.h"
#include "TouchScan.h"

#include "platform/automation/ClassFactory.h"

void registerAgentClasses()
{
    automation::registerClass(AgentVariant::touchScan().progId, [] { return std::make_shared<TouchScan>(); });
    automation::registerClass(AgentVariant::softScan().progId, [] { return std::make_shared<SoftScan>(); });
    automation::registerClass(AgentVariant::measure().progId, [] { return std::make_shared<Measure>(); });
}
