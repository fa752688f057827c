/*
 * Builds the insert DCC command dialog in code. It has two stacked pages, the main one with the
 * type, definition and tracking frames and a message page for waiting, plus a button row beneath
 * them, all placed from twip designs. The constructor creates, connects and lays out the controls.
 * Initialize then stores the agent and flags, lays out again for the large-font flag, and adapts
 * the type frame to the scan state. Captions stay bracketed placeholders until the first
 * activation loads the translated texts. activate rereads the machine state each time the dialog
 * is shown or reactivated. Operator actions run through guarded, so a failure leaves the dialog
 * usable.
 */
#include "FormDCC.h"

#include "DccDialogAgent.h"
#include "FormDCCNames.h"
#include "FormSelectTip.h"

#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/FormKeypad.h"
#include "support/HandlerErrors.h"
#include "support/ScreenRes.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modTouchInput.h"
#include "support/modUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <exception>

namespace names = FormDCCNames;
using modStringRes::LoadText;

namespace {

// Design of the dialog, in twips; controls in a frame are placed relative to the frame.
constexpr QRect PageArea(0, 0, 6255, 4320);
// Type options stand TypeOptionStep apart from TypeOptionTop: option i at 300 + 420·i, so the
// fifth (Tracking) starts at 1980.
constexpr QRect TypeFrameArea(120, 120, 2295, 2565);
// Used when analog scanning is off and the two scan options are hidden.
constexpr int TypeFrameHeightWithoutScan = 2085;
constexpr int TypeOptionTop = 300;
constexpr int TypeOptionStep = 420;
constexpr QSize TypeOptionSize(2055, 315);
constexpr QRect ScanIncrementLabelArea(120, 2805, 2295, 255);
constexpr QRect ScanIncrementArea(120, 3090, 1200, 315);
// Wait Move moves up from 3840 to 2160 when the scan increment label and box are hidden.
constexpr int WaitMoveTopWithScan = 3840;
constexpr int WaitMoveTopWithoutScan = 2160;
constexpr QRect WaitMoveArea(120, WaitMoveTopWithScan, 2295, 315);
constexpr QRect DefinitionArea(2535, 120, 3600, 4035);
constexpr QRect QueryMPArea(120, 300, 1500, 375);
// Axis row n starts at 840 + 420·n; I, J and K continue as rows 4 to 6, so K spans 3360 to 3675
// inside the 4035-high frame.
constexpr int AxisRowTop = 840;
constexpr int RowStep = 420;
constexpr int LabelLeft = 120;
constexpr int LabelWidth = 300;
constexpr int BoxLeft = 480;
constexpr int BoxWidth = 1320;
constexpr int RowHeight = 315;
constexpr int IncrementalLeft = 1920;
constexpr int IncrementalWidth = 1560;
// Tracking options 0 to 5 stand in these two columns, two to a row.
constexpr int TrackingColumnLeft[] = {120, 1800};
constexpr int TrackingOptionWidth = 1560;
constexpr int TrackingWideWidth = 3360;
constexpr int TrackingBoxLeft = 600;
constexpr QRect MessageArea(240, 240, 5775, 3840);
// Between buttons, and between the page and the button row.
constexpr int Gap = 120;

// Texts.
constexpr qint32 CaptionText = 113091;
constexpr qint32 SelectTipText = 113076;
constexpr qint32 InsertText = 113077;
constexpr qint32 CloseText = 110013;
constexpr qint32 CancelText = 110005;
constexpr qint32 QueryMPText = 113079;
constexpr qint32 HelpText = 110008;
constexpr qint32 TypeFrameText = 113080;
constexpr qint32 DefinitionText = 113082;
constexpr qint32 TypeTexts[] = {113083, 113084, 113085, 124225, 124226};
constexpr qint32 WaitMoveText = 113086;
constexpr qint32 IncrementalText = 113087;
constexpr qint32 ScanIncrementText = 124227;
constexpr qint32 TrackingFrameText = 124222;
constexpr qint32 TrackingTexts[] = {124068, 124223, 124224}; // options 6, 7, 8
constexpr qint32 HelpTopic = 12009;

constexpr const char *AxisLetters[] = {"X", "Y", "Z", "W"};
constexpr const char *DirectionLetters[] = {"I", "J", "K"};
// The six signed axes stay as written; the last three placeholders are replaced by TrackingTexts
// in applyCaptions.
constexpr const char *TrackingCaptions[] = {"+X",
                                            "-X",
                                            "+Y",
                                            "-Y",
                                            "+Z",
                                            "-Z",
                                            "[Other]",
                                            "[Disable (Backoff Surface)]",
                                            "[Disable (Remain on Surface)]"};

// Creates a child owned by its parent through Qt's parent-child ownership, names it, and places it
// with edge-wise twip conversion.
template<class T>
T *make(QWidget *parent, QLatin1String name, const QRect &twips)
{
    auto *control = new T(parent);
    control->setObjectName(name);
    control->setGeometry(ui::toPixels(twips));
    return control;
}

// As make, but the object name combines the base name with an index through ControlName.
template<class T>
T *makeIndexed(QWidget *parent, QLatin1String name, int index, const QRect &twips)
{
    auto *control = new T(parent);
    control->setObjectName(ControlName(name, index));
    control->setGeometry(ui::toPixels(twips));
    return control;
}

// A number box; its text is limited to NumberTextMaxLength characters.
QLineEdit *makeBox(QWidget *parent, const QString &name, const QRect &twips)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(ui::toPixels(twips));
    box->setMaxLength(modUtilities::NumberTextMaxLength);
    return box;
}

} // namespace

