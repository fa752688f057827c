/*
 * Paints the shared picture ground: the palette's base colour with a frame in its mid colour.
 */
#include "PictureBackground.h"

#include <QPainter>
#include <QWidget>

void paintPictureBackground(QPainter &painter, const QWidget &picture)
{
    const QRectF area = picture.rect();
    painter.fillRect(area, picture.palette().color(QPalette::Base));
    painter.setPen(QPen(picture.palette().color(QPalette::Mid), 1));
    // Inset by half a pixel so that the one-pixel pen falls inside the widget.
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}
