/*
 * Maps a page type to the page object shown for it. Some types depend on the wizard's kind: the
 * machine parameters page needs a variant for that kind, and the scan path page becomes the
 * in-space variant when the rules say the scan is in space. Every type without a page of its own,
 * and machine parameters without a variant, gets an EmptyPage, so the caller always receives a
 * page.
 */
#include "PageFactory.h"

#include "DataOutputPage.h"
#include "EmptyPage.h"
#include "MachineParametersPage.h"
#include "MachineParametersVariant.h"
#include "ModePage.h"
#include "MotionEditPage.h"
#include "ScanPathPage.h"
#include "ScanPathRules.h"
#include "SoftProbePage.h"
#include "UnknownScanPathPage.h"
#include "WizardPageHost.h"

WizardPage *createPage(PageType type, WizardPageHost &host, int pageIndex, QWidget *parent)
{
    switch (type) {
    case PageType::DataOutput:
        return new DataOutputPage(host, pageIndex, parent);
    case PageType::Mode:
        return new ModePage(host, pageIndex, parent);
    case PageType::MachineParameters:
        // A null variant means this wizard kind has no machine parameters page; the break falls
        // through to EmptyPage.
        if (const MachineParametersVariant *variant = machineParametersVariant(host.variant().kind))
            return new MachineParametersPage(*variant, host, pageIndex, parent);
        break;
    case PageType::ScanPath:
        if (scanPathRules(host.variant().kind).scanInSpace)
            return new UnknownScanPathPage(host, pageIndex, parent);
        return new ScanPathPage(host, pageIndex, parent);
    case PageType::MotionEdit:
        return new MotionEditPage(host, pageIndex, parent);
    case PageType::SoftProbe:
        return new SoftProbePage(host, pageIndex, parent);
    case PageType::Filter:
        // Filtering is set on the machine; the tab is kept for its place among the others.
        break;
    }
    return new EmptyPage(host, pageIndex, parent);
}
