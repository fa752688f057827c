/*
 * Builds the agents' dialog hooks. The standard set opens the real inspection report, scan display
 * and DCC insert dialog, and a set supplied by tests can be filled up with them. While a standard
 * dialog is open, it registers a closer with the agent so that Terminate can close it, and a scope
 * guard clears the closer again on every way out. currentAgentDialogs holds the process-wide set,
 * which starts as the standard one.
 */
#include "AgentDialogs.h"

#include "Agent.h"

#include "reports/FormDCC.h"
#include "reports/FormInspectionRpt.h"
#include "reports/frmUnknownPlot.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"

#include <QScopeGuard>

AgentDialogs &currentAgentDialogs()
{
    // A function-local static, built on the first call and shared by every agent of the process.
    static AgentDialogs dialogs = AgentDialogs::standard();
    return dialogs;
}

AgentDialogs AgentDialogs::standard()
{
    AgentDialogs dialogs;
    dialogs.inspectionReport = [](Agent &agent, QString &featureName) {
        FormInspectionRpt report;
        agent.setOpenDialogCloser([&report] { report.Terminate(); });
        // The guard runs after Invoke returns, so the agent is never left holding a closer that
        // refers to a destroyed report.
        const auto forget = qScopeGuard([&agent] { agent.setOpenDialogCloser({}); });
        // A measured feature: the only report mode the agents use.
        qint16 mode = 0;
        bool touch = agent.Touch();
        bool large = agent.Large();
        return report.Invoke(mode, &agent, featureName, touch, large, agent.reportRows(),
                             agent.reportColumns());
    };
    dialogs.scanDisplay = [](Agent &agent) {
        frmUnknownPlot display;
        agent.setOpenDialogCloser([&display] { display.reject(); });
        const auto forget = qScopeGuard([&agent] { agent.setOpenDialogCloser({}); });
        return display.Invoke(&agent);
    };
    dialogs.insertCommand = [](Agent &agent, const QString &insertKey) {
        FormDCC dialog;
        // When Initialize fails, the operator is told and neither closer nor shower is registered.
        if (!dialog.Initialize(&agent, agent.Touch(), agent.Large())) {
            modMessageBox::ShowMessageBox(modStringRes::LoadText(113023), modMessageBox::Critical,
                                          agent.formCaption());
            return;
        }
        dialog.setInsertKey(insertKey);
        agent.setOpenDialogCloser([&dialog] { dialog.Terminate(); });
        // The shower lets the agent's ShowSelf bring this modal dialog forward, since the wizard
        // underneath cannot take the focus.
        agent.setOpenDialogShower([&dialog] { dialog.ShowSelf(); });
        const auto forget = qScopeGuard([&agent] {
            agent.setOpenDialogCloser({});
            agent.setOpenDialogShower({});
        });
        dialog.exec();
        // Ended by the host, the dialog was terminated with the agent.
        if (!agent.terminating())
            dialog.Terminate();
    };
    return dialogs;
}

AgentDialogs AgentDialogs::completedWithStandard() const
{
    const AgentDialogs standardDialogs = standard();
    // Starts from a copy of this set, so the members a test supplied are kept and only the empty
    // ones are filled in.
    AgentDialogs dialogs = *this;
    if (!dialogs.inspectionReport)
        dialogs.inspectionReport = standardDialogs.inspectionReport;
    if (!dialogs.scanDisplay)
        dialogs.scanDisplay = standardDialogs.scanDisplay;
    if (!dialogs.insertCommand)
        dialogs.insertCommand = standardDialogs.insertCommand;
    return dialogs;
}
