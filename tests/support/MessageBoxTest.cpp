/*
 * Drives the modal message box through its real controls and checks its answers, layout, icons and
 * the module-level calls that open and close it. Each test queues an action with whenShown before
 * the blocking call that opens the dialog; the action inspects the widget tree by object name,
 * then answers with keys or clicks, and the blocking call returns the answer code. Layout checks
 * compare pixel geometry against expected twip values converted with the same ui helpers the
 * dialog uses, with a pixel or so of tolerance for rounding. The module keeps track of the active
 * box, which the close and nesting tests check.
 */
#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "support/frmMessageBox.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"

#include "platform/automation/AutomationError.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using modStringRes::LoadText;

namespace {

// Buttons are named "cmdButton(n)" with n counting from 1 left to right; a null result means there
// is no button n, which the tests use to find where the row ends.
QPushButton *button(QWidget *box, int index)
{
    return box->findChild<QPushButton *>(QStringLiteral("cmdButton(%1)").arg(index));
}

// Acts on the modal box as soon as it is shown. The dialog blocks in its own event loop, so the
// action is queued before the call that opens it. A box the action leaves open is a failure and is
// closed, so that a wrong answer cannot hang the test run.
void whenShown(const std::function<void(QWidget *)> &action)
{
    testsupport::onModal(QStringLiteral("frmMessageBox"), [action](QWidget *box) {
        // The wait below runs the event loop, during which the box may be closed and deleted; the
        // guard then becomes null and the action is skipped.
        const QPointer<QWidget> guard(box);
        // A person answers a box that has come to the front and holds the keyboard.
        EXPECT_TRUE(QTest::qWaitForWindowActive(box, 2000));
        if (guard)
            action(box);
    });
}

void pressKey(QWidget *box, Qt::Key key)
{
    // Keys go to the focused child when there is one, as a person's keystroke would, so Return
    // reaches the default button through normal focus handling.
    QWidget *target = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyClick(target, key);
}

using MessageBoxTest = testsupport::UiFixture;

// ---- Buttons, keys, icons and answers, through the real controls ---------------------------

struct Step
{
    // Enter and Escape are key presses, Close asks the window to close, Click presses the button
    // numbered by the button field.
    enum Kind { Enter, Escape, Close, Click } kind;
    int button = 0;
};

struct AnswerCase
{
    const char *name;
    qint16 style;
    // String-table ids of the expected captions, one per button.
    QVector<qint32> captions; // left to right
    QString icon;             // empty: no icon
    int defaultButton;
    // A step that leaves the box open lets the test show that a key or close request is ignored
    // for that style; the last step must produce the answer.
    QVector<Step> steps; // every step but the last must leave the box open
    // The code ShowMessageBox must return; the YesNo test below shows 6 for the first and 7 for
    // the second button of a Yes/No box.
    qint16 expected;
};

// Every name is used as the test name, so it must be a unique identifier. Where the default is the
// third button but only two exist, Enter still answers with the first.
const AnswerCase answerCases[] = {
    {"QuestionYesNoEnterIsYes", 36, {110006, 110007}, QStringLiteral("Question"), 1, {{Step::Enter}}, 6},
    {"QuestionYesNoIgnoresEscAndClose",
     36,
     {110006, 110007},
     QStringLiteral("Question"),
     1,
     {{Step::Escape}, {Step::Close}, {Step::Click, 2}},
     7},
    {"ThirdDefaultIsCancel", 3 + 0x200, {110006, 110007, 110005}, QString(), 3, {{Step::Enter}}, 2},
    {"ThirdDefaultMissingKeepsYes", 4 + 0x200, {110006, 110007}, QString(), 1, {{Step::Enter}}, 6},
    {"SecondDefaultIsRetry", 2 + 0x100, {110090, 110091, 110092}, QString(), 2, {{Step::Enter}}, 4},
    {"SecondDefaultMissingKeepsOk", 0x100, {110004}, QString(), 1, {{Step::Enter}}, 1},
    {"CriticalOkCancelEscIsCancel", 17, {110004, 110005}, QStringLiteral("Critical"), 1, {{Step::Escape}}, 2},
    {"AbortRetryIgnoreClickIgnore",
     2,
     {110090, 110091, 110092},
     QString(),
     1,
     {{Step::Escape}, {Step::Click, 3}},
     5},
    {"RetryCancelCloseIsCancel",
     5 + 48,
     {110091, 110005},
     QStringLiteral("Exclamation"),
     1,
     {{Step::Close}},
     2},
    {"InformationOkWaitsForOk",
     64,
     {110004},
     QStringLiteral("Information"),
     1,
     {{Step::Close}, {Step::Escape}, {Step::Click, 1}},
     1},
    {"UnlistedIconShowsNone", 0x50, {110004}, QString(), 1, {{Step::Enter}}, 1},
    {"UndefinedButtonSetCanBeClosed", 9 + 16, {110004}, QStringLiteral("Critical"), 1, {{Step::Close}}, 1},
};

// Lets googletest print a parameter by its name instead of its raw bytes in failure messages.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageBoxAnswers : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(MessageBoxAnswers, ShowsButtonsAndReturnsTheAnswer)
{
    const AnswerCase &c = GetParam();
    whenShown([&c](QWidget *box) {
        for (int i = 0; i < c.captions.size(); ++i) {
            QPushButton *b = button(box, i + 1);
            ASSERT_NE(b, nullptr) << i + 1;
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->text(), LoadText(c.captions.at(i)));
            if (i > 0) {
                // Each button must start to the right of the one before it.
                EXPECT_LT(button(box, i)->x(), b->x()) << "buttons keep their order left to right";
            }
        }
        // The row ends after the listed captions: no extra button exists.
        EXPECT_EQ(button(box, c.captions.size() + 1), nullptr);

        QPushButton *defaultButton = button(box, c.defaultButton);
        EXPECT_TRUE(defaultButton->isDefault());
        EXPECT_TRUE(defaultButton->hasFocus());

        auto *icon = box->findChild<QLabel *>(QStringLiteral("picIcon"));
        ASSERT_NE(icon, nullptr);
        // An empty icon key in the case means the picture label must be hidden.
        EXPECT_EQ(icon->isVisible(), !c.icon.isEmpty());
        if (!c.icon.isEmpty()) {
            const QPixmap shown = icon->pixmap();
            // The shown pixmap's device-independent width gives the size to render the reference
            // icon at, so high-DPI scaling does not change the comparison.
            const int size = qRound(shown.deviceIndependentSize().width());
            EXPECT_EQ(shown.toImage(), frmMessageBox::iconImage(c.icon, size).toImage());
        }

        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum size means the user cannot resize the dialog.
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
        EXPECT_TRUE(box->isModal());
        auto *timer = box->findChild<QTimer *>(QStringLiteral("Timer1"));
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 250);

        const QPointer<QWidget> guard(box);
        for (int i = 0; i < c.steps.size(); ++i) {
            // Only the last step may close the box; an earlier close fails here instead of sending
            // input to a deleted widget.
            ASSERT_TRUE(guard && guard->isVisible()) << "closed before step " << i;
            const Step &step = c.steps.at(i);
            switch (step.kind) {
            case Step::Enter:
                pressKey(box, Qt::Key_Return);
                break;
            case Step::Escape:
                pressKey(box, Qt::Key_Escape);
                break;
            case Step::Close:
                box->close();
                break;
            case Step::Click:
                QTest::mouseClick(button(box, step.button), Qt::LeftButton);
                break;
            }
        }
    });
    // Blocks until the queued steps answer the box, then checks the returned code.
    EXPECT_EQ(modMessageBox::ShowMessageBox(LoadText(113090), c.style), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxAnswers, ::testing::ValuesIn(answerCases),
                         [](const ::testing::TestParamInfo<AnswerCase> &info) { return info.param.name; });

