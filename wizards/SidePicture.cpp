#include "SidePicture.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Height of the contour at a fraction x (0..1) of the width, as a fraction of the height.
double contourAt(double x)
{
    return 0.74 + 0.05 * std::sin(x * 7.0) + 0.025 * std::sin(x * 17.0 + 1.0);
}

} // namespace

SidePicture::SidePicture(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor());
    setPalette(palette);
}

QColor SidePicture::backgroundColor()
{
    // The design's colour &H00C0C000& is stored blue-green-red.
    return QColor(0x00, 0xC0, 0xC0);
}

void SidePicture::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();

    // The part: a contour of unknown shape with the material below it.
    QPainterPath part;
    part.moveTo(0, h);
    constexpr int Steps = 60;
    for (int i = 0; i <= Steps; ++i) {
        const double x = double(i) / Steps;
        part.lineTo(x * w, contourAt(x) * h);
    }
    part.lineTo(w, h);
    part.closeSubpath();
    painter.fillPath(part, QColor(0x60, 0x70, 0x80));
    painter.setPen(QPen(QColor(0x20, 0x28, 0x30), 2));
    QPainterPath edge;
    for (int i = 0; i <= Steps; ++i) {
        const double x = double(i) / Steps;
        const QPointF point(x * w, contourAt(x) * h);
        if (i == 0)
            edge.moveTo(point);
        else
            edge.lineTo(point);
    }
    painter.drawPath(edge);

    // The points touched so far along the contour, left of the probe.
    const double tipRadius = w * 0.06;
    const double probeX = 0.58;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE0, 0x40));
    for (double x = 0.1; x < probeX - 0.05; x += 0.09)
        painter.drawEllipse(QPointF(x * w, contourAt(x) * h), 2.5, 2.5);

    // The probe: body, stylus and ball tip resting on the contour.
    const QPointF tip(probeX * w, contourAt(probeX) * h - tipRadius);
    const double stylusTop = h * 0.42;
    painter.setBrush(QColor(0xC8, 0xC8, 0xC8));
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    painter.drawRect(QRectF(tip.x() - w * 0.02, stylusTop, w * 0.04, tip.y() - stylusTop));
    painter.setBrush(QColor(0xE0, 0xE0, 0xE0));
    painter.drawRoundedRect(QRectF(tip.x() - w * 0.12, h * 0.18, w * 0.24, stylusTop - h * 0.18), 4, 4);
    painter.setBrush(QColor(0xD0, 0x20, 0x20));
    painter.drawEllipse(tip, tipRadius, tipRadius);
}
