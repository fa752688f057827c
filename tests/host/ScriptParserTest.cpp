/*
 * Tests that the script parser turns one text line into a verb, an async flag and typed arguments,
 * that it accepts each command form listed and rejects malformed lines with a message naming the
 * problem, and that a whole script skips blank and comment lines while keeping their source line
 * numbers. It also covers three helpers the runner relies on: splitting a target into object,
 * member and indices, reading key names with modifiers, and the value comparison that expect lines
 * use.
 */
#include "host/operator/ScriptParser.h"
#include "host/desk/ControlProperties.h"
#include "host/desk/OperatorActions.h"

#include <gtest/gtest.h>

namespace {

using automation::Variant;
using automation::VariantArray;
using host::ScriptArgument;
using host::ScriptLine;
using host::ScriptParser;
using Kind = ScriptArgument::Kind;

ScriptLine parsed(const QString &text)
{
    ScriptLine line;
    QString error;
    EXPECT_TRUE(ScriptParser::parseLine(text, 1, &line, &error))
        << qPrintable(text) << ": " << qPrintable(error);
    return line;
}

TEST(ScriptParserTest, SplitsArgumentsIntoWordsTextsNumbersAndArrays)
{
    // After the verb come eight arguments: FMC and GetBPTolerances are bare words, the quoted part
    // is a text whose escaped quotes become plain quotes, then an integer, a double, a boolean,
    // null and a JSON array.
    const ScriptLine line =
        parsed(QStringLiteral("hostcall FMC GetBPTolerances \"X \\\"y\\\"\" 0 -2.5 true null [\"PB\",1]"));
    EXPECT_EQ(line.verb, QStringLiteral("hostcall"));
    ASSERT_EQ(line.args.size(), 8);
    EXPECT_EQ(line.args.at(0).kind, Kind::Word);
    // A bare word such as FMC is not a value, so isValue stays false for it.
    EXPECT_FALSE(line.args.at(0).isValue);
    EXPECT_EQ(line.args.at(2).kind, Kind::Text);
    EXPECT_EQ(line.args.at(2).value, Variant(QStringLiteral("X \"y\"")));
    // A number without a decimal point comes out as a 32-bit integer, while -2.5 comes out as a
    // double.
    EXPECT_EQ(line.args.at(3).value, Variant(qint32(0)));
    EXPECT_EQ(line.args.at(4).value, Variant(-2.5));
    EXPECT_EQ(line.args.at(5).value, Variant(true));
    EXPECT_TRUE(line.args.at(6).value.isNull());
    // The array keeps its element types: "PB" stays a string and 1 becomes a 32-bit integer.
    EXPECT_EQ(line.args.at(7).kind, Kind::Array);
    EXPECT_EQ(line.args.at(7).value,
              Variant(VariantArray{Variant(QStringLiteral("PB")), Variant(qint32(1))}));
}

TEST(ScriptParserTest, NullWordIsNullAndTextsKeepBlanks)
{
    // The target is argument 0, so the bare word null lands at index 1 and becomes a null value.
    ScriptLine line = parsed(QStringLiteral("set Machine.DCCAvailable null"));
    EXPECT_TRUE(line.args.at(1).value.isNull());
    // The blanks inside the quotes are kept, so texts are not trimmed.
    line = parsed(QStringLiteral("start Tramiq.TouchScan \" /nocode \""));
    EXPECT_EQ(line.args.at(1).text, QStringLiteral(" /nocode "));
    // The async prefix only sets a flag; the verb is the word that follows it.
    line = parsed(QStringLiteral("async call InternalSendCommand \"QP\""));
    EXPECT_TRUE(line.async);
    EXPECT_EQ(line.verb, QStringLiteral("call"));
}

TEST(ScriptParserTest, AcceptsEveryCommandOfTheLanguage)
{
    // Each entry is one well-formed form of a command. Backslashes are doubled once for C++ and
    // once more for the script's JSON text. The loop checks only that each line parses.
    const char *const lines[] = {
        "set MLB.s(5,0) 3",
        "reg \"SOFTWARE\\\\Orbanite\\\\Common\" \"DefaultLanguage\" \"1033\"",
        "ini \"MeasureWizard\" \"SoftProbe\" \"True\"",
        "unreg \"SOFTWARE\\\\Orbanite\\\\Probes\\\\PROBE1\"",
        "start Tramiq.SoftScan",
        "terminate",
        "get Mode",
        "put Altitude 1.0",
        "hold",
        "release",
        "click cmdNext",
        "check chkProbeComp 1",
        "choose cboOpPrompt \"a\"",
        "tab TabStrip1 2",
        "type txtData(9) \"1.5\"",
        "key txtData(9) Enter",
        "key frmTouchScan Alt+F4",
        "button tlbarStartPoint(0) Start",
        "item lvwCommands #3",
        "item lvProbes T1 double",
        "close frmTouchScan",
        "answer 1",
        "save \"out.csv\"",
        "save cancel",
        "input cancel",
        "wait page 2",
        "wait complete",
        "wait message",
        "wait dialog frmMessageBox",
        "wait idle",
        "wait settled",
        "wait post [\"AM X\",\"QP\"]",
        "expect cmdNext enabled true",
        "expect lvwCommands item(2) \"QP\"",
        "expect tlbMotionEdit enabled(StepBack) false",
        "expect tlbMotionEdit Visible(Record) true",
        "expect lvwCommands selected \"12\"",
        "expect transcript \"agent-complete true\" 1",
        "expect host FMC.Altitude 25.4",
        "expect host MLB.s(5,0) 20 within 0.0015",
        "expect ini \"MeasureWizard\" \"ProbeComp\" \"True\"",
        "list 3 \"VT 1,2,3,0,0,1\"",
        "expect vsResults maximum 1",
        "expect txtData(16) colour \"#ff0000\"",
        "snap \"report.png\"",
        "snap \"host.png\" lblReportView",
    };
    for (const char *text : lines) {
        ScriptLine line;
        QString error;
        EXPECT_TRUE(ScriptParser::parseLine(QString::fromUtf8(text), 1, &line, &error))
            << text << ": " << qPrintable(error);
    }
}

TEST(ScriptParserTest, RejectsMalformedLinesSayingWhy)
{
    // Each case pairs a line with a fragment its error must contain; the match is by substring, so
    // the parser's message may add more context around it.
    const struct
    {
        const char *text;
        const char *problem;
    } cases[] = {
        {"fly cmdNext", "unknown command \"fly\""},
        {"click", "usage: click|close <control>"},
        {"click \"cmdNext\"", "a control expected"},
        {"type txtX 1.5", "a text expected as a JSON text"},
        {"set Mode 1", "is not of the form Object.Member"},
        {"set MLB.s(x) 1", "the index \"x\" of MLB.s(x) is not a number"},
        {"set Host.Delay abc", "a value expected"},
        {"check chkProbeComp 2", "0 or 1 expected"},
        {"wait forever", "usage: wait"},
        {"wait post QP", "a command (a JSON text or array) expected"},
        {"expect cmdNext flavour \"red\"", "unknown property flavour"},
        {"expect tlbMotionEdit enabled() true", "unknown property enabled()"},
        {"expect tlbMotionEdit text(Step) \"x\"", "unknown property text(Step)"},
        {"expect transcript \"x\" -1", "a count expected"},
        {"key txtX Hyper", "unknown key Hyper"},
        {"answer 9", "a return code expected"},
        {"async click cmdNext", "async is followed by call"},
        {"call Foo \"unclosed", "a text is not closed"},
        {"call Foo [1,2", "an array is not closed"},
        {"call Foo {\"a\":1}", "a value expected"},
        {"put Mode", "usage: put"},
        {"expect host MLB.s(5,0) 20 within", "usage: expect"},
        {"expect host MLB.s(5,0) 20 about 0.1", "usage: expect"},
        {"expect host MLB.s(5,0) 20 within -0.1", "a tolerance expected"},
        {"expect host MLB.s(5,0) \"20\" within 0.1", "a number expected before within"},
        {"list 3", "usage: list <flags> <text>"},
        {"unreg", "usage: unreg <key>"},
        {"unreg \"a\" \"b\"", "usage: unreg <key>"},
        {"list send \"PB\"", "a flag word expected"},
        {"list 1 PB", "a command text expected"},
        {"snap", "usage: snap <path> [<control>]"},
        {"item lvProbes T1 twice", "\"double\" or nothing expected after the key, not twice"},
        {"item lvProbes T1 double now", "usage: item <control> <key> [double]"},
        {"snap report.png", "a path expected"},
    };
    for (const auto &c : cases) {
        ScriptLine line;
        QString error;
        EXPECT_FALSE(ScriptParser::parseLine(QString::fromUtf8(c.text), 1, &line, &error)) << c.text;
        // The problem has to appear in the error even though the parse already failed, so each
        // message keeps naming its cause.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.problem))) << c.text << " -> " << qPrintable(error);
    }
}

TEST(ScriptParserTest, ScriptSkipsCommentsAndNamesTheFaultyLine)
{
    ScriptParser parser;
    EXPECT_TRUE(parser.parse(QStringLiteral("# a scenario\n\n  start Tramiq.TouchScan\r\nwait page 1\n")));
    ASSERT_EQ(parser.lines().size(), 2);
    EXPECT_EQ(parser.lines().at(0).number, 3);
    EXPECT_EQ(parser.lines().at(1).number, 4);

    EXPECT_FALSE(parser.parse(QStringLiteral("start Tramiq.TouchScan\n# ok\nclick cmdNext now\n")));
    EXPECT_EQ(parser.errorLineNumber(), 3);
    EXPECT_EQ(parser.errorLineText(), QStringLiteral("click cmdNext now"));
    EXPECT_FALSE(parser.errorString().isEmpty());
}

TEST(ScriptParserTest, TargetsHaveObjectMemberAndIndices)
{
    ScriptParser::Target target;
    QString error;
    // A blank after the comma inside the parentheses is allowed, and the indices come back as
    // 32-bit integers in order.
    ASSERT_TRUE(ScriptParser::parseTarget(QStringLiteral("MLB.s(5, 0)"), &target, &error));
    EXPECT_EQ(target.object, QStringLiteral("MLB"));
    EXPECT_EQ(target.member, QStringLiteral("s"));
    EXPECT_EQ(target.indices, (automation::Args{Variant(qint32(5)), Variant(qint32(0))}));
    ASSERT_TRUE(ScriptParser::parseTarget(QStringLiteral("Machine.DCCAvailable"), &target, &error));
    EXPECT_TRUE(target.indices.isEmpty());
    // A name with no dot has no member, so it is rejected.
    EXPECT_FALSE(ScriptParser::parseTarget(QStringLiteral("Machine"), &target, &error));
}

TEST(ScriptParserTest, KeysByNameCharacterAndModifiers)
{
    // Named keys ignore case ("esc"), Enter maps to Return, a single character keeps its text, "+"
    // alone is the plus key rather than a separator, and a combination with a modifier yields no
    // text.
    const struct
    {
        const char *keyText;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, ""},
        {"esc", Qt::Key_Escape, Qt::NoModifier, ""},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, ""},
        {"a", Qt::Key_A, Qt::NoModifier, "a"},
        {"+", Qt::Key_Plus, Qt::NoModifier, "+"},
        {"Alt+F4", Qt::Key_F4, Qt::AltModifier, ""},
        {"Ctrl+Shift+a", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, ""},
    };
    for (const auto &c : cases) {
        host::OperatorActions::Key key;
        QString error;
        ASSERT_TRUE(host::OperatorActions::parseKey(QString::fromUtf8(c.keyText), &key, &error)) << c.keyText;
        EXPECT_EQ(key.key, c.key) << c.keyText;
        EXPECT_EQ(key.modifiers, c.modifiers) << c.keyText;
        EXPECT_EQ(key.text, QString::fromUtf8(c.text)) << c.keyText;
    }
}