// ---- Sizing ----------------------------------------------------------------------------------

struct Layout
{
    // Geometries in pixels, relative to the dialog; client is the dialog widget's size without the
    // window frame, position its top-left on screen.
    QRect label;
    QRect icon;
    QVector<QRect> buttons;
    QSize client;
    QPoint position;
    bool iconVisible = false;
};

// Opens a box directly through Initialize, records the geometry of its label, icon and every
// button while it is shown, then closes it with Return.
Layout layoutOf(const QString &text, qint16 style)
{
    frmMessageBox box;
    Layout layout;
    whenShown([&layout](QWidget *shown) {
        layout.label = shown->findChild<QLabel *>(QStringLiteral("lblMsg"))->geometry();
        const QLabel *icon = shown->findChild<QLabel *>(QStringLiteral("picIcon"));
        layout.icon = icon->geometry();
        layout.iconVisible = icon->isVisible();
        // Stops at the first missing button number, so the list holds the whole row in order.
        for (int i = 1; QPushButton *b = button(shown, i); ++i)
            layout.buttons.append(b->geometry());
        layout.client = shown->size();
        layout.position = shown->pos();
        pressKey(shown, Qt::Key_Return);
    });
    box.Initialize(text, style, QString(), false);
    return layout;
}

// Height the text needs when wrapped at the given pixel width in the label's font, as the label
// lays it out; used to predict how tall the dialog grows.
int wrappedHeight(const QString &text, int widthPixels)
{
    frmMessageBox box; // the dialog's own font, as the label shows it
    const QFontMetrics metrics(box.findChild<QLabel *>(QStringLiteral("lblMsg"))->font());
    return metrics
        .boundingRect(QRect(0, 0, widthPixels, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
        .height();
}

// Twips to pixels for a length measured from the left or top edge.
int spanX(int left, int width)
{
    // Converting both edges and taking the difference reproduces the dialog's own rounding:
    // converting the width alone can be off by a pixel when left is not a whole number of pixels.
    return ui::toPixelsX(left + width) - ui::toPixelsX(left);
}

// Twelve copies of one string joined by spaces: long enough to need wrapping at the maximum dialog
// width.
QString longText()
{
    QStringList parts;
    for (int i = 0; i < 12; ++i)
        parts << LoadText(113025);
    return parts.join(QLatin1Char(' '));
}

TEST_F(MessageBoxTest, ShortTextGetsTheMinimumWidth)
{
    struct Case
    {
        qint16 style;
        int left;       // twips
        int labelWidth; // twips
    };
    const Case cases[] = {
        {0, 150, 3700 - 300},                   // one button: the dialog's minimum width
        {3, 150, 3 * (1275 + 150) + 150 - 300}, // three buttons need more room than that
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        const Layout layout = layoutOf(LoadText(110089), c.style);
        EXPECT_EQ(layout.label.left(), ui::toPixelsX(c.left));
        EXPECT_EQ(layout.label.top(), ui::toPixelsY(120));
        EXPECT_EQ(layout.label.width(), spanX(c.left, c.labelWidth));
    }
}

TEST_F(MessageBoxTest, LongTextWrapsAtScreenWidthAndGrowsInHeight)
{
    // The widest the dialog may get, 3000 twips narrower than the screen.
    const int maxWidth = ui::screenWidthTwips() - 3000;
    struct Case
    {
        qint16 style;
        int left;
    };
    // With an icon the label starts after it: 180 icon left + 510 icon width + 150 gap = 840
    // twips.
    const Case cases[] = {{0, 150}, {16, 180 + 510 + 150}};
    const Layout oneLine = layoutOf(LoadText(110089), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        const QString text = longText();
        const Layout layout = layoutOf(text, c.style);
        // Label fills the maximum width minus its left offset and a 150-twip right margin.
        const int labelWidth = maxWidth - c.left - 150;
        EXPECT_EQ(layout.label.left(), ui::toPixelsX(c.left));
        EXPECT_EQ(layout.label.width(), spanX(c.left, labelWidth));
        const int textHeight = wrappedHeight(text, qRound(labelWidth / ui::twipsPerPixelX()));
        // More than one and a half lines of the application font proves the text really wrapped.
        EXPECT_GT(textHeight, 3 * QFontMetrics(QApplication::font()).lineSpacing() / 2);
        // The label grows by exactly the wrapped text's extra height, the dialog with it.
        const int oneLineHeight = wrappedHeight(LoadText(110089), oneLine.label.width());
        EXPECT_NEAR(layout.label.height() - oneLine.label.height(), textHeight - oneLineHeight, 1);
        EXPECT_NEAR(layout.client.height() - oneLine.client.height(), textHeight - oneLineHeight, 1);
    }
}

TEST_F(MessageBoxTest, LayoutKeepsTextIconAndButtonsApartAndInside)
{
    // One-line, medium and wrapping texts, each combined with every style below.
    const QString texts[] = {LoadText(110089), LoadText(113025), longText()};
    // The first two styles have no icon bits; the last two include bits inside 0x70, which is what
    // the icon check below tests.
    const qint16 styles[] = {0, 3, 16 + 4, 48 + 2};
    for (const QString &text : texts) {
        for (qint16 style : styles) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(style).arg(text.size()).toStdString());
            const Layout layout = layoutOf(text, style);
            const int textHeight = wrappedHeight(text, layout.label.width());
            const int n = layout.buttons.size();
            ASSERT_GT(n, 0);

            // Label height = text + frame (title bar, borders, the label's top margin).
            const int frameHeight = ui::toTwipsY(layout.label.height() - textHeight);
            EXPECT_GE(frameHeight, 120);
            const int nonClient = frameHeight - 120;
            const int labelHeight = ui::toTwipsY(layout.label.height());
            const int outerHeight = ui::toTwipsY(layout.client.height()) + nonClient;
            // A minimum height applies: with labelHeight 600, 600 + 645 = 1245 is at least 1080,
            // so 1245 is expected; with 300, 945 is below 1080, so 300 + 1080 = 1380 is expected.
            const int expectedHeight = labelHeight + 645 >= 1080 ? labelHeight + 645 : labelHeight + 1080;
            EXPECT_NEAR(outerHeight, expectedHeight, 3 * ui::twipsPerPixelY());

            // Buttons: 1275 x 345 twips, 150 apart, the row right-aligned, 450 twips above the
            // outer bottom edge.
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(layout.buttons.at(i).width(), ui::toPixelsX(1275), 1);
                EXPECT_NEAR(layout.buttons.at(i).height(), ui::toPixelsY(345), 1);
                // The bottom edge is compared in twips, with two pixels of tolerance for the
                // conversion.
                EXPECT_NEAR(ui::toTwipsY(layout.buttons.at(i).bottom() + 1), outerHeight - 450,
                            2 * ui::twipsPerPixelY());
                if (i > 0) {
                    // Left edges step by 1275 + 150 = 1425 twips.
                    EXPECT_NEAR(layout.buttons.at(i).left() - layout.buttons.at(i - 1).left(),
                                ui::toPixelsX(1425), 1);
                }
                EXPECT_LE(layout.buttons.at(i).right(), layout.client.width());
                EXPECT_LE(layout.buttons.at(i).bottom(), layout.client.height());
            }
            // The text never runs into the button row, nor past the dialog's right edge.
            EXPECT_LE(layout.label.top() + textHeight, layout.buttons.first().top());
            EXPECT_LE(layout.label.right(), layout.client.width());

            if (style & 0x70) {
                ASSERT_TRUE(layout.iconVisible);
                // The icon is centred on the label less 120, but never above 120: labelHeight 1500
                // gives 495 - 120 = 375; labelHeight 600 gives 45 - 120 = -75, raised to 120.
                const int expectedTop = std::max(qRound((labelHeight - 510) / 2.0) - 120, 120);
                EXPECT_NEAR(layout.icon.top(), ui::toPixelsY(expectedTop), 1);
                EXPECT_EQ(layout.icon.left(), ui::toPixelsX(180));
                EXPECT_LT(layout.icon.right(), layout.label.left());
            } else {
                EXPECT_FALSE(layout.iconVisible);
            }

            // Centred on the screen, frame included.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // The dialog's right edge is the label's right edge plus a 150-twip margin.
            const int outerWidth = ui::toTwipsX(layout.label.right() + 1) + 150;
            const int centreX = layout.position.x() + ui::toPixelsX(outerWidth) / 2;
            // Three pixels of tolerance cover halving and rounding the odd pixel of width and
            // height.
            EXPECT_NEAR(centreX, screen.center().x(), 3);
            const int centreY = layout.position.y() + ui::toPixelsY(outerHeight) / 2;
            EXPECT_NEAR(centreY, screen.center().y(), 3);
        }
    }
}

