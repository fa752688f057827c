/*
 * Checks the CSV scan-point file, which has an X,Y,Z,I,J,K header and then one line of six numbers
 * per point. write() replaces the file, and append() adds lines, writing the header only when it
 * creates the file. read() fills a list on success, leaves it empty on failure, and reports a
 * "path:line:" style error. Every number must be finite on the way in and out and must read back
 * exactly. parseSource() splits an optional unit switch off a command argument.
 */
#include "TestEnvironment.h"

#include "host/results/ScanDataFile.h"

#include <QFile>

#include <limits>

#include <gtest/gtest.h>

using host::ScanPoint;
namespace ScanDataFile = host::ScanDataFile;

namespace {

// Reads the whole file for byte-exact comparisons. A failed open is recorded and gives an empty
// array.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// This uses ASSERT inside a void helper, so a failure returns only from the helper and the calling
// test continues.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(ScanDataFile, WritesAndReadsBackEveryNumberExactly)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.csv"));
    // 100/3 and 1e-7 need full precision to read back equal. The expected text shows the shortest
    // forms, such as 1e-07, not fixed decimals.
    const QList<ScanPoint> points{{1.5, -2.25, 1e-7, 0, 0.6, -0.8}, {100.0 / 3.0, 0, -0, 1, 0, 0}};
    ASSERT_TRUE(ScanDataFile::write(path, points));
    EXPECT_TRUE(contentOf(path).startsWith("X,Y,Z,I,J,K\n1.5,-2.25,1e-07,0,0.6,-0.8\n"));
    QList<ScanPoint> back;
    ASSERT_TRUE(ScanDataFile::read(path, back));
    EXPECT_EQ(back, points);
}

TEST(ScanDataFile, AppendCreatesTheHeaderOnceAndAddsAtTheEnd)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.csv"));
    // The first append creates the file with its header; the second finds the file and only adds
    // its line.
    ASSERT_TRUE(ScanDataFile::append(path, {{1, 2, 3, 0, 0, 1}}));
    ASSERT_TRUE(ScanDataFile::append(path, {{4, 5, 6, 0, 0, 1}}));
    EXPECT_EQ(contentOf(path), QByteArray("X,Y,Z,I,J,K\n1,2,3,0,0,1\n4,5,6,0,0,1\n"));
}

