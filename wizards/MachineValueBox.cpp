#include "MachineValueBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

MachineValueBox::MachineValueBox(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    // The button-face background tells the operator the box is not for typing.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);
}

void MachineValueBox::keyPressEvent(QKeyEvent *event)
{
    // Every key is taken here, Enter included, so none of them reaches the dialog's default
    // button either; Tab moves the focus before a key press is delivered.
    event->accept();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT activated();
}

void MachineValueBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}
