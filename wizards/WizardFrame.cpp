#include "WizardFrame.h"

#include "MotionEditView.h"
#include "NextVerdict.h"
#include "PageFactory.h"
#include "SidePicture.h"
#include "WizardAgent.h"
#include "WizardControlNames.h"
#include "WizardPage.h"
#include "WizardVariant.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/HandlerErrors.h"
#include "support/SharedVariables.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

namespace names = WizardControlNames;
using modStringRes::LoadText;

namespace {

// Design of the frame, in twips.
constexpr int FormLeftMargin = 90;
// The window's client area: as wide as the design's outer width less its borders, and as high as
// the button row needs with the same margin below as at the left.
constexpr int ClientWidth = 10365;
constexpr int ButtonHeight = 345;
constexpr int ButtonWidth = 1125;
constexpr int BackLeft = 5340;
constexpr int NextLeft = 6615;
constexpr int CancelLeft = 7890;
constexpr int HelpLeft = 9165;
constexpr int SeparatorRight = 10275;
constexpr int SeparatorTop = 6555;
constexpr int SeparatorLightTop = 6570;
constexpr QRect SidePictureArea(90, 120, 1650, 6315);
constexpr QRect AdvancedBoxArea(600, 6720, 2535, 375);
constexpr QRect AdvancedLabelArea(2070, 180, 8160, 315);
constexpr QRect TabStripArea(2070, 600, 8160, 5835);

constexpr int StartDelayMs = 1;
constexpr qint32 NoHelpFileMessage = 113030;
constexpr qint32 NotANumberReason = 124294;

// The navigation buttons answer to Alt and their first letter unless their text names another
// key. Cancel's text is shared with the message boxes, where Esc is its key, so its accelerator
// is added here rather than in the string table.
QString withAccelerator(const QString &text)
{
    if (text.contains(QLatin1Char('&')))
        return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLetterOrNumber())
            return text.left(i) + QLatin1Char('&') + text.mid(i);
    }
    return text;
}

QPushButton *makeButton(QWidget *parent, QLatin1String name, const QString &designText, int left, int top)
{
    auto *button = new QPushButton(designText, parent);
    button->setObjectName(name);
    ui::placeInTwips(button, left, top, ButtonWidth, ButtonHeight);
    return button;
}

QFrame *makeSeparatorLine(QWidget *parent, QLatin1String name, int top, QPalette::ColorRole colour)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, palette.color(colour));
    line->setPalette(palette);
    line->setGeometry(ui::toPixelsX(FormLeftMargin), ui::toPixelsY(top),
                      ui::toPixelsX(SeparatorRight - FormLeftMargin), 1);
    return line;
}

Qt::WindowFlags windowFlagsFor(const WizardVariant &variant)
{
    // A fixed dialog border without minimize or maximize box. A wizard without a close box is
    // not shown in the taskbar either: it is a tool window of its host.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (variant.closeBox)
        flags |= Qt::Dialog | Qt::WindowCloseButtonHint;
    else
        flags |= Qt::Tool;
    return flags;
}

} // namespace

WizardFrame::WizardFrame(WizardKind kind, QWidget *parent)
    : QDialog(parent)
    , m_variant(wizardVariant(kind))
{
    setObjectName(m_variant.formName);
    setWindowFlags(windowFlagsFor(m_variant));
    setFixedSize(ui::toPixelsX(ClientWidth),
                 ui::toPixelsY(m_variant.buttonTopTwips + ButtonHeight + FormLeftMargin));
    createFrameControls();
    if (m_variant.advancedSettings)
        createAdvancedSettingsControls();
    createPages();
    m_captionsPending.fill(true, m_picAgent.size());
}

WizardFrame::~WizardFrame() = default;