TEST(ScanDataFile, ReadsForeignLineEndsAndRefusesWhatIsNotAScanFile)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.csv"));
    // A lower-case header with blanks after the commas, CRLF line ends, a blank line and no final
    // line end are all accepted.
    writeText(path, "x, y, z, i, j, k\r\n1, 2, 3, 0, 0, 1\r\n\r\n4,5,6,0,0,1");
    QList<ScanPoint> points;
    ASSERT_TRUE(ScanDataFile::read(path, points));
    EXPECT_EQ(points, QList<ScanPoint>({{1, 2, 3, 0, 0, 1}, {4, 5, 6, 0, 0, 1}}));

    const struct
    {
        QByteArray content;
        const char *where;
    } bad[] = {
        {"", ":1:"},
        {"1,2,3,0,0,1\n", ":1:"},
        {"X,Y,Z,I,J,K\n1,2,3,0,0\n", ":2:"},
        {"X,Y,Z,I,J,K\n1,2,3,0,0,1\n1,2,3,0,0,1,7\n", ":3:"},
        {"X,Y,Z,I,J,K\n1,2,x,0,0,1\n", ":2:"},
    };
    for (const auto &c : bad) {
        writeText(path, c.content);
        QString error;
        EXPECT_FALSE(ScanDataFile::read(path, points, &error)) << c.content.constData();
        EXPECT_TRUE(error.contains(QLatin1String(c.where))) << qPrintable(error);
        // points held two points from the read above, so an empty list shows that a failed read
        // clears it.
        EXPECT_TRUE(points.isEmpty());
    }
    QString error;
    EXPECT_FALSE(ScanDataFile::read(dir.filePath(QStringLiteral("missing.csv")), points, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A field that is no finite number would reach every output and plot as a point nobody measured;
// the reader refuses it with the line it is on, like any other malformed line.
TEST(ScanDataFile, RefusesNumbersThatAreNotFiniteWithTheirLine)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.csv"));
    const struct
    {
        QByteArray line;
        const char *problem;
    } bad[] = {
        {"nan,2,3,0,0,1", ":3: \"nan\" is not a finite number"},
        {"1,inf,3,0,0,1", ":3: \"inf\" is not a finite number"},
        {"1,2,-inf,0,0,1", ":3: \"-inf\" is not a finite number"},
        {"1,2,3,Infinity,0,1", ":3: \"Infinity\" is not a finite number"},
        {"1,2,3,0,-NaN,1", ":3: \"-NaN\" is not a finite number"},
        {"1,2,3,0,0,1e309", ":3: \"1e309\" is out of the range of numbers"},
        {"-1e400,2,3,0,0,1", ":3: \"-1e400\" is out of the range of numbers"},
    };
    for (const auto &c : bad) {
        // The bad line is third, after the header and one good point, and a good line follows it.
        // So the failure cannot come from the end of the file.
        writeText(path, "X,Y,Z,I,J,K\n1,2,3,0,0,1\n" + c.line + "\n4,5,6,0,0,1\n");
        // The list starts with one point, so an empty list afterwards shows that the read cleared
        // it.
        QList<ScanPoint> points{{7, 7, 7, 0, 0, 1}};
        QString error;
        EXPECT_FALSE(ScanDataFile::read(path, points, &error)) << c.line.constData();
        EXPECT_TRUE(error.contains(QLatin1String(c.problem))) << qPrintable(error);
        EXPECT_TRUE(points.isEmpty());
    }
}

TEST(ScanDataFile, WritesNoPointThatIsNotFiniteAndKeepsTheFileAsItWas)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.csv"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<ScanPoint> bad[] = {
        {{1, 2, 3, 0, 0, 1}, {nan, 0, 0, 0, 0, 1}},
        {{1, 2, 3, 0, 0, 1}, {0, 0, -inf, 0, 0, 1}},
        {{0, 0, 0, 0, inf, 0}},
    };
    // Each bad list is tried with both write and append over the same text, and neither may change
    // the file when a point is bad.
    const QByteArray before("X,Y,Z,I,J,K\n4,5,6,0,0,1\n");
    for (const QList<ScanPoint> &points : bad) {
        for (const bool appending : {false, true}) {
            writeText(path, before);
            QString error;
            EXPECT_FALSE(appending ? ScanDataFile::append(path, points, &error)
                                   : ScanDataFile::write(path, points, &error));
            // The bad point is last in every list, so "point N (" with N = points.size() is its
            // 1-based position. That is "point 2 (" for the first two lists and "point 1 (" for
            // the third.
            EXPECT_TRUE(error.contains(QStringLiteral("point %1 (").arg(points.size()))) << qPrintable(error);
            EXPECT_EQ(contentOf(path), before);
        }
    }
}

TEST(ScanDataFile, SplitsTheUnitSwitchFromTheSource)
{
    // A switch is a trailing blank, slash and M or I, in either case. Blanks inside the path stay
    // and blanks around it are trimmed. "/tmp/M" keeps its M because no blank comes before the
    // slash.
    const struct
    {
        const char *argument;
        const char *path;
        bool inches;
        bool hasSwitch;
    } cases[] = {
        {"/tmp/a b/tmpScanData.csv /M", "/tmp/a b/tmpScanData.csv", false, true},
        {"/tmp/tmpScanData.csv /i", "/tmp/tmpScanData.csv", true, true},
        {" /tmp/tmpScanData.csv ", "/tmp/tmpScanData.csv", false, false},
        {"/tmp/M", "/tmp/M", false, false},
    };
    for (const auto &c : cases) {
        const ScanDataFile::Source source = ScanDataFile::parseSource(QString::fromUtf8(c.argument));
        EXPECT_EQ(source.path, QString::fromUtf8(c.path)) << c.argument;
        EXPECT_EQ(source.inches, c.inches) << c.argument;
        EXPECT_EQ(source.hasUnitSwitch, c.hasSwitch) << c.argument;
    }
}
