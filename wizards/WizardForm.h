#pragma once

#include <QtGlobal>

#include <memory>

class MotionEditView;
class QString;
class QWidget;
class WizardAgent;

// The three wizards of the agents.
enum class WizardKind { TouchScan, SoftScan, Unknown };

// What the agent asks of its wizard form: show a page, enable or disable it, bring it forward.
// The form tells the agent what the operator pressed through WizardAgent.
class WizardForm
{
public:
    virtual ~WizardForm() = default;

    // Prepares the form; the form's one-shot start timer then calls the agent's MainThread.
    virtual bool Initialize(WizardAgent *agent, qint32 lLanguageID) = 0;
    virtual void PageLoad(qint16 &iStep) = 0;
    virtual void DisableAll(bool bDisable) = 0;
    virtual void PostEnable() = 0;
    virtual void PostDisable() = 0;
    virtual void ShowSelf() = 0;

    // The window itself: the run loop shows it (modeless) and hides it.
    virtual QWidget *window() = 0;
    // The window's caption, the title of the agent's messages about the wizard.
    virtual QString caption() const = 0;
    // The motion edit page, or nullptr in a form without one.
    virtual MotionEditView *motionEdit() = 0;

    // Drops the reference to the agent and closes the window; the agent does this in Terminate.
    virtual void Unload() = 0;
};

// Creates the wizard form of an agent.
std::unique_ptr<WizardForm> createWizardForm(WizardKind kind);
