#pragma once

#include "WizardVariant.h"

class QWidget;
class WizardPage;
class WizardPageHost;

// Creates the page of a type for a wizard; the form lays it out and owns it through parent.
WizardPage *createPage(PageType type, WizardPageHost &host, int pageIndex, QWidget *parent);
