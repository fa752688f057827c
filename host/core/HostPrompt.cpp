/*
 * A modal dialog that asks the operator for one line of text. ask builds it on the stack, fills in
 * the title, prompt and default, runs it, and copies the answer out only when OK was pressed; the
 * dialog is destroyed on return either way.
 */
#include "HostPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace host {

HostPrompt::HostPrompt(QWidget *parent)
    : QDialog(parent)
    , m_lblPrompt(new QLabel(this))
    , m_txtInput(new QLineEdit(this))
    , m_cmdOK(new QPushButton(QStringLiteral("OK"), this))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("HostPrompt"));
    m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_lblPrompt->setWordWrap(true);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is pressed by Enter in the line edit, so typing an answer and
    // pressing Enter accepts it.
    m_cmdOK->setDefault(true);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setModal(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblPrompt);
    layout->addWidget(m_txtInput);
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void HostPrompt::setPrompt(const QString &prompt)
{
    m_lblPrompt->setText(prompt);
}

void HostPrompt::setText(const QString &text)
{
    m_txtInput->setText(text);
    // The default text is selected, so the first key typed replaces it instead of adding to it.
    m_txtInput->selectAll();
}

QString HostPrompt::text() const
{
    return m_txtInput->text();
}

bool HostPrompt::ask(const QString &title, const QString &prompt, const QString &defaultText, QString *answer,
                     QWidget *parent)
{
    HostPrompt dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setPrompt(prompt);
    dialog.setText(defaultText);
    // Cancel, Escape and closing the window all end as Rejected; *answer is then left untouched
    // and false is returned.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *answer = dialog.text();
    return true;
}

} // namespace host