// ---- Module calls ----------------------------------------------------------------------------

TEST_F(MessageBoxTest, DefaultTitleIsTheProgramNameAndTheBoxIsActiveWhileShown)
{
    // The expected default title is the executable's file name without its extension.
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    ASSERT_FALSE(programName.isEmpty());
    struct Case
    {
        std::optional<QString> title;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, programName},
        {LoadText(121049), LoadText(121049)},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        QString shownTitle;
        QString shownText;
        frmMessageBox *active = nullptr;
        whenShown([&](QWidget *box) {
            shownTitle = box->windowTitle();
            shownText = box->findChild<QLabel *>(QStringLiteral("lblMsg"))->text();
            // Read while the box is open; after the call it must be null again.
            active = modMessageBox::ActiveMessageBox();
            EXPECT_EQ(active, box);
            pressKey(box, Qt::Key_Return);
        });
        // Style 0 has one button, and Return answers it with 1.
        EXPECT_EQ(modMessageBox::ShowMessageBox(LoadText(121060), 0, c.title), 1);
        EXPECT_EQ(shownTitle, c.expected);
        EXPECT_EQ(shownText, LoadText(121060));
        EXPECT_NE(active, nullptr);
        EXPECT_EQ(modMessageBox::ActiveMessageBox(), nullptr);
    }
}

