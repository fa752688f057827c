/*
 * Drives the data-output page of the scan wizards through its real controls as an operator would:
 * clicking, typing, pasting, choosing list items and answering the Save As dialog. Each test opens
 * the wizard on a fake agent whose context names a program information file, with the host temp
 * directory pointed at the test's own folder. Results are read back from the controls, the agent's
 * fmc object, the shared variables and that file. Save As runs modally, so its answer is scheduled
 * on timers before the button is clicked; they poll for the dialog and answer a replace question
 * while it is open.
 */
#include "FakeWizardAgent.h"
#include "ModalAnswerer.h"
#include "WizardFixture.h"

#include "wizards/DataOutputPage.h"
#include "wizards/DataOutputPageNames.h"
#include "wizards/DataOutputVariant.h"
#include "wizards/WizardControlNames.h"
#include "wizards/WizardForm.h"
#include "wizards/WizardFrame.h"

#include "TestEnvironment.h"
#include "platform/ui/ScreenPointer.h"
#include "support/ControlName.h"
#include "support/RegEntry.h"
#include "support/SharedVariables.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using automation::Variant;
using modStringRes::LoadText;
namespace names = DataOutputPageNames;

namespace {

// The touch and soft scan wizards show the page at this step; its page control carries the index
// one lower.
constexpr int DataOutputStep = 4;

// An agent whose context names the host's program information file.
class OutputAgent : public FakeWizardAgent
{
public:
    // Returns the shared fake, so the page reads "ProgramInformationFile" from it.
    automation::DispatchPtr Context() override { return context; }

    std::shared_ptr<testsupport::FakeDispatch> context =
        std::make_shared<testsupport::FakeDispatch>(QStringLiteral("Context"));
};

// What the Save As dialog showed when the operator came to it.
struct SaveAsSeen
{
    // Set once the dialog has been answered or the wait has given up; saveAs waits for it.
    bool finished = false;
    bool nonNative = false;
    // True only for a modal dialog that also carries the page's CommonDialog1 name.
    bool modal = false;
    QString directory;
    QString fileName; // the text of the file-name box
    QString nameFilter;
    QStringList nameFilters;
    // Set when a message box came up while the dialog was open and was answered with Yes.
    bool overwriteAsked = false;
};

// Polls every 10 ms, up to 300 tries or about three seconds, until the active modal widget is a
// visible T, then acts on it once. If none comes, giveUp runs, so a waiting test is released
// instead of hanging.
template<class T>
void whenModal(std::function<void(T *)> act, std::function<void()> giveUp, int attempt = 0)
{
    auto *widget = qobject_cast<T *>(QApplication::activeModalWidget());
    if (widget && widget->isVisible()) {
        act(widget);
        return;
    }
    if (attempt >= 300) {
        giveUp();
        return;
    }
    // The functions are copied into the timer's lambda because this call returns before the timer
    // fires.
    QTimer::singleShot(10, [act, giveUp, attempt] { whenModal<T>(act, giveUp, attempt + 1); });
}

// Answers with Yes the question whether to replace a file, for as long as the dialog is open.
void answerOverwriteQuestion(const std::shared_ptr<SaveAsSeen> &seen, QPointer<QFileDialog> dialog)
{
    // The QPointer turns null once the dialog is destroyed; that ends the polling, as a hidden
    // dialog does.
    if (!dialog || !dialog->isVisible())
        return;
    // Any modal message box that appears while the dialog is open is taken for the replace
    // question.
    if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        seen->overwriteAsked = true;
        question->button(QMessageBox::Yes)->click();
        return;
    }
    QTimer::singleShot(10, [seen, dialog] { answerOverwriteQuestion(seen, dialog); });
}

// Answers the next Save As dialog as the scripted operator does: the path goes into the file-name
// box and the dialog is accepted; an empty path cancels it. A question about replacing a file is
// answered with Yes.
std::shared_ptr<SaveAsSeen> answerSaveAs(const QString &path)
{
    // Shared between the timers and the caller, which reads it after the dialog has closed.
    auto seen = std::make_shared<SaveAsSeen>();
    const auto done = [seen] { seen->finished = true; };
    // Started from a zero timer, so the polling runs inside the event loop of the modal dialog
    // that the coming click opens.
    QTimer::singleShot(0, [seen, path, done] {
        whenModal<QFileDialog>(
            [seen, path, done](QFileDialog *dialog) {
                // Everything is recorded before the file-name box is changed, so it shows what the
                // page offered.
                seen->nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
                seen->modal = dialog->isModal() && dialog->objectName() == names::CommonDialog1;
                seen->directory = dialog->directory().absolutePath();
                auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                seen->fileName = box ? box->text() : QString();
                seen->nameFilter = dialog->selectedNameFilter();
                seen->nameFilters = dialog->nameFilters();
                // A cancel still records what the dialog showed; without a file-name box nothing
                // can be typed, so the dialog is rejected then as well.
                if (path.isEmpty() || !box) {
                    dialog->reject();
                    done();
                    return;
                }
                box->setText(path);
                // Started before Return is pressed, because a replace question for an existing
                // file comes up from within the accept.
                answerOverwriteQuestion(seen, dialog);
                // Return is pressed on a later turn of the event loop, and the answer is marked
                // finished only after keyClick has returned.
                QTimer::singleShot(0, [box, done] {
                    QTest::keyClick(box, Qt::Key_Return);
                    done();
                });
            },
            done);
    });
    return seen;
}

