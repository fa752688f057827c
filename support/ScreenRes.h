#pragma once

#include <QtGlobal>

class QPushButton;
class QWidget;

// Button and font sizes for a dialog that may be worked with fingers on a touch screen. The
// large sizes grow with the screen's width; with TouchScreen off a dialog keeps the ordinary
// desktop sizes. Sizes are in twips, fonts in points.
class ScreenRes
{
public:
    ScreenRes();

    // iScreenWidth is the screen's width in twips, iScreenTwips the twips per pixel.
    void Initialize(qint16 iScreenWidth, qint16 iScreenTwips);
    // The same from a width in pixels, for screens too wide for a 16-bit width in twips.
    void InitializePixels(int iScreenWidthPix);
    // Sizes for the primary screen, whatever its width.
    void InitializeForScreen();

    qint16 ScreenWidthPix() const { return m_screenWidthPix; }
    float SCALEFACTOR() const { return m_scaleFactor; }

    qint16 PicButtonHeight() const;
    qint16 PicButtonWidth() const;
    qint16 CmdButtonHeight() const;
    qint16 CmdButtonWidth() const;
    qint16 CmdButtonFontSize() const;
    qint16 LabelFontSize() const;
    qint16 TitleFontSize() const;

    float XAspect() const { return m_xAspect; }
    void setXAspect(float value);
    float YAspect() const { return m_yAspect; }
    void setYAspect(float value);

    bool TouchScreen() const { return m_touchScreen; }
    void setTouchScreen(bool value) { m_touchScreen = value; }

    void SetCommand(QPushButton *c) const;
    void SetLabel(QWidget *c) const;
    void SetAllCommands(QWidget *form) const;
    void SetAllLabels(QWidget *form) const;

private:
    static bool hostIsLightEdition();

    qint16 m_screenWidthPix = 0;
    float m_scaleFactor = 1.0f;
    qint16 m_titleFontSize = 10;
    qint16 m_labelFontSize = 8;
    qint16 m_cmdButtonFontSize = 8;
    qint16 m_picButtonHeight = 0;
    qint16 m_picButtonWidth = 0;
    qint16 m_cmdButtonHeight = 0;
    qint16 m_cmdButtonWidth = 0;
    float m_xAspect = 1.0f;
    float m_yAspect = 1.0f;
    bool m_touchScreen = false;
};
