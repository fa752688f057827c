/*
 * Draws the motion edit page's toolbar and line-mark pictures in code, so no image files are
 * needed. Each picture is a function that hands a painting lambda to ui::drawnIcon. The helpers
 * share one layout: bars and triangles run from y 5 to y 19 around a middle line at y 12, and the
 * list-editing pictures put their overlay to the right of three short lines. image maps a key to
 * one of these functions by exact comparison and draws a new icon on every call.
 */
#include "MotionEditImages.h"

#include "MotionEditPageNames.h"
#include "platform/ui/DrawnIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace MotionEditImages {

namespace names = MotionEditPageNames;

namespace {

// Green marks running, red marks halting or deleting, blue marks moving through the list, and dark
// grey is neutral ink.
const QColor RunColour(30, 140, 60);
const QColor HaltColour(200, 40, 30);
const QColor MoveColour(40, 90, 170);
const QColor Ink(50, 50, 50);

void fillPolygon(QPainter &painter, const QPolygonF &polygon, const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(polygon);
}

// Draws a bar 3 wide, from y 5 to y 19; left gives its left edge.
void bar(QPainter &painter, qreal left, const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(QRectF(left, 5, 3, 14));
}

// Both triangles span y 5 to y 19 with the tip at y 12, so they line up with bar; left and right
// are the extent along x.
QPolygonF triangleRight(qreal left, qreal right)
{
    return QPolygonF({QPointF(left, 5), QPointF(right, 12), QPointF(left, 19)});
}

QPolygonF triangleLeft(qreal left, qreal right)
{
    return QPolygonF({QPointF(right, 5), QPointF(left, 12), QPointF(right, 19)});
}

// Three short command lines, the list the editing buttons work on.
void commandLines(QPainter &painter)
{
    // The lines end at x 14, which leaves the right side free for the plus, the cross or the arrow
    // drawn over them.
    painter.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::FlatCap));
    for (const qreal y : {6.0, 12.0, 18.0})
        painter.drawLine(QPointF(3, y), QPointF(14, y));
}

QIcon restart()
{
    // Back to the first line: a bar and an arrow pointing at it.
    return ui::drawnIcon([](QPainter &painter) {
        // The bar takes x 4 to 7, and the two arrows at 7 to 15 and 13 to 21 overlap to make a
        // double arrow.
        bar(painter, 4, MoveColour);
        fillPolygon(painter, triangleLeft(7, 15), MoveColour);
        fillPolygon(painter, triangleLeft(13, 21), MoveColour);
    });
}

QIcon stepBack()
{
    return ui::drawnIcon([](QPainter &painter) {
        // The bar takes x 5 to 8, and the arrow runs from 19 back to meet it at 8.
        bar(painter, 5, MoveColour);
        fillPolygon(painter, triangleLeft(8, 19), MoveColour);
    });
}

QIcon start()
{
    return ui::drawnIcon([](QPainter &painter) { fillPolygon(painter, triangleRight(6, 19), RunColour); });
}

QIcon step()
{
    return ui::drawnIcon([](QPainter &painter) {
        // The mirror image of stepBack: the arrow runs from 5 to 16, and the bar stands at 16 to
        // 19.
        fillPolygon(painter, triangleRight(5, 16), RunColour);
        bar(painter, 16, RunColour);
    });
}

QIcon pause()
{
    return ui::drawnIcon([](QPainter &painter) {
        // Two bars at x 7 to 10 and 14 to 17, with a gap of 4 between them.
        bar(painter, 7, Ink);
        bar(painter, 14, Ink);
    });
}

QIcon stop()
{
    return ui::drawnIcon([](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(HaltColour);
        // A 12 by 12 square centred on (12, 12).
        painter.drawRect(QRectF(6, 6, 12, 12));
    });
}

