#include "modTouchInput.h"

#include "FormKeyboard.h"
#include "FormKeypad.h"

#include "platform/automation/AutomationError.h"

#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include <exception>

namespace modTouchInput {

namespace {

bool acceptsTouchEntry(const QLineEdit *box, bool bTouchScreen)
{
    return bTouchScreen && box && box->isEnabled() && !box->isReadOnly();
}

using TextEntry = std::optional<QString> (*)(const QString &, const QString &, QWidget *);

void enterIntoObject(TextEntry entry, const QString &sPrompt, const automation::DispatchPtr &ctrl,
                     bool bTouchScreen)
{
    if (!bTouchScreen || !ctrl)
        return;
    try {
        if (ctrl->get(QStringLiteral("Locked")).toBool())
            return;
        if (const std::optional<QString> text =
                entry(sPrompt, ctrl->get(QStringLiteral("Text")).toString(), nullptr))
            ctrl->put(QStringLiteral("Text"), *text);
    } catch (const automation::AutomationError &) {
        // The box is not one the entry can work with; it keeps its text.
    }
}

} // namespace

QString NumberText(double value)
{
    // Group separators would make the text harder to read back and to edit on the keypad.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

std::optional<QString> KeypadText(const QString &sPrompt, const QString &current, QWidget *parent)
{
    // A failed entry leaves the caller's value as it was; the keypad goes away in every case.
    try {
        FormKeypad keypad(parent);
        return NumberText(keypad.GetDouble(sPrompt, current));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> KeyboardText(const QString &sPrompt, const QString &current, QWidget *parent)
{
    try {
        FormKeyboard keyboard(parent);
        return keyboard.InputString(sPrompt, current);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void TouchKeyPad(const QString &sPrompt, QLineEdit *box, bool bTouchScreen)
{
    if (!acceptsTouchEntry(box, bTouchScreen))
        return;
    // The box's dialog may go away while the entry is open.
    const QPointer<QLineEdit> guard(box);
    const std::optional<QString> text = KeypadText(sPrompt, box->text(), box->window());
    if (text && guard)
        guard->setText(*text);
}

void TouchKeyboard(const QString &sPrompt, QLineEdit *box, bool bTouchScreen)
{
    if (!acceptsTouchEntry(box, bTouchScreen))
        return;
    // The box's dialog may go away while the entry is open.
    const QPointer<QLineEdit> guard(box);
    const std::optional<QString> text = KeyboardText(sPrompt, box->text(), box->window());
    if (text && guard)
        guard->setText(*text);
}

void TouchKeyPad(const QString &sPrompt, const automation::DispatchPtr &ctrl, bool bTouchScreen)
{
    enterIntoObject(&KeypadText, sPrompt, ctrl, bTouchScreen);
}

void TouchKeyboard(const QString &sPrompt, const automation::DispatchPtr &ctrl, bool bTouchScreen)
{
    enterIntoObject(&KeyboardText, sPrompt, ctrl, bTouchScreen);
}

} // namespace modTouchInput