void WizardFrame::createFrameControls()
{
    m_picType = new SidePicture(this);
    m_picType->setObjectName(names::picType);
    ui::placeInTwips(m_picType, SidePictureArea);

    const int top = m_variant.buttonTopTwips;
    m_cmdBack = makeButton(this, names::cmdBack, QStringLiteral("< [&Back]"), BackLeft, top);
    m_cmdBack->setEnabled(false);
    m_cmdNext = makeButton(this, names::cmdNext, QStringLiteral("[Next] >"), NextLeft, top);
    m_cmdCancel = makeButton(this, names::cmdCancel, QStringLiteral("[Cancel]"), CancelLeft, top);
    m_cmdHelp = makeButton(this, names::cmdHelp, QStringLiteral("[&Help]"), HelpLeft, top);
    connect(m_cmdBack, &QPushButton::clicked, this, &WizardFrame::cmdBackClicked);
    connect(m_cmdNext, &QPushButton::clicked, this, &WizardFrame::cmdNextClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &WizardFrame::cmdCancelClicked);
    connect(m_cmdHelp, &QPushButton::clicked, this, &WizardFrame::cmdHelpClicked);
    // F1 asks for the help of the page shown, as the Help button does.
    auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, this, &WizardFrame::cmdHelpClicked);

    m_line1 = makeSeparatorLine(this, names::Line1, SeparatorTop, QPalette::Dark);
    m_line2 = makeSeparatorLine(this, names::Line2, SeparatorLightTop, QPalette::Light);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(names::Timer1);
    m_timer1->setSingleShot(true);
    m_timer1->setTimerType(Qt::PreciseTimer);
    connect(m_timer1, &QTimer::timeout, this, &WizardFrame::startTimerTick);
}

void WizardFrame::createAdvancedSettingsControls()
{
    m_chkAdvanced = new QCheckBox(QStringLiteral("[Advanced Settings]"), this);
    m_chkAdvanced->setObjectName(names::chkAdvanced);
    ui::placeInTwips(m_chkAdvanced, AdvancedBoxArea);
    m_chkAdvanced->hide();
    connect(m_chkAdvanced, &QCheckBox::toggled, this, &WizardFrame::chkAdvancedToggled);

    m_lblAdvSetPage = new QLabel(QStringLiteral("[Advanced Settings Page]"), this);
    m_lblAdvSetPage->setObjectName(names::lblAdvSetPage);
    ui::placeInTwips(m_lblAdvSetPage, AdvancedLabelArea);
    m_lblAdvSetPage->hide();

    // The advanced pages are containers of the form laid over the tab strip, as the other pages
    // are; the strip's own tab pages stay empty.
    m_tabStrip1 = new QTabWidget(this);
    m_tabStrip1->setObjectName(names::TabStrip1);
    ui::placeInTwips(m_tabStrip1, TabStripArea);
    for (const PageSpec &pageSpec : m_variant.pages) {
        if (pageSpec.onTabStrip())
            m_tabStrip1->addTab(new QWidget(m_tabStrip1), QString::fromLatin1(pageSpec.tab.designText));
    }
    connect(m_tabStrip1, &QTabWidget::currentChanged, this, &WizardFrame::tabStripChanged);
}

void WizardFrame::createPages()
{
    for (int i = 0; i < m_variant.pages.size(); ++i) {
        const PageSpec &pageSpec = m_variant.pages.at(i);
        WizardPage *page = createPage(pageSpec.type, *this, i, this);
        ui::placeInTwips(page, pageSpec.geometryTwips);
        m_picAgent.append(page);
    }
}

