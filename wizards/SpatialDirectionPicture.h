#pragma once

#include <QWidget>

#include <array>

// The unknown scan wizard's direction picture: the three machine axes in an oblique view, X to
// the right, Y into the depth, Z up, with the scan's direction as a bold arrow from the origin.
// The page's six axis options stand at the ends of the axes, so the picture tells which option
// points where.
class SpatialDirectionPicture : public QWidget
{
    Q_OBJECT

public:
    explicit SpatialDirectionPicture(QWidget *parent);

    // The direction drawn; a vector of length 0 (or not finite) draws the axes alone.
    void setDirection(const std::array<double, 3> &direction);
    std::array<double, 3> direction() const { return m_direction; }

    // Where an axis end lies in the widget, for placing the options round it: axis 0 to 2 (X, Y,
    // Z), sign +1 or -1.
    static QPointF axisEnd(const QRectF &area, int axis, int sign);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<double, 3> m_direction{};
};
