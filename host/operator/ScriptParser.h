#pragma once

#include "host/desk/ScriptLine.h"

#include "platform/automation/Dispatch.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace host {

// Reads the scripted operator's language: one command per line, arguments separated by blanks,
// texts in JSON string syntax, arrays as JSON arrays, numbers and true/false/null as they are.
// Every line is checked against the form of its command before anything runs, so that a script
// with a mistake fails at once, naming the line, instead of halfway through a run.
class ScriptParser
{
public:
    // An address of a host value: "Object.Member" or "Object.Member(i, j)".
    struct Target
    {
        QString object;
        QString member;
        automation::Args indices;
    };

    // Parses a whole script; blank lines and lines starting with # are skipped. On failure
    // lines() holds the lines before the faulty one and error*() describe it.
    bool parse(const QString &source);

    const QList<ScriptLine> &lines() const { return m_lines; }
    int errorLineNumber() const { return m_errorLineNumber; }
    QString errorLineText() const { return m_errorLineText; }
    QString errorString() const { return m_errorString; }

    // Splits one line into its command and arguments and checks them; false with *error set
    // when the line is not a valid command.
    static bool parseLine(const QString &text, int number, ScriptLine *line, QString *error);
    // Splits the arguments only.
    static bool tokenize(const QString &text, QList<ScriptArgument> *args, QString *error);
    static bool parseTarget(const QString &word, Target *target, QString *error);
    // A JSON value (as written in a script) as an automation value: integral numbers that fit
    // become Long, other numbers Double, null becomes Null.
    static bool parseValue(const QString &json, automation::Variant *value, QString *error);

    static QStringList commands();
    static QStringList expectProperties();

private:
    QList<ScriptLine> m_lines;
    int m_errorLineNumber = 0;
    QString m_errorLineText;
    QString m_errorString;
};

} // namespace host
