#include "ScreenRes.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Design sizes in twips of the smallest large format (a 640-pixel screen).
constexpr int DesignPicButtonHeight = 840;
constexpr int DesignPicButtonWidth = 2400;
constexpr int DesignCmdButtonHeight = 540;
constexpr int DesignCmdButtonWidth = 825;

// The ordinary desktop sizes, used while the large format is off.
constexpr qint16 DesktopCmdButtonHeight = 360;
constexpr qint16 DesktopCmdButtonWidth = 1200;
constexpr qint16 DesktopFontSize = 8;
constexpr qint16 DesktopTitleFontSize = 10;

struct WidthRow
{
    float scaleFactor;
    qint16 cmdButtonFontSize;
    qint16 titleFontSize;
    qint16 labelFontSize;
};

constexpr WidthRow Width640{1.0f, 8, 18, 10};
constexpr WidthRow Width800{1.25f, 12, 22, 10};
constexpr WidthRow WidthOther{1.6f, 14, 28, 12};

// The light edition of the host draws smaller titles and labels on its own large screens; ours
// follow so that the dialogs match it.
constexpr qint16 LightTitleFontSize = 22;
constexpr qint16 LightLabelFontSize = 10;

qint16 toInt16(double value)
{
    // Rounds as automation's integer conversion does; sizes never come near the limits, but a
    // silly aspect must not wrap around to a negative size.
    const double rounded = std::nearbyint(value);
    return qint16(std::clamp(rounded, double(std::numeric_limits<qint16>::min()),
                             double(std::numeric_limits<qint16>::max())));
}

void setPointSize(QWidget *control, int points)
{
    QFont font = control->font();
    font.setPointSize(points);
    control->setFont(font);
}

} // namespace

ScreenRes::ScreenRes()
{
    m_picButtonHeight = DesignPicButtonHeight;
    m_picButtonWidth = DesignPicButtonWidth;
    m_cmdButtonHeight = DesignCmdButtonHeight;
    m_cmdButtonWidth = DesignCmdButtonWidth;
    m_cmdButtonFontSize = Width640.cmdButtonFontSize;
    m_titleFontSize = Width640.titleFontSize;
    m_labelFontSize = Width640.labelFontSize;
}

void ScreenRes::Initialize(qint16 iScreenWidth, qint16 iScreenTwips)
{
    // Without a sensible pixel size there is no width to go by; the largest sizes are the safe
    // guess for a screen that cannot be measured.
    const int pixels = iScreenTwips > 0 ? int(std::nearbyint(double(iScreenWidth) / iScreenTwips)) : 0;
    InitializePixels(pixels);
}

void ScreenRes::InitializePixels(int iScreenWidthPix)
{
    m_screenWidthPix = toInt16(iScreenWidthPix);
    m_xAspect = 1.0f;
    m_yAspect = 1.0f;

    WidthRow row = WidthOther;
    if (iScreenWidthPix == 640)
        row = Width640;
    else if (iScreenWidthPix == 800)
        row = Width800;
    m_scaleFactor = row.scaleFactor;
    m_cmdButtonFontSize = row.cmdButtonFontSize;
    m_titleFontSize = row.titleFontSize;
    m_labelFontSize = row.labelFontSize;
    if (iScreenWidthPix != 640 && iScreenWidthPix != 800 && hostIsLightEdition()) {
        m_titleFontSize = LightTitleFontSize;
        m_labelFontSize = LightLabelFontSize;
    }

    const double scale = m_scaleFactor;
    m_picButtonHeight = toInt16(DesignPicButtonHeight * scale);
    m_picButtonWidth = toInt16(DesignPicButtonWidth * scale);
    m_cmdButtonHeight = toInt16(DesignCmdButtonHeight * scale);
    m_cmdButtonWidth = toInt16(DesignCmdButtonWidth * scale);
    m_touchScreen = true;
}

void ScreenRes::InitializeForScreen()
{
    InitializePixels(int(std::lround(ui::screenWidthTwips() / ui::twipsPerPixelX())));
}

qint16 ScreenRes::PicButtonHeight() const
{
    return toInt16(m_picButtonHeight * double(m_yAspect));
}

qint16 ScreenRes::PicButtonWidth() const
{
    return toInt16(m_picButtonWidth * double(m_xAspect));
}

qint16 ScreenRes::CmdButtonHeight() const
{
    return m_touchScreen ? toInt16(m_cmdButtonHeight * double(m_yAspect)) : DesktopCmdButtonHeight;
}

qint16 ScreenRes::CmdButtonWidth() const
{
    return m_touchScreen ? toInt16(m_cmdButtonWidth * double(m_xAspect)) : DesktopCmdButtonWidth;
}

qint16 ScreenRes::CmdButtonFontSize() const
{
    return m_touchScreen ? m_cmdButtonFontSize : DesktopFontSize;
}

qint16 ScreenRes::LabelFontSize() const
{
    return m_touchScreen ? m_labelFontSize : DesktopFontSize;
}

qint16 ScreenRes::TitleFontSize() const
{
    return m_touchScreen ? m_titleFontSize : DesktopTitleFontSize;
}

void ScreenRes::setXAspect(float value)
{
    // A zero or negative multiplier would make buttons vanish or turn inside out.
    m_xAspect = value > 0.0f ? value : 1.0f;
}

void ScreenRes::setYAspect(float value)
{
    m_yAspect = value > 0.0f ? value : 1.0f;
}

void ScreenRes::SetCommand(QPushButton *c) const
{
    if (!c)
        return;
    setPointSize(c, CmdButtonFontSize());
    c->resize(ui::toPixelsX(CmdButtonWidth()), ui::toPixelsY(CmdButtonHeight()));
}

void ScreenRes::SetLabel(QWidget *c) const
{
    if (c)
        setPointSize(c, LabelFontSize());
}

void ScreenRes::SetAllCommands(QWidget *form) const
{
    if (!form)
        return;
    const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        SetCommand(button);
}

void ScreenRes::SetAllLabels(QWidget *form) const
{
    if (!form)
        return;
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (qobject_cast<QLabel *>(control) || qobject_cast<QGroupBox *>(control) ||
            qobject_cast<QLineEdit *>(control) || qobject_cast<QListView *>(control) ||
            qobject_cast<QComboBox *>(control) || qobject_cast<QCheckBox *>(control) ||
            qobject_cast<QRadioButton *>(control))
            SetLabel(control);
    }
}

bool ScreenRes::hostIsLightEdition()
{
    // The host's context server is not always installed; without it the host is taken for the
    // full edition. A failing question counts as "no object", so the other one is still asked.
    automation::DispatchPtr server;
    try {
        server = automation::CreateObject(QStringLiteral("Kestrawn.Application"));
    } catch (const automation::AutomationError &) {
        return false;
    }
    if (!server)
        return false;
    for (const QString &name : {QStringLiteral("Vendrel\\Online"), QStringLiteral("Vendrel\\Offline")}) {
        try {
            const automation::Variant context =
                server->call(QStringLiteral("GetContext"), {automation::Variant(name)});
            if (context.isObject() && context.toObject())
                return true;
        } catch (const automation::AutomationError &) {
        }
    }
    return false;
}