TEST(ScriptParserTest, ExpectedValuesCompareAsAScriptMeansThem)
{
    using host::ControlProperties;
    // Numbers compare by value across integer widths and between integer and double, and the
    // rounding of 0.1 + 0.2 is tolerated.
    EXPECT_TRUE(ControlProperties::equal(Variant(qint16(0)), Variant(qint32(0))));
    EXPECT_TRUE(ControlProperties::equal(Variant(1.0 * 25.4), Variant(25.4)));
    EXPECT_TRUE(ControlProperties::equal(Variant(0.1 + 0.2), Variant(0.3)));
    // A default-constructed Variant counts as null.
    EXPECT_TRUE(ControlProperties::equal(Variant(), Variant::null()));
    // Arrays compare element by element under the same rules, so qint16(1) matches 1.0.
    EXPECT_TRUE(
        ControlProperties::equal(Variant(VariantArray{Variant(QStringLiteral("X")), Variant(qint16(1))}),
                                 Variant(VariantArray{Variant(QStringLiteral("X")), Variant(1.0)})));
    // A boolean, a string and a number never match one another; a difference as small as 0.0000001
    // on 0.05 is still a mismatch, and null is not an empty string.
    EXPECT_FALSE(ControlProperties::equal(Variant(true), Variant(qint32(-1))));
    EXPECT_FALSE(ControlProperties::equal(Variant(QStringLiteral("1")), Variant(qint32(1))));
    EXPECT_FALSE(ControlProperties::equal(Variant(0.05), Variant(0.0500001)));
    EXPECT_FALSE(ControlProperties::equal(Variant::null(), Variant(QString())));
}

} // namespace
