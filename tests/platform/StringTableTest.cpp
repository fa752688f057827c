/*
 * Checks that StringTable::parse turns lines of the form id, tab, text into a table keyed by
 * number, skipping lines starting with "#" and blank lines, and decoding a small set of backslash
 * escapes. Bad lines are reported as "file:line: message" in problems() and left out, while later
 * lines are still read. escape() must be the exact inverse of reading, and load() on a missing
 * file gives null.
 */
#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, ReadsIdsTextsAndEscapes)
{
    const auto table = strings::StringTable::parse(
        "# a comment\n\n110000\tMissing %0%\n110004\tOK\r\n110010\tLine one\\nLine\\ttwo \\\\ end\n",
        "t.str");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->problems().isEmpty());
    // Three entries, not five: the comment line and the empty line are skipped.
    EXPECT_EQ(table->size(), 3);
    // The "\r\n" line ending is stripped, so the text is "OK" and not "OK\r".
    EXPECT_EQ(table->text(110004), QStringLiteral("OK"));
    EXPECT_EQ(table->text(110010), QStringLiteral("Line one\nLine\ttwo \\ end"));
    EXPECT_EQ(table->ids(), QList<qint32>({110000, 110004, 110010}));
}

TEST(StringTable, ReportsMalformedLinesWithFileAndLineAndKeepsTheRest)
{
    const auto table =
        strings::StringTable::parse("110001\tfine\nno tab here\nabc\ttext\n110002\tbad \\q escape\n"
                                    "110003\tstill read\n",
                                    "ENU110000.str");
    ASSERT_TRUE(table);
    EXPECT_EQ(
        table->problems(),
        QStringList({"ENU110000.str:2: expected <id><TAB><text>", "ENU110000.str:3: the id is not a number",
                     "ENU110000.str:4: unknown escape (only \\n, \\r, \\t and \\\\ are allowed)"}));
    EXPECT_EQ(table->text(110001), QStringLiteral("fine"));
    EXPECT_EQ(table->text(110003), QStringLiteral("still read"));
    // A line with an unknown escape is dropped as a whole.
    EXPECT_FALSE(table->contains(110002));
}

TEST(StringTable, EscapeIsTheInverseOfReading)
{
    // A carriage return at the end of a text was once read back as the line's own ending.
    const QString texts[] = {QStringLiteral("a\\b\nc\td"), QStringLiteral("ends in a return\r"),
                             QStringLiteral("\r"), QStringLiteral("a\r\nb\r")};
    for (const QString &text : texts) {
        // Each text is tried with LF, CRLF and no ending, so a trailing "\r" escaped in the text
        // must not be confused with the line ending.
        for (const char *ending : {"\n", "\r\n", ""}) {
            const auto table = strings::StringTable::parse(
                ("5\t" + strings::StringTable::escape(text)).toUtf8() + ending, "x");
            EXPECT_TRUE(table->problems().isEmpty()) << table->problems().join('\n').toStdString();
            EXPECT_EQ(table->text(5), text)
                << text.toStdString() << " ending " << QByteArray(ending).toHex().data();
        }
    }
    const auto table = strings::StringTable::parse("5\tline\\rbreak\r\n", "x");
    EXPECT_EQ(table->text(5), QStringLiteral("line\rbreak"));
}

TEST(StringTable, MissingFileGivesNoTable)
{
    // load() gives null here rather than an empty table.
    EXPECT_EQ(strings::StringTable::load(QStringLiteral("/nonexistent/ENU110000.str")), nullptr);
}
