#pragma once

#include <QtGlobal>

class QWidget;
class WizardAgent;
class WizardPage;
struct WizardState;
struct WizardVariant;

namespace automation {
class Dispatch;
}

// What a page may ask of the wizard form that holds it. Pages reach the agent, the host objects,
// the shared state and the other pages only through here, so one page class serves all three
// wizards.
class WizardPageHost
{
public:
    virtual ~WizardPageHost() = default;

    // The owning agent and the host's feature and machine data objects, fetched once when the
    // form was initialized. Each raises error 91 once the form has released it.
    virtual WizardAgent &agent() = 0;
    virtual automation::Dispatch &FMC() = 0;
    virtual automation::Dispatch &MLB() = 0;

    virtual const WizardVariant &variant() const = 0;
    virtual WizardState &state() = 0;
    virtual WizardPage *page(int pageIndex) const = 0;

    // Re-decides whether Next is allowed on the current page, after an edit that may change it.
    virtual void UpdateNavButtons() = 0;
    virtual void ShowSelf() = 0;
};
