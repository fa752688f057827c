#pragma once

#include <QWidget>

// One of the scan path page's direction pictures: an unknown contour with the probe on it and a
// bold arrow showing which way the scan sets off, towards one of the four axis labels round the
// picture (right, up, left, down).
class ScanDirectionGraphic : public QWidget
{
    Q_OBJECT

public:
    enum class Direction { Right, Up, Left, Down };

    ScanDirectionGraphic(Direction direction, QWidget *parent);

    Direction direction() const { return m_direction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Direction m_direction;
};