// loadForm runs here with m_largeFont still false; Initialize lays the dialog out again with the
// caller's flag.
FormDCC::FormDCC(QWidget *parent)
    : QDialog(parent)
    , m_selectTip(&FormSelectTip::selectTip)
{
    setObjectName(names::form);
    setWindowTitle(QStringLiteral("[Insert DCC Command]"));
    createControls();
    connectControls();
    loadForm();
}

FormDCC::~FormDCC() = default;

void FormDCC::createControls()
{
    // Both pages cover the same PageArea; page 1 is hidden below, so only one shows at a time.
    for (int page = 0; page < int(m_picFrame.size()); ++page)
        m_picFrame[page] = makeIndexed<QWidget>(this, names::picFrame, page, PageArea);
    createTypeFrame(m_picFrame[0]);
    createDefinitionFrame(m_picFrame[0]);
    // The tracking frame takes the definition frame's place and starts hidden.
    createTrackingFrame(m_picFrame[0]);
    m_lblMsg = make<QLabel>(m_picFrame[1], names::lblMsg, MessageArea);
    m_lblMsg->setWordWrap(true);
    m_lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picFrame[1]->hide();
    createButtons();
}

void FormDCC::createTypeFrame(QWidget *page)
{
    m_fraDCCType = make<QGroupBox>(page, names::fraDCCType, TypeFrameArea);
    m_fraDCCType->setTitle(QStringLiteral("[DCC Type]"));
    const char *captions[] = {"[Touch]", "[Drive]", "[Drive with Touch]", "[Drive with Scan]", "[Tracking]"};
    // Option i stands at 120, 300 + 420·i in the frame; for example, option 2 is at 1140.
    for (int i = 0; i < int(m_optType.size()); ++i) {
        m_optType[i] =
            makeIndexed<QRadioButton>(m_fraDCCType, names::optType, i,
                                      QRect(QPoint(120, TypeOptionTop + i * TypeOptionStep), TypeOptionSize));
        m_optType[i]->setText(QLatin1String(captions[i]));
    }
    m_lblScanIncrement = make<QLabel>(page, names::lblScanIncrement, ScanIncrementLabelArea);
    m_lblScanIncrement->setText(QStringLiteral("[Scan Increment]"));
    m_txtScanIncrement = makeBox(page, names::txtScanIncrement, ScanIncrementArea);
    m_lblScanIncrement->setBuddy(m_txtScanIncrement);
    m_chkWaitMove = make<QCheckBox>(page, names::chkWaitMove, WaitMoveArea);
    m_chkWaitMove->setText(QStringLiteral("[Wait Move]"));
}

