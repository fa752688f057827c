#pragma once

#include <QWidget>

// The picture at the left of every wizard: a probe tracing an unknown contour, on the wizards'
// teal background.
class SidePicture : public QWidget
{
    Q_OBJECT

public:
    explicit SidePicture(QWidget *parent = nullptr);

    static QColor backgroundColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};