// Chooses a list item as a person does with the keyboard, so the list's click handler runs.
void choose(QComboBox *list, int index)
{
    list->setFocus();
    // Home first, so the index counts from the first item whatever was selected before.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

class DataOutputPageTest : public WizardFixture
{
protected:
    void SetUp() override
    {
        // Each test gets its own temp directory, registered as the host's temp directory. The
        // information file is only named here and exists only if a test writes it.
        m_tempDir = m_dir.filePath(QStringLiteral("HostTemp"));
        QDir().mkpath(m_tempDir);
        setTempDirectory(m_tempDir);
        m_informationFile = m_dir.filePath(QStringLiteral("Program.ini"));
        m_agent.context->setValue(QStringLiteral("ProgramInformationFile"), m_informationFile);
    }

    void TearDown() override
    {
        // The form goes first: m_agent belongs to this class and is destroyed before the base
        // class's members, so the form must not outlive the agent it was given.
        m_form.reset();
        // Clears the temp directory value for the tests that follow.
        setTempDirectory(QString());
    }

    static void setTempDirectory(const QString &directory)
    {
        RegEntry registry;
        // The key is created first, so the value can be set even when the key is missing.
        registry.CreateKey(QStringLiteral("Quelmet\\Settings"));
        registry.SetString(QStringLiteral("TempDirectory"), directory);
    }

    void open(WizardKind kind = WizardKind::TouchScan)
    {
        initialize(kind, m_agent);
        showActive();
        // The Unknown wizard reaches the page at step 3, the others at DataOutputStep.
        load(kind == WizardKind::Unknown ? 3 : DataOutputStep);
    }

    DataOutputPage *page() const
    {
        return control<DataOutputPage>(ControlName(WizardControlNames::picAgent, DataOutputStep - 1));
    }
    bool nextEnabled() const { return control(WizardControlNames::cmdNext)->isEnabled(); }
    // An unset fmc value reads as an empty Variant, which several tests expect for values the page
    // must leave alone.
    Variant fmc(const char *name) const { return m_agent.fmc->value(QLatin1String(name)); }

    // Save As through the dialog; returns what the dialog showed.
    std::shared_ptr<SaveAsSeen> saveAs(const QString &path)
    {
        // The answer is armed before the click, because the click does not return while the modal
        // dialog is open.
        const auto seen = answerSaveAs(path);
        QTest::mouseClick(control(names::cmdSave), Qt::LeftButton);
        // Allows up to five seconds for the answer; afterwards no modal may be left behind for the
        // next step.
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen->finished; }, 5000));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return seen;
    }

    // A check box is clicked on its box, a button in its middle.
    void click(const QString &name)
    {
        QWidget *widget = control(name);
        if (qobject_cast<QCheckBox *>(widget))
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
        else
            QTest::mouseClick(widget, Qt::LeftButton);
    }

    QString m_tempDir;
    QString m_informationFile;
    OutputAgent m_agent;
};

// ---- Page load --------------------------------------------------------------------------------

TEST_F(DataOutputPageTest, FirstVisitLoadsTheTextsAndWaitsForAnOutput)
{
    open();
    // Each caption must be loaded and not blank; the two Q-Data labels listed here get " =" after
    // their text.
    const QList<QPair<QString, QString>> captions{
        {ControlName(WizardControlNames::lblHeading, 2), LoadText(124065)},
        {names::lblFileName, LoadText(124063)},
        {names::cmdSave, LoadText(124069)},
        {names::cmdClear, LoadText(124215)},
        {names::chkAppendData, LoadText(124100)},
        {names::chkClearBuffer, LoadText(124054)},
        {names::chkBufferMove, LoadText(124053)},
        {names::chkPlotPoints, LoadText(124055)},
        {names::chkBestFit, LoadText(124052)},
        {ControlName(names::lblQData, 0), LoadText(124079) + QStringLiteral(" =")},
        {ControlName(names::lblQData, 2), LoadText(124081) + QStringLiteral(" =")},
    };
    for (const auto &[name, text] : captions) {
        QWidget *widget = control(name);
        // Buttons and labels keep their text in different classes, so the widget is read as
        // whichever it is.
        const QString shown = qobject_cast<QAbstractButton *>(widget)
                                  ? qobject_cast<QAbstractButton *>(widget)->text()
                                  : qobject_cast<QLabel *>(widget)->text();
        EXPECT_FALSE(text.trimmed().isEmpty()) << qPrintable(name);
        EXPECT_EQ(shown, text) << qPrintable(name);
    }
    EXPECT_EQ(control<QGroupBox>(names::fraDataOutput)->title(), LoadText(124057));
    EXPECT_EQ(control<QGroupBox>(names::fraFeature)->title(), LoadText(124062));
    EXPECT_EQ(control<QGroupBox>(names::fraAddInfo)->title(), LoadText(124076));
    const QStringList features = itemsOf(control<QComboBox>(names::cboFeatureType));
    // Seven feature types, taken from consecutive text ids starting at 124101.
    ASSERT_EQ(features.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(features.at(i), LoadText(124101 + i));

    // The touch scan keeps the Q-Data boxes out of sight.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(control(ControlName(names::txtQData, i))->isVisible());
        EXPECT_FALSE(control(ControlName(names::lblQData, i))->isVisible());
    }
    // Save has the focus and Next waits for an output; the file-name box and the append, feature
    // and best-fit controls start disabled.
    EXPECT_EQ(QApplication::focusWidget(), control(names::cmdSave));
    EXPECT_FALSE(nextEnabled());
    EXPECT_FALSE(control(names::txtFileName)->isEnabled());
    for (const QLatin1String disabled : {names::chkAppendData, names::fraFeature, names::chkBestFit,
                                         names::cboFeatureType, names::cboCompType})
        EXPECT_FALSE(control(disabled)->isEnabled()) << qPrintable(QString(disabled));
}

TEST_F(DataOutputPageTest, EveryVisitTakesAppendAndPlotFromTheirOwners)
{
    open();
    auto *append = control<QCheckBox>(names::chkAppendData);
    auto *plot = control<QCheckBox>(names::chkPlotPoints);
    EXPECT_FALSE(append->isChecked());
    EXPECT_FALSE(plot->isChecked());

    // Values changed while the page is away, and a stale caption, must all be replaced when the
    // page is shown again.
    m_agent.fmc->setValue(QStringLiteral("AppendScanData"), true);
    shared().PlotPointsEnabled = true;
    append->setText(QStringLiteral("stale"));
    // Leaving for step 3 and coming back counts as a new visit.
    load(3);
    load(DataOutputStep);
    EXPECT_TRUE(append->isChecked());
    EXPECT_TRUE(plot->isChecked());
    EXPECT_EQ(append->text(), LoadText(124100));

    // Each check box writes back to its owner: plot points to the shared variables, clear buffer
    // to the agent's fmc.
    click(names::chkPlotPoints);
    EXPECT_FALSE(shared().PlotPointsEnabled);
    click(names::chkClearBuffer);
    EXPECT_EQ(fmc("ClearBuffer"), Variant(true));
}

