#include "frmMessageBox.h"

#include "modStringRes.h"
#include "modUtilities.h"
#include "platform/ui/IdleWait.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Design of the dialog, in twips.
constexpr int LabelLeft = 1020;
constexpr int LabelTop = 120;
constexpr int IconLeft = 180;
constexpr int IconTop = 360;
constexpr int IconSize = 510;
constexpr int IconImageSize = 480; // the picture leaves a small margin inside its box
constexpr int ButtonWidth = 1275;
constexpr int ButtonHeight = 345;
constexpr int Margin = 150;
constexpr int MinimumWidth = 3700;
constexpr int ScreenMargin = 3000;
constexpr int MinimumButtonArea = 1080;
constexpr int ButtonBandSpace = 300;
constexpr int ButtonBottomSpace = 450;
constexpr int PumpIntervalMs = 250;

constexpr qint16 ButtonSetMask = 0x000F;
constexpr qint16 IconMask = 0x00F0;
constexpr qint16 DefaultButtonMask = 0x0300;

struct ButtonEntry
{
    qint16 code;
    qint32 captionId;
};

// The buttons of each button set, left to right.
const std::array<QVector<ButtonEntry>, 6> ButtonSets = {{
    {{frmMessageBox::OK, 110004}},
    {{frmMessageBox::OK, 110004}, {frmMessageBox::Cancel, 110005}},
    {{frmMessageBox::Abort, 110090}, {frmMessageBox::Retry, 110091}, {frmMessageBox::Ignore, 110092}},
    {{frmMessageBox::Yes, 110006}, {frmMessageBox::No, 110007}, {frmMessageBox::Cancel, 110005}},
    {{frmMessageBox::Yes, 110006}, {frmMessageBox::No, 110007}},
    {{frmMessageBox::Retry, 110091}, {frmMessageBox::Cancel, 110005}},
}};

const char *const TagProperty = "Tag";

int roundTwips(double value)
{
    return static_cast<int>(std::lround(value));
}

QString controlName(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Width of the text's longest line: a text with line breaks is measured line by line.
int singleLineWidth(const QFontMetrics &metrics, const QString &text)
{
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

void drawCircleIcon(QPainter &p, double s, const QColor &fill)
{
    p.setPen(QPen(fill.darker(140), s * 0.04));
    p.setBrush(fill);
    p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
}

void drawCritical(QPainter &p, double s)
{
    drawCircleIcon(p, s, QColor(0xd3, 0x2f, 0x2f));
    p.setPen(QPen(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
    p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
}

void drawQuestion(QPainter &p, double s)
{
    drawCircleIcon(p, s, QColor(0x1e, 0x63, 0xc4));
    p.setPen(QPen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The hook of the question mark: the upper part of a circle that turns down into the stem.
    QPainterPath hook;
    const QRectF arc(s * 0.35, s * 0.2, s * 0.3, s * 0.28);
    hook.arcMoveTo(arc, 160);
    hook.arcTo(arc, 160, -250);
    hook.lineTo(s * 0.5, s * 0.58);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s * 0.5, s * 0.75), s * 0.07, s * 0.07);
}

void drawExclamation(QPainter &p, double s)
{
    QPainterPath triangle;
    triangle.moveTo(s * 0.5, s * 0.05);
    triangle.lineTo(s * 0.97, s * 0.92);
    triangle.lineTo(s * 0.03, s * 0.92);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x8a, 0x6d, 0x00), s * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf5, 0xc4, 0x00));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, s * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.33), QPointF(s * 0.5, s * 0.6));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(s * 0.5, s * 0.76), s * 0.065, s * 0.065);
}

void drawInformation(QPainter &p, double s)
{
    drawCircleIcon(p, s, QColor(0x1e, 0x63, 0xc4));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s * 0.5, s * 0.28), s * 0.07, s * 0.07);
    p.setPen(QPen(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.45), QPointF(s * 0.5, s * 0.74));
}

} // namespace

