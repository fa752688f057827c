/*
 * Checks how ScreenRes turns a screen width into a scale factor, font sizes and button sizes, and
 * how it applies them to whole forms or single widgets. Each test builds a fresh ScreenRes and
 * calls one of the Initialize functions before reading any size. Some tests register a
 * FakeDispatch under the host's context server name, so GetContext calls from ScreenRes reach the
 * fake and are recorded. The fake decides between the light-edition sizes and the full sizes, and
 * asked() then reads back the order of its calls. TearDown removes the registration so that no
 * later test sees it.
 */
#include "support/ScreenRes.h"

#include "FakeDispatch.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

using automation::Variant;

const QString ContextServer = QStringLiteral("Kestrawn.Application");

using testsupport::FakeDispatch;

// Chooses whether the fake's GetContext call for the online context throws an AutomationError or
// answers like any other name.
enum class Online { Answers, Fails };

// The context names the server was asked for, in order.
QStringList asked(const FakeDispatch &server)
{
    // Collects the first argument of every recorded GetContext call, so a test can check both
    // which context names were asked and their order.
    QStringList names;
    for (const automation::Args &args : server.argsOf(QStringLiteral("GetContext")))
        names << args.value(0).toString();
    return names;
}

class ScreenResTest : public ::testing::Test
{
protected:
    // Without this, a server registered by one test would still answer for the class name in the
    // next test.
    void TearDown() override { automation::unregisterClass(ContextServer); }

    // Stands in for the host's context server: GetContext hands out an object for the context
    // names it is told to know and Nothing for every other one; asking for the online context
    // fails when told so.
    std::shared_ptr<FakeDispatch> registerServer(const QStringList &known, Online online = Online::Answers)
    {
        auto server = std::make_shared<FakeDispatch>(ContextServer);
        server->on(QStringLiteral("GetContext"), [known, online](automation::Args &args) {
            const QString name = args.value(0).toString();
            // This throw lets a test check that a failing first question does not stop the second
            // one.
            if (online == Online::Fails && name == QLatin1String("Vendrel\\Online"))
                throw automation::AutomationError(5000, ContextServer, QStringLiteral("offline only"));
            // A known name yields a fresh dispatch object. Any other name yields an empty
            // DispatchPtr, which counts as Nothing.
            if (known.contains(name))
                return Variant(automation::DispatchPtr(std::make_shared<FakeDispatch>(ContextServer)));
            return Variant(automation::DispatchPtr());
        });
        // The factory hands back the same server on every call, so the calls the code under test
        // makes stay visible to the test through the returned pointer.
        automation::registerClass(ContextServer, [server] { return server; });
        return server;
    }
};

struct WidthCase
{
    const char *name;
    qint16 widthPix;
    QStringList lightContexts; // empty: no context server at all
    float scale;
    // Font sizes in points, compared directly with the widgets' pointSize() in the form test.
    qint16 cmdFont, titleFont, labelFont;
    // Sizes in twips; the form test turns them into pixels with ui::toPixelsX and ui::toPixelsY.
    qint16 picHeight, picWidth, cmdHeight, cmdWidth;
};

