/*
 * Exercises the support utilities against real files, the registry wrapper, widgets and the
 * default locale. It covers INI reading and writing, path joining and parent paths, wildcard file
 * checks, host directories read from the settings key, and the search for and display of the help
 * file. It also covers the form and text-box helpers, the numeric key filter and number
 * formatting. The fixture clears both host directory values before each test, and afterwards
 * restores the default locale and drops the application directory override. Help state is
 * process-wide: FindHelpFile keeps its last result, and HelpWindow::instance returns the one
 * shared window.
 */
#include "support/RegEntry.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include "platform/io/ApplicationDirectory.h"
#include "platform/ui/Beep.h"
#include "platform/ui/HelpWindow.h"

#include "UiFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace modUtilities;

// Settings key read by the host-directory functions; one test deletes its last level, Settings,
// through the parent key.
const QString SettingsKey = QStringLiteral("Quelmet\\Settings");

void setHostSetting(const QString &name, const QString &value)
{
    RegEntry registry;
    // Created first so that a value can be set even after a test has deleted the key.
    registry.CreateKey(SettingsKey);
    // An empty text removes the value.
    registry.SetString(name, value);
}

class UtilitiesTest : public testsupport::UiFixture
{
protected:
    // Both directories start empty, so a test sees only the values it sets itself, and the help
    // search finds no installed copy unless a test names one.
    void SetUp() override
    {
        setHostSetting(QStringLiteral("InstallDirectory"), QString());
        setHostSetting(QStringLiteral("TempDirectory"), QString());
    }

    void TearDown() override
    {
        // Puts back the locale saved when the fixture was built and drops the application
        // directory override, which several tests change.
        QLocale::setDefault(m_locale);
        io::setApplicationDirectoryForTesting(QString());
    }

    // Default-constructed, so it holds the default locale that was in effect before the test body
    // changed it.
    const QLocale m_locale;
};

// INI files

