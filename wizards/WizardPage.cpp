/*
 * Stores the page's host and index, and names the container from picAgent and that index.
 */
#include "WizardPage.h"

#include "WizardControlNames.h"
#include "support/ControlName.h"

WizardPage::WizardPage(WizardPageHost &host, int pageIndex, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_pageIndex(pageIndex)
{
    setObjectName(ControlName(WizardControlNames::picAgent, pageIndex));
}