QIcon record()
{
    // The recording dot beside the handset of the remote control unit.
    return ui::drawnIcon([](QPainter &painter) {
        // The grey handset takes x 13 to 21 and carries a small ink button; the red dot of radius
        // 5 sits to its left.
        painter.setPen(QPen(Ink, 1.2));
        painter.setBrush(QColor(210, 210, 215));
        painter.drawRoundedRect(QRectF(13, 3, 8, 18), 2, 2);
        painter.setBrush(Ink);
        painter.drawEllipse(QPointF(17, 8), 1.4, 1.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(HaltColour);
        painter.drawEllipse(QPointF(7, 12), 5, 5);
    });
}

QIcon insert()
{
    return ui::drawnIcon([](QPainter &painter) {
        commandLines(painter);
        // A plus centred on (18.5, 16.5) with arms 9 long, drawn below and to the right of the
        // lines.
        painter.setPen(QPen(RunColour, 2.6, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(18.5, 12), QPointF(18.5, 21));
        painter.drawLine(QPointF(14, 16.5), QPointF(23, 16.5));
    });
}

QIcon deleteCommand()
{
    return ui::drawnIcon([](QPainter &painter) {
        commandLines(painter);
        // A cross from x 15 to 22 and y 13 to 20, in the same corner as the insert plus.
        painter.setPen(QPen(HaltColour, 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(15, 13), QPointF(22, 20));
        painter.drawLine(QPointF(22, 13), QPointF(15, 20));
    });
}

QIcon undelete()
{
    // A line coming back: a curved arrow turning back to the list.
    return ui::drawnIcon([](QPainter &painter) {
        commandLines(painter);
        // The curve runs from (20, 20) up to (16, 9), and the arrowhead pointing left carries it
        // on to its tip at (13, 9).
        QPainterPath path(QPointF(20, 20));
        path.cubicTo(QPointF(23, 14), QPointF(21, 9), QPointF(16, 9));
        painter.setPen(QPen(MoveColour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        fillPolygon(painter, QPolygonF({QPointF(13, 9), QPointF(17, 5.5), QPointF(17, 12.5)}), MoveColour);
    });
}

QIcon blank()
{
    // Transparent, so that every line keeps its text at the same place.
    return ui::drawnIcon([](QPainter &) {});
}

QIcon current()
{
    return ui::drawnIcon([](QPainter &painter) {
        // A block arrow: a shaft from y 9 to 15, and a head from x 12 to its tip at (21, 12).
        fillPolygon(painter,
                    QPolygonF({QPointF(3, 9), QPointF(12, 9), QPointF(12, 4), QPointF(21, 12),
                               QPointF(12, 20), QPointF(12, 15), QPointF(3, 15)}),
                    RunColour);
    });
}

QIcon deletedMark()
{
    return ui::drawnIcon([](QPainter &painter) {
        // A cross over the middle from 6 to 18, wider than the toolbar's delete cross because it
        // stands alone in front of a line.
        painter.setPen(QPen(HaltColour, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

} // namespace

// Each key maps to a drawing function; the comparison is exact and case-sensitive, and a key not
// in the table yields a null QIcon.
QIcon image(const QString &key)
{
    const struct
    {
        QLatin1String key;
        QIcon (*draw)();
    } pictures[] = {
        {names::keyRestart, restart},      {names::keyStepBack, stepBack},
        {names::keyStart, start},          {names::keyStep, step},
        {names::keyPause, pause},          {names::keyStop, stop},
        {names::keyRecord, record},        {names::keyInsert, insert},
        {names::keyDelete, deleteCommand}, {names::keyUndelete, undelete},
        {names::iconBlank, blank},         {names::iconCurrent, current},
        {names::iconDeleted, deletedMark},
    };
    // The lookup goes through the table in order; each key appears once, so the first match is the
    // only one.
    for (const auto &picture : pictures) {
        if (key == picture.key)
            return picture.draw();
    }
    return QIcon();
}

} // namespace MotionEditImages