TEST_F(ScreenResTest, SizesFollowTheScreenWidthAndTheHostEdition)
{
    const QStringList online{QStringLiteral("Vendrel\\Online")};
    const QStringList offline{QStringLiteral("Vendrel\\Offline")};
    // The scale is the width divided by 640, for example 1024 / 640 = 1.6. The sizes are the 640
    // row times that scale, rounded: at 800, 825 × 1.25 = 1031.25 gives 1031, and at 1024, 840 ×
    // 1.6 = 1344. The title and label fonts drop to 22 and 10 only at 1024, and only when the
    // server knows one of the two context names. With no server, or a server that knows neither
    // name, they stay at 28 and 12.
    const WidthCase cases[] = {
        {"640", 640, {}, 1.0f, 8, 18, 10, 840, 2400, 540, 825},
        {"640, light edition asks nothing", 640, online, 1.0f, 8, 18, 10, 840, 2400, 540, 825},
        {"800", 800, {}, 1.25f, 12, 22, 10, 1050, 3000, 675, 1031},
        {"1024 without a context server", 1024, {}, 1.6f, 14, 28, 12, 1344, 3840, 864, 1320},
        {"1024, light edition online", 1024, online, 1.6f, 14, 22, 10, 1344, 3840, 864, 1320},
        {"1024, light edition offline", 1024, offline, 1.6f, 14, 22, 10, 1344, 3840, 864, 1320},
        {"1024, full edition", 1024, {QStringLiteral("Other")}, 1.6f, 14, 28, 12, 1344, 3840, 864, 1320},
    };
    for (const WidthCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<FakeDispatch> server;
        if (!c.lightContexts.isEmpty())
            server = registerServer(c.lightContexts);
        else
            automation::unregisterClass(ContextServer);

        ScreenRes res;
        // These values are set before Initialize so the row can check that Initialize resets them
        // to a touch screen and an X aspect of 1.0.
        res.setTouchScreen(false);
        res.setXAspect(2.0f);
        // The width is given in twips at 15 twips per pixel. The largest row gives 1024 × 15 =
        // 15360, which still fits in a qint16.
        res.Initialize(qint16(c.widthPix * 15), 15);

        EXPECT_EQ(res.ScreenWidthPix(), c.widthPix);
        EXPECT_TRUE(res.TouchScreen());
        EXPECT_FLOAT_EQ(res.XAspect(), 1.0f);
        EXPECT_FLOAT_EQ(res.SCALEFACTOR(), c.scale);
        EXPECT_EQ(res.CmdButtonFontSize(), c.cmdFont);
        EXPECT_EQ(res.TitleFontSize(), c.titleFont);
        EXPECT_EQ(res.LabelFontSize(), c.labelFont);
        EXPECT_EQ(res.PicButtonHeight(), c.picHeight);
        EXPECT_EQ(res.PicButtonWidth(), c.picWidth);
        EXPECT_EQ(res.CmdButtonHeight(), c.cmdHeight);
        EXPECT_EQ(res.CmdButtonWidth(), c.cmdWidth);
        if (server) {
            // Widths of the table's first rows never ask the host; an answer to the first
            // question saves the second.
            if (c.widthPix == 640)
                EXPECT_TRUE(asked(*server).isEmpty());
            else if (c.lightContexts == online)
                EXPECT_EQ(asked(*server), online);
            else
                EXPECT_EQ(asked(*server), QStringList({"Vendrel\\Online", "Vendrel\\Offline"}));
        }
    }
}

TEST_F(ScreenResTest, AskingBothContextsSurvivesAFailingFirstQuestion)
{
    // Only the offline name is known, and asking for the online one throws. The test expects the
    // light-edition fonts 22 and 10 anyway, and both names in the recorded calls.
    const auto server = registerServer({QStringLiteral("Vendrel\\Offline")}, Online::Fails);
    ScreenRes res;
    res.Initialize(qint16(1024 * 15), 15);
    EXPECT_EQ(asked(*server), QStringList({"Vendrel\\Online", "Vendrel\\Offline"}));
    EXPECT_EQ(res.TitleFontSize(), 22);
    EXPECT_EQ(res.LabelFontSize(), 10);
}

TEST_F(ScreenResTest, ScreensTooWideForTwipsTakeTheirWidthInPixels)
{
    ScreenRes res;
    // 2560 × 15 would pass the qint16 limit of 32767, so the width goes in as pixels. Any width
    // above 1024 gets the same sizes as 1024.
    res.InitializePixels(2560); // 38,400 twips at 15 twips per pixel
    EXPECT_EQ(res.ScreenWidthPix(), 2560);
    EXPECT_EQ(res.CmdButtonWidth(), 1320);
    EXPECT_EQ(res.TitleFontSize(), 28);

    ScreenRes screen;
    screen.InitializeForScreen();
    // InitializeForScreen is expected to take the width from the current screen: its width in
    // twips divided by twips per pixel, rounded.
    EXPECT_EQ(screen.ScreenWidthPix(), qRound(ui::screenWidthTwips() / ui::twipsPerPixelX()));
    EXPECT_TRUE(screen.TouchScreen());
}

