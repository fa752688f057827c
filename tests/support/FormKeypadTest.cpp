#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "support/FormKeypad.h"
#include "support/ScreenRes.h"
#include "support/modStringRes.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Readable failures for texts.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

void onKeypad(const std::function<void(FormKeypad *)> &steps)
{
    testsupport::onModal<FormKeypad>(QStringLiteral("FormKeypad"), steps);
}

void press(QWidget *keypad, const QString &name)
{
    auto *key = keypad->findChild<QPushButton *>(name);
    if (!key) {
        ADD_FAILURE() << "no key " << name.toStdString();
        return;
    }
    QTest::mouseClick(key, Qt::LeftButton);
}

void pressAll(QWidget *keypad, const QStringList &names)
{
    for (const QString &name : names)
        press(keypad, name);
}

QString shown(QWidget *keypad)
{
    return keypad->findChild<QLabel *>(QStringLiteral("lblNumber"))->text();
}

QPushButton *key(QWidget *keypad, const char *name)
{
    return keypad->findChild<QPushButton *>(QLatin1String(name));
}

using FormKeypadTest = testsupport::UiFixture;

struct EntryCase
{
    const char *name;
    QVariant initial;
    QStringList keys;
    QString display;  // after the keys
    const char *last; // the key that closes the keypad
    double result;
};

TEST_F(FormKeypadTest, KeysBuildTheEntryAndEnterOrCancelCloseIt)
{
    const EntryCase cases[] = {
        {"zero on an empty entry stays empty", {}, {"cmdDigit(0)"}, "", "cmdEnter", 0.0},
        {"zero after five", {}, {"cmdDigit(5)", "cmdDigit(0)"}, "50", "cmdEnter", 50.0},
        {"Enter on empty gives 0", {}, {}, "", "cmdEnter", 0.0},
        {"decimal entry",
         {},
         {"cmdDigit(1)", "cmdPeriod", "cmdDigit(2)", "cmdDigit(5)"},
         "1.25",
         "cmdEnter",
         1.25},
        {"sign once", {}, {"cmdDigit(4)", "cmdSign"}, "-4", "cmdEnter", -4.0},
        {"sign twice is unsigned again", {}, {"cmdDigit(4)", "cmdSign", "cmdSign"}, "4", "cmdEnter", 4.0},
        {"the default is typed on", QStringLiteral("12"), {"cmdDigit(3)"}, "123", "cmdEnter", 123.0},
        {"Del removes the last character", QStringLiteral("123"), {"cmdDelete"}, "12", "cmdEnter", 12.0},
        {"Del on empty", {}, {"cmdDelete"}, "", "cmdEnter", 0.0},
        {"Clr empties", QStringLiteral("77"), {"cmdClear", "cmdDigit(9)"}, "9", "cmdEnter", 9.0},
        {"Cancel gives the box's value back",
         QStringLiteral("12.5"),
         {"cmdDigit(7)"},
         "12.57",
         "cmdCancel",
         12.5},
        {"Cancel of a number default", 3.25, {"cmdClear"}, "", "cmdCancel", 3.25},
        {"Cancel of an empty box gives 0", {}, {"cmdDigit(8)"}, "8", "cmdCancel", 0.0},
        {"a text that is no number gives 0", QStringLiteral("abc"), {}, "abc", "cmdEnter", 0.0},
        {"the minus of an exponent is no sign",
         QStringLiteral("1e-05"),
         {"cmdSign"},
         "-1e-05",
         "cmdEnter",
         -1e-5},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(c.name);
        FormKeypad keypad;
        onKeypad([&c](FormKeypad *k) {
            EXPECT_EQ(k->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text(), QStringLiteral("Length"));
            pressAll(k, c.keys);
            EXPECT_EQ(shown(k), c.display);
            press(k, QLatin1String(c.last));
        });
        EXPECT_DOUBLE_EQ(keypad.GetDouble(QStringLiteral("Length"), c.initial), c.result);
    }
}

