#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// Answering modal dialogs from a test, as the scripted operator answers them in a script: the
// dialog is found by its window's objectName, and its controls by their objectName or caption.
// A modal dialog blocks in its own event loop, so the answer is queued before the call that
// opens the dialog and plays once the dialog is shown.
namespace testsupport {

// The modal window in front, when it is shown and has that objectName (any, for an empty name).
QWidget *modalWindow(const QString &name = QString());

// The button or other control of the window named by its objectName, else the button whose tag
// property or caption (without its "&") is that text; nullptr when there is none.
QWidget *findControl(QWidget *window, const QString &control);

// The text of the window's message label "lblMsg" (the system's message box).
QString messageText(QWidget *window);

// Plays the steps on the modal window of that name as soon as it is shown (and ready holds for
// it, when given). No such window within a few seconds is a failure; a window the steps leave
// open is a failure and is closed, so that a wrong answer cannot hang the test run.
void onModal(const QString &name, const std::function<void(QWidget *)> &steps,
             const std::function<bool(QWidget *)> &ready = nullptr);

// The same for a dialog the test opens itself: the steps play once it is the modal window in
// front and ready holds. A dialog that is gone before that (its opening failed and the call
// returned) gets no steps; one shown but never ready is a failure and is closed.
void onModal(QWidget *dialog, const std::function<void(QWidget *)> &steps,
             const std::function<bool(QWidget *)> &ready = nullptr);

// The same for steps that need the dialog's own class.
template<class Dialog>
void onModal(const QString &name, const std::function<void(Dialog *)> &steps)
{
    onModal(name, std::function<void(QWidget *)>([steps](QWidget *window) {
                if (auto *dialog = qobject_cast<Dialog *>(window))
                    steps(dialog);
            }));
}

// Answers the modal window of that name by clicking the controls in order (see findControl).
// The prompt the dialog showed ("lblPrompt") is kept in *prompt when it is given.
void answerModal(const QString &name, const QStringList &controls, std::shared_ptr<QString> prompt = nullptr);

// Answers every modal window of one name for as long as it lives: by default with the control
// `defaultAnswer`, or with the answers a test queues, in order. Keeps what each window showed.
class ModalAnswerer
{
public:
    struct Shown
    {
        QString text; // the message label's text, when the window has one
        QString title;
    };

    ModalAnswerer(QString name, QString defaultAnswer);
    virtual ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer &) = delete;
    ModalAnswerer &operator=(const ModalAnswerer &) = delete;

    QList<Shown> shown;

protected:
    // The control that answers the window: the next queued answer, else the default one.
    virtual QString nextAnswer() = 0;

    QString m_defaultAnswer;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QString m_name;
};

// Answers every message box of the system, by default with its first button (OK, Yes); a test
// queues other answers (button numbers) in order.
class MessageAnswerer : public ModalAnswerer
{
public:
    MessageAnswerer();

    QList<int> answers;

protected:
    QString nextAnswer() override;
};

// Closes any modal dialog that opens and remembers that one did, for tests that expect none;
// without it such a test would wait for ever in the dialog's event loop.
class ModalWatch
{
public:
    // With a name, only a dialog of that name counts; the others (the dialog under test) stay.
    explicit ModalWatch(const QString &name = QString());
    ~ModalWatch();
    ModalWatch(const ModalWatch &) = delete;
    ModalWatch &operator=(const ModalWatch &) = delete;

    bool opened = false;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace testsupport