TEST_F(ScreenResTest, WithoutTouchScreenEveryButtonHasTheDesktopSize)
{
    ScreenRes res;
    res.Initialize(qint16(1024 * 15), 15);
    res.setXAspect(1.5f);
    res.setTouchScreen(false);
    // 1200 × 360 is also the desktop size at an X aspect of 1.0 in the form test, so the X aspect
    // leaves the desktop command button unchanged. The picture width 5760 below is 3840 × 1.5.
    EXPECT_EQ(res.CmdButtonWidth(), 1200);
    EXPECT_EQ(res.CmdButtonHeight(), 360);
    EXPECT_EQ(res.CmdButtonFontSize(), 8);
    EXPECT_EQ(res.LabelFontSize(), 8);
    EXPECT_EQ(res.TitleFontSize(), 10);
    // Picture buttons keep their large size either way.
    EXPECT_EQ(res.PicButtonWidth(), 5760);
}

TEST_F(ScreenResTest, AspectsMultiplySizesAndRefuseZeroOrLess)
{
    ScreenRes res;
    res.Initialize(qint16(1024 * 15), 15);
    // The same ScreenRes is reused across cases, so every case sets both aspects again. A value of
    // zero or less is stored as 1.0, and the touch-screen sizes of 1024 are multiplied by the
    // stored value.
    const struct
    {
        float set;
        float stored;
    } cases[] = {{1.5f, 1.5f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {-2.0f, 1.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        res.setXAspect(c.set);
        res.setYAspect(c.set);
        EXPECT_FLOAT_EQ(res.XAspect(), c.stored);
        EXPECT_FLOAT_EQ(res.YAspect(), c.stored);
        EXPECT_EQ(res.CmdButtonWidth(), qRound(1320 * c.stored));
        EXPECT_EQ(res.CmdButtonHeight(), qRound(864 * c.stored));
        EXPECT_EQ(res.PicButtonWidth(), qRound(3840 * c.stored));
        EXPECT_EQ(res.PicButtonHeight(), qRound(1344 * c.stored));
    }
}

TEST_F(ScreenResTest, FormFunctionsSizeButtonsAndLabelsOfTheWholeForm)
{
    QDialog form;
    auto *button = new QPushButton(&form);
    auto *frame = new QGroupBox(&form);
    auto *nested = new QPushButton(frame);
    auto *label = new QLabel(frame);
    // A group box is expected to be treated as a label, along with line edits, lists, combo boxes,
    // check boxes and radio buttons. A slider is not, and keeps its 5-point font.
    QList<QWidget *> labels{label,
                            frame,
                            new QLineEdit(&form),
                            new QListWidget(&form),
                            new QComboBox(&form),
                            new QCheckBox(&form),
                            new QRadioButton(&form)};
    auto *slider = new QSlider(&form);
    QFont sliderFont = slider->font();
    sliderFont.setPointSize(5);
    slider->setFont(sliderFont);

    ScreenRes res;
    res.Initialize(qint16(800 * 15), 15);
    // At 800 pixels, every push button, including one nested inside the group box, gets 1031 × 675
    // twips and a 12-point font.
    res.SetAllCommands(&form);
    res.SetAllLabels(&form);
    for (QPushButton *b : {button, nested}) {
        EXPECT_EQ(b->size(), QSize(ui::toPixelsX(1031), ui::toPixelsY(675)));
        EXPECT_EQ(b->font().pointSize(), 12);
    }
    for (QWidget *w : labels)
        EXPECT_EQ(w->font().pointSize(), 10) << w->metaObject()->className();
    EXPECT_EQ(slider->font().pointSize(), 5);

    // After touch mode is turned off, the single-widget setters apply the desktop sizes straight
    // away.
    res.setTouchScreen(false);
    res.SetCommand(button);
    res.SetLabel(label);
    EXPECT_EQ(button->size(), QSize(ui::toPixelsX(1200), ui::toPixelsY(360)));
    EXPECT_EQ(button->font().pointSize(), 8);
    EXPECT_EQ(label->font().pointSize(), 8);
    // Null widgets are passed to check that both setters accept them without any effect the test
    // can see.
    res.SetCommand(nullptr);
    res.SetAllLabels(nullptr);
}

} // namespace
