/*
 * Runs one drawing callback twice, once per pixmap size, and collects both pixmaps into one icon.
 */
#include "DrawnIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace ui {

namespace {

constexpr int GridSize = 24;

} // namespace

QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    for (const int size : {GridSize, 2 * GridSize}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 24-unit grid onto the pixmap: the factor is 1 at 24 pixels and 2 at 48.
        painter.scale(double(size) / GridSize, double(size) / GridSize);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ui