TEST_F(FormKeypadTest, KeysSitOnTheGridOfTheLargeFormat)
{
    ScreenRes res;
    res.InitializeForScreen();
    const int w = res.CmdButtonWidth();
    const int h = res.CmdButtonHeight();
    FormKeypad keypad;
    auto expectAt = [&](const char *name, int left, int top, int width, int height) {
        SCOPED_TRACE(name);
        const QWidget *control = keypad.findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(control);
        const QRect r = control->geometry();
        EXPECT_EQ(r.topLeft(), QPoint(ui::toPixelsX(left), ui::toPixelsY(top)));
        EXPECT_EQ(r.right() + 1, ui::toPixelsX(left + width));
        EXPECT_EQ(r.bottom() + 1, ui::toPixelsY(top + height));
    };
    expectAt("cmdDigit(7)", 120, 1380, w, h);
    expectAt("cmdClear", 3 * w + 480, 1380, w, h);
    expectAt("cmdDigit(5)", w + 240, h + 1500, w, h);
    expectAt("cmdEnter", 3 * w + 480, 2 * h + 1620, w, 2 * h + 135);
    expectAt("cmdDigit(0)", 120, 3 * h + 1740, w, h);
    expectAt("cmdSign", 2 * w + 360, 3 * h + 1740, w, h);
    expectAt("cmdCancel", (4 * w + 600 - 3 * w) / 2, 4 * h + 1980, 3 * w, h);
    expectAt("fraNumber", 120, 660, 4 * w + 360, 600);
    expectAt("lblNumber", 60, 0, 4 * w + 160, 600);
    EXPECT_EQ(keypad.size(), QSize(ui::toPixelsX(4 * w + 600), ui::toPixelsY(5 * h + 2100)));
    EXPECT_EQ(key(&keypad, "cmdDigit(7)")->font().pointSize(), res.CmdButtonFontSize());

    EXPECT_EQ(keypad.windowTitle(), modStringRes::LoadText(110035));
    EXPECT_EQ(key(&keypad, "cmdEnter")->text(), modStringRes::LoadText(110036));
    EXPECT_EQ(key(&keypad, "cmdClear")->text(), modStringRes::LoadText(110037));
    EXPECT_EQ(key(&keypad, "cmdDelete")->text(), modStringRes::LoadText(110038));
    EXPECT_EQ(key(&keypad, "cmdCancel")->text(), modStringRes::LoadText(110005));
    EXPECT_EQ(key(&keypad, "cmdPeriod")->text(), QStringLiteral("."));
}

TEST_F(FormKeypadTest, GermanLocaleTypesAndReadsTheComma)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FormKeypad keypad;
    onKeypad([](FormKeypad *k) {
        EXPECT_EQ(key(k, "cmdPeriod")->text(), QStringLiteral(","));
        pressAll(k, {"cmdDigit(2)", "cmdPeriod", "cmdDigit(5)"});
        EXPECT_EQ(shown(k), QStringLiteral("2,5"));
        press(k, QStringLiteral("cmdEnter"));
    });
    EXPECT_DOUBLE_EQ(keypad.GetDouble(QStringLiteral("Wert")), 2.5);

    // A number default shows with the comma too.
    FormKeypad second;
    onKeypad([](FormKeypad *k) {
        EXPECT_EQ(shown(k), QStringLiteral("0,75"));
        press(k, QStringLiteral("cmdCancel"));
    });
    EXPECT_DOUBLE_EQ(second.GetDouble(QStringLiteral("Wert"), 0.75), 0.75);
}

TEST_F(FormKeypadTest, ASecondSeparatorIsRefusedWithABeep)
{
    FormKeypad keypad;
    onKeypad([](FormKeypad *k) {
        pressAll(k, {"cmdDigit(1)", "cmdPeriod"});
        const int beeps = ui::beepCount();
        press(k, QStringLiteral("cmdPeriod"));
        EXPECT_EQ(ui::beepCount(), beeps + 1);
        EXPECT_EQ(shown(k), QStringLiteral("1."));
        press(k, QStringLiteral("cmdEnter"));
    });
    EXPECT_DOUBLE_EQ(keypad.GetDouble(QString()), 1.0);
}

