#pragma once

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;

// A modal on-screen keyboard for text boxes on a touch screen. One keyboard serves one entry:
// its caller opens it with InputString and then releases it.
class FormKeyboard : public QDialog
{
    Q_OBJECT

public:
    explicit FormKeyboard(QWidget *parent = nullptr);
    ~FormKeyboard() override;

    // Shows the keyboard with the prompt and the text; returns the typed text after Enter, the
    // initial text unchanged after Cancel.
    QString InputString(const QString &sPrompt, const QString &sInitial);

    // The host's language id; the keys are the same for every language.
    qint32 Language() const { return m_language; }
    void setLanguage(qint32 value) { m_language = value; }

public:
    void reject() override;
    void setVisible(bool visible) override;

private:
    QPushButton *addKey(const QString &tag, const QString &caption);
    void createKeys();
    void layoutKeys();
    void placeKey(QPushButton *key, int left, int top, int width);
    void keyPressed(QPushButton *key);
    void setShift(bool on);
    void finishKey();

    QLabel *m_lblPrompt = nullptr;
    QLineEdit *m_txtText = nullptr;
    QVector<QPushButton *> m_cmdKey; // the character keys, row 1 first
    QPushButton *m_cmdShift[2] = {nullptr, nullptr};
    QPushButton *m_cmdEnter = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdSpace = nullptr;
    QPushButton *m_cmdDelete = nullptr;

    qint32 m_language = 0;
    bool m_shiftOn = false;
    bool m_cancelled = true;
    QString m_enteredText;

    // Layout in twips.
    int m_keyWidth = 0;
    int m_keyHeight = 0;
    int m_rowPitch = 0;
    int m_keysTop = 0;
    int m_rowLeft[5] = {};
};