void FormDCC::createDefinitionFrame(QWidget *page)
{
    m_fraDefinition = make<QGroupBox>(page, names::fraDefinition, DefinitionArea);
    m_fraDefinition->setTitle(QStringLiteral("[Definition]"));
    m_cmdQueryMP = make<QPushButton>(m_fraDefinition, names::cmdQueryMP, QueryMPArea);
    m_cmdQueryMP->setText(QStringLiteral("[Query MP]"));
    m_cmdQueryMP->setAutoDefault(false);
    const QLatin1String boxNames[] = {names::txtX, names::txtY, names::txtZ, names::txtW};
    const QLatin1String labelNames[] = {names::lblX, names::lblY, names::lblZ, names::lblW};
    const QLatin1String incrementalNames[] = {names::chkIncrX, names::chkIncrY, names::chkIncrZ,
                                              names::chkIncrW};
    for (int axis = 0; axis < 4; ++axis) {
        const int top = AxisRowTop + axis * RowStep;
        m_lblAxis[axis] =
            make<QLabel>(m_fraDefinition, labelNames[axis], QRect(LabelLeft, top + 30, LabelWidth, 255));
        m_lblAxis[axis]->setText(QLatin1String(AxisLetters[axis]));
        m_txtAxis[axis] = makeBox(m_fraDefinition, boxNames[axis], QRect(BoxLeft, top, BoxWidth, RowHeight));
        m_lblAxis[axis]->setBuddy(m_txtAxis[axis]);
        m_chkIncr[axis] = make<QCheckBox>(m_fraDefinition, incrementalNames[axis],
                                          QRect(IncrementalLeft, top, IncrementalWidth, RowHeight));
        m_chkIncr[axis]->setText(QStringLiteral("[Incremental]"));
    }
    const QLatin1String directionBoxes[] = {names::txtI, names::txtJ, names::txtK};
    const QLatin1String directionLabels[] = {names::lblI, names::lblJ, names::lblK};
    for (int n = 0; n < 3; ++n) {
        const int top = AxisRowTop + (4 + n) * RowStep;
        m_lblIJK[n] =
            make<QLabel>(m_fraDefinition, directionLabels[n], QRect(LabelLeft, top + 30, LabelWidth, 255));
        m_lblIJK[n]->setText(QLatin1String(DirectionLetters[n]));
        m_txtIJK[n] = makeBox(m_fraDefinition, directionBoxes[n], QRect(BoxLeft, top, BoxWidth, RowHeight));
        m_lblIJK[n]->setBuddy(m_txtIJK[n]);
    }
    // Nothing but a rotary table is driven with W, and no type asks for a direction yet.
    for (QWidget *control : std::initializer_list<QWidget *>{m_lblAxis[AxisW], m_chkIncr[AxisW]})
        control->setEnabled(false);
    modUtilities::EnableTextBox(m_txtAxis[AxisW], false);
    for (int n = 0; n < 3; ++n) {
        m_lblIJK[n]->setEnabled(false);
        modUtilities::EnableTextBox(m_txtIJK[n], false);
    }
}

