/*
 * Checks the touch-screen entry helpers: the keypad and keyboard functions open a modal FormKeypad
 * or FormKeyboard only when the touch flag is set and the target can change, and they write the
 * answer back into a QLineEdit or into an automation object's "Text" value. Each case schedules
 * the form's answers with answerModal, then makes the blocking call and inspects the box
 * afterwards. ModalWatch records whether any modal form appeared at all. NumberText is checked for
 * the locale's decimal separator without group separators. Tests that switch to German set the
 * default locale back to US English afterwards.
 */
#include "FakeDispatch.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "support/FormKeyboard.h"
#include "support/FormKeypad.h"
#include "support/modStringRes.h"
#include "support/modTouchInput.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failures for texts.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using automation::Variant;
using testsupport::FakeDispatch;

// A host's text box as an object: its "Text" and whether it is "Locked".
std::shared_ptr<FakeDispatch> textBox(const QString &text)
{
    // Each call builds a separate fake, so locking or stripping one box in a test leaves the other
    // boxes unchanged.
    auto box = std::make_shared<FakeDispatch>(QStringLiteral("TextBox"));
    box->setValue(QStringLiteral("Text"), Variant(text));
    // Starts unlocked, the state in which the keypad and keyboard are expected to open for it.
    box->setValue(QStringLiteral("Locked"), Variant(false));
    return box;
}

// Reads back what a keypad or keyboard answer left in the object's "Text" value.
QString textOf(const FakeDispatch &box)
{
    return box.value(QStringLiteral("Text")).toString();
}

using TouchInputTest = testsupport::UiFixture;

TEST_F(TouchInputTest, NothingOpensWithoutTheFlagOrForABoxThatCannotChange)
{
    const struct
    {
        const char *name;
        bool touchScreen;
        bool readOnly;
        bool enabled;
    } cases[] = {{"no touch screen", false, false, true},
                 {"locked box", true, true, true},
                 {"disabled box", true, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box(QStringLiteral("12.5"));
        box.setReadOnly(c.readOnly);
        box.setEnabled(c.enabled);
        testsupport::ModalWatch watch;
        modTouchInput::TouchKeyPad(QStringLiteral("Speed"), &box, c.touchScreen);
        modTouchInput::TouchKeyboard(QStringLiteral("Name"), &box, c.touchScreen);
        // Runs the event loop briefly so that a form shown from it would be seen before the watch
        // is read.
        QTest::qWait(10);
        EXPECT_FALSE(watch.opened);
        EXPECT_EQ(box.text(), QStringLiteral("12.5"));
    }
    testsupport::ModalWatch watch;
    modTouchInput::TouchKeyPad(QStringLiteral("Speed"), nullptr, true);
    modTouchInput::TouchKeyboard(QStringLiteral("Name"), nullptr, true);
    QTest::qWait(10);
    EXPECT_FALSE(watch.opened);
}

TEST_F(TouchInputTest, TheKeypadWritesTheNumberIntoTheBox)
{
    const struct
    {
        const char *name;
        bool german;
        const char *before;
        QStringList keys;
        const char *after;
    } cases[] = {
        {"typed number",
         false,
         "7",
         {"cmdClear", "cmdDigit(2)", "cmdPeriod", "cmdDigit(5)", "cmdEnter"},
         "2.5"},
        {"typed onto the box's text", false, "12", {"cmdDigit(0)", "cmdSign", "cmdEnter"}, "-120"},
        {"Cancel writes the box's value back as a number",
         false,
         "12.5000",
         {"cmdDigit(9)", "cmdCancel"},
         "12.5"},
        {"large numbers without group separators", false, "1234567", {"cmdEnter"}, "1234567"},
        {"German locale", true, "1,5", {"cmdSign", "cmdEnter"}, "-1,5"},
        {"a text that is no number becomes 0", false, "n/a", {"cmdEnter"}, "0"},
    };
    // In the second row the keypad starts from the box's "12": digit 0 makes "120" and the sign
    // key makes "-120". In the Cancel row the typed 9 is dropped, and "12.5000" comes back as the
    // number 12.5.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The German row needs the comma both when the box's "1,5" is read and when "-1,5" is
        // written; the default locale is set back to US English at the end of every row.
        if (c.german)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QLineEdit box(QString::fromLatin1(c.before));
        // Scheduled before TouchKeyPad because that call returns only once the form is closed, and
        // the box is checked right after it.
        testsupport::answerModal(QStringLiteral("FormKeypad"), c.keys);
        modTouchInput::TouchKeyPad(QStringLiteral("Speed"), &box, true);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.after));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
}

