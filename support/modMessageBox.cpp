#include "modMessageBox.h"

#include "frmMessageBox.h"
#include "modStringRes.h"
#include "platform/automation/AutomationError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace modMessageBox {

namespace {

QPointer<frmMessageBox> g_activeMessageBox;

QString programName()
{
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QCoreApplication::applicationName() : QFileInfo(path).completeBaseName();
}

} // namespace

qint16 ShowMessageBox(const QString &prompt, qint16 style, const std::optional<QString> &title)
{
    QPointer<frmMessageBox> box = new frmMessageBox;
    // A box opened while another one waits (an error inside a callback, say) hides the outer one
    // only for its own lifetime: afterwards the outer box is the active one again, so that
    // CloseMessageBox can still reach it.
    const QPointer<frmMessageBox> outer = g_activeMessageBox;
    g_activeMessageBox = box;
    const auto cleanup = qScopeGuard([&] {
        g_activeMessageBox = outer;
        delete box.data();
    });
    return box->Initialize(prompt, style, title.value_or(programName()), false);
}

void ShowErrorMessage(const automation::AutomationError &error, const std::optional<QString> &title)
{
    ShowMessageBox(error.description(), Information, title.value_or(modStringRes::LoadText(110089)));
}

void CloseMessageBox()
{
    if (frmMessageBox *box = g_activeMessageBox.data())
        box->Unload();
    g_activeMessageBox = nullptr;
}

frmMessageBox *ActiveMessageBox()
{
    return g_activeMessageBox.data();
}

} // namespace modMessageBox
