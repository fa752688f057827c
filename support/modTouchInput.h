#pragma once

#include "platform/automation/Dispatch.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// How the system's dialogs open the on-screen keypad and keyboard for a box the operator touches.
namespace modTouchInput {

// A number as the keypad shows and writes it: the current locale, no group separators, up to
// 15 significant digits.
QString NumberText(double value);

// Opens the keypad (or keyboard) for a value held as text and gives the new text, or nothing when
// the entry failed. For boxes that are not line edits: grid cells, controls of the host.
std::optional<QString> KeypadText(const QString &sPrompt, const QString &current, QWidget *parent = nullptr);
std::optional<QString> KeyboardText(const QString &sPrompt, const QString &current,
                                    QWidget *parent = nullptr);

// Only on a touch screen, and only for a box the operator may change: opens the keypad (or
// keyboard) with the box's text and writes the entry back into the box.
void TouchKeyPad(const QString &sPrompt, QLineEdit *box, bool bTouchScreen);
void TouchKeyboard(const QString &sPrompt, QLineEdit *box, bool bTouchScreen);

// The same for a text box handed over as an object (a control of the host, a dialog's box): read
// and written through its "Text" property, left alone while its "Locked" property is True. A box
// that cannot be read or written keeps its text.
void TouchKeyPad(const QString &sPrompt, const automation::DispatchPtr &ctrl, bool bTouchScreen);
void TouchKeyboard(const QString &sPrompt, const automation::DispatchPtr &ctrl, bool bTouchScreen);

} // namespace modTouchInput