frmMessageBox::frmMessageBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessageBox"));
    setModal(true);

    m_picIcon = new QLabel(this);
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    m_picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picIcon->setFrameShape(QFrame::NoFrame);

    m_lblMsg = new QLabel(this);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->setTextFormat(Qt::PlainText); // a message is never markup, whatever it contains
    m_lblMsg->setWordWrap(true);
    m_lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblMsg->setContentsMargins(0, 0, 0, 0);
    m_lblMsg->setMargin(0);
    m_lblMsg->setIndent(0);
    // The label's box reaches down behind the button row; clicks must still reach the buttons.
    m_lblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *buttonTemplate = new QPushButton(this);
    buttonTemplate->setObjectName(controlName("cmdButton", 0));
    buttonTemplate->setVisible(false);
    m_cmdButton.append(buttonTemplate);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(PumpIntervalMs);
    // The modal event loop already handles every event of the process while the box is shown, so
    // the pump's extra non-blocking turn changes nothing. It is harmless (four wake-ups a second
    // while a box waits for the operator) and keeps the box handling events the same way whether
    // it is opened from a handler, a wait or the main loop.
    connect(m_timer1, &QTimer::timeout, this, &ui::processPendingEvents);

    m_imlIcons.insert(QStringLiteral("Critical"),
                      iconImage(QStringLiteral("Critical"), ui::toPixelsX(IconImageSize)));
    m_imlIcons.insert(QStringLiteral("Question"),
                      iconImage(QStringLiteral("Question"), ui::toPixelsX(IconImageSize)));
    m_imlIcons.insert(QStringLiteral("Exclamation"),
                      iconImage(QStringLiteral("Exclamation"), ui::toPixelsX(IconImageSize)));
    m_imlIcons.insert(QStringLiteral("Information"),
                      iconImage(QStringLiteral("Information"), ui::toPixelsX(IconImageSize)));

    modUtilities::ApplyFormFont(this);

    buttonTemplate->setText(modStringRes::LoadText(110004));
    ui::placeInTwips(m_lblMsg, LabelLeft, LabelTop, ButtonWidth, ButtonHeight);
    ui::placeInTwips(m_picIcon, IconLeft, IconTop, IconSize, IconSize);
    ui::placeInTwips(buttonTemplate, 0, 0, ButtonWidth, ButtonHeight);
}

frmMessageBox::~frmMessageBox() = default;

qint16 frmMessageBox::Initialize(const QString &sText, qint16 iOptions, const QString &sTitle, bool bTouch)
{
    m_touch = bTouch; // kept for the caller; the layout is the same on a touch screen
    removeButtons();
    m_hasIcon = false;
    m_returnCode = 0;

    setWindowTitle(sTitle);
    // Whoever watches the box from outside (the host's transcript) can tell its style.
    setProperty("style", iOptions);
    CreateButtons(iOptions);
    // No minimize or maximize button; the close button only where closing has a meaning.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;
    if (cancelButton() || m_alwaysClosable)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    SetDefaultButton(iOptions);
    SetIcon(iOptions);
    SizeToText(sText);
    ArrangeButtons();
    CenterOnScreen();
    m_lblMsg->setText(sText);

    exec();
    return m_returnCode;
}

void frmMessageBox::Display(const QString &sText, const QString &sTitle)
{
    Initialize(sText, 0, sTitle, false);
}

bool frmMessageBox::YesNo(const QString &sText, const QString &sTitle)
{
    return Initialize(sText, 4, sTitle, false) == Yes;
}

void frmMessageBox::Unload()
{
    QDialog::done(QDialog::Rejected);
}

QPixmap frmMessageBox::iconImage(const QString &key, int size)
{
    using Painter = void (*)(QPainter &, double);
    static const QHash<QString, Painter> painters = {
        {QStringLiteral("Critical"), &drawCritical},
        {QStringLiteral("Question"), &drawQuestion},
        {QStringLiteral("Exclamation"), &drawExclamation},
        {QStringLiteral("Information"), &drawInformation},
    };
    const Painter draw = painters.value(key);
    if (!draw || size <= 0)
        return {};
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, size);
    return pixmap;
}

void frmMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_defaultButton >= 1 && m_defaultButton <= m_buttonCount) {
        QPushButton *button = m_cmdButton.at(m_defaultButton);
        button->setDefault(true);
        button->setFocus(Qt::OtherFocusReason);
    }
    // Without a window manager nothing activates a new window; the box must take the keyboard.
    activateWindow();
    m_timer1->start();
}

void frmMessageBox::hideEvent(QHideEvent *event)
{
    m_timer1->stop();
    QDialog::hideEvent(event);
}

void frmMessageBox::keyPressEvent(QKeyEvent *event)
{
    // Esc answers Cancel only where there is a Cancel button; a box that needs a real answer
    // ignores it.
    if (event->key() == Qt::Key_Escape) {
        if (QPushButton *cancel = cancelButton())
            cancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMessageBox::reject()
{
    // Reached through the window's close button. It answers Cancel where there is one; a box of a
    // button set without a defined meaning can always be closed and answers OK; any other box
    // waits for one of its buttons.
    if (QPushButton *cancel = cancelButton())
        cancel->click();
    else if (m_alwaysClosable && m_buttonCount >= 1)
        m_cmdButton.at(1)->click();
}

void frmMessageBox::CreateButtons(qint16 iOptions)
{
    const int set = iOptions & ButtonSetMask;
    // Sets 6 to 15 mean nothing to the system and are never asked for; such a box shows one OK
    // button and lets the window be closed, so it can never trap the operator.
    m_alwaysClosable = set >= int(ButtonSets.size());
    const QVector<ButtonEntry> &buttons = m_alwaysClosable ? ButtonSets[0] : ButtonSets[set];
    for (const ButtonEntry &entry : buttons)
        AddButton(modStringRes::LoadText(entry.captionId), entry.code);
}

void frmMessageBox::AddButton(const QString &caption, qint16 code)
{
    ++m_buttonCount;
    const QPushButton *buttonTemplate = m_cmdButton.at(0);
    auto *button = new QPushButton(this);
    button->setObjectName(controlName("cmdButton", m_buttonCount));
    button->setFont(buttonTemplate->font());
    button->setAutoDefault(true);
    button->resize(buttonTemplate->size());
    button->setText(caption);
    button->setProperty(TagProperty, QString::number(code));
    button->setVisible(true);
    button->raise();
    const int index = m_buttonCount;
    connect(button, &QPushButton::clicked, this, [this, index] { buttonClicked(index); });
    m_cmdButton.append(button);
}

void frmMessageBox::SetDefaultButton(qint16 iOptions)
{
    m_defaultButton = 1;
    const int request = iOptions & DefaultButtonMask;
    if (request == 0x0100 && m_buttonCount > 1)
        m_defaultButton = 2;
    else if (request == 0x0200 && m_buttonCount > 2)
        m_defaultButton = 3;
}

void frmMessageBox::SetIcon(qint16 iOptions)
{
    QString key;
    switch (iOptions & IconMask) {
    case 16:
        key = QStringLiteral("Critical");
        break;
    case 32:
        key = QStringLiteral("Question");
        break;
    case 48:
        key = QStringLiteral("Exclamation");
        break;
    case 64:
        key = QStringLiteral("Information");
        break;
    default:
        break;
    }
    if (key.isEmpty()) {
        m_picIcon->clear();
        m_picIcon->setVisible(false);
        return;
    }
    m_picIcon->setPixmap(m_imlIcons.value(key));
    m_picIcon->setVisible(true);
    m_hasIcon = true;
}

void frmMessageBox::SizeToText(const QString &sText)
{
    measureWindowFrame();
    const double twipsPerPixelX = ui::twipsPerPixelX();
    const double twipsPerPixelY = ui::twipsPerPixelY();

    const int maxWidth = ui::screenWidthTwips() - ScreenMargin;
    const int top = LabelTop;
    const int minWidth = std::max(m_buttonCount * (ButtonWidth + Margin) + Margin, MinimumWidth);

    const QFontMetrics metrics(m_lblMsg->font());
    int textWidth =
        roundTwips(singleLineWidth(metrics, sText) * twipsPerPixelX) + roundTwips(4 * twipsPerPixelX);

    const int left = m_hasIcon ? IconLeft + IconSize + Margin : Margin;
    if (textWidth + left + Margin < minWidth)
        textWidth = minWidth - 2 * Margin;

    // Title bar, borders and the label's top margin.
    const int frameHeight = m_frameTop + m_frameBottom + top;

    int labelWidth = maxWidth < left + textWidth + Margin ? maxWidth - left - Margin : textWidth;
    // On a screen too narrow for the margins the text still gets a column to wrap into.
    labelWidth = std::max(labelWidth, ButtonWidth);

    const int labelWidthPixels = roundTwips(labelWidth / twipsPerPixelX);
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, labelWidthPixels, 0),
                                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, sText);
    const int labelHeight = roundTwips(wrapped.height() * twipsPerPixelY) + frameHeight;

    const int buttonBand = ButtonHeight + ButtonBandSpace;
    m_width = (left - Margin) + labelWidth + 2 * Margin;
    m_height = labelHeight + buttonBand >= MinimumButtonArea ? labelHeight + buttonBand
                                                             : labelHeight + MinimumButtonArea;
    setFixedSize(ui::toPixelsX(m_width - m_frameWidth), ui::toPixelsY(m_height - m_frameTop - m_frameBottom));

    ui::placeInTwips(m_lblMsg, left, top, labelWidth, labelHeight);

    if (m_hasIcon) {
        const int iconTop = std::max(roundTwips((labelHeight - IconSize) / 2.0) - top, top);
        ui::placeInTwips(m_picIcon, IconLeft, iconTop, IconSize, IconSize);
    }
}