void FormDCC::createTrackingFrame(QWidget *page)
{
    m_fraTracking = make<QGroupBox>(page, names::fraTracking, DefinitionArea);
    m_fraTracking->setTitle(QStringLiteral("[Tracking Direction]"));
    for (int i = 0; i < int(m_optTracking.size()); ++i) {
        QRect place;
        // For options 0 to 5, i % 2 picks the column and i / 2 the row: option 3 (-Y) is at 1800,
        // 720. Options 6 to 8 span the full width on rows 3 to 5: option 6 is at top 300 + 3·420 =
        // 1560.
        if (i < 6)
            place = QRect(TrackingColumnLeft[i % 2], TypeOptionTop + (i / 2) * RowStep, TrackingOptionWidth,
                          RowHeight);
        else
            place =
                QRect(TrackingColumnLeft[0], TypeOptionTop + (i - 3) * RowStep, TrackingWideWidth, RowHeight);
        m_optTracking[i] = makeIndexed<QRadioButton>(m_fraTracking, names::optTracking, i, place);
        m_optTracking[i]->setText(QLatin1String(TrackingCaptions[i]));
    }
    for (int n = 0; n < 3; ++n) {
        // The direction boxes follow the options with an extra Gap: n = 0 is at 300 + 6·420 + 120
        // = 2940.
        const int top = TypeOptionTop + (6 + n) * RowStep + Gap;
        m_lblTracking[n] =
            makeIndexed<QLabel>(m_fraTracking, names::lblTracking, n, QRect(LabelLeft, top + 30, 420, 255));
        m_lblTracking[n]->setText(QLatin1String(DirectionLetters[n]) + QLatin1Char(':'));
        m_txtTracking[n] = makeIndexed<QLineEdit>(m_fraTracking, names::txtTracking, n,
                                                  QRect(TrackingBoxLeft, top, BoxWidth, RowHeight));
        m_txtTracking[n]->setMaxLength(modUtilities::NumberTextMaxLength);
        m_lblTracking[n]->setBuddy(m_txtTracking[n]);
        m_lblTracking[n]->setEnabled(false);
        modUtilities::EnableTextBox(m_txtTracking[n], false);
    }
    m_fraTracking->hide();
}

void FormDCC::createButtons()
{
    // All buttons share this provisional size; loadForm places them again with the sizes from
    // ScreenRes.
    const QRect design(0, 0, 1215, 375);
    m_cmdSelectTip = make<QPushButton>(this, names::cmdSelectTip, design);
    m_cmdInsert = make<QPushButton>(this, names::cmdInsert, design);
    m_cmdClose = make<QPushButton>(this, names::cmdClose, design);
    m_cmdCancel = make<QPushButton>(this, names::cmdCancel, design);
    m_cmdHelp = make<QPushButton>(this, names::cmdHelp, design);
    const char *captions[] = {"[Select Tip]", "[Insert]", "[Close]", "[Cancel]", "[Help]"};
    int n = 0;
    for (QPushButton *button : {m_cmdSelectTip, m_cmdInsert, m_cmdClose, m_cmdCancel, m_cmdHelp}) {
        button->setAutoDefault(false);
        button->setText(QLatin1String(captions[n++]));
    }
    // With autoDefault off everywhere, focus never moves the default, so Enter always presses
    // Close. Insert waits for UpdateInsertEnabled.
    m_cmdClose->setDefault(true);
    m_cmdInsert->setEnabled(false);
    // Cancel replaces Close only while the dialog waits for the machine.
    m_cmdCancel->hide();
}

