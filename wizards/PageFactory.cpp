#include "PageFactory.h"

#include "EmptyPage.h"
#include "ModePage.h"

WizardPage *createPage(PageType type, WizardPageHost &host, int pageIndex, QWidget *parent)
{
    switch (type) {
    case PageType::Mode:
        return new ModePage(host, pageIndex, parent);
    case PageType::MachineParameters:
    case PageType::ScanPath:
    case PageType::DataOutput:
    case PageType::MotionEdit:
    case PageType::SoftProbe:
    case PageType::Filter:
        break;
    }
    return new EmptyPage(host, pageIndex, parent);
}