bool WizardFrame::Initialize(WizardAgent *agent, qint32 lLanguageID)
{
    m_agent = agent;
    m_fmc = this->agent().FMC();
    m_mlb = this->agent().MLB();

    m_currentPage = 0;
    SharedVariables &variables = shared();
    if (m_variant.scanMode)
        variables.CurrentScanMode = *m_variant.scanMode;
    if (m_variant.resetsOutputChoices)
        variables.PlotPointsEnabled = false;

    automation::Dispatch &fmc = FMC();
    fmc.put(QStringLiteral("SummationArray"), QString());
    if (m_variant.resetsOutputChoices)
        fmc.put(QStringLiteral("AppendScanData"), false);
    switch (m_variant.analogMode) {
    case AnalogModeSource::Off:
        fmc.put(QStringLiteral("AnalogMode"), false);
        break;
    case AnalogModeSource::On:
        fmc.put(QStringLiteral("AnalogMode"), true);
        break;
    case AnalogModeSource::SoftProbeDefault:
        fmc.put(QStringLiteral("AnalogMode"), variables.SoftProbeDefault);
        break;
    }
    if (m_variant.thirdAxisChoice)
        m_state.thirdAxisData = fmc.get(QStringLiteral("ThirdAxisData")).toBool();
    // The advanced settings open at their first page until the operator has chosen another.
    m_advancedStep = qint16(m_variant.firstTabStripPage() + 1);

    m_helpAvailable = false;
    m_helpContextId = 3;
    m_captionsPending.fill(true, m_picAgent.size());

    // The pages' start values touch their controls, and the first touch of a control loads the
    // form.
    if (!m_loaded)
        formLoad();
    m_state.displayFormat = modUtilities::DisplayFormat(this->agent().Resolution());
    for (WizardPage *page : std::as_const(m_picAgent))
        page->initPageValues();

    if (modUtilities::FindHelpFile(lLanguageID, modUtilities::HelpBaseName))
        m_helpAvailable = true;

    m_timer1->setInterval(StartDelayMs);
    m_timer1->start();
    return true;
}

void WizardFrame::formLoad()
{
    m_loaded = true;
    ui::setScreenPointer(ui::ScreenPointer::Hourglass);
    const auto pointerBack = qScopeGuard([] { ui::setScreenPointer(ui::ScreenPointer::Default); });

    modUtilities::ApplyFormFont(this);
    for (WizardPage *page : std::as_const(m_picAgent))
        page->formLoaded();
    CenterOnScreen();
    for (WizardPage *page : std::as_const(m_picAgent))
        page->hide();

    setWindowTitle(LoadText(m_variant.captionId));
    m_cmdBack->setText(withAccelerator(LoadText(110009)));
    m_cmdNext->setText(withAccelerator(LoadText(110010)));
    m_cmdCancel->setText(withAccelerator(LoadText(110005)));
    m_cmdHelp->setText(LoadText(110008));

    if (m_variant.advancedSettings) {
        m_tabStrip1->hide();
        m_chkAdvanced->setText(LoadText(124098));
        m_lblAdvSetPage->setText(LoadText(124099));
        int tab = 0;
        for (const PageSpec &pageSpec : m_variant.pages) {
            if (pageSpec.onTabStrip())
                m_tabStrip1->setTabText(tab++, LoadText(pageSpec.tab.textId));
        }
    }
}

void WizardFrame::CenterOnScreen()
{
    modUtilities::CenterForm(this);
}

void WizardFrame::PageLoad(qint16 &iStep)
{
    ui::setScreenPointer(ui::ScreenPointer::Hourglass);
    // An error leaves the page half loaded, but never leaves the operator with a busy pointer.
    const auto pointerBack = qScopeGuard([] { ui::setScreenPointer(ui::ScreenPointer::Default); });

    const int pageIndex = iStep - 1;
    if (pageIndex < 0 || pageIndex >= m_picAgent.size())
        throw automation::AutomationError::standard(automation::ErrSubscriptOutOfRange, errorSource());

    automation::Dispatch &mlb = MLB();
    m_state.s1 = mlb.get(QStringLiteral("s1")).toInteger();
    m_state.s2 = mlb.get(QStringLiteral("s2")).toInteger();
    m_state.s3 = mlb.get(QStringLiteral("s3")).toInteger();

    agent().AddHistory(iStep);
    HidePage();

    m_currentPage = pageIndex;
    const PageSpec &pageSpec = m_variant.pages.at(pageIndex);
    WizardPage *page = m_picAgent.at(pageIndex);
    QWidget *focus = page->prepare(iStep);
    preparePageFrame(pageSpec, iStep, focus);

    LoadPageCaptions(pageIndex);
    page->loadToolbarImages();
    m_helpContextId = pageSpec.helpContextId;

    page->show();
    page->raise();
    UpdateNavButtons(pageIndex);
    giveFocus(focus);

    ui::setScreenPointer(ui::ScreenPointer::Default);
    Q_EMIT pageLoaded(iStep);
}

