#pragma once

#include "NextVerdict.h"

#include <QWidget>

class WizardPageHost;

// One page of a wizard: the page's container `picAgent(n)` with its controls and the page's part
// in the form's steps. The form calls these in its own order (Initialize, load step, PageLoad,
// UpdateNavButtons); a page only adds what it does at each of them.
class WizardPage : public QWidget
{
    Q_OBJECT

public:
    WizardPage(WizardPageHost &host, int pageIndex, QWidget *parent);

    int pageIndex() const { return m_pageIndex; }

    // The form's load step: forget what depends on a loaded form (filled lists, loaded images).
    virtual void formLoaded() {}
    // Part of the form's Initialize: the page's start values, written to its boxes and the host.
    virtual void initPageValues() {}
    // Texts of the page by string id; the form calls it once, on the first visit.
    virtual void loadCaptions() = 0;
    // The page's own preparation on each PageLoad; returns the control that gets the focus, or
    // nullptr to leave the focus where it is.
    virtual QWidget *prepare(qint16 iStep) = 0;
    // Toolbar pictures, loaded on a page load while they are pending.
    virtual void loadToolbarImages() {}
    // Whether the page is complete enough for Next, and if not, the reason the operator is shown.
    // A value that cannot be read as a number raises, and the form then keeps Next disabled.
    virtual NextVerdict nextAllowed() { return NextVerdict::allow(); }
    // The unknown scan wizard came back from its advanced pages to this page. Its scan path page
    // sets up its direction options again for the probe now chosen (touch or soft).
    virtual void returnedFromAdvancedSettings() {}
    // The machine's altitude was changed on the machine parameters page; the unknown scan
    // wizard's scan path page takes the text, in the display format, into its altitude box and
    // from there to the feature object.
    virtual void machineAltitudeChanged(const QString &text) { Q_UNUSED(text) }

protected:
    WizardPageHost &host() const { return m_host; }

private:
    WizardPageHost &m_host;
    int m_pageIndex;
};