// ---- Default file name ------------------------------------------------------------------------

struct DefaultNameCase
{
    const char *label;
    bool informationFile;     // the context names one
    const char *storedBefore; // nullptr: no such key
    const char *expectedName;
    const char *storedAfter; // nullptr: the file is not written
};

void PrintTo(const DefaultNameCase &c, std::ostream *out)
{
    *out << c.label;
}

class DataOutputPageDefaultNameTest : public DataOutputPageTest,
                                      public ::testing::WithParamInterface<DefaultNameCase>
{};

TEST_P(DataOutputPageDefaultNameTest, TheNumberComesFromTheProgramInformationFile)
{
    const DefaultNameCase &c = GetParam();
    // Two spaces count as no information file at all.
    if (!c.informationFile)
        m_agent.context->setValue(QStringLiteral("ProgramInformationFile"), QStringLiteral("  "));
    // The stored counter sits under [LastSeqUsed], key UnknownScanFile, after a comment line that
    // must not disturb the read.
    if (c.storedBefore)
        m_dir.write(QStringLiteral("Program.ini"),
                    QByteArray("; host settings\n[LastSeqUsed]\nUnknownScanFile=") + c.storedBefore + "\n");
    open();
    // Asking for the name takes the number: the next one is written back to the file at once.
    EXPECT_EQ(page()->NextDefaultFileName(), QLatin1String(c.expectedName));
    if (c.storedAfter) {
        EXPECT_EQ(modUtilities::ReadIniString(m_informationFile, QStringLiteral("LastSeqUsed"),
                                              QStringLiteral("UnknownScanFile")),
                  QLatin1String(c.storedAfter));
    } else {
        EXPECT_FALSE(QFileInfo::exists(m_informationFile));
    }
}

// No counter gives UNKNOWN1 and stores 1, and 41 gives UNKNOWN42 and stores 42. A counter that is
// no number, "4x", starts again at 1. Without an information file the name is still UNKNOWN1, and
// no file is written.
INSTANTIATE_TEST_SUITE_P(DataOutputPage, DataOutputPageDefaultNameTest,
                         ::testing::Values(DefaultNameCase{"first", true, nullptr, "UNKNOWN1", "1"},
                                           DefaultNameCase{"next", true, "41", "UNKNOWN42", "42"},
                                           DefaultNameCase{"spoilt", true, "4x", "UNKNOWN1", "1"},
                                           DefaultNameCase{"no information file", false, nullptr, "UNKNOWN1",
                                                           nullptr}));

TEST_F(DataOutputPageTest, SaveAsOffersTheNextNameInTheTempDirectoryAndCancelChangesNothing)
{
    // A stored 6 makes the offered name UNKNOWN7 and stores 7.
    m_dir.write(QStringLiteral("Program.ini"), "[LastSeqUsed]\nUnknownScanFile=6\n");
    m_agent.fileName = QStringLiteral("kept");
    open();
    const auto seen = saveAs(QString());
    // Expected to be Qt's widget-based dialog, whose file-name box the scripted answer types into.
    EXPECT_TRUE(seen->nonNative);
    EXPECT_TRUE(seen->modal);
    EXPECT_EQ(seen->fileName, QStringLiteral("UNKNOWN7"));
    EXPECT_EQ(QDir(seen->directory), QDir(m_tempDir));
    EXPECT_EQ(seen->nameFilter, QStringLiteral("CSV (*.csv)"));
    // Seven filters in this order, with CSV selected first.
    EXPECT_EQ(seen->nameFilters, QStringList({"CSV (*.csv)", "CADL (*.cdl)", "DXF (*.dxf)", "IGES (*.igs)",
                                              "NCC (*.nc *.ncc)", "IQ-ASCII (*.dat)", "Target (*.trg)"}));
    // The number is taken although the operator cancelled.
    EXPECT_EQ(modUtilities::ReadIniString(m_informationFile, QStringLiteral("LastSeqUsed"),
                                          QStringLiteral("UnknownScanFile")),
              QStringLiteral("7"));
    // A cancel leaves no file: the name box is empty, the agent keeps its old name, the type is 0,
    // and append and Next stay off.
    EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QString());
    EXPECT_EQ(m_agent.fileName, QStringLiteral("kept"));
    EXPECT_EQ(shared().OutputFileType, 0);
    EXPECT_FALSE(control(names::chkAppendData)->isEnabled());
    EXPECT_FALSE(nextEnabled());

    // The dialog still holds the offered name: no second number is taken for it.
    const auto again = saveAs(QString());
    EXPECT_EQ(again->fileName, QStringLiteral("UNKNOWN7"));
    EXPECT_EQ(modUtilities::ReadIniString(m_informationFile, QStringLiteral("LastSeqUsed"),
                                          QStringLiteral("UnknownScanFile")),
              QStringLiteral("7"));
}

// ---- Choosing a file --------------------------------------------------------------------------

struct FileCase
{
    const char *typed;  // relative to the test's folder "Out"
    const char *chosen; // the file name the page shows
    // The OutputFileType the page is expected to set.
    qint16 outputFileType;
};

void PrintTo(const FileCase &c, std::ostream *out)
{
    *out << c.typed;
}

class DataOutputPageFileTest : public DataOutputPageTest, public ::testing::WithParamInterface<FileCase>
{};