TEST_F(MessageBoxTest, ErrorMessageShowsTheDescriptionAsInformation)
{
    const automation::AutomationError error(5000, QStringLiteral("Tramiq.TouchScan"), LoadText(113021));
    // Runs once with no title, which must show the string with id 110089, and once with an
    // explicit title.
    const std::optional<QString> titles[] = {std::nullopt, LoadText(124230)};
    for (const std::optional<QString> &title : titles) {
        bool shown = false;
        whenShown([&](QWidget *box) {
            shown = true;
            EXPECT_EQ(box->windowTitle(), title.value_or(LoadText(110089)));
            EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("lblMsg"))->text(), error.description());
            const QLabel *icon = box->findChild<QLabel *>(QStringLiteral("picIcon"));
            EXPECT_TRUE(icon->isVisible());
            // The same pixmap-size rule as in the answer test makes the comparison independent of
            // screen scaling.
            EXPECT_EQ(icon->pixmap().toImage(),
                      frmMessageBox::iconImage(QStringLiteral("Information"),
                                               qRound(icon->pixmap().deviceIndependentSize().width()))
                          .toImage());
            EXPECT_EQ(button(box, 2), nullptr);
            QTest::mouseClick(button(box, 1), Qt::LeftButton);
        });
        modMessageBox::ShowErrorMessage(error, title);
        EXPECT_TRUE(shown);
    }
}

