#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace host {

// The host's own question for a line of text (the machine's operator prompts and the like):
// a prompt, a box to answer in, OK and Cancel. The scripted operator answers it with "input".
class HostPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit HostPrompt(QWidget *parent = nullptr);

    void setPrompt(const QString &prompt);
    void setText(const QString &text);
    QString text() const;

    // Shows the prompt modally; true with *answer set when the operator pressed OK.
    static bool ask(const QString &title, const QString &prompt, const QString &defaultText, QString *answer,
                    QWidget *parent = nullptr);

private:
    QLabel *m_lblPrompt;
    QLineEdit *m_txtInput;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};

} // namespace host