TEST_P(DataOutputPageFileTest, TheNameKeepsItsCaseAndItsExtensionGivesTheType)
{
    const FileCase &c = GetParam();
    const QString folder = m_dir.filePath(QStringLiteral("Out"));
    QDir().mkpath(folder);
    // A value that no extension maps to, so the test sees the page overwrite it.
    shared().OutputFileType = -3;
    open();
    const auto seen = saveAs(folder + QLatin1Char('/') + QLatin1String(c.typed));
    // A new file raises no replace question.
    EXPECT_FALSE(seen->overwriteAsked);

    const QString path = folder + QLatin1Char('/') + QLatin1String(c.chosen);
    EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QLatin1String(c.chosen));
    EXPECT_EQ(m_agent.fileName, path);
    EXPECT_EQ(shared().OutputFileType, c.outputFileType);
    EXPECT_TRUE(nextEnabled());
    EXPECT_TRUE(control(names::chkAppendData)->isEnabled());
    // Nothing is written on this page, and a new file has no old data to keep.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(fmc("OldScanDataFile"), Variant());
    EXPECT_EQ(fmc("tmpScanDataFile"), Variant());
}

// The extension is matched without regard to case while the name keeps its own; .nc and .ncc share
// type 5, and an extension of no listed type gives 0.
INSTANTIATE_TEST_SUITE_P(DataOutputPage, DataOutputPageFileTest,
                         ::testing::Values(FileCase{"scan.csv", "scan.csv", 1},
                                           FileCase{"Part.CDL", "Part.CDL", 2}, FileCase{"a.dxf", "a.dxf", 3},
                                           FileCase{"a.igs", "a.igs", 4}, FileCase{"SCAN7.NC", "SCAN7.NC", 5},
                                           FileCase{"a.ncc", "a.ncc", 5}, FileCase{"a.dat", "a.dat", 6},
                                           FileCase{"a.Trg", "a.Trg", 7},
                                           FileCase{"notes.txt", "notes.txt", 0},
                                           // No extension: the type of the chosen filter.
                                           FileCase{"Bare", "Bare.csv", 1}));

TEST_F(DataOutputPageTest, AnExistingFileKeepsItsDataAndBringsTheDialogBackToIt)
{
    const QString folder = m_dir.filePath(QStringLiteral("Scans"));
    QDir().mkpath(folder);
    // An existing file, so the dialog asks whether to replace it.
    const QString existing = m_dir.write(QStringLiteral("Scans/Old.NC"), "N1\n");
    open();
    const auto seen = saveAs(existing);
    EXPECT_TRUE(seen->overwriteAsked);
    EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QStringLiteral("Old.NC"));
    EXPECT_EQ(shared().OutputFileType, 5);
    // Choosing an existing file keeps its data: its path goes to OldScanDataFile, a temporary file
    // in the host temp directory goes to tmpScanDataFile, and the file itself stays untouched.
    EXPECT_EQ(fmc("OldScanDataFile"), Variant(existing));
    EXPECT_EQ(fmc("tmpScanDataFile"), Variant(m_tempDir + QStringLiteral("/tmpScanData.csv")));
    EXPECT_EQ(m_dir.read(QStringLiteral("Scans/Old.NC")), QByteArray("N1\n"));

    // The next Save As starts at the chosen file with its type's filter, without a new number.
    const auto again = saveAs(QString());
    EXPECT_EQ(again->fileName, QStringLiteral("Old.NC"));
    EXPECT_EQ(QDir(again->directory), QDir(folder));
    EXPECT_EQ(again->nameFilter, QStringLiteral("NCC (*.nc *.ncc)"));
    // The stored number is 1, taken for the first dialog's default name; the second dialog took
    // none.
    EXPECT_EQ(modUtilities::ReadIniString(m_informationFile, QStringLiteral("LastSeqUsed"),
                                          QStringLiteral("UnknownScanFile")),
              QStringLiteral("1"));
    EXPECT_EQ(m_agent.fileName, existing);
}

TEST_F(DataOutputPageTest, ClearForgetsTheFileAndStopsAppending)
{
    open();
    saveAs(m_dir.filePath(QStringLiteral("scan.csv")));
    auto *append = control<QCheckBox>(names::chkAppendData);
    click(names::chkAppendData);
    // Clicking the append check box writes true to the agent's fmc.
    EXPECT_EQ(fmc("AppendScanData"), Variant(true));
    // Values that choosing a file can set; Clear must empty them.
    m_agent.fmc->setValue(QStringLiteral("OldScanDataFile"), QStringLiteral("/old.csv"));
    m_agent.fmc->setValue(QStringLiteral("tmpScanDataFile"), QStringLiteral("/tmp.csv"));

    click(names::cmdClear);
    EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QString());
    EXPECT_EQ(m_agent.fileName, QString());
    EXPECT_EQ(fmc("OldScanDataFile"), Variant(QString()));
    EXPECT_EQ(fmc("tmpScanDataFile"), Variant(QString()));
    EXPECT_FALSE(append->isEnabled());
    // The check mark stays but no longer counts: the box is disabled and AppendScanData is false.
    EXPECT_TRUE(append->isChecked());
    EXPECT_EQ(fmc("AppendScanData"), Variant(false));
    EXPECT_EQ(shared().OutputFileType, 1);
    // Without a file Next waits, until checking the buffer move box gives the page an output
    // again.
    EXPECT_FALSE(nextEnabled());
    click(names::chkBufferMove);
    EXPECT_TRUE(nextEnabled());

    // The kept check mark counts again as soon as there is a file to append to.
    saveAs(m_dir.filePath(QStringLiteral("next.csv")));
    EXPECT_TRUE(append->isEnabled());
    EXPECT_EQ(fmc("AppendScanData"), Variant(true));
}

// ---- Names the output command cannot carry ---------------------------------------------------

