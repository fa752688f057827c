#include "NumberBoxWatcher.h"

#include "support/HandlerErrors.h"
#include "support/TypedKey.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

namespace {

// The box's number, kept on the box itself.
constexpr const char *IndexProperty = "numberBoxIndex";

} // namespace

NumberBoxWatcher::NumberBoxWatcher(Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_handlers(std::move(handlers))
{}

void NumberBoxWatcher::watch(QLineEdit *box, int index)
{
    box->setProperty(IndexProperty, index);
    box->installEventFilter(this);
}

bool NumberBoxWatcher::eventFilter(QObject *watched, QEvent *event)
{
    const QVariant property = watched->property(IndexProperty);
    if (!property.isValid())
        return false;
    const int n = property.toInt();

    switch (event->type()) {
    case QEvent::KeyPress: {
        const std::optional<int> typed = TypedKey::character(static_cast<QKeyEvent *>(event));
        if (!typed)
            return false;
        int keyAscii = *typed;
        m_handlers.keyPressed(n, keyAscii);
        return keyAscii == 0;
    }
    case QEvent::FocusIn:
        // Coming back from another window is not a move of the focus within the page.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            HandlerErrors::Run([this, n] { m_handlers.focusGained(n); });
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window or the box's own menu taking the focus leaves the box being edited.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            HandlerErrors::Run([this, n] { m_handlers.focusLost(n); });
        break;
    }
    default:
        break;
    }
    return false;
}
