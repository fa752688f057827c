#pragma once

#include <QString>
#include <QStringView>

// Operator texts and file names that become part of a machine command or a part-program line.
//
// The host reads a part program line by line, so no text may hold a line break of any kind or
// another control character: the line would end early and the rest would become a line of its
// own that the operator never wrote. An agent call's arguments and a command's fields are
// separated by commas; "@" encloses a text (the prompts of "QU" and "G$") and the double quote
// opens a quoted one, so either would swallow what follows. Each kind of command below says which
// of these characters its syntax cannot carry; a text holding one is refused with a message that
// names the character, and the operator chooses another. Nothing is ever stripped or replaced:
// the command would name another file or another text than the one the operator sees.
namespace CommandText {

enum class Kind {
    // A path in an agent call's argument list: "AG Fennick.OutputTo <source>,<file>" and
    // "AG Quiller.Write <n>,<type>,<axis>,<file>[,<Part>,<Piece>,<R>]". Commas separate the
    // arguments; "@" and '"' would open a text.
    FileArgument,
    // Part and Piece, the Q-Data fields at the end of "AG Quiller.Write": arguments like the path.
    QDataField,
    // The feature name of "SF <name>,<class>", which other commands name in their argument lists
    // and the instruction word handed to the host carries: the comma ends it.
    FeatureName,
    // "ID <text>": the rest of the line is the text, so a comma is part of it; "@" and '"' would
    // open a text that runs past its end.
    Identification,
    // The text between the "@" of "QU @<text>@" and "G$ @<letters>@,@<text>@": only "@" ends it.
    Prompt,
};

// The first character of a text that a command cannot carry.
struct Refusal
{
    qsizetype position = -1; // in UTF-16 units; -1 when the whole text can be carried
    char32_t character = 0;

    bool refused() const { return position >= 0; }
};

// The first character of the text that the kind of command cannot carry, or none.
Refusal firstRefused(Kind kind, QStringView text);

// The character as the operator reads it in a message: "the character “,”", "a line break
// (U+000A)", "a line separator (U+2028)", "the control character U+001B", ...
QString characterName(char32_t character);

// The message that tells the operator which character the text holds and that another text is
// needed. field names the entry for the Q-Data fields ("PART", "PIECE").
QString refusalMessage(Kind kind, const Refusal &refusal, const QString &field = QString());

// Checks the text; when it cannot be carried, tells the operator in an exclamation message with
// that title and returns false.
bool carried(Kind kind, QStringView text, const QString &title, const QString &field = QString());

} // namespace CommandText