TEST_F(DataOutputPageTest, SaveAsRefusesANameTheOutputCommandCannotCarryAndKeepsTheOldOne)
{
    // Each message names the character: in quotes when it is printable, otherwise by name and code
    // point.
    const struct
    {
        QString name;
        QString named;
    } cases[] = {
        {QStringLiteral("line1\nline2.csv"), QStringLiteral("a line break (U+000A)")},
        {QStringLiteral("a,b.csv"), QStringLiteral("the character “,”")},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b.csv"),
         QStringLiteral("a line separator (U+2028)")},
    };
    // Records each message box, so the count and texts can be checked.
    testsupport::MessageAnswerer messages;
    open();
    // Each refusal must show one message titled like the Save button and leave the name, the
    // agent's file, the type and Next as they were before the dialog.
    const auto refuse = [&](const QString &kept, qint16 keptType, bool nextWas) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.named.toStdString() + " after \"" + kept.toStdString() + "\"");
            messages.shown.clear();
            saveAs(m_dir.filePath(c.name));
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown.first().text, modStringRes::FormatText(124279, c.named));
            EXPECT_EQ(messages.shown.first().title, LoadText(124069));
            EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QFileInfo(kept).fileName());
            EXPECT_EQ(m_agent.fileName, kept);
            EXPECT_EQ(shared().OutputFileType, keptType);
            EXPECT_EQ(nextEnabled(), nextWas);
        }
    };
    // No file chosen yet: nothing is taken and Next stays off.
    refuse(QString(), 0, false);

    const QString good = m_dir.filePath(QStringLiteral("good.dxf"));
    messages.shown.clear();
    saveAs(good);
    EXPECT_TRUE(messages.shown.isEmpty());
    // After good.dxf, the kept state is its name, type 3 and Next on.
    refuse(good, 3, true);
    // The dialog comes back with the name the page kept.
    messages.shown.clear();
    EXPECT_EQ(saveAs(QString())->fileName, QStringLiteral("good.dxf"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DataOutputPageTest, AQDataTextTheOutputCommandCannotCarryIsRefusedAndHoldsNext)
{
    testsupport::MessageAnswerer messages;
    open(WizardKind::Unknown);
    saveAs(m_dir.filePath(QStringLiteral("q.dat")));
    // A .dat file in the Unknown wizard is type 4, which shows the Q-Data boxes.
    ASSERT_EQ(shared().OutputFileType, 4);
    QWidget *elsewhere = control(names::cmdSave);
    // A pasted text passes the key filter, as a comma does where it is the decimal separator.
    const auto paste = [&](int index, const QString &text) {
        // The wizard is in front again after a dialog or a message, as for a person typing on.
        m_form->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form->window(), 2000));
        auto *box = control<QLineEdit>(ControlName(names::txtQData, index));
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), text);
        // Moving the focus away leaves the box, as a person moving on would.
        elsewhere->setFocus();
    };
    paste(0, QStringLiteral("P7"));
    paste(1, QStringLiteral("3"));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(shared().QDataInfo.Part, QStringLiteral("P7"));
    EXPECT_TRUE(nextEnabled());

    // Each message names the character and the label of the box it was pasted into.
    const struct
    {
        int box;
        QString text;
        QString message;
    } cases[] = {
        {0, QStringLiteral("P,8"),
         modStringRes::FormatText(124280, QStringLiteral("the character “,”"), LoadText(124079))},
        {1, QStringLiteral("4") + QChar(0x2029),
         modStringRes::FormatText(124280, QStringLiteral("a paragraph separator (U+2029)"),
                                  LoadText(124080))},
        {1, QStringLiteral("@4"),
         modStringRes::FormatText(124280, QStringLiteral("the character “@”"), LoadText(124080))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.shown.clear();
        paste(c.box, c.text);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown.first().text, c.message);
        EXPECT_EQ(messages.shown.first().title, LoadText(124078));
        // The text stays for the operator to correct; the field keeps its value meanwhile.
        EXPECT_EQ(control<QLineEdit>(ControlName(names::txtQData, c.box))->text(), c.text);
        EXPECT_EQ(shared().QDataInfo.Part, QStringLiteral("P7"));
        EXPECT_EQ(shared().QDataInfo.Piece, QStringLiteral("3"));
        EXPECT_FALSE(nextEnabled());
        // Pasting the old value back lifts the hold on Next.
        paste(c.box, c.box == 0 ? QStringLiteral("P7") : QStringLiteral("3"));
        EXPECT_TRUE(nextEnabled());
    }

    // A refused text in boxes the file type does not use holds nothing up.
    paste(0, QStringLiteral("P,9"));
    EXPECT_FALSE(nextEnabled());
    // A CSV file hides the Q-Data boxes, so the refused text no longer holds Next.
    saveAs(m_dir.filePath(QStringLiteral("plain.csv")));
    EXPECT_TRUE(nextEnabled());
}

// ---- Summation array and feature --------------------------------------------------------------

TEST_F(DataOutputPageTest, BuildingAFeatureNeedsItsTypeAndCompensation)
{
    open();
    // Moving the points to the summation array gives Next an output and makes best fit available.
    click(names::chkBufferMove);
    EXPECT_EQ(fmc("BufferMove"), Variant(true));
    EXPECT_TRUE(nextEnabled());
    EXPECT_TRUE(control(names::chkBestFit)->isEnabled());
    EXPECT_FALSE(control(names::cboFeatureType)->isEnabled());

    click(names::chkBestFit);
    EXPECT_TRUE(shared().BuildFeatureEnabled);
    EXPECT_EQ(fmc("BestFit"), Variant(true));
    EXPECT_TRUE(control(names::cboFeatureType)->isEnabled());
    EXPECT_TRUE(control(names::cboCompType)->isEnabled());
    EXPECT_FALSE(control(names::chkPlotPoints)->isEnabled());
    // Best fit holds Next until a feature type is chosen, and takes plot points away.
    EXPECT_FALSE(nextEnabled());
    // A file chosen meanwhile does not make the feature complete.
    saveAs(m_dir.filePath(QStringLiteral("scan.csv")));
    EXPECT_FALSE(nextEnabled());

    auto *features = control<QComboBox>(names::cboFeatureType);
    // The third type writes "bi" to fmc and 11 to the shared variables, and it resets compensation
    // to "off".
    choose(features, 2);
    EXPECT_EQ(fmc("BestFitType"), Variant(QStringLiteral("bi")));
    EXPECT_EQ(shared().BestFitFeatureType, 11);
    EXPECT_EQ(control<QComboBox>(names::cboCompType)->currentText(), QStringLiteral("off"));
    EXPECT_EQ(fmc("ProbeCompType"), Variant(QStringLiteral("off")));
    EXPECT_TRUE(nextEnabled());

    // Unchecking best fit gives plot points back and disables the feature list.
    click(names::chkBestFit);
    EXPECT_FALSE(shared().BuildFeatureEnabled);
    EXPECT_TRUE(control(names::chkPlotPoints)->isEnabled());
    EXPECT_FALSE(control(names::cboFeatureType)->isEnabled());

    // Points kept from the summation array: the feature waits for them to go there again.
    click(names::chkBufferMove);
    EXPECT_FALSE(control(names::fraFeature)->isEnabled());
    EXPECT_FALSE(control(names::chkBestFit)->isEnabled());
    // Next stays on because the CSV file chosen above is still an output.
    EXPECT_TRUE(nextEnabled());
}

