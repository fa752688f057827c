#pragma once

#include <QString>

#include <functional>

class Agent;

// Every dialog an agent opens, in one place: the dialogs live outside the agent, and tests put
// their own in their place. The finish page's dialogs return 1 (OK), 2 (cancel), 4 (repeat) or
// 5 (re-measure); the report also hands back the feature name.
struct AgentDialogs
{
    // The inspection report of a built feature.
    std::function<qint16(Agent &agent, QString &featureName)> inspectionReport;
    // The scan display of plotted points.
    std::function<qint16(Agent &agent)> scanDisplay;
    // The motion edit page's Insert: commands to insert before the record of insertKey, any
    // number of them until the operator closes the dialog.
    std::function<void(Agent &agent, const QString &insertKey)> insertCommand;

    // The system's own dialogs.
    static AgentDialogs standard();
    // Each member that is empty takes the system's own dialog.
    AgentDialogs completedWithStandard() const;
};

// The dialogs the agents of this process open.
AgentDialogs &currentAgentDialogs();
