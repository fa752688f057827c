#pragma once

#include <QGroupBox>

// A frame that answers a click anywhere on it, its labels included, like a button.
class ClickableFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit ClickableFrame(const QString &title, QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