struct CompensationCase
{
    const char *label;
    bool probeCompensation; // mode page
    bool softProbe;         // SoftProbeDefault
    const char *plane;      // FMC ActivePlane
    int feature;            // position in the feature list
    QStringList items;
    int chosen;           // item chosen after the list is filled
    const char *compType; // FMC ProbeCompType afterwards
};

void PrintTo(const CompensationCase &c, std::ostream *out)
{
    *out << c.label;
}

class DataOutputPageCompensationTest : public DataOutputPageTest,
                                       public ::testing::WithParamInterface<CompensationCase>
{};

TEST_P(DataOutputPageCompensationTest, TheListFollowsFeaturePlaneAndProbe)
{
    const CompensationCase &c = GetParam();
    shared().SoftProbeDefault = c.softProbe;
    m_agent.fmc->setValue(QStringLiteral("ActivePlane"), QString::fromLatin1(c.plane));
    // Built by hand instead of through open(), so step 1 can be shown first and its probe
    // compensation box set before the page loads.
    m_form = createWizardForm(WizardKind::TouchScan);
    ASSERT_TRUE(m_form->Initialize(&m_agent, 1033));
    m_form->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form->window(), 2000));
    load(1);
    if (c.probeCompensation)
        click(WizardControlNames::chkProbeComp);
    load(DataOutputStep);

    click(names::chkBufferMove);
    click(names::chkBestFit);
    choose(control<QComboBox>(names::cboFeatureType), c.feature);
    auto *list = control<QComboBox>(names::cboCompType);
    EXPECT_EQ(itemsOf(list), c.items);
    // Every list starts on its first item, and fmc holds "off" until another item is chosen.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(fmc("ProbeCompType"), Variant(QStringLiteral("off")));
    choose(list, c.chosen);
    EXPECT_EQ(fmc("ProbeCompType"), Variant(QString::fromLatin1(c.compType)));
    EXPECT_TRUE(nextEnabled());
}

// With radius compensation, a circle or a line lists only off, while a sphere with a soft probe
// keeps the full list. Without compensation, a line lists the two axes of the active plane, or
// nothing more without a plane, and a plane lists all three axes. Items may be upper case, but fmc
// receives them in lower case.
INSTANTIATE_TEST_SUITE_P(
    DataOutputPage, DataOutputPageCompensationTest,
    ::testing::Values(
        CompensationCase{"circle, radius compensated", true, false, "XY", 0, {"off"}, 0, "off"},
        CompensationCase{"line, radius compensated", true, false, "XY", 4, {"OFF"}, 0, "off"},
        CompensationCase{"sphere, soft probe", true, true, "XY", 6, {"off", "int", "ext"}, 2, "ext"},
        CompensationCase{"cone", false, false, "XY", 1, {"off", "int", "ext"}, 1, "int"},
        CompensationCase{"line in XY", false, false, "XY", 4, {"OFF", "+X", "-X", "+Y", "-Y"}, 4, "-y"},
        CompensationCase{"line in YZ", false, false, "YZ", 4, {"OFF", "+Y", "-Y", "+Z", "-Z"}, 3, "+z"},
        CompensationCase{"line in ZX", false, false, "ZX", 4, {"OFF", "+X", "-X", "+Z", "-Z"}, 2, "-x"},
        CompensationCase{"line in no plane", false, false, "", 4, {"OFF"}, 0, "off"},
        CompensationCase{
            "plane", false, false, "ZX", 5, {"OFF", "+X", "-X", "+Y", "-Y", "+Z", "-Z"}, 5, "+z"}));