void FormDCC::connectControls()
{
    // toggled also fires for the option being unchecked; acting only on checked handles each
    // choice once.
    for (int i = 0; i < int(m_optType.size()); ++i)
        connect(m_optType[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                guarded([this, i] { typeChosen(qint16(i)); });
        });
    for (QRadioButton *option : m_optTracking)
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                trackingChosen();
        });
    for (int axis = 0; axis < 4; ++axis) {
        connect(m_txtAxis[axis], &QLineEdit::textChanged, this,
                [this, axis] { guarded([this, axis] { axisTextChanged(Axis(axis)); }); });
        connect(m_chkIncr[axis], &QCheckBox::toggled, this, [this, axis] { incrementalToggled(Axis(axis)); });
    }
    for (QLineEdit *box : m_txtIJK)
        connect(box, &QLineEdit::textChanged, this, &FormDCC::UpdateInsertEnabled);
    for (QLineEdit *box : m_txtTracking)
        connect(box, &QLineEdit::textChanged, this, &FormDCC::UpdateInsertEnabled);
    connect(m_txtScanIncrement, &QLineEdit::textChanged, this, &FormDCC::UpdateInsertEnabled);
    connect(m_chkWaitMove, &QCheckBox::toggled, this, &FormDCC::waitMoveToggled);

    connect(m_cmdInsert, &QPushButton::clicked, this, [this] { guarded([this] { insertClicked(); }); });
    connect(m_cmdSelectTip, &QPushButton::clicked, this, [this] { guarded([this] { selectTipClicked(); }); });
    connect(m_cmdQueryMP, &QPushButton::clicked, this, [this] { guarded([this] { queryMPClicked(); }); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormDCC::cancelClicked);
    connect(m_cmdClose, &QPushButton::clicked, this, &FormDCC::closeClicked);
    connect(m_cmdHelp, &QPushButton::clicked, this, &FormDCC::helpClicked);

    // The number boxes share one event filter for the keypad, key filtering, selection on focus
    // and the check on leaving a box.
    for (QLineEdit *box : m_txtAxis)
        box->installEventFilter(this);
    for (QLineEdit *box : m_txtIJK)
        box->installEventFilter(this);
    for (QLineEdit *box : m_txtTracking)
        box->installEventFilter(this);
    m_txtScanIncrement->installEventFilter(this);
}

void FormDCC::loadForm()
{
    modUtilities::ApplyFormFont(this);
    // The caller's large-format flag picks finger-sized buttons and fonts; without it the dialog
    // has the ordinary desktop sizes.
    ScreenRes sizes;
    sizes.InitializeForScreen();
    sizes.setTouchScreen(m_largeFont);
    sizes.SetAllLabels(this);
    for (QPushButton *button : {m_cmdHelp, m_cmdClose, m_cmdInsert, m_cmdSelectTip, m_cmdCancel})
        sizes.SetCommand(button);
    sizes.SetLabel(m_cmdQueryMP);
    modUtilities::ApplyFormFont(this);

    // The button row from the right: Help at the main page's right edge, then Close, Insert and
    // Select Tip, each a gap to the left of the one before. Cancel takes Close's place while the
    // dialog waits for the machine.
    const int width = sizes.CmdButtonWidth();
    const int height = sizes.CmdButtonHeight();
    // PageArea.bottom() is 4319 because QRect's bottom is inclusive, so top = 4320 + 120 = 4440
    // twips; the row ends at PageArea.right() + 1 = 6255.
    const int top = PageArea.bottom() + 1 + Gap;
    ui::placeRowFromRight(
        {{m_cmdHelp, width}, {m_cmdClose, width}, {m_cmdInsert, width}, {m_cmdSelectTip, width}},
        PageArea.right() + 1, top, height, Gap);
    // Cancel takes Close's exact place, so swapping them leaves the row unchanged.
    m_cmdCancel->setGeometry(m_cmdClose->geometry());
    // At 96 dpi, with a 375-twip button height, the height is 4440 + 375 + 120 = 4935 twips, or
    // 329 pixels, and the width 6255 / 15 = 417 pixels.
    const QSize size(ui::toPixelsX(PageArea.width()), ui::toPixelsY(top + height + Gap));
    setFixedSize(size);

    // Three quarters into the free space, so the dialog leaves the middle of the screen, where the
    // command list is, in sight.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // On a 1920-pixel-wide free area, a 417-pixel dialog is placed at x = (1920 − 417) · 3 / 4
        // = 1127.
        move(free.x() + (free.width() - size.width()) * 3 / 4,
             free.y() + (free.height() - size.height()) * 3 / 4);
    }
    // Keeps the main page above the message page.
    m_picFrame[0]->raise();
}