TEST_F(MessageBoxTest, CloseMessageBoxEndsTheCallWithoutAnAnswer)
{
    // Closing from outside, with no button pressed, makes ShowMessageBox return 0.
    whenShown([](QWidget *) { modMessageBox::CloseMessageBox(); });
    EXPECT_EQ(modMessageBox::ShowMessageBox(LoadText(113090), 36), 0);
    EXPECT_EQ(modMessageBox::ActiveMessageBox(), nullptr);
    modMessageBox::CloseMessageBox(); // nothing shown: nothing happens
}

TEST_F(MessageBoxTest, NestedBoxGivesTheOuterOneBackToCloseMessageBox)
{
    qint16 innerCode = -1;
    whenShown([&innerCode](QWidget *outer) {
        // Queued inside the outer action, so it is in place before the inner ShowMessageBox
        // blocks.
        whenShown([outer](QWidget *inner) {
            EXPECT_NE(inner, outer);
            EXPECT_EQ(modMessageBox::ActiveMessageBox(), inner);
            // The second button of style 17 is Cancel, which the answer table shows returns 2.
            QTest::mouseClick(button(inner, 2), Qt::LeftButton);
        });
        innerCode = modMessageBox::ShowMessageBox(LoadText(113025), 17);
        // Once the inner box is gone the module points back to the outer one, so the following
        // close ends the outer call with 0.
        EXPECT_EQ(modMessageBox::ActiveMessageBox(), outer);
        modMessageBox::CloseMessageBox();
    });
    EXPECT_EQ(modMessageBox::ShowMessageBox(LoadText(113090), 36), 0);
    EXPECT_EQ(innerCode, 2);
    EXPECT_EQ(modMessageBox::ActiveMessageBox(), nullptr);
}