TEST_F(DataOutputPageTest, QDataTakesWhatTheBoxShowsWhileTheCaretIsStillInIt)
{
    testsupport::MessageAnswerer messages;
    open(WizardKind::Unknown);
    saveAs(m_dir.filePath(QStringLiteral("q.dat")));
    m_form->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form->window(), 2000));
    auto *part = control<QLineEdit>(ControlName(names::txtQData, 0));
    auto *radius = control<QLineEdit>(ControlName(names::txtQData, 2));
    // The separator typed is the locale's own, so the row works under any default locale.
    const QString separator = modUtilities::LocaleDecimalSeparator();

    // Next pressed by keyboard never lets the box lose the focus first: what it shows must
    // already be the value, or Next must wait.
    QTest::mouseClick(part, Qt::LeftButton);
    QTest::keyClicks(part, QStringLiteral("P9"));
    EXPECT_EQ(shared().QDataInfo.Part, QStringLiteral("P9"));
    QTest::mouseClick(radius, Qt::LeftButton);
    QTest::keyClicks(radius, QStringLiteral("2") + separator + QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(shared().QDataInfo.R, 2.5);
    EXPECT_TRUE(nextEnabled());

    // A pasted R that is no finite number holds Next and keeps the last value; an empty box is 0.
    const struct
    {
        QString text;
        bool accepted;
        double r;
    } cases[] = {
        {QStringLiteral("abc"), false, 2.5},
        {QStringLiteral("inf"), false, 2.5},
        {QStringLiteral("nan"), false, 2.5},
        {QStringLiteral("1e999"), false, 2.5},
        {QString(), true, 0.0},
        {QStringLiteral("7"), true, 7.0},
    };
    // "1e999" overflows a double, so it is refused along with the texts that are no finite number.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QTest::mouseClick(radius, Qt::LeftButton);
        radius->selectAll();
        QApplication::clipboard()->setText(c.text);
        // Delete empties the selected box for the empty row; the other rows paste over the
        // selection.
        QTest::keyClick(radius, c.text.isEmpty() ? Qt::Key_Delete : Qt::Key_V,
                        c.text.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
        EXPECT_EQ(nextEnabled(), c.accepted);
        EXPECT_DOUBLE_EQ(shared().QDataInfo.R, c.r);
        // Leaving the box must not change the outcome reached while typing.
        control(names::cmdSave)->setFocus();
        EXPECT_EQ(nextEnabled(), c.accepted);
        EXPECT_DOUBLE_EQ(shared().QDataInfo.R, c.r);
        // Left as typed for the operator to correct, or rewritten as the value it became.
        EXPECT_EQ(radius->text(),
                  c.accepted ? modUtilities::FormatNumber(c.r, modUtilities::DisplayFormat(4)) : c.text);
    }
    // None of these refusals shows a message, unlike a character the output command cannot carry.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// ---- Q-Data boxes -----------------------------------------------------------------------------

TEST_F(DataOutputPageTest, QDataBoxesFilterTheirKeysAndKeepTheirValues)
{
    open();
    // Shown directly, without choosing a Q-Data file.
    page()->ShowQDataBoxes();
    EXPECT_EQ(control<QGroupBox>(names::fraAddInfo)->title(), LoadText(124078));
    const QString separator = modUtilities::LocaleDecimalSeparator();
    struct Typing
    {
        int box;
        QString keys;
        QString shown; // after leaving the box
    };
    // Part keeps letters, digits and one separator, dropping '-', '%' and the second separator.
    // Piece keeps a minus only at the start. Radius keeps only a number, so "-r2" plus separator
    // plus "5" becomes 2.5, written with four places.
    const QList<Typing> typings{
        {0, QStringLiteral("Ab-1%") + separator + separator, QStringLiteral("Ab1") + separator},
        {1, QStringLiteral("-x-7"), QStringLiteral("-x7")},
        {2, QStringLiteral("-r2") + separator + QStringLiteral("5"),
         modUtilities::FormatNumber(2.5, modUtilities::DisplayFormat(4))},
    };
    QWidget *elsewhere = control(names::cmdSave);
    for (const Typing &t : typings) {
        auto *box = control<QLineEdit>(ControlName(names::txtQData, t.box));
        box->setText(QStringLiteral("old"));
        QTest::mouseClick(box, Qt::LeftButton);
        // Lets the click's select-all take effect, so "old" is selected and Backspace removes it.
        QCoreApplication::processEvents();
        EXPECT_EQ(box->selectedText(), QStringLiteral("old")) << t.box;
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, t.keys);
        elsewhere->setFocus();
        EXPECT_EQ(box->text(), t.shown) << t.box;
        // Leaving the box clears its selection.
        EXPECT_FALSE(box->hasSelectedText()) << t.box;
    }
    EXPECT_EQ(shared().QDataInfo.Part, QStringLiteral("Ab1") + separator);
    EXPECT_EQ(shared().QDataInfo.Piece, QStringLiteral("-x7"));
    EXPECT_DOUBLE_EQ(shared().QDataInfo.R, 2.5);

    page()->HideQDataBoxes();
    EXPECT_FALSE(control(ControlName(names::txtQData, 0))->isVisible());
    EXPECT_EQ(control<QGroupBox>(names::fraAddInfo)->title(), LoadText(124076));
}

// ---- Other wizards ----------------------------------------------------------------------------

TEST(DataOutputPageVariantTest, EachWizardHasItsOwnFileTypes)
{
    struct Expected
    {
        WizardKind kind;
        QList<QPair<const char *, qint16>> codes;
    };
    // Extensions are found without regard to case, and a missing entry counts as 0, as trg does
    // for the soft scan and nc for the Unknown scan. Each wizard numbers its types in its own way.
    const QList<Expected> table{
        {WizardKind::TouchScan,
         {{"csv", 1}, {"CDL", 2}, {"dxf", 3}, {"igs", 4}, {"nc", 5}, {"ncc", 5}, {"dat", 6}, {"trg", 7}}},
        {WizardKind::SoftScan,
         {{"csv", 1}, {"cdl", 2}, {"dxf", 3}, {"igs", 4}, {"NC", 5}, {"ncc", 5}, {"dat", 7}, {"trg", 0}}},
        {WizardKind::Unknown,
         {{"csv", 1}, {"cdl", 5}, {"dxf", 2}, {"igs", 3}, {"nc", 0}, {"dat", 4}, {"trg", 0}}},
    };
    for (const Expected &e : table) {
        const DataOutputVariant &variant = dataOutputVariant(e.kind);
        for (const auto &[extension, code] : e.codes) {
            const OutputFileKind *type = variant.fileType(QLatin1String(extension));
            EXPECT_EQ(type ? type->code : 0, code) << int(e.kind) << " " << extension;
        }
    }
    // The Unknown scan's .dat type carries the Q-Data boxes.
    EXPECT_EQ(dataOutputVariant(WizardKind::Unknown).fileType(QStringLiteral("dat"))->qDataBoxes,
              QDataBoxes::Show);
}

TEST_F(DataOutputPageTest, TheSoftScanListsDirectionsInLowerCase)
{
    // With plane XY, a line lists X and Y directions.
    m_agent.fmc->setValue(QStringLiteral("ActivePlane"), QStringLiteral("XY"));
    open(WizardKind::SoftScan);
    click(names::chkBufferMove);
    click(names::chkBestFit);
    choose(control<QComboBox>(names::cboFeatureType), 4);
    EXPECT_EQ(itemsOf(control<QComboBox>(names::cboCompType)), QStringList({"off", "+x", "-x", "+y", "-y"}));
    const auto seen = saveAs(m_dir.filePath(QStringLiteral("soft.dat")));
    // Six filters, and .dat is type 7 in this wizard.
    EXPECT_EQ(seen->nameFilters.size(), 6);
    EXPECT_EQ(shared().OutputFileType, 7);
}