void FormDCC::applyTypeFrame()
{
    // With scanning, the frame keeps its full height and only the options are enabled to suit the
    // probe.
    if (shared().AnalogScanActive) {
        m_chkWaitMove->move(m_chkWaitMove->x(), ui::toPixelsY(WaitMoveTopWithScan));
        // A touch probe touches; an analog probe that scans scans and tracks. Any other mode is
        // not one we know, and the frame stays as it is.
        const qint16 scanMode = m_agent ? m_agent->ScanMode() : 0;
        if (scanMode == 0 || scanMode == 1 || scanMode == 2) {
            const bool touching = scanMode != 2;
            m_optType[Touch]->setEnabled(touching);
            m_optType[DriveWithTouch]->setEnabled(touching);
            m_optType[DriveWithScan]->setEnabled(!touching);
            m_optType[Tracking]->setEnabled(!touching);
        }
        // Drive suits every probe, so it stays enabled in all modes.
        m_optType[Drive]->setEnabled(true);
    } else {
        // Only the height shrinks. The scan options and increment are disabled as well as hidden,
        // so neither keyboard nor buddy shortcuts reach them.
        QRect frame = ui::toPixels(TypeFrameArea);
        frame.setHeight(ui::toPixelsY(TypeFrameHeightWithoutScan));
        m_fraDCCType->setGeometry(frame);
        m_chkWaitMove->move(m_chkWaitMove->x(), ui::toPixelsY(WaitMoveTopWithoutScan));
        for (QWidget *control : std::initializer_list<QWidget *>{
                 m_optType[DriveWithScan], m_optType[Tracking], m_lblScanIncrement, m_txtScanIncrement}) {
            control->setEnabled(false);
            control->hide();
        }
    }
}

// Resets the per-run state so the same dialog can be initialised again, then lays it out and
// adapts the type frame. The shown code always returns true.
bool FormDCC::Initialize(DccDialogAgent *objAgent, bool bTouchScreen, bool bLargeFont)
{
    m_agent = objAgent;
    m_touchScreen = bTouchScreen;
    m_largeFont = bLargeFont;
    m_mode = NoType;
    m_queryCancelled = false;
    m_probeComp.clear();
    // The translated captions are loaded at the next activation.
    m_pendingCaptions = true;
    m_fmt = m_agent ? m_agent->LinearFormat() : QString();
    // An empty or missing format falls back to three decimals.
    if (m_fmt.isEmpty())
        m_fmt = QStringLiteral("0.000");
    loadForm();
    applyTypeFrame();
    return true;
}

void FormDCC::applyCaptions()
{
    setWindowTitle(LoadText(CaptionText));
    m_cmdSelectTip->setText(LoadText(SelectTipText));
    m_cmdInsert->setText(LoadText(InsertText));
    m_cmdClose->setText(LoadText(CloseText));
    m_cmdCancel->setText(LoadText(CancelText));
    m_cmdQueryMP->setText(LoadText(QueryMPText));
    m_cmdHelp->setText(LoadText(HelpText));
    m_fraDCCType->setTitle(LoadText(TypeFrameText));
    m_fraDefinition->setTitle(LoadText(DefinitionText));
    for (int i = 0; i < int(m_optType.size()); ++i)
        m_optType[i]->setText(LoadText(TypeTexts[i]));
    m_chkWaitMove->setText(LoadText(WaitMoveText));
    for (QCheckBox *incremental : m_chkIncr)
        incremental->setText(LoadText(IncrementalText));
    m_lblScanIncrement->setText(LoadText(ScanIncrementText));
    m_fraTracking->setTitle(LoadText(TrackingFrameText));
    for (int i = 0; i < 3; ++i)
        m_optTracking[6 + i]->setText(LoadText(TrackingTexts[i]));
    m_pendingCaptions = false;
}

