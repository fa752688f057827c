/*
 * Drives the scan-plot display end to end against a fake scan display agent. Each test opens the
 * form through Invoke and lets a modal hook play the operator once the first plot has been
 * requested. It then checks the result code, the plot calls the agent recorded, the commands
 * appended to the host and the messages the answerer caught instead of showing. The fixture points
 * the temporary-directory registry value and the program information file at its own directory, so
 * the scan file, a stale picture and the PDF outputs all live there. A printer override set by a
 * test is cleared again in TearDown.
 */
#include "reports/frmUnknownPlot.h"

#include "FakeScanDisplayHost.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "platform/ui/HelpWindow.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "reports/UnknownPlotPicture.h"
#include "support/RegEntry.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using modStringRes::LoadText;

namespace {

// Looks a child up by object name and reports the missing name as a test failure, so a failure
// shows which control was absent.
template<class T>
T *control(QWidget &form, const QString &name)
{
    T *found = form.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Grabs the widget afresh and samples its middle pixel. The tests compare it with the fake agent's
// colour for a view, or with the palette's Base colour for an empty box, so this one pixel tells
// which picture, if any, is on screen.
QRgb centreColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

class ScanDisplayTest : public testsupport::UiFixture
{
protected:
    // Every test starts on plane XY with a program information file named. Tests that need another
    // plane or no file override these values before calling run.
    void SetUp() override
    {
        RegEntry registry;
        registry.CreateKey(QStringLiteral("Quelmet\\Settings"));
        // The form takes its temporary directory from this value, which is why scanFile and the
        // expected PDF paths are built from m_dir.
        registry.SetString(QStringLiteral("TempDirectory"), m_dir.path());
        agent.context->setValue(QStringLiteral("ProgramInformationFile"),
                                m_dir.filePath(QStringLiteral("program.ini")));
        agent.feature->setValue(QStringLiteral("ActivePlane"), automation::Variant(QStringLiteral("XY")));
    }

    // The override points at a printer living on a test's stack, so it must not outlive the test
    // that set it.
    void TearDown() override { frmUnknownPlot::setPrinterForTesting(nullptr); }

    // Opens the display for the fake agent and plays the operator once the first plot is shown.
    // The action has to close the display; one it leaves open is a failure and is cancelled so
    // that the run cannot hang.
    qint16 run(const std::function<void(frmUnknownPlot &)> &action)
    {
        // Invoke runs the form modally and returns only when it closes, so the operator has to be
        // armed before the call.
        frmUnknownPlot form;
        // The guarded pointer becomes null if the form is destroyed before the hook fires.
        const QPointer<frmUnknownPlot> guard(&form);
        whenOpen(guard, action);
        return form.Invoke(&agent);
    }

    // Plays the operator once the display is in front with its first picture drawn.
    void whenOpen(QPointer<frmUnknownPlot> form, const std::function<void(frmUnknownPlot &)> &action)
    {
        // The readiness check needs both focus and at least one recorded plot call, so the action
        // never runs before the first picture has been requested.
        testsupport::onModal(
            form.data(), [action](QWidget *window) { action(*static_cast<frmUnknownPlot *>(window)); },
            [this](QWidget *window) { return window->isActiveWindow() && !agent.plotCalls.isEmpty(); });
    }

    static void click(QWidget &form, const QString &name)
    {
        // A real mouse click, so checkboxes toggle and buttons emit their signals as they would
        // for an operator.
        QTest::mouseClick(control<QWidget>(form, name), Qt::LeftButton);
    }

    // The file the form plots, in the temporary directory that SetUp registered.
    QString scanFile() const { return m_dir.path() + QStringLiteral("/tmpScanData.csv"); }

    // Records every plot call and every command appended to the host; tests clear its lists when
    // they loop over cases.
    FakeScanDisplayAgent agent;
    // Catches every message box the form shows, with its text and title, and answers it so the run
    // goes on.
    testsupport::MessageAnswerer messages;
};

TEST_F(ScanDisplayTest, LoadsItsControlsAndShowsThePlotOfTheScanFile)
{
    const qint16 result = run([this](frmUnknownPlot &form) {
        // Texts are compared through LoadText, so the test follows the string resource and not
        // fixed wording.
        EXPECT_EQ(form.windowTitle(), LoadText(124277));
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblAutoPlot(0)"))->text(), LoadText(124202));
        // The caption and the file name are shown disabled; the operator can read them but not
        // change them.
        EXPECT_FALSE(control<QLabel>(form, QStringLiteral("lblAutoPlot(0)"))->isEnabled());
        auto *fileName = control<QLineEdit>(form, QStringLiteral("txtFileName"));
        EXPECT_EQ(fileName->text(), QStringLiteral("tmpScanData.csv"));
        EXPECT_FALSE(fileName->isEnabled());
        EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblAutoPlot(1)"))->text(), LoadText(124203));
        EXPECT_EQ(control<QGroupBox>(form, QStringLiteral("fraPlotOutput"))->title(), LoadText(124204));
        // Both outputs start unchecked, so OK with no click appends nothing, as the command test
        // below also expects.
        for (const auto &[name, id] :
             {std::pair{"chkReportWindow", 124205}, std::pair{"chkPrintSpooler", 124206}}) {
            auto *box = control<QCheckBox>(form, QLatin1String(name));
            EXPECT_EQ(box->text(), LoadText(id));
            EXPECT_FALSE(box->isChecked());
        }
        for (const auto &[name, id] : {std::pair{"cmdOK", 110004}, std::pair{"cmdCancel", 110005},
                                       std::pair{"cmdPrint", 124207}, std::pair{"cmdHelp", 110008}})
            EXPECT_EQ(control<QPushButton>(form, QLatin1String(name))->text(), LoadText(id));
        // OK is the default button, so Return in the form presses it.
        EXPECT_TRUE(control<QPushButton>(form, QStringLiteral("cmdOK"))->isDefault());

        auto *views = control<QComboBox>(form, QStringLiteral("cboViewNo"));
        ASSERT_EQ(views->count(), 8);
        // Item n reads as the number, a dash and resource text 124014 + n; for example the first
        // item is "1-" followed by LoadText(124015).
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(views->itemText(n - 1), QString::number(n) + QLatin1Char('-') + LoadText(124014 + n));
        EXPECT_EQ(views->currentIndex(), 0);

        // The plot component sizes its picture by the box's inner size and the box shows it.
        auto *picture = control<UnknownPlotPicture>(form, QStringLiteral("picPlot"));
        // The box's size is given in twips, 8820 by 5820, and converted to pixels separately per
        // axis.
        EXPECT_EQ(picture->size(), QSize(ui::toPixelsX(8820), ui::toPixelsY(5820)));
        ASSERT_EQ(agent.plotCalls.size(), 1);
        const FakeScanDisplayAgent::PlotCall &call = agent.plotCalls.first();
        // The plot call gets the scan path with " /M" appended while Inches is unset.
        EXPECT_EQ(call.fileName, scanFile() + QStringLiteral(" /M"));
        EXPECT_EQ(call.view, 1);
        // The scale is the inner contents rectangle converted back to twips, so the box's frame is
        // not part of the drawing area.
        EXPECT_EQ(call.scaleWidth, ui::toTwipsX(picture->contentsRect().width()));
        EXPECT_EQ(call.scaleHeight, ui::toTwipsY(picture->contentsRect().height()));
        // The hourglass is up while the plot is made and the default pointer is back once the
        // picture is shown.
        EXPECT_EQ(call.pointer, ui::ScreenPointer::Hourglass);
        EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
        EXPECT_TRUE(picture->hasPicture());
        EXPECT_EQ(centreColour(picture), FakeScanDisplayAgent::viewColour(1).rgb());

        // Cancel closes the form so that run returns.
        click(form, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(result, frmUnknownPlot::ResultCancel);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ScanDisplayTest, OpensOnTheViewOfTheWorkingPlane)
{
    const struct
    {
        automation::Variant plane;
        qint16 view;
    } cases[] = {
        {automation::Variant(QStringLiteral("XY")), 1},
        {automation::Variant(QStringLiteral("ZX")), 2},
        {automation::Variant(QStringLiteral("yz")), 5},
        {automation::Variant(QStringLiteral("zx")), 2},
        {automation::Variant(QStringLiteral("")), 7},
        {automation::Variant(), 7},
        {automation::Variant::null(), 7},
        {automation::Variant(QStringLiteral("XZ")), 7},
    };
    // Plane matching ignores case, so "zx" opens like "ZX"; an empty, unset, null or unknown plane
    // such as "XZ" falls back to view 7.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plane.toDebugText().toStdString());
        // Cleared so that first() is the opening plot of this case.
        agent.plotCalls.clear();
        agent.feature->setValue(QStringLiteral("ActivePlane"), c.plane);
        run([&](frmUnknownPlot &form) {
            EXPECT_EQ(control<QComboBox>(form, QStringLiteral("cboViewNo"))->currentIndex(), c.view - 1);
            EXPECT_EQ(centreColour(control<QWidget>(form, QStringLiteral("picPlot"))),
                      FakeScanDisplayAgent::viewColour(c.view).rgb());
            click(form, QStringLiteral("cmdCancel"));
        });
        // The opening plot draws the view the combo box starts on.
        ASSERT_FALSE(agent.plotCalls.isEmpty());
        EXPECT_EQ(agent.plotCalls.first().view, c.view);
    }
}

TEST_F(ScanDisplayTest, OkAppendsThePlotCommandOfTheChosenOutputs)
{
    const struct
    {
        bool reportWindow;
        bool printer;
        bool inches;
        QString plane;
        // The third number of the command is the output choice, as the cases show: 1 for the
        // report window, 2 for the printer, 3 for both.
        QString command; // after the scan file path; empty: nothing appended
    } cases[] = {
        {false, false, false, QStringLiteral("XY"), QString()},
        {true, false, false, QStringLiteral("XY"), QStringLiteral(" /M,1,1")},
        {false, true, false, QStringLiteral("ZX"), QStringLiteral(" /M,2,2")},
        {true, true, false, QStringLiteral("YZ"), QStringLiteral(" /M,5,3")},
        {true, true, true, QString(), QStringLiteral(" /I,7,3")},
        {false, false, true, QStringLiteral("XY"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        agent.plotCalls.clear();
        agent.feature->log.clear();
        // An empty plane string here opens on view 7, which the fifth case's command carries.
        agent.feature->setValue(QStringLiteral("ActivePlane"), automation::Variant(c.plane));
        // Inches switches both the plot call and the appended command from " /M" to " /I".
        agent.coreData->setValue(QStringLiteral("Inches"), c.inches);

        const qint16 result = run([&](frmUnknownPlot &form) {
            if (c.reportWindow)
                click(form, QStringLiteral("chkReportWindow"));
            if (c.printer)
                click(form, QStringLiteral("chkPrintSpooler"));
            // OK appends the command only after the outputs have been chosen.
            click(form, QStringLiteral("cmdOK"));
        });

        EXPECT_EQ(result, frmUnknownPlot::ResultOK);
        ASSERT_FALSE(agent.plotCalls.isEmpty());
        EXPECT_EQ(agent.plotCalls.first().fileName,
                  scanFile() + (c.inches ? QStringLiteral(" /I") : QStringLiteral(" /M")));
        // Without any output nothing is appended, whatever the unit.
        if (c.command.isEmpty()) {
            EXPECT_TRUE(agent.appendedCommands().isEmpty());
        } else {
            EXPECT_EQ(agent.appendedCommands(),
                      QStringList{QStringLiteral("AG Lovatt.PlotUnknown ") + scanFile() + c.command});
            // Each appended command carries the flag 1.
            EXPECT_EQ(agent.appendedFlags(), QList<qint32>{1});
        }
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ScanDisplayTest, UncheckingAnOutputAgainLeavesItOut)
{
    // Report window on, printer on, report window off again leaves only the printer, so the output
    // number is 2.
    run([](frmUnknownPlot &form) {
        click(form, QStringLiteral("chkReportWindow"));
        click(form, QStringLiteral("chkPrintSpooler"));
        click(form, QStringLiteral("chkReportWindow"));
        click(form, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(agent.appendedCommands(),
              QStringList{QStringLiteral("AG Lovatt.PlotUnknown ") + scanFile() + QStringLiteral(" /M,1,2")});
}

TEST_F(ScanDisplayTest, OnlyAnotherViewRedrawsThePlot)
{
    run([this](frmUnknownPlot &form) {
        auto *views = control<QComboBox>(form, QStringLiteral("cboViewNo"));
        auto *picture = control<QWidget>(form, QStringLiteral("picPlot"));
        const qsizetype before = agent.plotCalls.size();

        // The operator opens the list and picks the view already shown.
        views->showPopup();
        QTest::keyClick(views->view(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(agent.plotCalls.size(), before);
        EXPECT_EQ(views->currentIndex(), 0);

        // The next view is drawn once, into the picture box.
        QTest::keyClick(views, Qt::Key_Down);
        ASSERT_EQ(agent.plotCalls.size(), before + 1);
        EXPECT_EQ(agent.plotCalls.last().view, 2);
        EXPECT_EQ(centreColour(picture), FakeScanDisplayAgent::viewColour(2).rgb());

        // The command of OK names the view shown.
        click(form, QStringLiteral("chkReportWindow"));
        // The report window is checked so that OK appends a command naming the view now shown.
        click(form, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(agent.appendedCommands(),
              QStringList{QStringLiteral("AG Lovatt.PlotUnknown ") + scanFile() + QStringLiteral(" /M,2,1")});
}

TEST_F(ScanDisplayTest, ComingBackToTheDisplayDrawsItAgain)
{
    run([this](frmUnknownPlot &form) {
        const qsizetype before = agent.plotCalls.size();
        // Another window taking focus must not redraw the plot.
        QWidget other;
        other.show();
        other.activateWindow();
        // Waiting lets the activation events be delivered before the count is checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_EQ(agent.plotCalls.size(), before);

        // Coming back to the form draws the same view 1 once more.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_EQ(agent.plotCalls.size(), before + 1);
        EXPECT_EQ(agent.plotCalls.last().view, 1);
        click(form, QStringLiteral("cmdCancel"));
    });
}

TEST_F(ScanDisplayTest, APictureThatCannotBeLoadedLeavesTheBoxEmpty)
{
    // NotSvg gives a file that cannot be read as a picture, None gives no file at all.
    for (const auto picture : {FakeScanDisplayAgent::Picture::NotSvg, FakeScanDisplayAgent::Picture::None}) {
        SCOPED_TRACE(int(picture));
        // A picture of an earlier plot is still in the file: it must not be shown for this one.
        m_dir.write(QStringLiteral("tmpEmfFile.emf"),
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                    "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>");
        agent.picture = picture;
        const qint16 result = run([](frmUnknownPlot &form) {
            auto *box = control<UnknownPlotPicture>(form, QStringLiteral("picPlot"));
            EXPECT_FALSE(box->hasPicture());
            EXPECT_EQ(centreColour(box), box->palette().color(QPalette::Base).rgb());
            click(form, QStringLiteral("cmdOK"));
        });
        // A missing picture does not stop OK from closing with its normal result.
        EXPECT_EQ(result, frmUnknownPlot::ResultOK);
    }
}

TEST_F(ScanDisplayTest, CancelAndEscapeAppendNothing)
{
    // Button, Escape key and window close are all ways to leave without OK.
    const std::function<void(frmUnknownPlot &)> closers[] = {
        [](frmUnknownPlot &form) { click(form, QStringLiteral("cmdCancel")); },
        [](frmUnknownPlot &form) { QTest::keyClick(&form, Qt::Key_Escape); },
        [](frmUnknownPlot &form) { form.close(); },
    };
    for (const auto &closeIt : closers) {
        const qint16 result = run([&](frmUnknownPlot &form) {
            // Both outputs are checked first, to show that leaving without OK ignores them.
            click(form, QStringLiteral("chkReportWindow"));
            click(form, QStringLiteral("chkPrintSpooler"));
            closeIt(form);
        });
        EXPECT_EQ(result, frmUnknownPlot::ResultCancel);
    }
    // Checked once after all three closers, since nothing is cleared between them.
    EXPECT_TRUE(agent.appendedCommands().isEmpty());
}

TEST_F(ScanDisplayTest, ACommandTheHostRefusesIsReported)
{
    // An AppendRecord value of 0 makes the fake host refuse the command.
    agent.feature->setValue(QStringLiteral("AppendRecord"), qint32(0));
    const qint16 result = run([](frmUnknownPlot &form) {
        click(form, QStringLiteral("chkPrintSpooler"));
        click(form, QStringLiteral("cmdOK"));
    });
    // The refusal is reported, yet the form still closes with OK.
    EXPECT_EQ(result, frmUnknownPlot::ResultOK);
    // The command was still offered to the host exactly once.
    EXPECT_EQ(agent.appendedCommands().size(), 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text, LoadText(121060));
    EXPECT_EQ(messages.shown.first().title, LoadText(121049));
}

TEST_F(ScanDisplayTest, WithoutProgramInformationFileTheOperatorIsToldAndTheDisplayOpens)
{
    // An empty path makes the form tell the operator before it opens.
    agent.context->setValue(QStringLiteral("ProgramInformationFile"), QString());
    const qint16 result = run([this](frmUnknownPlot &form) {
        // The notice came first and has been answered.
        EXPECT_EQ(messages.shown.size(), 1);
        click(form, QStringLiteral("chkReportWindow"));
        click(form, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(result, frmUnknownPlot::ResultOK);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text, LoadText(121059));
    EXPECT_EQ(messages.shown.first().title, LoadText(121049));
    // The missing file does not stop OK from appending its command.
    EXPECT_EQ(agent.appendedCommands().size(), 1);
}

TEST_F(ScanDisplayTest, AFailureWhileOpeningCancels)
{
    const std::function<void(FakeScanDisplayAgent &)> faults[] = {
        [](FakeScanDisplayAgent &a) { a.withoutFeature = true; },
        [](FakeScanDisplayAgent &a) { a.failPlot = true; },
        [](FakeScanDisplayAgent &a) { a.context = nullptr; },
    };
    for (const auto &fault : faults) {
        // Each fault goes to a fresh agent, so the fixture's agent keeps its settings for the null
        // case below.
        FakeScanDisplayAgent broken;
        // The file is named so that its notice is not what the test sees.
        broken.context->setValue(QStringLiteral("ProgramInformationFile"),
                                 m_dir.filePath(QStringLiteral("program.ini")));
        fault(broken);
        frmUnknownPlot form;
        // No operator hook is armed: the form must give up without being shown, so Invoke returns
        // by itself.
        EXPECT_EQ(form.Invoke(&broken), frmUnknownPlot::ResultCancel);
        EXPECT_FALSE(form.isVisible());
        // The pointer is restored even when opening fails.
        EXPECT_EQ(ui::screenPointer(), ui::ScreenPointer::Default);
    }
    frmUnknownPlot form;
    // A null agent cancels as well.
    EXPECT_EQ(form.Invoke(nullptr), frmUnknownPlot::ResultCancel);
    // None of the four failures shows a message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ScanDisplayTest, PrintWritesThePlotToAPdfFileAndPutsThePrinterBack)
{
    // A PDF printer writes to a file, so the test can read the output; portrait and inch units are
    // set so the checks below show that the form restores them after printing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("plot.pdf"));
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    printer.setPageLayout(layout);
    frmUnknownPlot::setPrinterForTesting(&printer);

    const qint16 result = run([](frmUnknownPlot &form) {
        click(form, QStringLiteral("cmdPrint"));
        click(form, QStringLiteral("cmdCancel"));
    });

    EXPECT_EQ(result, frmUnknownPlot::ResultCancel);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    // More than 500 bytes, so the file holds more than a bare PDF header.
    EXPECT_GT(content.size(), 500);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.pageLayout().units(), QPageLayout::Inch);
    ASSERT_EQ(messages.shown.size(), 1);
    // The operator is told the name of the file that was written.
    EXPECT_EQ(messages.shown.first().text, modStringRes::FormatText(124278, pdf));
    EXPECT_EQ(messages.shown.first().title, LoadText(124277));
    // Printing appends no command.
    EXPECT_TRUE(agent.appendedCommands().isEmpty());
}

TEST_F(ScanDisplayTest, WithoutAnInstalledPrinterThePlotGoesToAPdfFileInTheTemporaryDirectory)
{
    // With a default printer installed the form would print to it and no PDF would appear.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed on this machine";
    run([](frmUnknownPlot &form) {
        click(form, QStringLiteral("cmdPrint"));
        click(form, QStringLiteral("cmdOK"));
    });
    // Without a printer the plot goes to this fixed name in the temporary directory.
    const QString pdf = m_dir.filePath(QStringLiteral("tmpScanPlot.pdf"));
    EXPECT_TRUE(m_dir.read(QStringLiteral("tmpScanPlot.pdf")).startsWith("%PDF"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text, modStringRes::FormatText(124278, pdf));
}

TEST_F(ScanDisplayTest, AFailedPrintIsReportedAndPutsThePrinterBack)
{
    const struct
    {
        FakeScanDisplayAgent::Picture picture;
        QString directory;
        qint32 number;
    } cases[] = {
        {FakeScanDisplayAgent::Picture::Svg, QStringLiteral("/missing-directory"), 482},
        {FakeScanDisplayAgent::Picture::None, QString(), 481},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        messages.shown.clear();
        agent.picture = c.picture;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A directory that does not exist makes the PDF file unwritable.
        const QString pdf = m_dir.path() + c.directory + QStringLiteral("/plot.pdf");
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Portrait);
        frmUnknownPlot::setPrinterForTesting(&printer);

        run([](frmUnknownPlot &form) {
            click(form, QStringLiteral("cmdPrint"));
            click(form, QStringLiteral("cmdCancel"));
        });

        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        ASSERT_EQ(messages.shown.size(), 1);
        // The failure text starts with the case's number and a dash, and names the target file.
        EXPECT_TRUE(messages.shown.first().text.startsWith(QString::number(c.number) + QLatin1Char('-')))
            << messages.shown.first().text.toStdString();
        EXPECT_TRUE(messages.shown.first().text.contains(pdf)) << messages.shown.first().text.toStdString();
        EXPECT_EQ(messages.shown.first().title, QStringLiteral("frmUnknownPlot.Print"));
        // The printer goes out of scope at the end of each iteration, so the override is cleared
        // here.
        frmUnknownPlot::setPrinterForTesting(nullptr);
    }
}

TEST_F(ScanDisplayTest, HelpOpensTheTopicOfTheDisplay)
{
    // The help file has to be found, or the help window could not open its topic.
    ASSERT_TRUE(modUtilities::FindHelpFile(1033, modUtilities::HelpBaseName));
    run([](frmUnknownPlot &form) {
        click(form, QStringLiteral("cmdHelp"));
        // Pressing Help has created the help window.
        ASSERT_NE(ui::HelpWindow::instance(), nullptr);
        // The form opens its own help topic, 27014.
        EXPECT_EQ(ui::HelpWindow::instance()->topic(), 27014);
        click(form, QStringLiteral("cmdCancel"));
    });
}

} // namespace
