/*
 * Tests reading and writing INI-style profile files through profile::readString and
 * profile::writeString. Reads match section and key names in any case, ignore the blanks around
 * them, use only the first matching section, and report malformed lines through lastProblems while
 * reading on. Writes change only the affected line, keep every other byte, refuse names and values
 * that would not read back, and leave the file untouched when the write fails. WriteFault forces
 * that failure through the atomic writer's fault hook.
 */
#include "platform/profile/PrivateProfile.h"
#include "platform/io/AtomicFile.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Returned for any missing file, section or key, so a result equal to it means nothing was found.
const QString Default = QStringLiteral("(default)");

// The default limit of 4095 characters is the length longer values are cut to.
QString read(const QString &file, const QString &section, const QString &key, int maxLength = 4095)
{
    return profile::readString(file, section, key, Default, maxLength);
}

// Restores the write fault hook however a test ends.
struct WriteFault
{
    // Makes the atomic writer fail after afterBytes bytes; the destructor passes -1 to turn the
    // fault off, even when an ASSERT leaves the test early.
    explicit WriteFault(qint64 afterBytes) { io::setWriteFaultForTesting(afterBytes); }
    ~WriteFault() { io::setWriteFaultForTesting(-1); }
};

struct ReadCase
{
    const char *section;
    const char *key;
    const char *expected;
};

// Blanks around names and values are trimmed, but a value in matching double or single quotes
// keeps its inner blanks and loses the quotes; a lone opening quote stays as text. Only the first
// = splits the line, so Path reads "a=b". A key asked for in the wrong section, or found only in
// the second [measurewizard], gives the default.
TEST(PrivateProfile, ReadsValuesLikeTheProfileCalls)
{
    testsupport::TempDir dir;
    const QString file =
        dir.write(QStringLiteral("host.ini"), "; settings of the host\n"
                                              "[MeasureWizard]\n"
                                              "  SoftProbe =  1  \n"
                                              "Quoted=\"  padded  \"\n"
                                              "Single='x'\n"
                                              "HalfQuoted=\"open\n"
                                              "Empty=\n"
                                              "Path=a=b\n"
                                              "[ LastSeqUsed ]\n"
                                              "CIR1=17\n"
                                              "[measurewizard]\n"
                                              "Late=ignored, only the first section counts\n");
    const ReadCase cases[] = {
        {"MeasureWizard", "SoftProbe", "1"},
        {"MEASUREWIZARD", "softprobe", "1"},
        {" measurewizard ", " SOFTPROBE ", "1"},
        {"MeasureWizard", "Quoted", "  padded  "},
        {"MeasureWizard", "Single", "x"},
        {"MeasureWizard", "HalfQuoted", "\"open"},
        {"MeasureWizard", "Empty", ""},
        {"MeasureWizard", "Path", "a=b"},
        {"LastSeqUsed", "cir1", "17"},
        {"LastSeqUsed", "SoftProbe", "(default)"},
        {"MeasureWizard", "Late", "(default)"},
        {"MeasureWizard", "Missing", "(default)"},
        {"NoSuchSection", "SoftProbe", "(default)"},
    };
    for (const ReadCase &c : cases) {
        EXPECT_EQ(read(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key)).toStdString(),
                  c.expected)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(read(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("A"), QStringLiteral("B")),
              Default);
    // A missing file and an empty path both give the default and leave lastProblems empty.
    EXPECT_EQ(read(QString(), QStringLiteral("A"), QStringLiteral("B")), Default);
    EXPECT_TRUE(profile::lastProblems().isEmpty());
}

// A 5000-byte value comes back as 4095 characters under the default limit, and as 10 under an
// explicit limit of 10.
TEST(PrivateProfile, CutsLongValuesToTheBuffer)
{
    testsupport::TempDir dir;
    const QByteArray value(5000, 'v');
    const QString file = dir.write(QStringLiteral("long.ini"), "[S]\nK=" + value + "\n");
    EXPECT_EQ(read(file, QStringLiteral("S"), QStringLiteral("K")).size(), 4095);
    EXPECT_EQ(read(file, QStringLiteral("S"), QStringLiteral("K"), 10), QString(10, QLatin1Char('v')));
}

