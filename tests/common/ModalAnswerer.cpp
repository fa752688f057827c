/*
 * Answers modal dialogs by polling from single-shot timers: a dialog's exec runs its own event
 * loop, and timers queued before it fire inside that loop, find the window in front and play steps
 * on it. waitForModal and waitForDialog re-arm every millisecond, sharing one clock across the
 * chain, until the window is ready or five seconds have passed. everyModal re-arms every two
 * milliseconds for as long as its owner's flag lives and is true, and the destructors clear that
 * flag.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// How long a test waits for a dialog it expects before it counts as not shown.
constexpr qint64 ShowTimeoutMs = 5000;

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("modal dialog") : name;
}

// Closes a window the steps left open: a dialog is rejected, as its Cancel would.
void closeLeftOpen(QWidget *window)
{
    // Rejecting through done ends the dialog's exec loop with Rejected, so the call that opened it
    // returns; a window that is not a dialog is only closed.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

void waitForModal(const QString &name, const std::function<void(QWidget *)> &steps,
                  const std::function<bool(QWidget *)> &ready, std::shared_ptr<QElapsedTimer> clock)
{
    // The clock is shared by every retry, so the five seconds count from the onModal call and not
    // from each check.
    QTimer::singleShot(1, [name, steps, ready, clock] {
        QWidget *window = modalWindow(name);
        if (!window || (ready && !ready(window))) {
            if (clock->elapsed() < ShowTimeoutMs) {
                waitForModal(name, steps, ready, clock);
                return;
            }
            ADD_FAILURE() << "no " << shownName(name).toStdString() << " was shown";
            // A window that showed but never became ready is closed too, so its event loop cannot
            // block the test.
            if (window)
                closeLeftOpen(window);
            return;
        }
        // The steps may close and delete the window, so the guard tells whether it still exists
        // before it is checked for being open.
        const QPointer<QWidget> guard(window);
        steps(window);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the " << shownName(name).toStdString() << " is still open";
            closeLeftOpen(guard.data());
        }
    });
}

void waitForDialog(QPointer<QWidget> dialog, const std::function<void(QWidget *)> &steps,
                   const std::function<bool(QWidget *)> &ready, std::shared_ptr<QElapsedTimer> clock)
{
    QTimer::singleShot(1, [dialog, steps, ready, clock] {
        // A dialog deleted before it was ever in front ends the chain with no failure.
        if (!dialog)
            return;
        // Waiting goes on while another window, or none, is the modal one in front; after five
        // seconds only a dialog that is still visible counts as a failure.
        if (modalWindow() != dialog.data() || (ready && !ready(dialog))) {
            if (clock->elapsed() < ShowTimeoutMs)
                waitForDialog(dialog, steps, ready, clock);
            else if (dialog->isVisible()) {
                ADD_FAILURE() << "the " << dialog->objectName().toStdString() << " did not open";
                closeLeftOpen(dialog);
            }
            return;
        }
        steps(dialog);
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the " << dialog->objectName().toStdString() << " is still open";
            closeLeftOpen(dialog);
        }
    });
}

// Acts on each modal window of that name (any, for an empty name) that shows for as long as the
// flag lives and holds.
void everyModal(const std::weak_ptr<bool> &alive, const QString &name,
                const std::function<void(QWidget *)> &act)
{
    QTimer::singleShot(2, [alive, name, act] {
        // Locking fails once the owner's shared flag is destroyed; that or a false flag ends the
        // chain, so act never runs for a destroyed owner.
        const auto flag = alive.lock();
        if (!flag || !*flag)
            return;
        if (QWidget *window = modalWindow(name))
            act(window);
        // The next check is queued whether or not a window was found, so every later window of
        // that name is acted on too.
        everyModal(alive, name, act);
    });
}

} // namespace

QWidget *modalWindow(const QString &name)
{
    QWidget *window = QApplication::activeModalWidget();
    // Only the active modal widget is looked at; a named dialog lying under another modal window
    // is not found.
    if (!window || !window->isVisible() || (!name.isEmpty() && window->objectName() != name))
        return nullptr;
    return window;
}

QWidget *findControl(QWidget *window, const QString &control)
{
    // findChild searches all descendants by objectName and may return a control that is not a
    // button; tag and caption are tried only for buttons, tag first.
    if (auto *named = window->findChild<QWidget *>(control))
        return named;
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->property("tag").toString() == control)
            return button;
    }
    for (QAbstractButton *button : buttons) {
        // Every '&' is removed before comparing, so a caption "&Cancel" matches "Cancel".
        if (button->text().remove(QLatin1Char('&')) == control)
            return button;
    }
    return nullptr;
}

QString messageText(QWidget *window)
{
    const auto *label = window->findChild<QLabel *>(QStringLiteral("lblMsg"));
    return label ? label->text() : QString();
}

void onModal(const QString &name, const std::function<void(QWidget *)> &steps,
             const std::function<bool(QWidget *)> &ready)
{
    // The clock starts before the window opens, so the timeout covers the whole wait until it
    // shows.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    waitForModal(name, steps, ready, clock);
}

void onModal(QWidget *dialog, const std::function<void(QWidget *)> &steps,
             const std::function<bool(QWidget *)> &ready)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    waitForDialog(dialog, steps, ready, clock);
}

void answerModal(const QString &name, const QStringList &controls, std::shared_ptr<QString> prompt)
{
    onModal(name, [name, controls, prompt](QWidget *window) {
        // The prompt is read before any click, while the window surely exists; it stays unchanged
        // when there is no lblPrompt.
        if (prompt) {
            if (const auto *label = window->findChild<QLabel *>(QStringLiteral("lblPrompt")))
                *prompt = label->text();
        }
        const QPointer<QWidget> guard(window);
        for (const QString &control : controls) {
            // If a click closed and deleted the window, the next control is not looked up and is
            // reported missing, and the rest are skipped.
            QWidget *target = guard ? findControl(guard, control) : nullptr;
            if (!target) {
                ADD_FAILURE() << "no control " << control.toStdString() << " on " << name.toStdString();
                break;
            }
            QTest::mouseClick(target, Qt::LeftButton);
        }
    });
}

ModalAnswerer::ModalAnswerer(QString name, QString defaultAnswer)
    : m_defaultAnswer(std::move(defaultAnswer))
    , m_name(std::move(name))
{
    everyModal(m_alive, m_name, [this](QWidget *window) {
        // The window is recorded before it is answered, so shown gets one entry each time a window
        // is acted on.
        shown.append({messageText(window), window->windowTitle()});
        // This runs from a timer after construction has ended, so the subclass's nextAnswer
        // override is the one called.
        const QString answer = nextAnswer();
        if (QWidget *control = findControl(window, answer))
            QTest::mouseClick(control, Qt::LeftButton);
        else
            ADD_FAILURE() << "no control " << answer.toStdString() << " on " << m_name.toStdString();
    });
}

ModalAnswerer::~ModalAnswerer()
{
    *m_alive = false;
}

MessageAnswerer::MessageAnswerer()
    : ModalAnswerer(QStringLiteral("frmMessageBox"), QStringLiteral("cmdButton(1)"))
{}

QString MessageAnswerer::nextAnswer()
{
    // A queued 2 is taken off the front and gives "cmdButton(2)"; once the queue is empty every
    // box gets "cmdButton(1)".
    return answers.isEmpty() ? m_defaultAnswer : QStringLiteral("cmdButton(%1)").arg(answers.takeFirst());
}

ModalWatch::ModalWatch(const QString &name)
{
    everyModal(m_alive, name, [this](QWidget *window) {
        // Only QDialog windows are rejected and counted; a modal window of another kind stays
        // open.
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            opened = true;
            dialog->reject();
        }
    });
}

ModalWatch::~ModalWatch()
{
    *m_alive = false;
}

} // namespace testsupport
