#pragma once

#include "WizardForm.h"

#include <QLatin1String>
#include <QRect>
#include <QVector>

#include <optional>

// The kinds of page a wizard is made of. The three wizards share the page classes; a wizard lists
// which of them it shows, in which order.
enum class PageType {
    Mode,
    MachineParameters,
    ScanPath,
    DataOutput,
    MotionEdit,
    SoftProbe, // soft probe and working plane, an advanced page of the unknown scan wizard
    Filter,    // filter settings, an advanced page of the unknown scan wizard; it has no controls
};

// The tab of an advanced page on the tab strip: its caption's string id, and the text it shows
// until the captions are loaded.
struct TabSpec
{
    qint32 textId = 0;
    const char *designText = nullptr;
};

// One page of a wizard: the page shown for iStep = index + 1.
struct PageSpec
{
    PageType type;
    QRect geometryTwips; // of the page container, in the form
    qint32 helpContextId;
    TabSpec tab = {}; // an advanced page, reached through the tab strip; none for a main page

    bool onTabStrip() const { return tab.textId != 0; }
};

// Where the wizard takes the feature object's AnalogMode from when it is initialized.
enum class AnalogModeSource { Off, On, SoftProbeDefault };

// What tells the three wizards apart. Everything else of the frame is the same for all of them.
struct WizardVariant
{
    WizardKind kind;
    QLatin1String formName;
    qint32 captionId;
    int buttonTopTwips;
    QVector<PageSpec> pages;
    // The shared scan mode the wizard announces; none leaves it as it is.
    std::optional<qint16> scanMode;
    AnalogModeSource analogMode;
    // Starts with no plot of points and no appending to the scan data (the unknown scan wizard
    // keeps the earlier choices).
    bool resetsOutputChoices;
    // A soft probe has no radius to compensate: the box stays disabled.
    bool probeCompensationAvailable;
    // The mode page hands the lock-axis choice to the feature object on every load.
    bool modePageWritesLockAxis;
    // The "Advanced Settings" box, its page label and the tab strip of the advanced pages.
    bool advancedSettings;
    // A close box on the title bar and a place in the taskbar.
    bool closeBox;
    // Keeps the feature object's third-axis data collection as the wizard's own choice, which its
    // soft probe page shows and changes.
    bool thirdAxisChoice;

    // Index of the first page of a type, or -1.
    int pageIndexOf(PageType type) const;
    // Index of the first page on the tab strip, or -1 in a wizard without advanced pages.
    int firstTabStripPage() const;
    // The pages the run loop steps through; the advanced pages on the tab strip follow them.
    int mainPageCount() const;
};

const WizardVariant &wizardVariant(WizardKind kind);