void frmMessageBox::ArrangeButtons()
{
    if (m_buttonCount < 1)
        return;
    const int width = ButtonWidth;
    const int height = ButtonHeight;
    const int pitch = width + Margin;
    const int rightmostLeft = m_width - width - Margin;
    const int buttonTop = m_height - height - ButtonBottomSpace;
    for (int i = 1; i <= m_buttonCount; ++i)
        ui::placeInTwips(m_cmdButton.at(i), rightmostLeft - (m_buttonCount - i) * pitch, buttonTop, width,
                         height);
}

void frmMessageBox::CenterOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const int left = roundTwips((ui::screenWidthTwips() - m_width) / 2.0);
    const int top = roundTwips((ui::screenHeightTwips() - m_height) / 2.0);
    move(origin + QPoint(ui::toPixelsX(left), ui::toPixelsY(top)));
}

void frmMessageBox::removeButtons()
{
    while (m_cmdButton.size() > 1)
        delete m_cmdButton.takeLast();
    m_buttonCount = 0;
    m_defaultButton = 1;
}

void frmMessageBox::buttonClicked(int index)
{
    m_returnCode = m_cmdButton.at(index)->property(TagProperty).toString().toShort();
    QDialog::done(m_returnCode);
}

QPushButton *frmMessageBox::cancelButton() const
{
    for (int i = 1; i <= m_buttonCount; ++i) {
        if (m_cmdButton.at(i)->property(TagProperty).toString().toShort() == Cancel)
            return m_cmdButton.at(i);
    }
    return nullptr;
}

void frmMessageBox::measureWindowFrame()
{
    // The layout is worked out for the window's outer size, frame included. The window manager
    // draws the frame outside our client area and makes its size known only once the window is
    // mapped, so the frame the style draws for a title bar stands in for it; the window is given
    // the outer size less that frame, which keeps the controls where they belong inside.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    m_frameWidth = ui::toTwipsX(2 * border);
    m_frameTop = ui::toTwipsY(titleBar + border);
    m_frameBottom = ui::toTwipsY(border);
}
