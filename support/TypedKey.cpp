#include "TypedKey.h"

#include <QKeyEvent>

namespace TypedKey {

std::optional<int> character(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return std::nullopt;
    case Qt::Key_Backspace:
        return Backspace;
    default:
        break;
    }
    if (key->text().isEmpty())
        return std::nullopt;
    return key->text().at(0).unicode();
}

} // namespace TypedKey
