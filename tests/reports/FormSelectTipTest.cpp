/*
 * Drives the tip-selection dialog against a host object and the process-wide registry store,
 * through its static selectTip entry and its MeasureSelectTip member. Each test first empties the
 * store's probe files and seeds machine CMM1. It then writes the tips of one probe file, which the
 * PROBESKEY property answered by the host's MachineProperty handler names. The select helper
 * registers the operator's steps for the moment the dialog is modal and then opens it, so the
 * steps must end by closing the dialog. A chosen tip is written into the command string as "GT "
 * plus its name; every other outcome leaves the string as it was.
 */
#include "reports/FormSelectTip.h"

#include "FakeDispatch.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/KeyedList.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Twips.h"
#include "support/RegEntry.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using automation::Args;
using automation::Variant;
using modStringRes::LoadText;

namespace {

// One tip key to seed. A null description or date-time leaves that value out of the store, while
// an empty string is written as a value.
struct Tip
{
    const char *name;
    const char *description;
    const char *dateTime; // nullptr: no such value
};

// Looks up a named child and records a non-fatal failure carrying the name when it is absent; the
// caller still receives the null pointer.
template<class T>
T *control(QWidget &form, const QString &name)
{
    T *found = form.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

class SelectTipTest : public testsupport::UiFixture
{
protected:
    void SetUp() override { resetStore(); }

    // Query lists the keys under Probes into a one-based keyed list, hence the loop from 1 to
    // count, and each one is deleted before the assertion checks that P1 is gone. The machine key
    // and its Name value are recreated, and the context is given the machine key, the language and
    // PROBESKEY, so a test that changes PROBESKEY can call this again to start afresh.
    void resetStore()
    {
        // The registry store belongs to the whole test process: every test starts without probe
        // files of an earlier one.
        RegEntry registry;
        registry.CreateKey(QStringLiteral("Probes"));
        automation::KeyedList files;
        registry.Query(files);
        for (qsizetype n = 1; n <= files.count(); ++n)
            registry.DeleteKey(files.item(n).toString());
        ASSERT_FALSE(registry.TestKey(QStringLiteral("Probes\\P1")));
        registry.CreateKey(QStringLiteral("Machines\\CMM1"));
        registry.SetString(QStringLiteral("Name"), QStringLiteral("CMM1"));

        context->setValue(QStringLiteral("MachineKey"), Variant(QStringLiteral("Machines\\CMM1")));
        context->setValue(QStringLiteral("Language"), Variant(qint32(1033)));
        setProbesKey(QStringLiteral("C:\\Probes\\P1"));
    }

    void setProbesKey(const QString &value)
    {
        // The handler answers only the PROBESKEY property, with the given value, and every other
        // property with null. The value is captured by copy, so the caller's string need not
        // outlive the call.
        context->on(QStringLiteral("MachineProperty"), [value](Args &args) {
            return args.value(0).toString() == QLatin1String("PROBESKEY") ? Variant(value) : Variant::null();
        });
    }

    // The tips in the order the registry enumerates them.
    static void seedTips(const QString &probeFile, std::initializer_list<Tip> tips)
    {
        RegEntry registry;
        registry.CreateKey(QStringLiteral("Probes\\") + probeFile);
        // Each SetString writes into the tip key that CreateKey made just before it, so every
        // description and date lands on its own tip.
        for (const Tip &tip : tips) {
            registry.CreateKey(QStringLiteral("Probes\\") + probeFile + QLatin1Char('\\') +
                               QLatin1String(tip.name));
            if (tip.description)
                registry.SetString(QStringLiteral("Description"), QString::fromUtf8(tip.description));
            if (tip.dateTime)
                registry.SetString(QStringLiteral("DateTime"), QString::fromUtf8(tip.dateTime));
        }
    }

    // Opens the dialog as the insert DCC command dialog does and plays the operator once it is
    // in front; the steps must close it.
    bool select(const std::function<void(QWidget &)> &steps, bool largeFont = false)
    {
        // The handler has to be registered before selectTip runs, because selectTip blocks in the
        // modal loop until the dialog closes. Its result says whether a tip was chosen, and the
        // command member is updated in place.
        testsupport::onModal(QStringLiteral("FormSelectTip"), [steps](QWidget *window) { steps(*window); });
        return FormSelectTip::selectTip(context, command, false, largeFont);
    }

    static QTreeWidget *list(QWidget &form) { return control<QTreeWidget>(form, QStringLiteral("lvProbes")); }

    // Reads one column top to bottom in the list's current order, which is the sorted order after
    // any header click.
    static QStringList column(QWidget &form, int index)
    {
        QStringList texts;
        QTreeWidget *tips = list(form);
        for (int row = 0; row < tips->topLevelItemCount(); ++row)
            texts << tips->topLevelItem(row)->text(index);
        return texts;
    }

    // visualItemRect is in viewport coordinates, which is why the clicks below go to the viewport
    // and not to the tree widget.
    static QPoint itemCentre(QWidget &form, int row)
    {
        QTreeWidget *tips = list(form);
        return tips->visualItemRect(tips->topLevelItem(row)).center();
    }

    static void clickItem(QWidget &form, int row)
    {
        QTest::mouseClick(list(form)->viewport(), Qt::LeftButton, {}, itemCentre(form, row));
    }

    static void click(QWidget &form, const QString &name)
    {
        QTest::mouseClick(control<QWidget>(form, name), Qt::LeftButton);
    }

    static bool okEnabled(QWidget &form)
    {
        return control<QPushButton>(form, QStringLiteral("cmdOk"))->isEnabled();
    }

    // context is the host object handed to the dialog. command starts as "before" so a test can
    // see that nothing was written. messages collects the message boxes shown, so none of them
    // blocks the test.
    std::shared_ptr<testsupport::FakeDispatch> context = std::make_shared<testsupport::FakeDispatch>();
    QString command = QStringLiteral("before");
    testsupport::MessageAnswerer messages;
};

TEST_F(SelectTipTest, ListsTheTipsByNameWithTheMachineInTheCaptionAndOkSelectsTheClickedTip)
{
    // The probe file is the part of PROBESKEY after its last backslash, or the whole value.
    for (const QString &probesKey : {QStringLiteral("C:\\Probes\\P1"), QStringLiteral("P1")}) {
        SCOPED_TRACE(probesKey.toStdString());
        resetStore();
        setProbesKey(probesKey);
        // Seeded as T3, T1, t2, the list shows them by name ignoring case as T1, t2, T3. Row 1 is
        // therefore t2, and the command keeps its lower case.
        seedTips(QStringLiteral("P1"),
                 {{"T3", "third", nullptr}, {"T1", "first", nullptr}, {"t2", "second", nullptr}});
        // Reset because the loop runs twice and the first pass writes into the command.
        command = QStringLiteral("before");

        const bool chosen = select([](QWidget &form) {
            // For both forms of PROBESKEY the caption joins a string resource, the machine's Name
            // value and the probe file with a backslash.
            EXPECT_EQ(form.windowTitle(), LoadText(118005) + QStringLiteral(" CMM1\\P1"));
            EXPECT_EQ(column(form, 0), (QStringList{"T1", "t2", "T3"}));
            EXPECT_EQ(column(form, 1), (QStringList{"first", "second", "third"}));
            QTreeWidget *tips = list(form);
            EXPECT_EQ(tips->headerItem()->text(0), LoadText(118006));
            EXPECT_EQ(tips->headerItem()->text(1), LoadText(118007));
            EXPECT_EQ(tips->headerItem()->text(2), LoadText(118008));
            // Nothing is selected on opening, so OK starts disabled and only a click on a tip
            // enables it.
            EXPECT_TRUE(tips->selectedItems().isEmpty());
            EXPECT_FALSE(okEnabled(form));

            // Only selecting without a move is offered; calibrating and the working plane are not.
            for (int i = 0; i < 4; ++i) {
                auto *option = control<QRadioButton>(form, QStringLiteral("optMotion(%1)").arg(i));
                EXPECT_EQ(option->isChecked(), i == 1) << i;
                EXPECT_EQ(option->isEnabled(), i == 1) << i;
            }
            EXPECT_EQ(control<QRadioButton>(form, QStringLiteral("optMotion(1)"))->text(), LoadText(118088));
            EXPECT_FALSE(control<QGroupBox>(form, QStringLiteral("fraMove"))->isEnabled());
            EXPECT_FALSE(control<QWidget>(form, QStringLiteral("txtAxesMove(0)"))->isEnabled());
            EXPECT_FALSE(control<QWidget>(form, QStringLiteral("cmdGetPosition"))->isEnabled());
            EXPECT_FALSE(control<QWidget>(form, QStringLiteral("cmdCalibrate"))->isVisible());
            EXPECT_FALSE(control<QWidget>(form, QStringLiteral("fraWorkingPlane"))->isVisible());

            clickItem(form, 1);
            EXPECT_TRUE(okEnabled(form));
            click(form, QStringLiteral("cmdOk"));
        });

        EXPECT_TRUE(chosen);
        EXPECT_EQ(command, QStringLiteral("GT t2"));
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST_F(SelectTipTest, DoubleClickOnATipSelectsItAtOnce)
{
    // T2 and T1 sort into T1, T2, so row 1, which is double-clicked, is T2.
    seedTips(QStringLiteral("P1"), {{"T2", "", nullptr}, {"T1", "", nullptr}});
    const bool chosen = select([](QWidget &form) {
        // A double click is a click followed by the second press.
        clickItem(form, 1);
        QTest::mouseDClick(list(form)->viewport(), Qt::LeftButton, {}, itemCentre(form, 1));
        // The double click alone closes the dialog, with no press of OK.
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(command, QStringLiteral("GT T2"));
}

TEST_F(SelectTipTest, CancelAndTheCloseBoxSelectNothing)
{
    seedTips(QStringLiteral("P1"), {{"T1", "", nullptr}, {"T2", "", nullptr}});
    // Three ways of closing without OK. Each is tried after a tip has been selected and OK
    // enabled, and none may write the command.
    const std::pair<const char *, std::function<void(QWidget &)>> ways[] = {
        {"Cancel", [](QWidget &form) { click(form, QStringLiteral("cmdCancel")); }},
        {"close box", [](QWidget &form) { form.close(); }},
        {"Esc", [](QWidget &form) { QTest::keyClick(&form, Qt::Key_Escape); }}};
    for (const auto &[way, closeWay] : ways) {
        SCOPED_TRACE(way);
        // Structured bindings cannot be captured by every compiler we build with.
        const std::function<void(QWidget &)> close = closeWay;
        const bool chosen = select([close](QWidget &form) {
            clickItem(form, 1);
            ASSERT_TRUE(okEnabled(form));
            close(form);
        });
        EXPECT_FALSE(chosen);
        EXPECT_EQ(command, QStringLiteral("before"));
    }
}

TEST_F(SelectTipTest, WithoutAClickOkStaysDisabledAndEnterSelectsNothing)
{
    seedTips(QStringLiteral("P1"), {{"T1", "only tip", nullptr}});
    const bool chosen = select([](QWidget &form) {
        EXPECT_EQ(column(form, 0), QStringList{"T1"});
        list(form)->setFocus();
        // Enter with the focus in the list neither closes the dialog nor selects the only tip, and
        // OK stays disabled.
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(okEnabled(form));
        // A double click beside the tips chooses none of them.
        const QPoint beside(5, list(form)->viewport()->height() - 5);
        // The point lies near the bottom of the viewport, below the single row, so the click and
        // the double click hit no item.
        QTest::mouseClick(list(form)->viewport(), Qt::LeftButton, {}, beside);
        QTest::mouseDClick(list(form)->viewport(), Qt::LeftButton, {}, beside);
        EXPECT_TRUE(form.isVisible());
        click(form, QStringLiteral("cmdCancel"));
    });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(command, QStringLiteral("before"));
}

TEST_F(SelectTipTest, AProbeFileWithoutKeyIsToldAndSelectsNothing)
{
    // P1 exists, but each PROBESKEY below names a file the store lacks: P9, or an empty file part
    // from an empty value or from one ending in a backslash.
    seedTips(QStringLiteral("P1"), {{"T1", "", nullptr}});
    // Without a file name the probe files themselves would be listed as tips.
    for (const QString &probesKey :
         {QStringLiteral("C:\\Probes\\P9"), QString(), QStringLiteral("C:\\Probes\\")}) {
        SCOPED_TRACE(probesKey.toStdString());
        messages.shown.clear();
        setProbesKey(probesKey);
        // ModalWatch notes whether the dialog ever opened. It must not: the message is shown
        // instead.
        testsupport::ModalWatch unexpected(QStringLiteral("FormSelectTip"));
        EXPECT_FALSE(FormSelectTip::selectTip(context, command, false, false));
        EXPECT_FALSE(unexpected.opened);
        EXPECT_EQ(command, QStringLiteral("before"));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.first().text, LoadText(118078));
        // The message title is the caption resource followed directly by the file part after the
        // last backslash, with no space between them, unlike the dialog's caption.
        const QString file = probesKey.mid(probesKey.lastIndexOf(QLatin1Char('\\')) + 1);
        EXPECT_EQ(messages.shown.first().title, LoadText(118005) + file);
    }
    // The member function reports the same failure through NoProbeFile, and CmmName shows that the
    // machine name had already been read.
    FormSelectTip form;
    setProbesKey(QStringLiteral("P9"));
    EXPECT_FALSE(form.MeasureSelectTip(context, command, false, false));
    EXPECT_TRUE(form.NoProbeFile());
    EXPECT_EQ(form.CmmName(), QStringLiteral("CMM1"));
}

TEST_F(SelectTipTest, DatesAreShownInTheLocaleFormatAndAnUnreadableOneLeavesItsCellEmpty)
{
    // One tip per date form: ISO date-time, US month/day with 12-hour time, a date only,
    // unparseable text, and a tip with no values at all.
    seedTips(QStringLiteral("P1"), {{"A", "iso", "2025-12-01T10:00:00"},
                                    {"B", "us", "3/14/2025 2:05:09 PM"},
                                    {"C", "date only", "2026-01-15"},
                                    {"D", "not a date", "sometime soon"},
                                    {"E", nullptr, nullptr}});
    const bool chosen = select([](QWidget &form) {
        const QStringList dates = column(form, 2);
        ASSERT_EQ(dates.size(), 5);
        // Some locale data puts a narrow no-break space before AM/PM.
        QStringList plain;
        for (QString date : dates)
            plain << date.replace(QChar(0x202F), QLatin1Char(' '));
        // Readable dates appear in month/day order with a 12-hour time, and a date alone appears
        // without a time. An unreadable or missing date leaves the cell empty, as a missing
        // description does in the next check.
        EXPECT_EQ(plain, (QStringList{"12/1/2025 10:00:00 AM", "3/14/2025 2:05:09 PM", "1/15/2026", "", ""}));
        EXPECT_EQ(column(form, 1), (QStringList{"iso", "us", "date only", "not a date", ""}));
        click(form, QStringLiteral("cmdCancel"));
    });
    EXPECT_FALSE(chosen);
}

TEST_F(SelectTipTest, AHeaderClickSortsByThatColumnAsText)
{
    // By date the order would be B, A, C; as text "1/..." comes before "12/..." and "2/...".
    seedTips(
        QStringLiteral("P1"),
        {{"C", "y", "2026-01-15"}, {"A", "z", "2025-12-01T10:00:00"}, {"B", "x", "2024-02-03T08:30:00"}});
    const bool chosen = select([](QWidget &form) {
        QHeaderView *header = list(form)->header();
        // Clicks a header section 5 pixels inside its left edge, halfway down.
        const auto clickHeader = [header](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        };
        // The opening order is by name.
        EXPECT_EQ(column(form, 0), (QStringList{"A", "B", "C"}));
        clickHeader(2);
        // The date column sorts as text: "1/15/2026" (C) comes before "12/1/2025 ..." (A), which
        // comes before "2/3/2024 ..." (B).
        EXPECT_EQ(column(form, 0), (QStringList{"C", "A", "B"}));
        clickHeader(1);
        // The description column sorts x, y, z, which belong to B, C and A.
        EXPECT_EQ(column(form, 0), (QStringList{"B", "C", "A"}));
        // The order does not change which tip was clicked.
        clickItem(form, 0);
        // Row 0 was B when it was clicked. After re-sorting by name B sits in row 1, and OK still
        // selects B.
        clickHeader(0);
        EXPECT_EQ(column(form, 0), (QStringList{"A", "B", "C"}));
        click(form, QStringLiteral("cmdOk"));
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(command, QStringLiteral("GT B"));
}

TEST_F(SelectTipTest, HelpOpensTheTopicOfTheDialog)
{
    seedTips(QStringLiteral("P1"), {{"T1", "", nullptr}});
    select([](QWidget &form) {
        // A help file is required before the Help button is pressed, and the help window it opens
        // must show the dialog's topic, 21009.
        EXPECT_FALSE(modUtilities::HelpFile().isEmpty());
        click(form, QStringLiteral("cmdHelp"));
        ASSERT_NE(ui::HelpWindow::instance(), nullptr);
        EXPECT_EQ(ui::HelpWindow::instance()->topic(), 21009);
        click(form, QStringLiteral("cmdCancel"));
    });
}

TEST_F(SelectTipTest, ButtonsStandRightToLeftAndTheLargeFormatWidensCalibrate)
{
    seedTips(QStringLiteral("P1"), {{"T1", "", nullptr}});
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        FormSelectTip dialog;
        // The handler is bound to this dialog instance rather than to a window name, because the
        // dialog is opened through MeasureSelectTip on the instance.
        testsupport::onModal(&dialog, [large](QWidget *window) {
            QWidget &form = *window;
            const QRect help = control<QWidget>(form, QStringLiteral("cmdHelp"))->geometry();
            const QRect cancel = control<QWidget>(form, QStringLiteral("cmdCancel"))->geometry();
            const QRect ok = control<QWidget>(form, QStringLiteral("cmdOk"))->geometry();
            const QRect calibrate = control<QWidget>(form, QStringLiteral("cmdCalibrate"))->geometry();
            const QRect plane = control<QWidget>(form, QStringLiteral("fraWorkingPlane"))->geometry();
            // The spacing is 120 twips converted to pixels, and each edge check allows one pixel
            // for rounding.
            const int gap = ui::toPixelsX(120);
            // Help's right edge lines up with the working-plane frame's right edge. Cancel, OK and
            // Calibrate follow leftwards, each one gap before the next.
            EXPECT_NEAR(help.x() + help.width(), plane.x() + plane.width(), 1);
            EXPECT_NEAR(cancel.x() + cancel.width() + gap, help.x(), 1);
            EXPECT_NEAR(ok.x() + ok.width() + gap, cancel.x(), 1);
            EXPECT_NEAR(calibrate.x() + calibrate.width() + gap, ok.x(), 1);
            // The form ends 120 twips below the Help button.
            EXPECT_NEAR(form.height(), help.y() + help.height() + ui::toPixelsY(120), 1);
            const double calibrateFont =
                control<QWidget>(form, QStringLiteral("cmdCalibrate"))->font().pointSizeF();
            // The large format gives Calibrate a font above 10 points and 1.4 times OK's width,
            // and makes OK taller than 360 twips. Otherwise Calibrate is as wide as OK.
            EXPECT_EQ(calibrateFont > 10, large);
            EXPECT_NEAR(calibrate.width(), large ? ok.width() * 1.4 : ok.width(), 2);
            if (large) {
                EXPECT_GT(ok.height(), ui::toPixelsY(360));
            }
            click(form, QStringLiteral("cmdCancel"));
        });
        // The steps close the dialog with Cancel, so nothing is chosen in either format.
        EXPECT_FALSE(dialog.MeasureSelectTip(context, command, false, large));
    }
}

TEST_F(SelectTipTest, TerminateEndsAnOpenSelectionAsCancelled)
{
    seedTips(QStringLiteral("P1"), {{"T1", "", nullptr}});
    FormSelectTip dialog;
    testsupport::onModal(&dialog, [&dialog](QWidget *window) {
        clickItem(*window, 0);
        // Terminate is called from inside the modal loop while a tip is selected. The dialog still
        // ends as cancelled, and the command is untouched.
        dialog.Terminate();
    });
    EXPECT_FALSE(dialog.MeasureSelectTip(context, command, false, false));
    EXPECT_EQ(command, QStringLiteral("before"));
}

TEST_F(SelectTipTest, AHostErrorIsToldAndSelectsNothing)
{
    seedTips(QStringLiteral("P1"), {{"T1", "", nullptr}});
    // Reading MachineKey from the host fails. The error text naming that member is shown in one
    // message, and the dialog never opens.
    context->failingMembers << QStringLiteral("MachineKey");
    testsupport::ModalWatch unexpected(QStringLiteral("FormSelectTip"));
    EXPECT_FALSE(FormSelectTip::selectTip(context, command, false, false));
    EXPECT_FALSE(unexpected.opened);
    EXPECT_EQ(command, QStringLiteral("before"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("MachineKey failed")))
        << messages.shown.first().text.toStdString();
}

} // namespace
