#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "support/FormKeyboard.h"
#include "support/ScreenRes.h"
#include "support/modStringRes.h"

#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Readable failures for texts.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

void onKeyboard(const std::function<void(FormKeyboard *)> &steps)
{
    testsupport::onModal<FormKeyboard>(QStringLiteral("FormKeyboard"), steps);
}

QPushButton *keyNamed(QWidget *keyboard, const QString &name)
{
    return keyboard->findChild<QPushButton *>(name);
}

// The character keys are pressed by what they type, the others by name.
void press(QWidget *keyboard, const QString &key)
{
    QPushButton *button = keyNamed(keyboard, key);
    if (!button) {
        const QList<QPushButton *> all = keyboard->findChildren<QPushButton *>();
        for (QPushButton *b : all) {
            if (b->property("tag").toString() == key)
                button = b;
        }
    }
    if (!button) {
        ADD_FAILURE() << "no key " << key.toStdString();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

QLineEdit *textBox(QWidget *keyboard)
{
    return keyboard->findChild<QLineEdit *>(QStringLiteral("txtText"));
}

using FormKeyboardTest = testsupport::UiFixture;

struct TypingCase
{
    const char *name;
    const char *initial;
    QStringList keys;
    const char *typed; // in the box after the keys
    const char *last;  // the key that closes the keyboard
    const char *result;
};

TEST_F(FormKeyboardTest, KeysTypeIntoTheBoxAndEnterOrCancelCloseIt)
{
    const TypingCase cases[] = {
        {"Shift then 2@ types @", "", {"cmdShift(1)", "2@"}, "@", "cmdEnter", "@"},
        {"Shift then Q types Q", "", {"cmdShift(2)", "Q"}, "Q", "cmdEnter", "Q"},
        {"Q without Shift types q", "", {"Q"}, "q", "cmdEnter", "q"},
        {"Shift stays on until pressed again",
         "",
         {"cmdShift(1)", "Q", "7&", "cmdShift(2)", "W", "7&"},
         "Q&w7",
         "cmdEnter",
         "Q&w7"},
        {"space and symbols",
         "a",
         {"cmdSpace", "'\"", "cmdShift(1)", "'\"", "\\|"},
         "a '\"|",
         "cmdEnter",
         "a '\"|"},
        {"Delete removes the last character", "abc", {"cmdDelete"}, "ab", "cmdEnter", "ab"},
        {"Delete on an empty box", "", {"cmdDelete", "cmdDelete"}, "", "cmdEnter", ""},
        {"Cancel gives the initial text back",
         "Bolt 7",
         {"X", "cmdDelete", "cmdDelete"},
         "Bolt ",
         "cmdCancel",
         "Bolt 7"},
    };
    for (const TypingCase &c : cases) {
        SCOPED_TRACE(c.name);
        FormKeyboard keyboard;
        onKeyboard([&c](FormKeyboard *k) {
            EXPECT_EQ(k->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text(), QStringLiteral("Name"));
            for (const QString &key : c.keys)
                press(k, key);
            EXPECT_EQ(textBox(k)->text(), QString::fromUtf8(c.typed));
            // The caret stays at the end and the keyboard focus in the box, ready for more.
            EXPECT_EQ(textBox(k)->cursorPosition(), textBox(k)->text().size());
            EXPECT_EQ(k->focusWidget(), textBox(k));
            press(k, QLatin1String(c.last));
        });
        EXPECT_EQ(keyboard.InputString(QStringLiteral("Name"), QString::fromUtf8(c.initial)),
                  QString::fromUtf8(c.result));
    }
}

TEST_F(FormKeyboardTest, ShiftKeysShowBoldWhileShiftIsOn)
{
    FormKeyboard keyboard;
    onKeyboard([](FormKeyboard *k) {
        QPushButton *shift1 = keyNamed(k, QStringLiteral("cmdShift(1)"));
        QPushButton *shift2 = keyNamed(k, QStringLiteral("cmdShift(2)"));
        EXPECT_FALSE(shift1->font().bold());
        press(k, QStringLiteral("cmdShift(2)"));
        EXPECT_TRUE(shift1->font().bold());
        EXPECT_TRUE(shift2->font().bold());
        press(k, QStringLiteral("cmdShift(1)"));
        EXPECT_FALSE(shift2->font().bold());
        press(k, QStringLiteral("cmdEnter"));
    });
    keyboard.InputString(QString(), QString());
}

TEST_F(FormKeyboardTest, KeysAreNumberedRowByRowWithTheirTagsAndCaptions)
{
    FormKeyboard keyboard;
    const struct
    {
        int index;
        const char *tag;
        const char *caption;
    } cases[] = {{1, "1!", "1\n!"}, {2, "2@", "2\n@"},  {7, "7&", "7\n&&"}, {13, "\\|", "\\\n|"},
                 {14, "Q", "Q"},    {25, "]}", "]\n}"}, {26, "A", "A"},     {36, "'\"", "'\n\""},
                 {37, "Z", "Z"},    {46, "/?", "/\n?"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        const QPushButton *key = keyNamed(&keyboard, QStringLiteral("cmdKey(%1)").arg(c.index));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->property("tag").toString(), QString::fromLatin1(c.tag));
        EXPECT_EQ(key->text(), QString::fromLatin1(c.caption));
    }
    EXPECT_FALSE(keyNamed(&keyboard, QStringLiteral("cmdKey(47)")));
    EXPECT_EQ(keyboard.windowTitle(), modStringRes::LoadText(110039));
    EXPECT_EQ(keyNamed(&keyboard, QStringLiteral("cmdShift(2)"))->text(), modStringRes::LoadText(110040));
    EXPECT_EQ(keyNamed(&keyboard, QStringLiteral("cmdDelete"))->text(), modStringRes::LoadText(110041));
    EXPECT_EQ(keyNamed(&keyboard, QStringLiteral("cmdEnter"))->text(), modStringRes::LoadText(110036));
    EXPECT_EQ(keyNamed(&keyboard, QStringLiteral("cmdCancel"))->text(), modStringRes::LoadText(110005));
    EXPECT_TRUE(keyNamed(&keyboard, QStringLiteral("cmdEnter"))->isDefault());

    keyboard.setLanguage(1031);
    EXPECT_EQ(keyboard.Language(), 1031);
}

TEST_F(FormKeyboardTest, KeysSitInStaggeredRows)
{
    ScreenRes res;
    res.InitializeForScreen();
    const int w = res.CmdButtonWidth();
    const int h = res.CmdButtonHeight();
    const double px = ui::twipsPerPixelX();
    const double py = ui::twipsPerPixelY();
    // Whole pixels, halves to the even one (40.5 pixels is a key 40 pixels high).
    auto wholePixels = [](double twips, double perPixel) {
        return int(std::nearbyint(std::nearbyint(twips / perPixel) * perPixel));
    };
    const int kw = wholePixels(0.7 * w, px);
    const int kh = wholePixels(0.9 * h, py);
    const int pitch = wholePixels(h, py);
    const int left1 = 180;
    const int left2 = left1 + qRound(w / 4.0);
    const int left3 = left2 + qRound(w / 8.0);
    const int left4 = left3 + qRound(w / 4.0);

    FormKeyboard keyboard;
    const QLineEdit *text = textBox(&keyboard);
    // The text box is one key row high at 660; the keys start 360 below it.
    const int keysTop = 660 + h + 360;
    const int right = left1 + 13 * kw;
    auto expectAt = [&](const char *name, int left, int top, int width) {
        SCOPED_TRACE(name);
        const QWidget *control = keyboard.findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(control);
        const QRect r = control->geometry();
        EXPECT_EQ(r.topLeft(), QPoint(ui::toPixelsX(left), ui::toPixelsY(top)));
        EXPECT_EQ(r.right() + 1, ui::toPixelsX(left + width));
        EXPECT_EQ(r.bottom() + 1, ui::toPixelsY(top + kh));
    };
    expectAt("cmdKey(1)", left1, keysTop, kw);
    expectAt("cmdKey(13)", left1 + 12 * kw, keysTop, kw);
    expectAt("cmdKey(15)", left2 + kw, keysTop + h, kw);
    expectAt("cmdKey(26)", left3, keysTop + 2 * h, kw);
    expectAt("cmdKey(46)", left4 + 9 * kw, keysTop + 3 * h, kw);
    expectAt("cmdShift(1)", left1, keysTop + 3 * h, left4 - left1);
    expectAt("cmdShift(2)", left4 + 10 * kw, keysTop + 3 * h, right - (left4 + 10 * kw));
    expectAt("cmdEnter", left3 + 11 * kw, keysTop + 2 * h, right - (left3 + 11 * kw));
    expectAt("cmdCancel", left4, keysTop + 4 * h, 2 * kw);
    expectAt("cmdSpace", left4 + 2 * kw, keysTop + 4 * h, 6 * kw);
    expectAt("cmdDelete", left4 + 8 * kw, keysTop + 4 * h, 2 * kw);
    EXPECT_EQ(text->x(), ui::toPixelsX(left1));
    EXPECT_EQ(text->width(), ui::toPixelsX(left1 + 13 * kw) - ui::toPixelsX(left1));
    EXPECT_EQ(keyboard.size(), QSize(ui::toPixelsX(2 * left1 + 13 * kw), ui::toPixelsY(keysTop + 5 * pitch)));
}

TEST_F(FormKeyboardTest, ThePhysicalKeyboardTypesInTheBox)
{
    const struct
    {
        const char *name;
        Qt::Key last;
        const char *result;
    } cases[] = {{"Return presses Enter", Qt::Key_Return, "start typed"},
                 {"Esc cancels", Qt::Key_Escape, "start"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormKeyboard keyboard;
        onKeyboard([&c](FormKeyboard *k) {
            QTest::keyClicks(textBox(k), QStringLiteral(" typed"));
            QTest::keyClick(textBox(k), c.last);
        });
        EXPECT_EQ(keyboard.InputString(QString(), QStringLiteral("start")), QString::fromLatin1(c.result));
    }
}

} // namespace
