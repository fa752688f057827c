/*
 * Draws the scan path toolbar icons with QPainter through ui::drawnIcon, each from a lambda that
 * paints one picture in the icon's own coordinates. The shared arrowHead helper gives the reset
 * and copy-to-end pictures the same filled, unoutlined triangle.
 */
#include "ScanPathImages.h"

#include "platform/ui/DrawnIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace ScanPathImages {

namespace {

// A filled triangle without an outline, in the given colour; it leaves the painter's pen off and
// its brush set.
void arrowHead(QPainter &painter, const QPointF &tip, const QPointF &back1, const QPointF &back2,
               const QColor &colour)
{
    const std::array<QPointF, 3> head{tip, back1, back2};
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(head.data(), int(head.size()));
}

} // namespace

// The ball is centred at y = 15 with radius 3, so its bottom at 18 rests on the surface's top
// edge; the stylus line ends at 12, the top of the ball.
QIcon teach()
{
    return ui::drawnIcon([](QPainter &painter) {
        // The part's surface.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(150, 160, 175));
        painter.drawRect(QRectF(2, 18, 20, 4));
        // The stylus and its ball, resting on the surface.
        painter.setPen(QPen(QColor(60, 60, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(12, 2), QPointF(12, 12));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(220, 40, 30));
        painter.drawEllipse(QPointF(12, 15), 3, 3);
        // The touch.
        painter.setPen(QPen(QColor(230, 160, 0), 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 13), QPointF(7.5, 15.5));
        painter.drawLine(QPointF(19, 13), QPointF(16.5, 15.5));
    });
}

QIcon reset()
{
    return ui::drawnIcon([](QPainter &painter) {
        const QColor colour(30, 90, 170);
        painter.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Three quarters of a circle, turning back to where it began.
        painter.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
        arrowHead(painter, QPointF(12, 0.5), QPointF(17, 4), QPointF(12, 7.5), colour);
    });
}

// Start point at x = 4.5, end point at 19.5, both of radius 3; the shaft runs from 8.5 to 12.5 and
// the head's point at 16 stops half a unit short of the end point's edge at 16.5.
QIcon copyToEnd()
{
    return ui::drawnIcon([](QPainter &painter) {
        const QColor colour(30, 130, 60);
        painter.setPen(QPen(Qt::black, 1.2));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(4.5, 12), 3, 3);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(19.5, 12), 3, 3);
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(8.5, 12), QPointF(12.5, 12));
        arrowHead(painter, QPointF(16, 12), QPointF(12, 8.5), QPointF(12, 15.5), colour);
    });
}

} // namespace ScanPathImages
