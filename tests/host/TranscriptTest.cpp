/*
 * Checks Transcript, which writes automation Variants as JSON text for log lines and keeps those
 * lines in order. format covers scalars, strings with escapes, nested arrays, and values JSON
 * cannot hold, which become null. resultLine and errorLine build reply lines from that format.
 * add, lines, contains, clear and the lineAdded signal cover the stored log.
 */
#include "host/core/Transcript.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

using automation::Variant;
using automation::VariantArray;
using host::Transcript;

struct FormatCase
{
    Variant value;
    const char *json;
};

TEST(Transcript, FormatsValuesAsJson)
{
    const FormatCase cases[] = {
        {Variant(), "null"},
        {Variant::null(), "null"},
        {Variant(true), "true"},
        {Variant(false), "false"},
        {Variant(qint16(-7)), "-7"},
        {Variant(qint32(70000)), "70000"},
        {Variant(2.0), "2"},
        {Variant(0.1), "0.1"},
        {Variant(-25.4), "-25.4"},
        {Variant(std::numeric_limits<double>::infinity()), "null"},
        {Variant("QP"), "\"QP\""},
        {Variant(QString()), "\"\""},
        {Variant("say \"hi\""), "\"say \\\"hi\\\"\""},
        {Variant("C:\\dir\\file"), "\"C:\\\\dir\\\\file\""},
        {Variant("a\nb\tc\r"), "\"a\\nb\\tc\\r\""},
        {Variant(QString(QChar(1))), "\"\\u0001\""},
        {Variant(QStringLiteral("Ma\u00dfe")), "\"Ma\u00dfe\""},
        {Variant(VariantArray{Variant("AM X1"), Variant("QP")}), "[\"AM X1\",\"QP\"]"},
        {Variant(VariantArray{Variant(qint32(1)), Variant(), Variant(VariantArray{Variant(true)})}),
         "[1,null,[true]]"},
        {Variant(VariantArray{}), "[]"},
        {Variant(automation::DispatchPtr()), "null"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(Transcript::format(c.value), QString::fromUtf8(c.json)) << c.json;
}

TEST(Transcript, ResultAndErrorLines)
{
    EXPECT_EQ(Transcript::resultLine(Variant(true)), QStringLiteral("result true"));
    // Values passed back by reference follow the result after the word byref, as one JSON array.
    EXPECT_EQ(Transcript::resultLine(Variant(), {Variant("X"), Variant(0.1), Variant(0.2)}),
              QStringLiteral("result null byref [\"X\",0.1,0.2]"));
    const automation::AutomationError error(438, QStringLiteral("Host"), QStringLiteral("no \"Foo\""));
    EXPECT_EQ(Transcript::errorLine(error), QStringLiteral("error 438 \"Host\" \"no \\\"Foo\\\"\""));
    // An array passed straight to format is written with spaces between its items. An array held
    // inside a Variant, as in the cases above, is bracketed with commas instead.
    EXPECT_EQ(Transcript::format(VariantArray{Variant(qint32(5000)), Variant("src")}),
              QStringLiteral("5000 \"src\""));
}

TEST(Transcript, KeepsLinesInOrderAndSignalsEach)
{
    Transcript transcript;
    QSignalSpy spy(&transcript, &Transcript::lineAdded);
    transcript.add(QStringLiteral("post 1 \"QP\""));
    transcript.add(QStringLiteral("complete 1"));
    EXPECT_EQ(transcript.lines(),
              (QStringList{QStringLiteral("post 1 \"QP\""), QStringLiteral("complete 1")}));
    EXPECT_TRUE(transcript.contains(QStringLiteral("complete 1")));
    // contains matches whole lines only, so a prefix of a stored line is not found.
    EXPECT_FALSE(transcript.contains(QStringLiteral("complete")));
    ASSERT_EQ(spy.count(), 2);
    // Each signal carries the added line as its first argument.
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("complete 1"));
    transcript.clear();
    EXPECT_TRUE(transcript.lines().isEmpty());
}

} // namespace