TEST_F(UtilitiesTest, IniStringsRoundTripAndAreCut)
{
    const QString file =
        m_dir.write(QStringLiteral("host.ini"), "; host\n[SupportFunctions]\nCIR1Measure=1\n");
    // Writing 5000 characters returns 1, but reading gives back 4095: ReadIniString is expected to
    // cut the value at that length. The read also finds the section and key when their letter case
    // differs.
    EXPECT_EQ(
        WriteIniString(file, QStringLiteral("LastSeqUsed"), QStringLiteral("CIR1"), QString(5000, u'x')), 1);
    EXPECT_EQ(ReadIniString(file, QStringLiteral("lastseqused"), QStringLiteral("cir1")),
              QString(4095, u'x'));
    EXPECT_EQ(ReadIniString(file, QStringLiteral("SupportFunctions"), QStringLiteral("CIR1MEASURE")),
              QStringLiteral("1"));
    // The write must leave the comment, section and key already in the file in place at its start.
    EXPECT_TRUE(
        m_dir.read(QStringLiteral("host.ini")).startsWith("; host\n[SupportFunctions]\nCIR1Measure=1\n"));
    // A missing file reads as an empty text.
    EXPECT_EQ(
        ReadIniString(m_dir.filePath(QStringLiteral("none.ini")), QStringLiteral("A"), QStringLiteral("B")),
        QString());
    // A folder where the file should be cannot be written.
    EXPECT_EQ(WriteIniString(m_dir.path(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), 0);
}

// Paths and files

TEST_F(UtilitiesTest, JoinPath)
{
    // Worked rows: spaces around both parts are trimmed; each "../" climbs one level but never
    // above the root; "./" is dropped; an absolute part replaces the path; a lone leading dot is
    // dropped, so ".file" gives "file"; an empty path joins from the root; a relative path stays
    // relative.
    const struct
    {
        const char *path, *part, *expected;
    } cases[] = {
        {"/opt/host", "file.txt", "/opt/host/file.txt"},
        {"  /opt/host/  ", "  file.txt  ", "/opt/host/file.txt"},
        {"/opt/host/Bin", "../file.txt", "/opt/host/file.txt"},
        {"/opt/host/Bin/", "../../file.txt", "/opt/file.txt"},
        {"/opt/host", "./file.txt", "/opt/host/file.txt"},
        {"/opt/host", "./../file.txt", "/opt/file.txt"},
        {"/opt/host", "/etc/full.txt", "/etc/full.txt"},
        {"/opt/host", ".file", "/opt/host/file"},
        {"/", "../file.txt", "/file.txt"},
        {"", "file.txt", "/file.txt"},
        {"relative/dir", "file", "relative/dir/file"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(JoinPath(QString::fromUtf8(c.path), QString::fromUtf8(c.part)).toStdString(), c.expected)
            << c.path << " + " << c.part;
    }
}

TEST_F(UtilitiesTest, AddBackslashAndParentPath)
{
    // A separator is added after trimming, so "/a  " becomes "/a/", but "/a/  " is left exactly as
    // it is, and an empty path becomes "/".
    const struct
    {
        const char *path, *expected;
    } separators[] = {
        {"/a", "/a/"}, {"/a/", "/a/"}, {"/a  ", "/a/"}, {"/a/  ", "/a/  "}, {"", "/"},
    };
    for (const auto &c : separators) {
        QString path = QString::fromUtf8(c.path);
        AddBackslash(path);
        EXPECT_EQ(path.toStdString(), c.expected) << '"' << c.path << '"';
    }

    // Trailing separators are ignored before the last part is cut, so "/a/b//" gives "/a/" and
    // "//" gives "/". A name with no separator before it has no parent and gives an empty text, as
    // "name/" does.
    const struct
    {
        const char *path, *expected;
    } parents[] = {
        {"/a/b/c", "/a/b/"}, {"/a/b/c/", "/a/b/"}, {"/a/b//", "/a/"}, {"/a", "/"},          {"/", "/"},
        {"//", "/"},         {"name", ""},         {"", ""},          {"rel/name", "rel/"}, {"name/", ""},
    };
    for (const auto &c : parents)
        EXPECT_EQ(ParentPath(QString::fromUtf8(c.path)).toStdString(), c.expected) << '"' << c.path << '"';
}

TEST_F(UtilitiesTest, FileExistsFindsFilesOnly)
{
    m_dir.write(QStringLiteral("tmpScanData.csv"), "1,2,3\n");
    m_dir.write(QStringLiteral("folder.dat/inside.txt"), "x");
    m_dir.write(QStringLiteral("odd[1].txt"), "x");
    const struct
    {
        const char *name;
        bool expected;
    } cases[] = {
        {"tmpScanData.csv", true},
        {"tmpscandata.csv", false},
        {"*.csv", true},
        {"tmp????Data.CSV", true},
        {"*.trg", false},
        {"folder.dat", false},
        {"*.dat", false},
        {"folder.dat/*", true},
        {"odd[1].*", true},
        {"missing/*", false},
        {"tmpScanData.csv/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileExists(m_dir.filePath(QString::fromUtf8(c.name))), c.expected) << c.name;
    // An empty path is no file.
    EXPECT_FALSE(FileExists(QString()));
}

// Host directories

TEST_F(UtilitiesTest, HostDirectoriesComeTrimmedFromTheRegistry)
{
    // Cleared in SetUp, so both read as empty texts.
    EXPECT_EQ(TempDirectory(), QString());
    EXPECT_EQ(HostInstallDirectory(), QString());

    setHostSetting(QStringLiteral("InstallDirectory"), QStringLiteral("  /opt/host  "));
    setHostSetting(QStringLiteral("TempDirectory"), QStringLiteral("\t/var/tmp/host "));
    // The stored texts carry spaces and a tab, and both come back trimmed; HostBinDirectory adds
    // "Bin" to the install directory.
    EXPECT_EQ(HostInstallDirectory(), QStringLiteral("/opt/host"));
    EXPECT_EQ(HostBinDirectory(), QStringLiteral("/opt/host/Bin"));
    EXPECT_EQ(TempDirectory(), QStringLiteral("/var/tmp/host"));

    // Without the key itself the directories are empty texts, not errors.
    RegEntry registry;
    // The key is removed through its parent, so the functions must cope with a missing key, not
    // just a missing value.
    registry.OpenKey(QStringLiteral("Quelmet"));
    registry.DeleteKey(QStringLiteral("Settings"));
    ASSERT_FALSE(registry.TestKey(SettingsKey));
    EXPECT_EQ(TempDirectory(), QString());
    EXPECT_EQ(HostInstallDirectory(), QString());
}

// Help

TEST_F(UtilitiesTest, FindHelpFileKeepsTheSearchOrder)
{
    // The rows show this order: own-language HTML in the application directory, then in the
    // install directory's Bin; English HTML in the same two places; then own-language text; then
    // English text. 1031 maps to DEU in the LanguageCode table below, so DEU files are the own
    // language and ENU files the fallback.
    const struct
    {
        const char *name;
        std::vector<const char *> files;
        const char *expected;
    } cases[] = {
        {"own language first", {"app/DEUTQ.html", "inst/Bin/DEUTQ.html", "app/ENUTQ.html"}, "app/DEUTQ.html"},
        {"then the Bin directory", {"inst/Bin/DEUTQ.html", "app/ENUTQ.html"}, "inst/Bin/DEUTQ.html"},
        {"English HTML before any text",
         {"app/ENUTQ.html", "inst/Bin/ENUTQ.html", "app/DEUTQ.txt"},
         "app/ENUTQ.html"},
        {"English HTML in Bin before any text",
         {"inst/Bin/ENUTQ.html", "app/DEUTQ.txt", "app/ENUTQ.txt"},
         "inst/Bin/ENUTQ.html"},
        {"own language text", {"inst/Bin/DEUTQ.txt", "app/ENUTQ.txt"}, "inst/Bin/DEUTQ.txt"},
        {"English text", {"app/ENUTQ.txt", "inst/Bin/ENUTQ.txt"}, "app/ENUTQ.txt"},
        {"a folder is no help file",
         {"app/DEUTQ.html/index.html", "inst/Bin/ENUTQ.txt"},
         "inst/Bin/ENUTQ.txt"},
        {"names keep their case", {"app/deutq.html", "inst/Bin/ENUTQ.txt"}, "inst/Bin/ENUTQ.txt"},
    };
    for (const auto &c : cases) {
        // A new directory for each row, so files from earlier rows cannot be found.
        testsupport::TempDir root;
        for (const char *file : c.files)
            root.write(QString::fromUtf8(file), "<html></html>");
        io::setApplicationDirectoryForTesting(root.filePath(QStringLiteral("app")));
        setHostSetting(QStringLiteral("InstallDirectory"), root.filePath(QStringLiteral("inst")));
        // Needed because FindHelpFile keeps its last result when it finds nothing, which would let
        // one row's file survive into the next.
        ResetHelpFile();

        EXPECT_TRUE(FindHelpFile(1031, HelpBaseName)) << c.name;
        EXPECT_EQ(HelpFile(), root.filePath(QString::fromUtf8(c.expected))) << c.name;
        // HTML help is told apart by the file's extension.
        EXPECT_EQ(IsHtmlHelpFile(), HelpFile().endsWith(QLatin1String(".html"))) << c.name;
    }
}

TEST_F(UtilitiesTest, FindHelpFileWithoutAFileKeepsTheLastOne)
{
    m_dir.write(QStringLiteral("app/ENUTQ.txt"), "help");
    io::setApplicationDirectoryForTesting(m_dir.filePath(QStringLiteral("app")));
    ASSERT_TRUE(FindHelpFile(1033, HelpBaseName));
    const QString found = HelpFile();
    EXPECT_FALSE(IsHtmlHelpFile());

    // An empty directory makes the search return false, and HelpFile still names the file found
    // before.
    io::setApplicationDirectoryForTesting(m_dir.filePath(QStringLiteral("elsewhere")));
    EXPECT_FALSE(FindHelpFile(1031, HelpBaseName));
    EXPECT_EQ(HelpFile(), found);
}

// Text of the line at the top of the help window's view.
QString topLine(ui::HelpWindow *window)
{
    // Position (4, 4) lies just inside the top left of the view, so the block there is the first
    // visible line.
    return window->cursorForPosition(QPoint(4, 4)).block().text();
}

// Each topic gets an anchor named by its id and 60 paragraphs, so every topic but the first lies
// well below the first screen, and showing it must scroll.
QByteArray longHelp(const QList<std::pair<int, QByteArray>> &topics)
{
    QByteArray html = "<html><head><title>Test help</title></head><body><h1>Contents</h1>";
    for (const auto &[id, title] : topics) {
        html += "<h2><a name=\"" + QByteArray::number(id) + "\"></a>" + title + "</h2>";
        for (int i = 0; i < 60; ++i)
            html += "<p>Line " + QByteArray::number(i) + " of " + title + ".</p>";
    }
    return html + "</body></html>";
}

TEST_F(UtilitiesTest, ShowHelpTopicOpensTheOneHelpWindowAtTheTopic)
{
    EXPECT_EQ(ShowHelpTopic(nullptr, 21009), 0);

    m_dir.write(QStringLiteral("app/ENUTQ.html"),
                longHelp({{27000, "Scan mode"}, {27001, "Machine parameters"}, {21009, "Select tip"}}));
    io::setApplicationDirectoryForTesting(m_dir.filePath(QStringLiteral("app")));
    ASSERT_TRUE(FindHelpFile(1033, HelpBaseName));
    ASSERT_TRUE(IsHtmlHelpFile());

    QWidget form;
    auto *button = new QPushButton(&form);
    form.show();
    // Passing the button opens the window with the button's top-level form as parent, as the
    // parent check below shows.
    EXPECT_NE(ShowHelpTopic(button, 21009), 0);
    QPointer<ui::HelpWindow> window = ui::HelpWindow::instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("HelpWindow"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &form);
    EXPECT_EQ(window->file(), HelpFile());
    EXPECT_EQ(window->topic(), 21009);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test help"));
    // The topic lies below the first screen, so a scrolled view shows that the jump happened.
    EXPECT_GT(window->verticalScrollBar()->value(), 0);
    EXPECT_EQ(topLine(window), QStringLiteral("Select tip"));

    // 99999 has no anchor in the file, so the view goes back to the top, where "Contents" is.
    const struct
    {
        qint32 id;
        const char *top;
    } topics[] = {{27001, "Machine parameters"}, {27000, "Scan mode"}, {99999, "Contents"}};
    for (const auto &t : topics) {
        EXPECT_NE(ShowHelpTopic(&form, t.id), 0);
        EXPECT_EQ(ui::HelpWindow::instance(), window.data()) << "one window per process";
        EXPECT_EQ(window->topic(), t.id);
        EXPECT_EQ(topLine(window).toStdString(), t.top) << t.id;
    }

    // A help file that disappeared shows nothing and reports it.
    QFile::remove(HelpFile());
    EXPECT_EQ(ShowHelpTopic(&form, 21009), 0);
    // The failed call leaves the window on the topic it showed last.
    EXPECT_EQ(window->topic(), 99999);
}

TEST_F(UtilitiesTest, ShowHelpTopicShowsPlainTextHelp)
{
    // 200 filler lines before and after the topic put "[21009]" off the first screen; in plain
    // text the view is expected to start at the line holding the topic's number in brackets.
    QByteArray text = "Help of the scan agents\n";
    for (int i = 0; i < 200; ++i)
        text += "filler line " + QByteArray::number(i) + "\n";
    text += "[21009]\nSelect tip: choose the tip of the active probe.\n";
    for (int i = 0; i < 200; ++i)
        text += "more filler " + QByteArray::number(i) + "\n";
    m_dir.write(QStringLiteral("app/DEUTQ.txt"), text);
    io::setApplicationDirectoryForTesting(m_dir.filePath(QStringLiteral("app")));
    ASSERT_TRUE(FindHelpFile(1031, HelpBaseName));
    EXPECT_FALSE(IsHtmlHelpFile());

    EXPECT_NE(ShowHelpTopic(nullptr, 21009), 0);
    ui::HelpWindow *window = ui::HelpWindow::instance();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->format(), ui::HelpWindow::Format::PlainText);
    // Shown without a parent widget, the window has no parent.
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(topLine(window), QStringLiteral("[21009]"));
    EXPECT_TRUE(window->toPlainText().startsWith(QLatin1String("Help of the scan agents\n")));
}

TEST_F(UtilitiesTest, ShippedHelpHasATopicForEveryHelpContext)
{
    // Uses the help installed next to the test binary, which must be the English HTML file.
    io::setApplicationDirectoryForTesting(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(FindHelpFile(1033, HelpBaseName));
    EXPECT_EQ(QFileInfo(HelpFile()).fileName(), QStringLiteral("ENUTQ.html"));
    ASSERT_NE(ShowHelpTopic(nullptr, 3), 0);

    QStringList anchors;
    const QTextDocument *document = ui::HelpWindow::instance()->document();
    // QTextDocument keeps anchors as character formats, so every fragment of every block is
    // searched for anchor names.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                anchors += it.fragment().charFormat().anchorNames();
        }
    }
    // Each listed help context must have an anchor with that number.
    for (const qint32 id : {3, 27000, 27001, 27002, 27003, 27004, 27014, 12000, 12009, 21009})
        EXPECT_TRUE(anchors.contains(QString::number(id))) << id;
}

// Forms and text boxes

TEST_F(UtilitiesTest, CenterFormCentersOnTheScreen)
{
    QWidget form;
    form.resize(300, 200);
    CenterForm(&form);
    const QRect screen = form.screen()->geometry();
    const QSize size = form.frameGeometry().size();
    // Worked case: a 302 by 230 frame on a 1920 by 1080 screen at the origin goes to (809, 425).
    // The expected position uses the frame size, which includes the window decoration.
    EXPECT_EQ(form.pos(), QPoint(screen.x() + (screen.width() - size.width()) / 2,
                                 screen.y() + (screen.height() - size.height()) / 2));
    // A null form must not fail.
    CenterForm(nullptr);
}

TEST_F(UtilitiesTest, SelectTextSelectsAllOrNothing)
{
    QLineEdit box(QStringLiteral("12.345"));
    SelectText(&box, true);
    EXPECT_EQ(box.selectedText(), QStringLiteral("12.345"));
    EXPECT_EQ(box.selectionStart(), 0);
    // Clearing the selection also puts the caret at the start.
    SelectText(&box, false);
    EXPECT_FALSE(box.hasSelectedText());
    EXPECT_EQ(box.cursorPosition(), 0);
    SelectText(nullptr, true);
}

TEST_F(UtilitiesTest, EnableTextBoxGreysTheBackground)
{
    QLineEdit box;
    const QPalette system = QApplication::palette();
    EnableTextBox(&box, false);
    EXPECT_FALSE(box.isEnabled());
    // A disabled box shows the system button colour as its base; an enabled one shows the system
    // base colour again.
    EXPECT_EQ(box.palette().color(QPalette::Disabled, QPalette::Base), system.color(QPalette::Button));
    EnableTextBox(&box, true);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_EQ(box.palette().color(QPalette::Active, QPalette::Base), system.color(QPalette::Base));
    EnableTextBox(nullptr, true);
}

// The key-press handler of a numeric box: a key the filter clears never reaches the box.
class NumericKeys : public QObject
{
public:
    bool allowNegative = true;
    bool allowDecimal = true;

protected:
    // Lets FilterNumericKey judge the first character of each key press. It clears keyAscii to 0
    // for a refused key, and returning true then keeps the event from the line edit. Keys without
    // text pass untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.isEmpty())
            return false;
        int keyAscii = text.at(0).unicode();
        // The watched object is always a QLineEdit here, because typeKeys installs the filter only
        // on one.
        FilterNumericKey(keyAscii, static_cast<QLineEdit *>(watched), allowNegative, allowDecimal);
        return keyAscii == 0;
    }
};

struct KeyCase
{
    const char *text;
    int selectionStart;
    int selectionLength; // 0: the caret stands at selectionStart
    char key;
    bool allowNegative;
    bool allowDecimal;
    const char *expected;
    // Whether the key is expected to ring the beep exactly once.
    bool beeps;
};

void typeKeys(const KeyCase *cases, size_t count)
{
    // One box and one filter serve every case; each case first resets the text, the caret or
    // selection, and the flags.
    QLineEdit box;
    NumericKeys filter;
    box.installEventFilter(&filter);
    for (size_t i = 0; i < count; ++i) {
        const KeyCase &c = cases[i];
        box.setText(QString::fromUtf8(c.text));
        if (c.selectionLength > 0)
            box.setSelection(c.selectionStart, c.selectionLength);
        else
            box.setCursorPosition(c.selectionStart);
        filter.allowNegative = c.allowNegative;
        filter.allowDecimal = c.allowDecimal;
        // Beeps are counted before and after, so the key must add exactly one beep or none.
        const int beeps = ui::beepCount();
        // Backspace is sent by key code; every other key goes through QTest's character overload.
        if (c.key == '\b')
            QTest::keyClick(&box, Qt::Key_Backspace);
        else
            QTest::keyClick(&box, c.key);
        EXPECT_EQ(box.text().toStdString(), c.expected)
            << "case " << i << ": '" << c.key << "' on " << c.text;
        EXPECT_EQ(ui::beepCount() - beeps, c.beeps ? 1 : 0) << "case " << i;
    }
}

TEST_F(UtilitiesTest, FilterNumericKeyInAGermanLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(LocaleDecimalSeparator(), QLatin1Char(','));
    // German rows: ',' is accepted and '.' beeps. A second separator beeps unless the old one is
    // selected and replaced, and ',' beeps with allowDecimal off. '-' is accepted only at the
    // start when no other minus would remain, and beeps with allowNegative off. Letters and spaces
    // beep, and Backspace passes silently.
    const KeyCase cases[] = {
        {"12", 2, 0, '3', true, true, "123", false},  {"12", 2, 0, ',', true, true, "12,", false},
        {"12", 2, 0, '.', true, true, "12", true},    {"1,2", 3, 0, ',', true, true, "1,2", true},
        {"1,2", 1, 1, ',', true, true, "1,2", false}, // the selected separator is replaced
        {"1,25", 0, 4, ',', true, true, ",", false},  {"12", 2, 0, ',', true, false, "12", true},
        {"12", 0, 0, '-', true, true, "-12", false},  {"12", 1, 0, '-', true, true, "12", true},
        {"-12", 0, 0, '-', true, true, "-12", true},  {"-12", 0, 3, '-', true, true, "-", false},
        {"12", 0, 0, '-', false, true, "12", true},   {"12", 2, 0, 'a', true, true, "12", true},
        {"12", 2, 0, ' ', true, true, "12", true},    {"12", 2, 0, '\b', true, true, "1", false},
    };
    typeKeys(cases, std::size(cases));
}

TEST_F(UtilitiesTest, FilterNumericKeyInAnEnglishLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The same rules with the English separator: '.' is accepted and ',' refused.
    const KeyCase cases[] = {
        {"12", 2, 0, '.', true, true, "12.", false},
        {"12", 2, 0, ',', true, true, "12", true},
        {"1.2", 3, 0, '.', true, true, "1.2", true},
    };
    typeKeys(cases, std::size(cases));
}

// Numbers as command text

TEST_F(UtilitiesTest, DisplayFormat)
{
    // The resolution gives the number of zeros after the point; 0 and negative resolutions give
    // the whole-number format.
    const std::pair<int, const char *> cases[] = {
        {0, "0"}, {1, "0.0"}, {3, "0.000"}, {6, "0.000000"}, {-2, "0"}};
    for (const auto &[resolution, expected] : cases)
        EXPECT_EQ(DisplayFormat(resolution).toStdString(), expected) << resolution;
}

TEST_F(UtilitiesTest, FormatNumberTextUsesPointsAndNoTrailingZeros)
{
    // Expected in each of the three locales: a point as separator, no group separators, trailing
    // zeros dropped and rounding to the format's places. So 0.0005 with three places gives
    // "0.001", 1.23456 with four gives "1.2346", and -0.0001 rounds to zero but keeps its sign as
    // "-0".
    const struct
    {
        double value;
        const char *format;
        const char *expected;
    } cases[] = {
        {12.5, "0.000", "12.5"},
        {12, "0.000", "12"},
        {0, "0.000", "0"},
        {-0.0001, "0.000", "-0"},
        {1250, "0.000", "1250"},
        {-3.25, "0.000", "-3.25"},
        {0.0005, "0.000", "0.001"},
        {1.23456, "0.0000", "1.2346"},
        {123456.7, "0.000", "123456.7"},
        {1250, "0", "1250"},
        {-7, "0", "-7"},
    };
    const QLocale locales[] = {QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Arabic, QLocale::Egypt)};
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        for (const auto &c : cases) {
            EXPECT_EQ(FormatNumberText(c.value, QString::fromUtf8(c.format)).toStdString(), c.expected)
                << locale.name().toStdString() << ": " << c.value << " as " << c.format;
        }
    }
}