struct WriteCase
{
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

// A new key goes after the section's last key line, before any blank line or comment ahead of the
// next section, and a missing section is appended after a blank line. The file's own line end is
// reused. An unterminated last line gets a line end before a new line is added, but a replaced
// unterminated line stays unterminated. An empty file becomes the one section.
TEST(PrivateProfile, WritesChangeOnlyTheirLine)
{
    const WriteCase cases[] = {
        {"replaces a value keeping the key's spelling", "; c\n[Sec]\nName=old\nOther=1\n", "SEC", "name",
         "new", "; c\n[Sec]\nName=new\nOther=1\n"},
        {"adds a key after the section's last key", "[A]\nx=1\n\n; about B\n[B]\ny=2\n", "a", "z", "3",
         "[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\n"},
        {"adds a key to an empty section", "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\n[B]\n"},
        {"appends a missing section", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"keeps Windows line ends", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"ends an unterminated last line", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"keeps an unterminated line it replaces", "[A]\nx=1", "A", "x", "5", "[A]\nx=5"},
        {"keeps malformed lines and comments", "[A]\n  ; indented\ngarbage here\nx=1\n", "A", "x", "2",
         "[A]\n  ; indented\ngarbage here\nx=2\n"},
        {"creates a file", "", "MeasureWizard", "ProbeComp", "0", "[MeasureWizard]\nProbeComp=0\n"},
    };
    for (const WriteCase &c : cases) {
        testsupport::TempDir dir;
        const QString file = dir.write(QStringLiteral("host.ini"), c.before);
        EXPECT_TRUE(profile::writeString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                         QString::fromUtf8(c.value)))
            << c.name;
        EXPECT_EQ(dir.read(QStringLiteral("host.ini")).toStdString(), c.after) << c.name;
        // Each write must also read back as the value written.
        EXPECT_EQ(read(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key)).toStdString(), c.value)
            << c.name;
    }
}

// A file that does not exist is created by the first write. The second write uses other case,
// replaces the value and keeps the first spelling.
TEST(PrivateProfile, WritesIntoAFolderWithoutAFile)
{
    testsupport::TempDir dir;
    const QString file = dir.filePath(QStringLiteral("new.ini"));
    ASSERT_TRUE(profile::writeString(file, QStringLiteral("LastSeqUsed"), QStringLiteral("CIR1"),
                                     QStringLiteral("4")));
    ASSERT_TRUE(profile::writeString(file, QStringLiteral("lastseqused"), QStringLiteral("cir1"),
                                     QStringLiteral("5")));
    EXPECT_EQ(dir.read(QStringLiteral("new.ini")), QByteArray("[LastSeqUsed]\nCIR1=5\n"));
}

// Four lines are reported, each with its line number: the key before any section (1), the line
// without = (3), the nameless key (4) and the unclosed header (5). The unclosed header opens no
// section, so x=2 still belongs to [A].
TEST(PrivateProfile, ReportsMalformedLinesAndReadsOn)
{
    testsupport::TempDir dir;
    const QString file =
        dir.write(QStringLiteral("bad.ini"), "stray=1\n[A]\nno equals sign\n=nameless\n[B\nx=2\n");
    EXPECT_EQ(read(file, QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("2"));
    const QStringList problems = profile::lastProblems();
    ASSERT_EQ(problems.size(), 4) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems.at(0).startsWith(file + QStringLiteral(":1: ")));
    EXPECT_TRUE(problems.at(1).startsWith(file + QStringLiteral(":3: ")));
    EXPECT_TRUE(problems.at(2).startsWith(file + QStringLiteral(":4: ")));
    EXPECT_TRUE(problems.at(3).startsWith(file + QStringLiteral(":5: ")));

    // Writing to the malformed file rewrites only x's line and keeps the faulty lines as they
    // were.
    ASSERT_TRUE(profile::writeString(file, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("3")));
    EXPECT_EQ(dir.read(QStringLiteral("bad.ini")),
              QByteArray("stray=1\n[A]\nno equals sign\n=nameless\n[B\nx=3\n"));

    // A clean file clears the report.
    const QString clean = dir.write(QStringLiteral("clean.ini"), "[A]\nx=1\n");
    read(clean, QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_TRUE(profile::lastProblems().isEmpty());
}

// With the write failing after 5 bytes, writeString returns false, and both the original bytes and
// the value 1 remain.
TEST(PrivateProfile, FailingWriteLeavesTheFileUnchanged)
{
    testsupport::TempDir dir;
    const QByteArray before("; keep me\n[A]\nx=1\n");
    const QString file = dir.write(QStringLiteral("host.ini"), before);
    {
        WriteFault fault(5);
        EXPECT_FALSE(
            profile::writeString(file, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")));
    }
    EXPECT_EQ(dir.read(QStringLiteral("host.ini")), before);
    EXPECT_EQ(read(file, QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1"));
}

// A line break in a value, a key holding = or shaped like a section or a comment, ] in a section,
// an empty section and a blank key would all change how the line parses. Each such write is
// refused and the file keeps its bytes.
TEST(PrivateProfile, RefusesWhatWouldNotReadBack)
{
    testsupport::TempDir dir;
    const QByteArray before("[A]\nx=1\n");
    const QString file = dir.write(QStringLiteral("host.ini"), before);
    const struct
    {
        const char *section;
        const char *key;
        const char *value;
    } refused[] = {
        {"A", "x", "two\nlines"}, {"A", "x", "carriage\rreturn"},
        {"A", "k=v", "1"},        {"A", "[B]", "1"},
        {"A", "; note", "1"},     {"A]x", "k", "1"},
        {"", "k", "1"},           {"A", " ", "1"},
    };
    for (const auto &r : refused) {
        EXPECT_FALSE(profile::writeString(file, QString::fromUtf8(r.section), QString::fromUtf8(r.key),
                                          QString::fromUtf8(r.value)))
            << r.section << "/" << r.key;
    }
    EXPECT_EQ(dir.read(QStringLiteral("host.ini")), before);
}

} // namespace