TEST_F(MessageBoxTest, YesNoAndDisplay)
{
    struct Case
    {
        int click;
        bool expected;
    };
    for (const Case &c : {Case{1, true}, Case{2, false}}) {
        frmMessageBox box;
        whenShown([&c](QWidget *shown) { QTest::mouseClick(button(shown, c.click), Qt::LeftButton); });
        // YesNo returns true for the first button and takes its second argument as the window
        // title.
        EXPECT_EQ(box.YesNo(LoadText(113090), LoadText(113091)), c.expected);
        EXPECT_EQ(box.windowTitle(), LoadText(113091));
        EXPECT_EQ(box.ReturnCode(), c.expected ? 6 : 7);
    }

    frmMessageBox box;
    whenShown([](QWidget *shown) {
        EXPECT_EQ(button(shown, 1)->text(), LoadText(110004));
        EXPECT_EQ(button(shown, 2), nullptr);
        EXPECT_FALSE(shown->findChild<QLabel *>(QStringLiteral("picIcon"))->isVisible());
        // The keypad Enter key accepts the default button just as Return does.
        pressKey(shown, Qt::Key_Enter);
    });
    box.Display(LoadText(121061), LoadText(121049));
    EXPECT_EQ(box.ReturnCode(), 1);
}

// No fixture is needed: the icons are rendered as images without showing a dialog.
TEST(MessageBoxIcons, FourDistinctPicturesAndNoneForOtherKeys)
{
    const QStringList keys = {QStringLiteral("Critical"), QStringLiteral("Question"),
                              QStringLiteral("Exclamation"), QStringLiteral("Information")};
    QList<QImage> images;
    for (const QString &key : keys) {
        const QImage image = frmMessageBox::iconImage(key, 32).toImage();
        ASSERT_FALSE(image.isNull()) << key.toStdString();
        // Drawn on a transparent ground: the corners stay clear, the middle is painted.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        // A point two thirds down the middle must be painted, so an empty transparent image cannot
        // pass.
        EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() * 2 / 3)), 0);
        // Each of the four pictures must differ from all the ones before it.
        for (const QImage &other : images)
            EXPECT_NE(image, other);
        images.append(image);
    }
    // An unknown key yields a null pixmap, which the dialog shows as no icon.
    EXPECT_TRUE(frmMessageBox::iconImage(QStringLiteral("Other"), 32).isNull());
}

} // namespace
