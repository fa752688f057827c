// The I++ DME line grammar: tags, response and command lines, numbers and the property and string
// lists of data lines, each as a table of lines read, written and refused.
#include "cmm/ippdme/IppLine.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cmm::ippdme;

namespace {

// Each row pairs a text with whether Tag::read accepts it and, if so, the number and event flag it
// must yield; accepted tags must also write back byte for byte through text(). The table accepts
// five digits from 00001 to 99999, or E and four digits including E0000, and refuses 00000,
// shorter or longer texts, a trailing space, a sign, a lower-case e and other letters.
TEST(IppTag, ReadsTheTagsOfTheProtocolAndRefusesTheRest)
{
    struct Case
    {
        const char *text;
        bool read;
        int number;
        bool event;
    };
    const Case cases[] = {
        {"00001", true, 1, false},  {"04711", true, 4711, false}, {"99999", true, 99999, false},
        {"E0001", true, 1, true},   {"E9999", true, 9999, true},  {"E0000", true, 0, true},
        {"00000", false, 0, false}, {"20", false, 0, false},      {"A4711", false, 0, false},
        {"E20", false, 0, false},   {"0001 ", false, 0, false},   {"+0001", false, 0, false},
        {"e0001", false, 0, false}, {"000001", false, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto tag = Tag::read(c.text);
        ASSERT_EQ(tag.has_value(), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(tag->number, c.number);
        EXPECT_EQ(tag->event, c.event);
        EXPECT_EQ(tag->text(), QByteArray(c.text));
    }
    // Of the two event tags checked here, only E0000 counts as unsolicited.
    EXPECT_TRUE(Tag::read("E0000")->isUnsolicited());
    EXPECT_FALSE(Tag::read("E0001")->isUnsolicited());
}

// next() adds one and wraps to 1 past the top of its range, so it never yields 00000 or E0000:
// 99999 becomes 00001 for command tags and E9999 becomes E0001 for event tags.
TEST(IppTag, NextRunsToTheLastNumberAndStartsAtOneAgain)
{
    struct Case
    {
        Tag tag;
        const char *next;
    };
    const Case cases[] = {
        {{1, false}, "00002"}, {{99998, false}, "99999"}, {{99999, false}, "00001"},
        {{1, true}, "E0002"},  {{9998, true}, "E9999"},   {{9999, true}, "E0001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag.text().constData());
        EXPECT_EQ(c.tag.next().text(), QByteArray(c.next));
    }
}

// The character after the tag picks the kind: & is Ack, % is Complete, # is Data with the rest
// kept raw in data, and ! is Error with its four fields parsed. format() writes a canonical form
// that may differ from the input: one space after each comma, F2 padded to four digits (500
// becomes 0500), a plain F3 bare, and no spaces around the parentheses.
TEST(IppResponse, ReadsAndWritesEveryKindOfLine)
{
    struct Case
    {
        const char *line;
        Response::Kind kind;
        const char *tag;
        const char *data;
        Error error;
        // The line as we write it again, when it differs from what was read.
        const char *written;
    };
    const Case cases[] = {
        {"00012 &", Response::Kind::Ack, "00012", "", {}, nullptr},
        {"E0553 %", Response::Kind::Complete, "E0553", "", {}, nullptr},
        {"00004 # X(99.93), Y(17.148)", Response::Kind::Data, "00004", "X(99.93), Y(17.148)", {}, nullptr},
        {"00007 # \"Probe1\", \"Probe2\"",
         Response::Kind::Data,
         "00007",
         "\"Probe1\", \"Probe2\"",
         {},
         nullptr},
        {"00012 ! Error(2, 1006, PtMeas, \"Surface not found\")", Response::Kind::Error, "00012", "",
         Error{2, 1006, "PtMeas", "Surface not found"}, nullptr},
        {"00051 ! Error(2,0006,GoTo,\"Transaction aborted\")", Response::Kind::Error, "00051", "",
         Error{2, 6, "GoTo", "Transaction aborted"}, "00051 ! Error(2, 0006, GoTo, \"Transaction aborted\")"},
        // F3 quoted as the grammar has it; we write a plain name bare.
        {"00003 ! Error(3, 2500, \"GoTo\", \"Machine limit encountered\")", Response::Kind::Error, "00003",
         "", Error{3, 2500, "GoTo", "Machine limit encountered"},
         "00003 ! Error(3, 2500, GoTo, \"Machine limit encountered\")"},
        // F2 of fewer digits, as some servers write it, and a dotted method name.
        {"E0000 ! Error(3, 500, HealthCheck.Watch, \"Emergency stop\")", Response::Kind::Error, "E0000", "",
         Error{3, 500, "HealthCheck.Watch", "Emergency stop"},
         "E0000 ! Error(3, 0500, HealthCheck.Watch, \"Emergency stop\")"},
        // Optional spaces where the grammar allows them.
        {"00009 ! Error ( 1 , 0504 , Set , \"Argument out of range\" )", Response::Kind::Error, "00009", "",
         Error{1, 504, "Set", "Argument out of range"},
         "00009 ! Error(1, 0504, Set, \"Argument out of range\")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        QString problem;
        const auto response = Response::read(c.line, &problem);
        ASSERT_TRUE(response.has_value()) << problem.toStdString();
        EXPECT_EQ(response->kind, c.kind);
        EXPECT_EQ(response->tag.text(), QByteArray(c.tag));
        EXPECT_EQ(response->data, QByteArray(c.data));
        EXPECT_EQ(response->error.severity, c.error.severity);
        EXPECT_EQ(response->error.number, c.error.number);
        EXPECT_EQ(response->error.method, c.error.method);
        EXPECT_EQ(response->error.text, c.error.text);
        // A null written means the line read is already canonical, so format() must give it back
        // exactly.
        EXPECT_EQ(response->format(), QByteArray(c.written ? c.written : c.line));
        // What we write reads back the same.
        const auto again = Response::read(response->format());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->format(), response->format());
    }
}

// Each broken line must be refused and must leave exactly this reason in problem, so these
// messages are part of what IppLine promises; changing a message there breaks this table. The
// error rows show that F1 is one digit, F2 is at most four plain digits with no sign, point or
// exponent, the text is not empty, and nothing may follow the closing parenthesis. A word other
// than Error after ! gets the same reason.
TEST(IppResponse, RefusesBrokenLinesWithTheReason)
{
    struct Case
    {
        QByteArray line;
        const char *why;
    };
    // A line that ends right after the tag gets the missing-space reason, and 00000 gets the tag
    // reason although it has five characters.
    const Case cases[] = {
        {"00012&", "no space after the tag"},
        {"00012", "no space after the tag"},
        {"0012 &", "no tag of five characters at the start"},
        {"00000 &", "no tag of five characters at the start"},
        {"00012 ?", "no &, %, # or ! after the tag"},
        {"00012 & ", "text after \"&\""},
        {"00012 %%", "text after \"%\""},
        {"00012 #", "no space and data after \"#\""},
        {"00012 #X(1)", "no space and data after \"#\""},
        {"00012 # X(\xc3\xa9)", "a character outside printable ASCII"},
        {QByteArray("00012 # X(1)\r"), "a character outside printable ASCII"},
        {"00012 ! Error(2, 1006, PtMeas)", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Error(22, 1006, PtMeas, \"x\")", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Error(2, 10060, PtMeas, \"x\")", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Error(2, 1.5, PtMeas, \"x\")", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Error(2, +6, PtMeas, \"x\")", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Error(2, 1e2, PtMeas, \"x\")", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Error(2, 1006, PtMeas, \"\")", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Error(2, 1006, PtMeas, \"x\") ", "an error that is not Error(F1, F2, F3, Text)"},
        {"00012 ! Fault(2, 1006, PtMeas, \"x\")", "an error that is not Error(F1, F2, F3, Text)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.constData());
        QString problem;
        EXPECT_FALSE(Response::read(c.line, &problem).has_value());
        EXPECT_EQ(problem, QString::fromLatin1(c.why));
    }
}

// Error::format quotes F3 when it is not a plain name, as "Probe head" with its space shows, while
// Buffer stays bare. The empty text is written as a quoted single space, because the reader
// refuses an empty string (see the table above). F2 of 0 becomes 0000.
TEST(IppError, WritesItsTextAsAStringOfTheProtocol)
{
    // A text with a double quote or a character beyond ASCII cannot go on a line as it is.
    EXPECT_EQ((Error{2, 8000, "Probe head", "Say \"hi\" \xe2\x80\x94 once"}.format()),
              QByteArray("Error(2, 8000, \"Probe head\", \"Say 'hi' ' once\")"));
    EXPECT_EQ((Error{0, 0, "Buffer", ""}.format()), QByteArray("Error(0, 0000, Buffer, \" \")"));
    // Only severities 1 and 2 are checked: an error of severity 1 leaves pending commands alone
    // and one of severity 2 aborts them.
    EXPECT_FALSE((Error{1, 504, "Set", "x"}.abortsPending()));
    EXPECT_TRUE((Error{2, 1006, "PtMeas", "x"}.abortsPending()));
}

// Command::read splits a line into its tag, the method name and the raw text between the outer
// parentheses, and format() gives back the line unchanged. Spaces just inside the outer
// parentheses are trimmed from arguments(), as the GoTo ( X ( 1 ) , Y(2) ) row shows, yet the line
// still formats as read. Leading-dot and trailing-dot numbers, exponents, a sign, dotted property
// names, strings, event tags and sixteen-digit numbers are all accepted as arguments.
TEST(IppCommand, ReadsMethodsOfTheGrammar)
{
    struct Case
    {
        const char *line;
        const char *tag;
        const char *name;
        const char *arguments;
    };
    const Case cases[] = {
        {"00001 StartSession()", "00001", "StartSession", ""},
        {"00002 GoTo(X(1), Y(2))", "00002", "GoTo", "X(1), Y(2)"},
        {"00003 GoTo(X(1),Y(2),Z(-3.5e2))", "00003", "GoTo", "X(1),Y(2),Z(-3.5e2)"},
        {"00004 PtMeas(X(1), Y(2), Z(3), IJK(0, 0, 1))", "00004", "PtMeas", "X(1), Y(2), Z(3), IJK(0, 0, 1)"},
        {"00005 Get(X(), Y(), Tool.A())", "00005", "Get", "X(), Y(), Tool.A()"},
        {"00006 ChangeTool(\"Probe 1\")", "00006", "ChangeTool", "\"Probe 1\""},
        {"00007 StopDaemon(E0553)", "00007", "StopDaemon", "E0553"},
        {"00008 SetProp(Tool.PtMeasPar.Speed(10))", "00008", "SetProp", "Tool.PtMeasPar.Speed(10)"},
        {"00009 EnumProp(FoundTool.PtMeasPar())", "00009", "EnumProp", "FoundTool.PtMeasPar()"},
        {"00010 Scan(1, .5, 2., +3, Abc1)", "00010", "Scan", "1, .5, 2., +3, Abc1"},
        {"00011 GoTo ( X ( 1 ) , Y(2) )", "00011", "GoTo", "X ( 1 ) , Y(2)"},
        {"E0553 OnMoveReportE(Time(1), Dis(20), X(), Y(), Z())", "E0553", "OnMoveReportE",
         "Time(1), Dis(20), X(), Y(), Z()"},
        {"E0001 AbortE()", "E0001", "AbortE", ""},
        {"00012 Set(X(1234567890123456))", "00012", "Set", "X(1234567890123456)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        QString problem;
        const auto command = Command::read(c.line, &problem);
        ASSERT_TRUE(command.has_value()) << problem.toStdString();
        EXPECT_EQ(command->tag.text(), QByteArray(c.tag));
        EXPECT_EQ(command->name(), QByteArray(c.name));
        EXPECT_EQ(command->arguments(), QByteArray(c.arguments));
        EXPECT_EQ(command->format(), QByteArray(c.line));
    }
}

// As with responses, each refusal must carry its exact reason. Unlike Response, a command refuses
// E0000. Columns count from 1 at the method's first character: in GoTo(,X(1)) the comma is the
// sixth character, and in GoTo(X(1),) the closing parenthesis is the eleventh. A bad token inside
// a property, such as a letter, seventeen digits or 1e1234, ends the argument list early, so its
// reason is the missing ")".
TEST(IppCommand, RefusesWhatTheGrammarDoesNotAllow)
{
    struct Case
    {
        const char *line;
        const char *why;
    };
    const Case cases[] = {
        {"00000 Home()", "no tag 00001..99999 or E0001..E9999 at the start"},
        {"E0000 AbortE()", "no tag 00001..99999 or E0001..E9999 at the start"},
        {"0001 Home()", "no tag 00001..99999 or E0001..E9999 at the start"},
        {"00001Home()", "no space after the tag"},
        {"00001  Home()", "the method does not start with its name"},
        {"00001 1Home()", "the method does not start with its name"},
        {"00001 Home", "no \"(\" after the method's name"},
        {"00001 Tool.Home()", "no \"(\" after the method's name"},
        {"00001 Home() ", "text after the method's \")\""},
        {"00001 Home()x", "text after the method's \")\""},
        {"00001 GoTo(X(1) Y(2))", "no \")\" after the arguments"},
        {"00001 GoTo(X(1),)",
         "an argument at column 11 is not a string, number, property, event tag or name"},
        {"00001 GoTo(,X(1))", "an argument at column 6 is not a string, number, property, event tag or name"},
        {"00001 GoTo(X(1)", "no \")\" after the arguments"},
        {"00001 GoTo(X (1)", "no \")\" after the arguments"},
        {"00001 GoTo(X(1 2))", "no \")\" after the arguments"},
        {"00001 GoTo(X(a))", "no \")\" after the arguments"},
        {"00001 GoTo(X(12345678901234567))", "no \")\" after the arguments"},
        {"00001 Scan(1e1234)", "no \")\" after the arguments"},
        {"00001 ChangeTool(\"\")",
         "an argument at column 12 is not a string, number, property, event tag or name"},
        {"00001 ChangeTool(\"Probe)",
         "an argument at column 12 is not a string, number, property, event tag or name"},
        {"00001 Set(Tool.A)", "no \")\" after the arguments"},
        {"00001 ChangeTool(\"Pr\xc3\xb6"
         "be\")",
         "a character outside printable ASCII"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        QString problem;
        EXPECT_FALSE(Command::read(c.line, &problem).has_value());
        EXPECT_EQ(problem, QString::fromLatin1(c.why));
    }
}

// number() writes values without an exponent where it can: tiny values such as 1e-20 and -1e-20
// come out as 0 with no sign, 0.1 + 0.2 drops its rounding noise and gives 0.3, and 1/3 is cut to
// 0.33333333333333. Each text is then read back through readProperties to show the grammar accepts
// it.
TEST(IppNumber, WritesNumbersTheGrammarReads)
{
    struct Case
    {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {12.5, "12.5"},
        {-0.001, "-0.001"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.33333333333333"},
        {-2.0 / 3.0, "-0.66666666666667"},
        {123456.789, "123456.789"},
        {98765.4321012345678, "98765.4321012346"},
        {1e-20, "0"},
        {-1e-20, "0"},
        {1e15, "1000000000000000"},
        {1e-5, "0.00001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray text = number(c.value);
        EXPECT_EQ(text, QByteArray(c.text));
        EXPECT_FALSE(text.contains('e'));
        // Every number we write goes into a property the grammar reads back.
        const auto properties = readProperties("X(" + text + ')');
        ASSERT_TRUE(properties.has_value());
        // The tolerance grows with the value: 1e-14 up to magnitude 1, and about 1e-9 for
        // 98765.43…, enough to absorb the rounding of the digits written.
        EXPECT_NEAR(properties->front().numbers.front(), c.value, 1e-14 * std::max(1.0, std::abs(c.value)));
    }
    // A value too large for sixteen digits takes an exponent, still within sixteen digits.
    const QByteArray huge = number(1.5e20);
    EXPECT_TRUE(huge.contains('e'));
    const auto hugeRead = readProperties("X(" + huge + ')');
    ASSERT_TRUE(hugeRead.has_value());
    EXPECT_DOUBLE_EQ(hugeRead->front().numbers.front(), 1.5e20);
    // Infinity and NaN give an empty text, which a caller has to check for before putting it on a
    // line.
    EXPECT_TRUE(number(std::numeric_limits<double>::infinity()).isEmpty());
    EXPECT_TRUE(number(std::numeric_limits<double>::quiet_NaN()).isEmpty());
}

// readProperties takes Name(numbers) items separated by commas, with spaces allowed around a
// comma, dotted names, and empty parentheses for a property without values. Empty input, a
// trailing comma, a missing comma, a string inside the parentheses, bare numbers, a trailing space
// and a lone string are all refused.
TEST(IppDataLists, ReadsPropertyAndStringLists)
{
    const auto properties = readProperties("X(1), Y(2.5) , IJK(0,0,1), Tool.Radius(), IsHomed(1)");
    ASSERT_TRUE(properties.has_value());
    ASSERT_EQ(properties->size(), 5);
    EXPECT_EQ(properties->at(0).name, "X");
    EXPECT_EQ(properties->at(0).numbers, QList<double>{1});
    EXPECT_EQ(properties->at(1).numbers, QList<double>{2.5});
    EXPECT_EQ(properties->at(2).name, "IJK");
    EXPECT_EQ(properties->at(2).numbers, (QList<double>{0, 0, 1}));
    EXPECT_EQ(properties->at(3).name, "Tool.Radius");
    EXPECT_TRUE(properties->at(3).numbers.isEmpty());
    EXPECT_EQ(properties->at(4).name, "IsHomed");

    for (const char *text : {"", "X(1),", "X(1) Y(2)", "X(\"a\")", "1, 2", "X(1) ", "\"Probe1\""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readProperties(text).has_value());
    }

    // readStrings needs non-empty quoted strings separated by commas, with or without spaces, and
    // returns them without their quotes.
    const auto strings = readStrings("\"Probe1\", \"Probe 2\",\"T3\"");
    ASSERT_TRUE(strings.has_value());
    EXPECT_EQ(*strings, (QStringList{"Probe1", "Probe 2", "T3"}));
    for (const char *text : {"", "\"Probe1\",", "Probe1", "\"Probe1\" \"Probe2\"", "\"\"", "\"open"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readStrings(text).has_value());
    }
}

// isMethod checks a method without a tag and reports the same reasons as Command::read; an empty
// text fails at the name. isPrintableAscii accepts space and tilde but refuses tab and DEL.
TEST(IppMethod, TellsMethodsFromOtherText)
{
    QString problem;
    EXPECT_TRUE(isMethod("GetErrStatusE()", &problem));
    EXPECT_TRUE(isMethod("GoTo(X(1), Y(2))"));
    EXPECT_FALSE(isMethod("GoTo(X(1)) trailing", &problem));
    EXPECT_EQ(problem, "text after the method's \")\"");
    EXPECT_FALSE(isMethod("", &problem));
    EXPECT_EQ(problem, "the method does not start with its name");
    EXPECT_TRUE(isPrintableAscii(" ~"));
    EXPECT_FALSE(isPrintableAscii("\t"));
    EXPECT_FALSE(isPrintableAscii("\x7f"));
}

} // namespace