void WizardFrame::HidePage()
{
    if (m_currentPage >= 0 && m_currentPage < m_picAgent.size())
        m_picAgent.at(m_currentPage)->hide();
}

void WizardFrame::preparePageFrame(const PageSpec &pageSpec, qint16 iStep, QWidget *&focus)
{
    if (!m_variant.advancedSettings)
        return;
    // The advanced settings are reached from the scan path page and left only through the same
    // box, so it shows there and on the advanced pages.
    m_chkAdvanced->setVisible(pageSpec.type == PageType::ScanPath || pageSpec.onTabStrip());
    if (pageSpec.onTabStrip()) {
        m_advancedStep = iStep;
        // An advanced page without a control of its own to start at leaves the operator at the
        // box that leads back.
        if (!focus)
            focus = m_chkAdvanced;
    }
}

void WizardFrame::LoadPageCaptions(int pageIndex)
{
    if (!m_captionsPending.at(pageIndex))
        return;
    m_picAgent.at(pageIndex)->loadCaptions();
    m_captionsPending[pageIndex] = false;
}

void WizardFrame::UpdateNavButtons()
{
    UpdateNavButtons(m_currentPage);
}

void WizardFrame::UpdateNavButtons(int pageIndex)
{
    const ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
    NextVerdict verdict;
    try {
        verdict = m_picAgent.at(pageIndex)->nextAllowed();
    } catch (const automation::AutomationError &) {
        // A box that does not hold a number makes the page incomplete.
        verdict = NextVerdict::refuse(LoadText(NotANumberReason));
    }
    const bool allowed = verdict.allowed;
    m_cmdNext->setEnabled(allowed);
    // A disabled Next says what the page still waits for; an enabled one needs no explanation.
    m_cmdNext->setToolTip(verdict.reason);
    m_cmdBack->setEnabled(agent().OkToBack());
    if (allowed) {
        // Claimed afresh: a button that took the focus meanwhile has taken over the default, and
        // the dialog returns to the button claimed last when the focus moves on.
        m_cmdNext->setDefault(false);
        m_cmdNext->setDefault(true);
    }
}

void WizardFrame::giveFocus(QWidget *control)
{
    if (!control)
        return;
    // An option button that takes the focus is selected, as on the platform the wizards were
    // designed for; its handler runs as for a person.
    if (auto *option = qobject_cast<QRadioButton *>(control); option && !option->isChecked())
        option->setChecked(true);
    control->setFocus(Qt::OtherFocusReason);
}

void WizardFrame::DisableAll(bool bDisable)
{
    m_cmdNext->setEnabled(!bDisable);
    m_cmdBack->setEnabled(!bDisable);
    m_cmdCancel->setEnabled(!bDisable);
}

void WizardFrame::PostEnable()
{
    setEnabled(true);
}

void WizardFrame::PostDisable()
{
    setEnabled(false);
}

void WizardFrame::ShowSelf()
{
    raise();
    activateWindow();
}

void WizardFrame::Unload()
{
    {
        const ui::ScreenPointerGuard busy(ui::ScreenPointer::Hourglass);
        m_agent = nullptr;
        m_mlb.reset();
        m_fmc.reset();
    }
    // A form unloaded before its start timer fired never starts a wizard.
    m_timer1->stop();
    m_unloading = true;
    close();
    m_unloading = false;
}

