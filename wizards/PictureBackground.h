#pragma once

class QPainter;
class QWidget;

// The ground of the scan path pages' pictures: the base colour with a thin frame, drawn the
// same in every picture so that they read as one set.
void paintPictureBackground(QPainter &painter, const QWidget &picture);