TEST_F(UtilitiesTest, LocaleNumbersInAGermanLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Unlike FormatNumberText, FormatNumber follows the locale's comma and keeps the trailing
    // zeros; 2.5 with no places gives "3".
    EXPECT_EQ(FormatNumber(1250.5, QStringLiteral("0.000")), QStringLiteral("1250,500"));
    EXPECT_EQ(FormatNumber(2.5, QStringLiteral("0")), QStringLiteral("3"));
    // Only the first locale separator turns into a point, so "1,5,2" becomes "1.5,2"; a text
    // without one is unchanged.
    EXPECT_EQ(ToPointDecimal(QStringLiteral("1,5,2")), QStringLiteral("1.5,2"));
    EXPECT_EQ(ToPointDecimal(QStringLiteral("15")), QStringLiteral("15"));
}

TEST_F(UtilitiesTest, LanguageCodeCoversTheTable)
{
    // Ids outside the table, among them 0, 9999 and -2, fall back to ENU, as 1033 itself does.
    const std::pair<qint32, const char *> cases[] = {
        {1028, "CHT"}, {1030, "DAN"}, {1031, "DEU"}, {1034, "ESP"}, {1036, "FRA"}, {1040, "ITA"},
        {1041, "JPN"}, {1042, "KOR"}, {1043, "NLD"}, {1044, "NOR"}, {1046, "PTB"}, {1053, "SVE"},
        {2052, "CHS"}, {2055, "DES"}, {2057, "ENG"}, {2058, "ESM"}, {2060, "FRB"}, {2064, "ITS"},
        {2067, "NLB"}, {2068, "NON"}, {2070, "PTG"}, {3079, "DEA"}, {3081, "ENA"}, {3082, "ESN"},
        {3084, "FRC"}, {4105, "ENC"}, {4108, "FRS"}, {5129, "ENZ"}, {6153, "ENI"}, {-1, "PIG"},
        {1033, "ENU"}, {0, "ENU"},    {9999, "ENU"}, {-2, "ENU"},
    };
    for (const auto &[id, code] : cases)
        EXPECT_EQ(LanguageCode(id).toStdString(), code) << id;
}

