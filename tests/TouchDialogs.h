#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Drivers of the on-screen keypad and keyboard for tests of the boxes that open them.

// Plays the steps on the modal dialog of type Dialog as soon as it is shown; the dialog blocks in
// its own event loop, so the steps are queued before the call that opens it. A dialog the steps
// leave open is a failure and is closed, so that a wrong key cannot hang the test run.
template<class Dialog>
void onModal(const std::function<void(Dialog *)> &steps, int attempt = 0)
{
    QTimer::singleShot(1, [steps, attempt] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (attempt < 500)
                onModal<Dialog>(steps, attempt + 1);
            else
                ADD_FAILURE() << "no dialog was shown";
            return;
        }
        const QPointer<Dialog> guard(dialog);
        steps(dialog);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            guard->reject();
        }
    });
}

// Presses the keys (object names, or the keyboard's key tags) on the dialog of that name. The
// prompt the dialog showed is kept in *prompt when it is given.
inline void onDialog(const QString &name, const QStringList &keys, std::shared_ptr<QString> prompt = nullptr)
{
    onModal<QDialog>([name, keys, prompt](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), name);
        if (prompt) {
            if (const auto *label = dialog->findChild<QLabel *>(QStringLiteral("lblPrompt")))
                *prompt = label->text();
        }
        const QPointer<QDialog> guard(dialog);
        for (const QString &key : keys) {
            QPushButton *button = dialog->findChild<QPushButton *>(key);
            if (!button) {
                const QList<QPushButton *> all = dialog->findChildren<QPushButton *>();
                for (QPushButton *b : all) {
                    if (b->property("tag").toString() == key)
                        button = b;
                }
            }
            if (!button || !guard) {
                ADD_FAILURE() << "no key " << key.toStdString();
                break;
            }
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
}

// Closes any dialog that opens and remembers that one did, for tests that expect none; without
// it such a test would wait for ever in the dialog's event loop.
class ModalWatch
{
public:
    // With a name, only a dialog of that name counts; the others (the dialog under test) stay.
    explicit ModalWatch(const QString &name = QString())
        : m_name(name)
    {
        poll();
    }
    ~ModalWatch() { *m_alive = false; }

    bool opened = false;

private:
    void poll()
    {
        const std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(2, [this, alive] {
            const auto flag = alive.lock();
            if (!flag || !*flag)
                return;
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && (m_name.isEmpty() || dialog->objectName() == m_name)) {
                opened = true;
                dialog->reject();
            }
            poll();
        });
    }

    QString m_name;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