TEST_F(TouchInputTest, TheKeyboardWritesTheTextIntoTheBox)
{
    // Both rows start from "ab". In the first, the keys add "!" and "z" under the shift states set
    // before them; in the second, Cancel drops the typed key.
    const struct
    {
        const char *name;
        QStringList keys;
        const char *after;
    } cases[] = {{"typed text", {"cmdShift(1)", "1!", "cmdShift(2)", "Z", "cmdEnter"}, "ab!z"},
                 {"Cancel keeps the text", {"Z", "cmdCancel"}, "ab"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box(QStringLiteral("ab"));
        testsupport::answerModal(QStringLiteral("FormKeyboard"), c.keys);
        modTouchInput::TouchKeyboard(QStringLiteral("Name"), &box, true);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.after));
    }
}

TEST_F(TouchInputTest, BoxesHandedOverAsObjectsAreEditedThroughTheirText)
{
    // The same object is reused: it is locked, unlocked and finally edited, so each step sees what
    // the previous one left.
    const auto box = textBox(QStringLiteral("7"));
    {
        // No flag, a locked box, a box that cannot say whether it is locked: nothing opens.
        testsupport::ModalWatch watch(QStringLiteral("FormKeypad"));
        modTouchInput::TouchKeyPad(QStringLiteral("X"), box, false);
        box->setValue(QStringLiteral("Locked"), Variant(true));
        modTouchInput::TouchKeyPad(QStringLiteral("X"), box, true);
        const auto label = textBox(QStringLiteral("7"));
        label->missingMembers = QStringList{QStringLiteral("Locked")};
        modTouchInput::TouchKeyPad(QStringLiteral("X"), label, true);
        // An empty DispatchPtr is refused like the null QLineEdit in the first test.
        modTouchInput::TouchKeyPad(QStringLiteral("X"), automation::DispatchPtr(), true);
        QTest::qWait(10);
        EXPECT_FALSE(watch.opened);
        EXPECT_EQ(textOf(*box), QStringLiteral("7"));
        EXPECT_EQ(textOf(*label), QStringLiteral("7"));
    }
    box->setValue(QStringLiteral("Locked"), Variant(false));
    // Shared with the answer callback, which records the caption the keypad form showed; it must
    // match the first argument, "X".
    auto prompt = std::make_shared<QString>();
    testsupport::answerModal(QStringLiteral("FormKeypad"), {"cmdDigit(5)", "cmdEnter"}, prompt);
    modTouchInput::TouchKeyPad(QStringLiteral("X"), box, true);
    EXPECT_EQ(*prompt, QStringLiteral("X"));
    // Digit 5 is added to the stored "7", giving "75"; the keyboard then adds to that result,
    // giving "75A".
    EXPECT_EQ(textOf(*box), QStringLiteral("75"));

    testsupport::answerModal(QStringLiteral("FormKeyboard"), {"cmdShift(1)", "A", "cmdEnter"});
    modTouchInput::TouchKeyboard(QStringLiteral("Name"), box, true);
    EXPECT_EQ(textOf(*box), QStringLiteral("75A"));
}

TEST_F(TouchInputTest, TextFunctionsServeBoxesThatAreNoLineEdits)
{
    // KeypadText and KeyboardText take the current text and return the edited one without any
    // widget: "0.2" plus digit 3 gives "0.23", and "x" plus the Q key gives "xq".
    testsupport::answerModal(QStringLiteral("FormKeypad"), {"cmdDigit(3)", "cmdEnter"});
    EXPECT_EQ(modTouchInput::KeypadText(QStringLiteral("Cell"), QStringLiteral("0.2")),
              QStringLiteral("0.23"));
    testsupport::answerModal(QStringLiteral("FormKeyboard"), {"Q", "cmdEnter"});
    EXPECT_EQ(modTouchInput::KeyboardText(QStringLiteral("Cell"), QStringLiteral("x")), QStringLiteral("xq"));
}

TEST_F(TouchInputTest, NumberTextUsesTheLocaleWithoutGroupSeparators)
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double, yet the expected text is "0.3", so the text
    // cannot come from printing every digit. -1234567.25 checks that no group separator appears in
    // either locale.
    const struct
    {
        double value;
        const char *english;
        const char *german;
    } cases[] = {{2.5, "2.5", "2,5"},       {50, "50", "50"},
                 {0.1, "0.1", "0,1"},       {-1234567.25, "-1234567.25", "-1234567,25"},
                 {0.1 + 0.2, "0.3", "0,3"}, {0, "0", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(modTouchInput::NumberText(c.value), QString::fromLatin1(c.english));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(modTouchInput::NumberText(c.value), QString::fromLatin1(c.german));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
}

} // namespace