TEST_F(DataOutputPageTest, TheUnknownScanAsksForQDataAndKeepsNoOldData)
{
    const QString existing = m_dir.write(QStringLiteral("Old.dat"), "1\n");
    open(WizardKind::Unknown);
    // This wizard's page has no Clear button at all.
    EXPECT_EQ(m_form->window()->findChild<QWidget *>(names::cmdClear), nullptr);
    EXPECT_FALSE(control(names::chkPlotPoints)->isEnabled());
    EXPECT_FALSE(control(names::txtIGES)->isVisibleTo(m_form->window()));

    // An existing Q-Data file is taken, but no old data are kept and append stays off.
    const auto seen = saveAs(existing);
    EXPECT_EQ(seen->nameFilters,
              QStringList({"CSV (*.csv)", "DXF (*.dxf)", "IGES (*.igs)", "Q-Data (*.dat)", "CADL (*.cdl)"}));
    EXPECT_EQ(shared().OutputFileType, 4);
    EXPECT_EQ(m_agent.fileName, existing);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(control(ControlName(names::txtQData, i))->isVisible()) << i;
    EXPECT_EQ(control<QGroupBox>(names::fraAddInfo)->title(), LoadText(124078));
    EXPECT_FALSE(control(names::chkAppendData)->isEnabled());
    EXPECT_EQ(fmc("OldScanDataFile"), Variant());

    // A CSV choice hides the boxes and restores the default title.
    saveAs(m_dir.filePath(QStringLiteral("next.csv")));
    EXPECT_EQ(shared().OutputFileType, 1);
    EXPECT_FALSE(control(ControlName(names::txtQData, 0))->isVisible());
    EXPECT_EQ(control<QGroupBox>(names::fraAddInfo)->title(), LoadText(124076));
}

// Each choice sets the type and the Q-Data boxes; the next dialog opens with the filter of the
// chosen extension, or keeps its filter for an extension it has none for.
TEST_F(DataOutputPageTest, TheUnknownScanShowsQDataBoxesOnlyForQDataFiles)
{
    open(WizardKind::Unknown);
    const struct
    {
        const char *typed;
        qint16 outputFileType;
        bool qDataBoxes;
        const char *filterNextTime;
    } steps[] = {
        {"a.dat", 4, true, "Q-Data (*.dat)"},
        {"a.igs", 3, false, "IGES (*.igs)"},
        {"b.DAT", 4, true, "Q-Data (*.dat)"},
        // No type of this wizard: the boxes and the dialog's filter stay as they were.
        {"notes.txt", 0, true, "Q-Data (*.dat)"},
        {"a.dxf", 2, false, "DXF (*.dxf)"},
        {"a.cdl", 5, false, "CADL (*.cdl)"},
        {"a.csv", 1, false, "CSV (*.csv)"},
    };
    // The first dialog offers the CSV filter; after that, each row's filterNextTime is what the
    // following dialog must select.
    const char *filterOffered = "CSV (*.csv)";
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        const auto seen = saveAs(m_dir.filePath(QLatin1String(step.typed)));
        EXPECT_EQ(seen->nameFilter, QLatin1String(filterOffered));
        EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QLatin1String(step.typed));
        EXPECT_EQ(shared().OutputFileType, step.outputFileType);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(control(ControlName(names::lblQData, i))->isVisible(), step.qDataBoxes) << i;
            EXPECT_EQ(control(ControlName(names::txtQData, i))->isVisible(), step.qDataBoxes) << i;
        }
        EXPECT_EQ(control<QGroupBox>(names::fraAddInfo)->title(),
                  LoadText(step.qDataBoxes ? 124078 : 124076));
        // The IGES box is never shown, not even for an IGES file.
        EXPECT_FALSE(control(names::txtIGES)->isVisibleTo(m_form->window()));
        EXPECT_FALSE(control(names::txtIGES)->isEnabled());
        EXPECT_TRUE(nextEnabled());
        filterOffered = step.filterNextTime;
    }
}

// The dialog reports no error when cancelled: the page, the agent and the feature object keep
// what they had, and only the default name's number has been taken.
TEST_F(DataOutputPageTest, ACancelledSaveAsOfTheUnknownScanLeavesEverythingAsItWas)
{
    m_dir.write(QStringLiteral("Program.ini"), "[LastSeqUsed]\nUnknownScanFile=2\n");
    m_agent.fileName = QStringLiteral("kept");
    open(WizardKind::Unknown);
    const auto first = saveAs(QString());
    // A stored 2 gives UNKNOWN3, and 3 is written although the dialog was cancelled.
    EXPECT_EQ(first->fileName, QStringLiteral("UNKNOWN3"));
    EXPECT_EQ(first->nameFilter, QStringLiteral("CSV (*.csv)"));
    EXPECT_EQ(modUtilities::ReadIniString(m_informationFile, QStringLiteral("LastSeqUsed"),
                                          QStringLiteral("UnknownScanFile")),
              QStringLiteral("3"));
    EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QString());
    EXPECT_EQ(m_agent.fileName, QStringLiteral("kept"));
    EXPECT_EQ(shared().OutputFileType, 0);
    EXPECT_FALSE(control(ControlName(names::txtQData, 0))->isVisible());
    EXPECT_FALSE(nextEnabled());

    const QString chosen = m_dir.filePath(QStringLiteral("part.dat"));
    saveAs(chosen);
    // A cancelled dialog after a choice keeps it: the name, the Q-Data filter, type 4 and the
    // visible boxes.
    const auto again = saveAs(QString());
    EXPECT_EQ(again->fileName, QStringLiteral("part.dat"));
    EXPECT_EQ(again->nameFilter, QStringLiteral("Q-Data (*.dat)"));
    EXPECT_EQ(control<QLineEdit>(names::txtFileName)->text(), QStringLiteral("part.dat"));
    EXPECT_EQ(m_agent.fileName, chosen);
    EXPECT_EQ(shared().OutputFileType, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(control(ControlName(names::txtQData, i))->isVisible()) << i;
    EXPECT_EQ(control<QGroupBox>(names::fraAddInfo)->title(), LoadText(124078));
    EXPECT_EQ(fmc("OldScanDataFile"), Variant());
    // AppendScanData is never written in this wizard.
    EXPECT_EQ(fmc("AppendScanData"), Variant());
    EXPECT_TRUE(nextEnabled());
}

} // namespace
