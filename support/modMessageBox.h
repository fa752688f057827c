#pragma once

#include <QString>

#include <optional>

class frmMessageBox;

namespace automation {
class AutomationError;
}

// Every error, warning and question of the system reaches the operator through these calls.
namespace modMessageBox {

// Style word: button set (0x000F: 0 OK, 1 OK Cancel, 2 Abort Retry Ignore, 3 Yes No Cancel,
// 4 Yes No, 5 Retry Cancel) + icon (16 critical, 32 question, 48 exclamation, 64 information)
// + default button (0x100 second, 0x200 third).
enum Style : qint16 {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 0x100,
    DefaultButton3 = 0x200,
};

// Shows the prompt and blocks until the operator answers; returns the button code (1 OK,
// 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No), or 0 when the box was closed by
// CloseMessageBox. Without a title the caption is the program's name.
qint16 ShowMessageBox(const QString &prompt, qint16 style = 0,
                      const std::optional<QString> &title = std::nullopt);

// Shows the description of the error being handled as an information message, titled with the
// given title or the shared error title.
void ShowErrorMessage(const automation::AutomationError &error,
                      const std::optional<QString> &title = std::nullopt);

// Closes the message box being shown, if any; its ShowMessageBox call returns 0.
void CloseMessageBox();

// The message box being shown (the innermost one when boxes nest), or nullptr.
frmMessageBox *ActiveMessageBox();

} // namespace modMessageBox