void FormDCC::activate()
{
    // Captions load once per Initialize, on the first activation after it.
    if (m_pendingCaptions)
        applyCaptions();
    if (!m_agent)
        return;
    // The machine can go on line and off line, and the rotary table be fitted, while the dialog
    // is open: both are read each time the operator comes back to it.
    guarded([this] {
        const automation::DispatchPtr mlb = m_agent->MLB();
        // A missing MLB counts as off line. If either read throws, guarded catches it and both
        // fields keep their earlier values.
        m_mpOnLine = mlb && mlb->get(QStringLiteral("MpOnLine")).toBool();
        m_hasRotaryTable = m_agent->RotaryTable();
    });
    m_cmdQueryMP->setEnabled(m_mpOnLine);
    // The W row is adjusted only in Drive mode; in other modes it stays as the type handling left
    // it.
    if (m_mode == Drive) {
        m_lblAxis[AxisW]->setEnabled(m_hasRotaryTable);
        m_chkIncr[AxisW]->setEnabled(m_hasRotaryTable);
        modUtilities::EnableTextBox(m_txtAxis[AxisW], m_hasRotaryTable);
    }
    UpdateInsertEnabled();
}

void FormDCC::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activate();
    // Without a window manager nothing activates a new window.
    activateWindow();
}

bool FormDCC::event(QEvent *event)
{
    // Reactivation also follows the keypad or the select-tip window closing. It is skipped while
    // querying the machine and while hidden; the first show is handled by showEvent.
    if (event->type() == QEvent::WindowActivate && isVisible() && !m_querying)
        activate();
    return QDialog::event(event);
}

bool FormDCC::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // On a touch screen a press on an enabled box opens the keypad, and the press is consumed
        // so the box itself does not handle it.
        if (m_touchScreen && box->isEnabled()) {
            TouchKeyPad(labelOf(box), box);
            return true;
        }
        return false;
    case QEvent::KeyPress:
        return filterKey(box, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        // The single-shot runs after Qt has finished handling the focus change and any press that
        // caused it, so the selection is not undone by that handling.
        QTimer::singleShot(0, box, [box] { modUtilities::SelectText(box, true); });
        return false;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing focus to another window or a popup is not leaving the box; boxLeft runs only when
        // focus moves on within the dialog.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            boxLeft(box);
        return false;
    }
    default:
        return false;
    }
}

void FormDCC::TouchKeyPad(const QString &sPrompt, QLineEdit *ctrl)
{
    // A failing keypad is released by the entry and leaves the box as it was.
    guarded([&] { modTouchInput::TouchKeyPad(sPrompt, ctrl, m_touchScreen); });
}

void FormDCC::ShowSelf()
{
    QWidget *front = this;
    // The keypad is found as a child of this dialog; the select-tip window is found by object name
    // among top-level windows, and the last visible one found wins.
    if (auto *keypad = findChild<FormKeypad *>(); keypad && keypad->isVisible()) {
        front = keypad;
    } else {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->objectName() == names::selectTipForm && window->isVisible())
                front = window;
        }
    }
    front->show();
    front->raise();
    front->activateWindow();
}

void FormDCC::Terminate()
{
    try {
        // Marks any query as cancelled before the keypad and select-tip windows are closed and the
        // agent is dropped. done(Rejected) then ends exec, and anything thrown on the way is
        // swallowed.
        m_queryCancelled = true;
        if (auto *keypad = findChild<FormKeypad *>())
            keypad->Terminate();
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->objectName() == names::selectTipForm && window->isVisible())
                window->close();
        }
        m_selectTip = nullptr;
        m_agent = nullptr;
        done(QDialog::Rejected);
    } catch (const std::exception &) {
        // The agent is going away: nothing is left to tell the operator.
    }
}

void FormDCC::reject()
{
    // While querying, Esc and the close box act as Cancel; otherwise as Close.
    if (m_querying)
        cancelClicked();
    else
        closeClicked();
}

void FormDCC::closeClicked()
{
    // Calls the base class directly, since reject is overridden to route here and would loop.
    QDialog::reject();
}

void FormDCC::helpClicked()
{
    modUtilities::ShowHelpTopic(this, HelpTopic);
}

void FormDCC::guarded(const std::function<void()> &handler)
{
    // A host error in an operator's action is told as the wizards tell it; any other failure
    // leaves the dialog as it was, so the operator can go on inserting.
    HandlerErrors::Run(handler, {HandlerErrors::Text::Numbered, 0, true});
}
