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

#include <memory>

// Drivers of the on-screen keypad and keyboard for tests of the boxes that open them.

// Plays the key presses on the dialog of that name once it is shown. A dialog the keys leave
// open is a failure and is closed, so that a wrong key cannot hang the test run.
// The prompt the dialog showed is kept in *prompt when it is given.
inline void onDialog(const QString &name, const QStringList &keys, std::shared_ptr<QString> prompt = nullptr,
                     int attempt = 0)
{
    QTimer::singleShot(1, [name, keys, prompt, attempt] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (attempt < 500)
                onDialog(name, keys, prompt, attempt + 1);
            else
                ADD_FAILURE() << "no dialog was shown";
            return;
        }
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
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            guard->reject();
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
