#include "ScanDirectionGraphic.h"

#include "PictureBackground.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Turns a drawing made for a scan to the right into the one for the graphic's direction.
qreal rotationOf(ScanDirectionGraphic::Direction direction)
{
    switch (direction) {
    case ScanDirectionGraphic::Direction::Up:
        return -90.0;
    case ScanDirectionGraphic::Direction::Left:
        return 180.0;
    case ScanDirectionGraphic::Direction::Down:
        return 90.0;
    case ScanDirectionGraphic::Direction::Right:
        break;
    }
    return 0.0;
}

} // namespace

ScanDirectionGraphic::ScanDirectionGraphic(Direction direction, QWidget *parent)
    : QWidget(parent)
    , m_direction(direction)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScanDirectionGraphic::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    paintPictureBackground(painter, *this);

    // Drawn on a 100 x 100 grid centred in the picture.
    const qreal side = qMin(area.width(), area.height());
    painter.translate(area.center());
    painter.scale(side / 100.0, side / 100.0);

    // The axes of the working plane, faint, so the arrow reads against the labels outside.
    painter.setPen(QPen(QColor(190, 190, 190), 0.8, Qt::DashLine));
    painter.drawLine(QPointF(-46, 0), QPointF(46, 0));
    painter.drawLine(QPointF(0, -46), QPointF(0, 46));

    // The part: an irregular contour, the shape the scan is there to find.
    QPainterPath part;
    part.moveTo(-30, -6);
    part.cubicTo(-34, -30, -6, -36, 8, -28);
    part.cubicTo(24, -20, 36, -26, 34, -4);
    part.cubicTo(32, 16, 20, 34, 0, 30);
    part.cubicTo(-18, 27, -26, 18, -30, -6);
    painter.setPen(QPen(QColor(90, 90, 90), 1.6));
    painter.setBrush(QColor(214, 222, 230));
    painter.drawPath(part);

    painter.rotate(rotationOf(m_direction));

    // The direction of the scan: a bold arrow from the probe at the centre.
    const QColor arrowColour(200, 40, 30);
    painter.setPen(QPen(arrowColour, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(30, 0));
    const std::array<QPointF, 3> head{QPointF(42, 0), QPointF(28, -8), QPointF(28, 8)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrowColour);
    painter.drawPolygon(head.data(), int(head.size()));

    // The probe tip where the scan starts.
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(QPointF(0, 0), 5, 5);
}
