/*
 * Holds the three wizards' fixed descriptions and answers lookups on them. Each variant is a
 * constant built at static initialization from one of two page lists. wizardVariant maps a kind to
 * its constant, and the index helpers search a variant's pages in list order.
 */
#include "WizardVariant.h"

namespace {

// Page containers in twips: main pages use the larger area, while tab pages start lower (1080
// against 135) and are smaller.
constexpr QRect MainPageArea(2070, 135, 8205, 6330);
constexpr QRect TabPageArea(2070, 1080, 8025, 4800);

// The help of the unknown scan wizard is one topic for the whole wizard.
constexpr qint32 WholeWizardHelp = 3;

// Each page here has its own help topic. The list sits above the variants that copy it, because
// objects in one file are initialized in order of definition.
const QVector<PageSpec> ScanPages = {
    {PageType::Mode, MainPageArea, 27000},       {PageType::MachineParameters, MainPageArea, 27001},
    {PageType::ScanPath, MainPageArea, 27002},   {PageType::DataOutput, MainPageArea, 27003},
    {PageType::MotionEdit, MainPageArea, 27004},
};

// Main pages come first and the three tab pages last. mainPageCount relies on that order, counting
// every page before the first tab page as a main page.
const QVector<PageSpec> UnknownPages = {
    {PageType::Mode, MainPageArea, WholeWizardHelp},
    {PageType::ScanPath, MainPageArea, WholeWizardHelp},
    {PageType::DataOutput, MainPageArea, WholeWizardHelp},
    {PageType::MotionEdit, MainPageArea, WholeWizardHelp},
    {PageType::MachineParameters, TabPageArea, WholeWizardHelp, {124083, "[DCC]"}},
    {PageType::SoftProbe, TabPageArea, WholeWizardHelp, {124084, "[Scan]"}},
    {PageType::Filter, TabPageArea, WholeWizardHelp, {124085, "[Filter]"}},
};

// Touch and soft scan share the page list but differ in scan mode, analog mode source, probe
// compensation, lock-axis writing and button top.
const WizardVariant TouchScanWizard{
    .kind = WizardKind::TouchScan,
    .formName = QLatin1String("frmTouchScan"),
    .captionId = 124075,
    .buttonTopTwips = 6720,
    .pages = ScanPages,
    .scanMode = qint16(1),
    .analogMode = AnalogModeSource::Off,
    .resetsOutputChoices = true,
    .probeCompensationAvailable = true,
    .modePageWritesLockAxis = false,
    .advancedSettings = false,
    .closeBox = true,
    .thirdAxisChoice = false,
};

const WizardVariant SoftScanWizard{
    .kind = WizardKind::SoftScan,
    .formName = QLatin1String("frmSoftScan"),
    .captionId = 124188,
    .buttonTopTwips = 6780,
    .pages = ScanPages,
    .scanMode = qint16(2),
    .analogMode = AnalogModeSource::On,
    .resetsOutputChoices = true,
    .probeCompensationAvailable = false,
    .modePageWritesLockAxis = true,
    .advancedSettings = false,
    .closeBox = true,
    .thirdAxisChoice = false,
};

// The only variant with advanced settings and a third-axis choice; it has no close box and no scan
// mode of its own.
const WizardVariant UnknownWizard{
    .kind = WizardKind::Unknown,
    .formName = QLatin1String("frmUnknown"),
    .captionId = 124075,
    .buttonTopTwips = 6720,
    .pages = UnknownPages,
    .scanMode = std::nullopt,
    .analogMode = AnalogModeSource::SoftProbeDefault,
    .resetsOutputChoices = false,
    .probeCompensationAvailable = true,
    .modePageWritesLockAxis = false,
    .advancedSettings = true,
    .closeBox = false,
    .thirdAxisChoice = true,
};

} // namespace

// Linear search that returns the first match: for the unknown wizard, pageIndexOf(ScanPath) gives
// 1, and a type not in the list, such as SoftProbe in the scan wizards, gives -1.
int WizardVariant::pageIndexOf(PageType type) const
{
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).type == type)
            return i;
    }
    return -1;
}

int WizardVariant::firstTabStripPage() const
{
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).onTabStrip())
            return i;
    }
    return -1;
}

// With no tab page every page is a main page: ScanPages gives 5, while UnknownPages has its first
// tab page at index 4, so it gives 4.
int WizardVariant::mainPageCount() const
{
    const int firstTab = firstTabStripPage();
    return firstTab < 0 ? int(pages.size()) : firstTab;
}

// TouchScan, and any value the switch does not name, falls through to the touch scan variant, so a
// reference is always returned.
const WizardVariant &wizardVariant(WizardKind kind)
{
    switch (kind) {
    case WizardKind::SoftScan:
        return SoftScanWizard;
    case WizardKind::Unknown:
        return UnknownWizard;
    case WizardKind::TouchScan:
        break;
    }
    return TouchScanWizard;
}
