#pragma once

#include "platform/automation/Variant.h"

#include <QList>
#include <QString>

namespace host {

// One argument of a script line as written: a plain word (a name, a number, true, false, null,
// a key), a text in JSON string syntax, or a JSON array.
struct ScriptArgument
{
    enum class Kind { Word, Text, Array };

    Kind kind = Kind::Word;
    // The word as written, or the decoded text; an array keeps its source text.
    QString text;
    // The value the argument stands for; Empty for a word that is no value (a name).
    automation::Variant value;
    bool isValue = false;

    bool isWord(const char *word) const
    {
        return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

// One line of a script that is to be played: its place in the file, its text and its parts.
struct ScriptLine
{
    int number = 0;
    QString text;
    QString verb; // lower case
    QList<ScriptArgument> args;
    // "async call ...": the call runs while the script goes on.
    bool async = false;
};

} // namespace host
