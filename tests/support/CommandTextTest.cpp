#include "support/CommandText.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"

#include "ModalAnswerer.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

namespace {

using CommandText::Kind;

// Expected texts are English.
class CommandTextTest : public testsupport::UiFixture
{};

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::FileArgument:
        return "file argument";
    case Kind::QDataField:
        return "Q-Data field";
    case Kind::FeatureName:
        return "feature name";
    case Kind::Identification:
        return "identification";
    case Kind::Prompt:
        return "prompt";
    }
    return "?";
}

// Each kind of command with the texts it carries and those it refuses, the first refused
// character named as the operator reads it.
TEST_F(CommandTextTest, EachKindRefusesWhatItsSyntaxCannotCarryAndNamesTheCharacter)
{
    const QString all[] = {QStringLiteral("/data/part 1/scan.csv"),
                           QStringLiteral("P-7"),
                           QStringLiteral("BORE_1"),
                           QStringLiteral("Lot 7; shift B"),
                           QStringLiteral("Präzision µm ø 12 – 5%"),
                           QString::fromUtf8("Teil \xF0\x9F\x94\xA9"),
                           QString()};
    for (const Kind kind :
         {Kind::FileArgument, Kind::QDataField, Kind::FeatureName, Kind::Identification, Kind::Prompt}) {
        for (const QString &text : all) {
            EXPECT_FALSE(CommandText::firstRefused(kind, text).refused())
                << kindName(kind) << ": " << text.toStdString();
        }
    }

    const struct
    {
        Kind kind;
        QString text;
        qsizetype position; // -1: carried
        QString named;
    } cases[] = {
        // No line carries a line break of any kind or a control character.
        {Kind::FileArgument, QStringLiteral("/data/line1\nline2,x @y.csv"), 11,
         QStringLiteral("a line break (U+000A)")},
        {Kind::FileArgument, QStringLiteral("/data/a\rb.csv"), 7,
         QStringLiteral("a carriage return (U+000D)")},
        {Kind::FileArgument, QStringLiteral("/data/a") + QChar(0x2028) + QStringLiteral("b.csv"), 7,
         QStringLiteral("a line separator (U+2028)")},
        {Kind::Identification, QStringLiteral("LOT") + QChar(0x2029), 3,
         QStringLiteral("a paragraph separator (U+2029)")},
        {Kind::Identification, QStringLiteral("A") + QChar(0x85) + QStringLiteral("B"), 1,
         QStringLiteral("a line break (U+0085)")},
        {Kind::QDataField, QStringLiteral("P\t7"), 1, QStringLiteral("a tab (U+0009)")},
        {Kind::FeatureName, QStringLiteral("B") + QChar(0x1B), 1,
         QStringLiteral("the control character U+001B")},
        {Kind::Prompt, QStringLiteral("Touch") + QChar(0x7F), 5,
         QStringLiteral("the control character U+007F")},
        {Kind::Identification, QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), 1,
         QStringLiteral("an incomplete character (U+D800)")},
        // Argument lists: the comma separates, "@" and the double quote open a text.
        {Kind::FileArgument, QStringLiteral("/data/a,b.csv"), 7, QStringLiteral("the character “,”")},
        {Kind::FileArgument, QStringLiteral("/data/x @y.csv"), 8, QStringLiteral("the character “@”")},
        {Kind::FileArgument, QStringLiteral("/data/5\".csv"), 7, QStringLiteral("the character “\"”")},
        {Kind::QDataField, QStringLiteral("P,7"), 1, QStringLiteral("the character “,”")},
        {Kind::QDataField, QStringLiteral("@7"), 0, QStringLiteral("the character “@”")},
        {Kind::FeatureName, QStringLiteral("CIRC,2"), 4, QStringLiteral("the character “,”")},
        {Kind::FeatureName, QStringLiteral("C\"1"), 1, QStringLiteral("the character “\"”")},
        // "ID" takes the rest of the line: a comma is part of the text, "@" and a quote are not.
        {Kind::Identification, QStringLiteral("LOT 7, shift B"), -1, QString()},
        {Kind::Identification, QStringLiteral("Bore \"A"), 5, QStringLiteral("the character “\"”")},
        {Kind::Identification, QStringLiteral("mail@shop"), 4, QStringLiteral("the character “@”")},
        // A prompt's text ends only at "@".
        {Kind::Prompt, QStringLiteral("Touch \"start\", then OK"), -1, QString()},
        {Kind::Prompt, QStringLiteral("Touch @ start"), 6, QStringLiteral("the character “@”")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + ": " + c.text.toStdString());
        const CommandText::Refusal refusal = CommandText::firstRefused(c.kind, c.text);
        EXPECT_EQ(refusal.position, c.position);
        EXPECT_EQ(refusal.refused(), c.position >= 0);
        if (c.position >= 0) {
            EXPECT_EQ(CommandText::characterName(refusal.character), c.named);
        }
    }
}

TEST_F(CommandTextTest, TheMessageNamesTheCharacterInTheWordingOfItsCommand)
{
    const CommandText::Refusal comma =
        CommandText::firstRefused(Kind::FileArgument, QStringLiteral("a,b.csv"));
    EXPECT_EQ(
        CommandText::refusalMessage(Kind::FileArgument, comma),
        QStringLiteral("The name or folder of the output file contains the character “,”, which cannot be "
                       "used in the command that writes the file. Please choose another name or folder."));
    const CommandText::Refusal tab = CommandText::firstRefused(Kind::QDataField, QStringLiteral("P\t7"));
    EXPECT_EQ(
        CommandText::refusalMessage(Kind::QDataField, tab, QStringLiteral("PART")),
        QStringLiteral("The PART entry contains a tab (U+0009), which cannot be used in the command that "
                       "writes the output file. Please enter another text."));
    const CommandText::Refusal at = CommandText::firstRefused(Kind::Identification, QStringLiteral("a@b"));
    EXPECT_EQ(CommandText::refusalMessage(Kind::Identification, at),
              modStringRes::FormatText(124282, QStringLiteral("the character “@”")));
    EXPECT_EQ(CommandText::refusalMessage(Kind::FeatureName, at),
              modStringRes::FormatText(124281, QStringLiteral("the character “@”")));

    testsupport::MessageAnswerer messages;
    EXPECT_TRUE(CommandText::carried(Kind::FeatureName, QStringLiteral("BORE_1"), QStringLiteral("Title")));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(CommandText::carried(Kind::FeatureName, QStringLiteral("A\nB"), QStringLiteral("Title")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text,
              modStringRes::FormatText(124281, QStringLiteral("a line break (U+000A)")));
    EXPECT_EQ(messages.shown.first().title, QStringLiteral("Title"));
}

// The operator prompt of a recording ("G$ @letters@,@text@") takes its text from our string
// table: a translation must not end it early either.
TEST_F(CommandTextTest, TheRecordingPromptOfTheStringTableFitsBetweenItsDelimiters)
{
    const QString prompt = modStringRes::LoadText(113028);
    ASSERT_FALSE(prompt.isEmpty());
    EXPECT_FALSE(CommandText::firstRefused(Kind::Prompt, prompt).refused()) << prompt.toStdString();
}

} // namespace