WizardAgent &WizardFrame::agent()
{
    if (!m_agent)
        throw automation::AutomationError(automation::ErrObjectNotSet, errorSource(),
                                          QStringLiteral("Object variable not set"));
    return *m_agent;
}

automation::Dispatch &WizardFrame::FMC()
{
    return automation::deref(m_fmc, errorSource());
}

automation::Dispatch &WizardFrame::MLB()
{
    return automation::deref(m_mlb, errorSource());
}

WizardPage *WizardFrame::page(int pageIndex) const
{
    return m_picAgent.value(pageIndex, nullptr);
}

QString WizardFrame::errorSource() const
{
    return QString(m_variant.formName);
}

void WizardFrame::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    // Closing the window is the operator's way of cancelling: the wizard stays until the agent
    // unloads it.
    event->ignore();
    cmdCancelClicked();
}

void WizardFrame::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        formLoad();
    QDialog::showEvent(event);
}

void WizardFrame::startTimerTick()
{
    m_timer1->stop();
    WizardAgent *const owner = m_agent;
    if (!owner)
        return;
    // The whole wizard runs inside this call; when it returns the agent may have released the
    // form, so nothing of the form is touched afterwards.
    HandlerErrors::Run([owner] { owner->MainThread(); });
}

void WizardFrame::cmdNextClicked()
{
    HandlerErrors::Run([this] {
        // The pointer stays busy until the next page has loaded.
        ui::setScreenPointer(ui::ScreenPointer::Hourglass);
        auto pointerBack = qScopeGuard([] { ui::setScreenPointer(ui::ScreenPointer::Default); });
        agent().setAdvance(true);
        pointerBack.dismiss();
    });
}

void WizardFrame::cmdBackClicked()
{
    HandlerErrors::Run([this] { agent().setBack(true); });
}

void WizardFrame::cmdCancelClicked()
{
    HandlerErrors::Run([this] { agent().setCancel(true); });
}

void WizardFrame::cmdHelpClicked()
{
    HandlerErrors::Run([this] {
        if (m_helpAvailable)
            modUtilities::ShowHelpTopic(this, m_helpContextId);
        else
            modMessageBox::ShowMessageBox(LoadText(NoHelpFileMessage), modMessageBox::Critical);
    });
}

void WizardFrame::chkAdvancedToggled(bool checked)
{
    HandlerErrors::Run([this, checked] {
        const int scanPathIndex = m_variant.pageIndexOf(PageType::ScanPath);
        if (checked) {
            m_cmdBack->hide();
            m_cmdNext->hide();
            if (WizardPage *scanPath = page(scanPathIndex))
                scanPath->hide();
            m_lblAdvSetPage->show();
            m_tabStrip1->show();
            qint16 step = m_advancedStep;
            PageLoad(step);
        } else {
            m_tabStrip1->hide();
            m_lblAdvSetPage->hide();
            // The run loop's history must read the mode page before the scan path page again.
            agent().AddHistory(1);
            qint16 step = qint16(scanPathIndex + 1);
            PageLoad(step);
            m_cmdBack->show();
            m_cmdNext->show();
            if (WizardPage *scanPath = page(scanPathIndex))
                scanPath->returnedFromAdvancedSettings();
        }
    });
}

void WizardFrame::tabStripChanged(int tabIndex)
{
    const int firstAdvanced = m_variant.firstTabStripPage();
    if (firstAdvanced < 0 || tabIndex < 0)
        return;
    HandlerErrors::Run([this, tabIndex, firstAdvanced] {
        qint16 step = qint16(firstAdvanced + tabIndex + 1);
        PageLoad(step);
    });
}

MotionEditView *WizardFrame::motionEdit()
{
    return dynamic_cast<MotionEditView *>(page(m_variant.pageIndexOf(PageType::MotionEdit)));
}
