#include "ClickableFrame.h"

#include <QMouseEvent>

ClickableFrame::ClickableFrame(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
{}

void ClickableFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QGroupBox::mouseReleaseEvent(event);
    // Labels leave their mouse events to the frame, so a click on one lands here as well.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
