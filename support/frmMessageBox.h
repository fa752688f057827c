#pragma once

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QVector>

class QLabel;
class QPushButton;
class QTimer;

// The system's own message box: the style word and the return codes of the classic Windows
// message box, but captions in the host's language, a size that follows the text, and a window
// that stays on top of every other one, the host's included. One instance serves one message.
class frmMessageBox : public QDialog
{
    Q_OBJECT

public:
    // Button codes, as callers of a classic message box expect them.
    enum Code : qint16 { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    explicit frmMessageBox(QWidget *parent = nullptr);
    ~frmMessageBox() override;

    // Builds the dialog for the text and the style word, shows it modally and returns the code of
    // the button pressed (0 when the dialog was unloaded without one).
    qint16 Initialize(const QString &sText, qint16 iOptions, const QString &sTitle, bool bTouch);
    void Display(const QString &sText, const QString &sTitle);
    bool YesNo(const QString &sText, const QString &sTitle);

    qint16 ReturnCode() const { return m_returnCode; }
    void setReturnCode(qint16 code) { m_returnCode = code; }

    // Closes the dialog without a button being pressed, as its owner does when it goes away.
    void Unload();

    // The picture shown for an icon key ("Critical", "Question", "Exclamation", "Information"),
    // drawn at the given size in logical pixels; a null pixmap for any other key.
    static QPixmap iconImage(const QString &key, int size);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void CreateButtons(qint16 iOptions);
    void AddButton(const QString &caption, qint16 code);
    void SetDefaultButton(qint16 iOptions);
    void SetIcon(qint16 iOptions);
    void SizeToText(const QString &sText);
    void ArrangeButtons();
    void CenterOnScreen();
    void removeButtons();
    void buttonClicked(int index);
    QPushButton *cancelButton() const;
    void measureWindowFrame();

    QLabel *m_lblMsg = nullptr;
    QLabel *m_picIcon = nullptr;
    QHash<QString, QPixmap> m_imlIcons;
    QVector<QPushButton *> m_cmdButton; // element 0 is the invisible template
    QTimer *m_timer1 = nullptr;

    qint16 m_buttonCount = 0;
    qint16 m_defaultButton = 1;
    qint16 m_returnCode = 0;
    bool m_hasIcon = false;
    bool m_touch = false;
    bool m_alwaysClosable = false;

    // Outer size of the window and its frame (title bar and borders), in twips.
    int m_width = 0;
    int m_height = 0;
    int m_frameWidth = 0;
    int m_frameTop = 0;
    int m_frameBottom = 0;
};