TEST_F(UtilitiesTest, ApplyFormFontUsesTheSystemFaceAndReadableSizes)
{
    // In US English 7.5 is raised to 8. Japanese 7.5 and 8 and Chinese (Taiwan) 8.5 are raised to
    // 9, while German keeps 8.5. 20.25 stays in every locale where it is tested, and bold and
    // italic survive the change of face.
    const struct
    {
        QLocale locale;
        double before;
        bool bold;
        bool italic;
        double after;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 7.5, false, false, 8},
        {QLocale(QLocale::English, QLocale::UnitedStates), 20.25, true, false, 20.25},
        {QLocale(QLocale::English, QLocale::UnitedStates), 8, false, true, 8},
        {QLocale(QLocale::Japanese, QLocale::Japan), 8, false, true, 9},
        {QLocale(QLocale::Japanese, QLocale::Japan), 7.5, true, false, 9},
        {QLocale(QLocale::Japanese, QLocale::Japan), 20.25, false, false, 20.25},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), 8.5, false, false, 9},
        {QLocale(QLocale::German, QLocale::Germany), 8.5, false, false, 8.5},
    };
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        // A new form for each row; the font is applied to the form and must reach the label
        // through the frame between them.
        QWidget form;
        auto *frame = new QWidget(&form);
        auto *label = new QLabel(QStringLiteral("x"), frame);
        QFont font(QStringLiteral("Monospace"));
        font.setPointSizeF(c.before);
        font.setBold(c.bold);
        font.setItalic(c.italic);
        label->setFont(font);

        ApplyFormFont(&form);
        const QFont result = label->font();
        const std::string name = c.locale.name().toStdString() + " " + std::to_string(c.before);
        EXPECT_EQ(form.font().family(), family) << name;
        EXPECT_EQ(result.family(), family) << name;
        EXPECT_DOUBLE_EQ(result.pointSizeF(), c.after) << name;
        EXPECT_EQ(result.bold(), c.bold) << name;
        EXPECT_EQ(result.italic(), c.italic) << name;
    }
    // A null form must not fail.
    ApplyFormFont(nullptr);
}

} // namespace
