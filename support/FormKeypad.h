#pragma once

#include <QDialog>
#include <QVariant>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

// A modal numeric keypad with finger-sized keys, for numeric boxes on a touch screen. One keypad
// serves one entry: its caller opens it with one of the Get functions and then releases it.
class FormKeypad : public QDialog
{
    Q_OBJECT

public:
    explicit FormKeypad(QWidget *parent = nullptr);
    ~FormKeypad() override;

    // Each shows the keypad with the prompt and the default (any value that converts to text; an
    // invalid QVariant starts with an empty entry) and returns the number entered, 0 when the
    // entry is not a number.
    double GetDouble(const QString &sPrompt, const QVariant &vDefault = QVariant());
    double GetUnsignedDouble(const QString &sPrompt, const QVariant &vDefault = QVariant());
    // Rounded to the nearest integer, halves to the even one; 0 beyond the 32-bit range.
    qint32 GetLong(const QString &sPrompt, const QVariant &vDefault = QVariant());
    qint32 GetUnsignedLong(const QString &sPrompt, const QVariant &vDefault = QVariant());

    // Shows one "*" per character instead of the entry.
    bool Secure() const { return m_secure; }
    void setSecure(bool value);

    // Closes the keypad as Cancel does, if it is still open.
    void Terminate();

public:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void layoutControls();
    double run(const QString &sPrompt, const QVariant &vDefault, bool noDecimal, bool noSign);
    void setEntry(const QString &text);
    void clickIfEnabled(QPushButton *key);

    void digitPressed(int digit);
    void periodPressed();
    void signPressed();
    void deletePressed();
    void clearPressed();
    void enterPressed();

    std::array<QPushButton *, 10> m_cmdDigit{};
    QPushButton *m_cmdPeriod = nullptr;
    QPushButton *m_cmdSign = nullptr;
    QPushButton *m_cmdClear = nullptr;
    QPushButton *m_cmdDelete = nullptr;
    QPushButton *m_cmdEnter = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QLabel *m_lblPrompt = nullptr;
    QFrame *m_fraNumber = nullptr;
    QLabel *m_lblNumber = nullptr;

    QString m_entryText;
    QString m_savedText;
    QChar m_decimalSeparator;
    bool m_noDecimal = false;
    bool m_noSign = false;
    bool m_secure = false;
};
