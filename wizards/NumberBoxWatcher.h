#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

// Turns the events of a page's number boxes into the page's handlers: each typed character
// through the key filter (which may refuse it by setting it to 0), and the focus gained and lost
// within the window. Focus handlers run under the handler guard, as a control's own handler does.
class NumberBoxWatcher : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        std::function<void(int box, int &keyAscii)> keyPressed;
        std::function<void(int box)> focusGained;
        std::function<void(int box)> focusLost;
    };

    NumberBoxWatcher(Handlers handlers, QObject *parent);

    // Box number `box` is watched from now on.
    void watch(QLineEdit *box, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handlers m_handlers;
};
