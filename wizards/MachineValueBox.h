#pragma once

#include <QLineEdit>

// A box that shows a value belonging to the machine. Nothing typed reaches it: the operator
// changes the value on the machine, and a click or Enter on the box asks for that (activated).
class MachineValueBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit MachineValueBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void activated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