TEST_F(FormKeypadTest, VariantsDisableTheKeysTheyForbid)
{
    using Get = std::function<double(FormKeypad &)>;
    const struct
    {
        const char *name;
        Get get;
        bool period;
        bool sign;
        double result; // keys 4, period, 5, sign; keys that are off do nothing
    } cases[] = {
        {"GetDouble", [](FormKeypad &k) { return k.GetDouble(QString()); }, true, true, -4.5},
        {"GetUnsignedDouble", [](FormKeypad &k) { return k.GetUnsignedDouble(QString()); }, true, false, 4.5},
        {"GetLong", [](FormKeypad &k) { return double(k.GetLong(QString())); }, false, true, -45},
        {"GetUnsignedLong", [](FormKeypad &k) { return double(k.GetUnsignedLong(QString())); }, false, false,
         45},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormKeypad keypad;
        onKeypad([&c](FormKeypad *k) {
            EXPECT_EQ(key(k, "cmdPeriod")->isEnabled(), c.period);
            EXPECT_EQ(key(k, "cmdSign")->isEnabled(), c.sign);
            pressAll(k, {"cmdDigit(4)", "cmdPeriod", "cmdDigit(5)", "cmdSign"});
            // The keyboard's minus and separator are refused the same way.
            QTest::keyClick(k, '-');
            QTest::keyClick(k, '-');
            QTest::keyClick(k, '.');
            press(k, QStringLiteral("cmdEnter"));
        });
        EXPECT_DOUBLE_EQ(c.get(keypad), c.result);
    }
}

TEST_F(FormKeypadTest, LongsRoundHalvesToEvenAndGiveZeroBeyondTheRange)
{
    const struct
    {
        const char *initial;
        qint32 result;
    } cases[] = {{"2.5", 2},
                 {"3.5", 4},
                 {"-2.5", -2},
                 {"2.6", 3},
                 {"2147483647", 2147483647},
                 {"2147483648", 0},
                 {"-2147483648", -2147483647 - 1},
                 {"-3000000000", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.initial);
        FormKeypad keypad;
        onKeypad([](FormKeypad *k) { press(k, QStringLiteral("cmdEnter")); });
        EXPECT_EQ(keypad.GetLong(QString(), QString::fromLatin1(c.initial)), c.result);
        FormKeypad unsignedKeypad;
        onKeypad([](FormKeypad *k) { press(k, QStringLiteral("cmdEnter")); });
        EXPECT_EQ(unsignedKeypad.GetUnsignedLong(QString(), QString::fromLatin1(c.initial)), c.result);
    }
}

TEST_F(FormKeypadTest, SecureShowsAStarPerCharacter)
{
    FormKeypad keypad;
    keypad.setSecure(true);
    EXPECT_TRUE(keypad.Secure());
    onKeypad([](FormKeypad *k) {
        EXPECT_EQ(shown(k), QStringLiteral("**"));
        pressAll(k, {"cmdDigit(1)", "cmdPeriod", "cmdDigit(3)"});
        EXPECT_EQ(shown(k), QStringLiteral("*****"));
        press(k, QStringLiteral("cmdEnter"));
    });
    EXPECT_DOUBLE_EQ(keypad.GetDouble(QString(), 42), 421.3);
}

TEST_F(FormKeypadTest, ThePhysicalKeyboardWorksTheKeys)
{
    const struct
    {
        const char *name;
        std::function<void(QWidget *)> keys;
        double result;
    } cases[] = {
        {"digits, separator, minus, Backspace, Enter",
         [](QWidget *k) {
             QTest::keyClicks(k, QStringLiteral("12.75-"));
             QTest::keyClick(k, Qt::Key_Backspace);
             QTest::keyClick(k, Qt::Key_Return);
         },
         -912.7},
        {"Delete clears",
         [](QWidget *k) {
             QTest::keyClick(k, Qt::Key_Delete);
             QTest::keyClicks(k, QStringLiteral("3"));
             QTest::keyClick(k, Qt::Key_Enter, Qt::KeypadModifier);
         },
         3.0},
        {"Esc cancels",
         [](QWidget *k) {
             QTest::keyClicks(k, QStringLiteral("5"));
             QTest::keyClick(k, Qt::Key_Escape);
         },
         9.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormKeypad keypad;
        onKeypad([&c](FormKeypad *k) { c.keys(k); });
        EXPECT_DOUBLE_EQ(keypad.GetDouble(QString(), QStringLiteral("9")), c.result);
    }
}

TEST_F(FormKeypadTest, TerminateClosesAnOpenKeypadAsCancelDoes)
{
    FormKeypad keypad;
    onKeypad([](FormKeypad *k) {
        press(k, QStringLiteral("cmdDigit(6)"));
        k->Terminate();
    });
    EXPECT_DOUBLE_EQ(keypad.GetDouble(QString(), 8), 8.0);
    EXPECT_FALSE(keypad.isVisible());
}

} // namespace
