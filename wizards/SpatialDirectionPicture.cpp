/*
 * Draws the three machine axes and a direction arrow in an oblique view. project maps a vector
 * onto a 100-unit grid round the centre, and toWidget scales that grid to the widget's shorter
 * side. paintEvent and the public axisEnd both go through this pair, so options placed with
 * axisEnd line up with the drawn axes. setDirection stores the vector and repaints only when it
 * changes.
 */
#include "SpatialDirectionPicture.h"

#include "PictureBackground.h"

#include <QPainter>

#include <cmath>

namespace {

// The oblique view on a 100 x 100 grid round the centre: screen y grows downwards, Y goes back at
// 45 degrees and is drawn shorter, as depth is.
constexpr double AxisLength = 40.0;
constexpr double DepthScale = 0.6;

QPointF project(const std::array<double, 3> &v)
{
    // Depth runs at 45 degrees, so Y adds equal parts of its shortened length to screen right and
    // up: v = (0, 1, 0) gives 40 × 0.6 × 0.707 ≈ 17 each way.
    const double depth = DepthScale * std::sqrt(0.5);
    return {AxisLength * (v[0] + depth * v[1]), -AxisLength * (v[2] + depth * v[1])};
}

QPointF toWidget(const QRectF &area, const QPointF &grid)
{
    const qreal side = qMin(area.width(), area.height());
    return area.center() + grid * (side / 100.0);
}

} // namespace

SpatialDirectionPicture::SpatialDirectionPicture(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpatialDirectionPicture::setDirection(const std::array<double, 3> &direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    update();
}

QPointF SpatialDirectionPicture::axisEnd(const QRectF &area, int axis, int sign)
{
    std::array<double, 3> v{};
    v[std::size_t(axis)] = sign;
    return toWidget(area, project(v));
}

void SpatialDirectionPicture::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    paintPictureBackground(painter, *this);

    const QPointF origin = toWidget(area, {0.0, 0.0});
    for (int axis = 0; axis < 3; ++axis) {
        painter.setPen(QPen(QColor(110, 110, 110), 1.4));
        painter.drawLine(origin, axisEnd(area, axis, +1));
        painter.setPen(QPen(QColor(170, 170, 170), 1.0, Qt::DashLine));
        painter.drawLine(origin, axisEnd(area, axis, -1));
    }

    const double length = std::hypot(m_direction[0], m_direction[1], m_direction[2]);
    // A zero, NaN or infinite length gives no unit vector to draw, so only the axes are shown.
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    const std::array<double, 3> unit{m_direction[0] / length, m_direction[1] / length,
                                     m_direction[2] / length};
    const QPointF tip = toWidget(area, project(unit));
    const QColor arrowColour(200, 40, 30);
    painter.setPen(QPen(arrowColour, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(origin, tip);
    // The head along the drawn line; a direction straight into the view shows as a dot.
    const QPointF along = tip - origin;
    const qreal drawn = std::hypot(along.x(), along.y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrowColour);
    if (drawn < 4.0) {
        painter.drawEllipse(tip, 4.0, 4.0);
        return;
    }
    const QPointF u = along / drawn;
    const QPointF n(-u.y(), u.x());
    // The head's point lies 6 pixels past the tip, and its base 4 pixels behind, 5 pixels to
    // either side of the line.
    const QPointF head[3] = {tip + 6.0 * u, tip - 4.0 * u + 5.0 * n, tip - 4.0 * u - 5.0 * n};
    painter.drawPolygon(head, 3);
}
