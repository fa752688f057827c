/*
 * Turns a test script into ScriptLines and checks only the shape of each command; nothing is
 * executed here. parse splits the source at newlines, skips blank lines and # comments, and stops
 * at the first bad line, recording its number, text and message. parseLine tokenizes a line into
 * bare words and JSON values (strings and arrays), drops a leading async, lowercases the verb and
 * passes the arguments to checkForm, which checks their count and kinds for each verb through
 * Form. A word reading as true, false, null or a number also carries that value.
 */
#include "ScriptParser.h"

#include "host/desk/OperatorActions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace host {

using automation::Variant;

namespace {

using Kind = ScriptArgument::Kind;

bool isBlank(QChar c)
{
    // Newlines never reach here because parse splits at them first; blanks inside a JSON text are
    // skipped over by jsonEnd rather than split on.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Integral numbers that fit are Long, as a host's scripting language writes them; the callee
// converts them to the type it takes.
Variant numberValue(double number)
{
    // For example, 3.0 becomes Long 3, 2.5 stays a double, and 3e9 is whole but beyond the qint32
    // range, so it stays a double.
    if (std::trunc(number) == number && number >= std::numeric_limits<qint32>::min() &&
        number <= std::numeric_limits<qint32>::max())
        return Variant(qint32(number));
    return Variant(number);
}

// Arrays are converted item by item and stop at the first item refused; *error must be empty on
// entry, since a non-empty error is what signals the failure.
Variant fromJson(const QJsonValue &json, QString *error)
{
    switch (json.type()) {
    case QJsonValue::Null:
        return Variant::null();
    case QJsonValue::Bool:
        return Variant(json.toBool());
    case QJsonValue::Double:
        return numberValue(json.toDouble());
    case QJsonValue::String:
        return Variant(json.toString());
    case QJsonValue::Array: {
        automation::VariantArray items;
        for (const QJsonValue &item : json.toArray()) {
            items.append(fromJson(item, error));
            if (!error->isEmpty())
                return Variant();
        }
        return Variant(items);
    }
    case QJsonValue::Object:
    case QJsonValue::Undefined:
        break;
    }
    *error = QStringLiteral("a JSON object is not a value a script can pass");
    return Variant();
}

// The end (one past) of the JSON text that starts at from: a string or a bracketed array.
qsizetype jsonEnd(const QString &text, qsizetype from)
{
    // Brackets count only outside strings, and a backslash inside a string skips the next
    // character. For example, in ["a]", 2] the ] inside the string is ignored and the token ends
    // after the last ]. A string at depth 0 ends at its closing quote; -1 means the text ran out
    // before the string or array closed.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"')) {
                inString = false;
                if (depth == 0)
                    return i + 1;
            }
        } else if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']')) {
            if (--depth == 0)
                return i + 1;
        }
    }
    return -1;
}

bool wordValue(const QString &word, Variant *value)
{
    // The pattern accepts forms such as 12, -3., .5 and 1e-3; true, false and null are matched in
    // any case.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *value = Variant(true);
        return true;
    }
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *value = Variant(false);
        return true;
    }
    if (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        *value = Variant::null();
        return true;
    }
    if (!number.match(word).hasMatch())
        return false;
    bool ok = false;
    const double parsed = word.toDouble(&ok);
    if (!ok)
        return false;
    *value = numberValue(parsed);
    return true;
}

// Checks of the argument list of one command; each returns false with the problem in *error.
class Form
{
public:
    Form(const ScriptLine &line, QString *error)
        : m_line(line)
        , m_error(error)
    {}

    int count() const { return int(m_line.args.size()); }

    // A negative most means no upper limit.
    bool countIs(int least, int most, const char *usage)
    {
        if (count() >= least && (most < 0 || count() <= most))
            return true;
        return fail(QStringLiteral("usage: %1").arg(QLatin1String(usage)));
    }
    bool word(int i, const char *what)
    {
        // Only a bare word that did not parse as a value counts, so true, null or 12 is refused
        // where a name is wanted.
        if (m_line.args.at(i).kind == Kind::Word && !m_line.args.at(i).isValue)
            return true;
        return fail(QStringLiteral("%1 expected, not %2").arg(QLatin1String(what), m_line.args.at(i).text));
    }
    bool text(int i, const char *what)
    {
        // Only a quoted JSON string passes; a bare word does not.
        if (m_line.args.at(i).kind == Kind::Text)
            return true;
        return fail(QStringLiteral("%1 expected as a JSON text (\"...\"), not %2")
                        .arg(QLatin1String(what), m_line.args.at(i).text));
    }
    bool value(int i, const char *what)
    {
        // A JSON string, a JSON array, or a bare word that parsed as true, false, null or a
        // number.
        if (m_line.args.at(i).isValue)
            return true;
        return fail(
            QStringLiteral("%1 expected (a JSON text, a number, true, false, null or an array), not %2")
                .arg(QLatin1String(what), m_line.args.at(i).text));
    }
    bool values(int from)
    {
        for (int i = from; i < count(); ++i) {
            if (!value(i, "a value"))
                return false;
        }
        return true;
    }
    bool wholeNumber(int i, const char *what, qint32 least, qint32 most)
    {
        const ScriptArgument &arg = m_line.args.at(i);
        // Only a bare word holding a Long passes, so "3" in quotes and 3.5 are refused, while 3.0
        // passes because numberValue made it a Long; both ends of the range are included.
        if (arg.kind == Kind::Word && arg.value.type() == Variant::Type::Long) {
            const qint32 n = arg.value.toLong();
            if (n >= least && n <= most)
                return true;
        }
        return fail(QStringLiteral("%1 expected (a whole number from %2 to %3), not %4")
                        .arg(QLatin1String(what))
                        .arg(least)
                        .arg(most)
                        .arg(arg.text));
    }
    bool nonNegativeNumber(int i, const char *what)
    {
        const ScriptArgument &arg = m_line.args.at(i);
        if (arg.kind == Kind::Word && arg.isValue && arg.value.isNumeric() && arg.value.toDouble() >= 0)
            return true;
        return fail(
            QStringLiteral("%1 expected (a number from 0), not %2").arg(QLatin1String(what), arg.text));
    }
    bool key(int i, const char *what)
    {
        const ScriptArgument &arg = m_line.args.at(i);
        // Any text or bare word passes; only an array is refused.
        if (arg.kind == Kind::Text || arg.kind == Kind::Word)
            return true;
        return fail(QStringLiteral("%1 expected, not %2").arg(QLatin1String(what), arg.text));
    }
    bool target(int i)
    {
        if (!word(i, "Object.Member"))
            return false;
        ScriptParser::Target t;
        QString problem;
        // The parsed target is thrown away; only whether the word parses matters here.
        if (ScriptParser::parseTarget(m_line.args.at(i).text, &t, &problem))
            return true;
        return fail(problem);
    }
    bool textOrCancel(const char *usage)
    {
        if (!countIs(1, 1, usage))
            return false;
        // Exactly one argument: either the word cancel or a text.
        if (m_line.args.at(0).isWord("cancel") || m_line.args.at(0).kind == Kind::Text)
            return true;
        return fail(QStringLiteral("usage: %1").arg(QLatin1String(usage)));
    }
    bool fail(const QString &problem)
    {
        *m_error = problem;
        return false;
    }

private:
    const ScriptLine &m_line;
    QString *m_error;
};

bool checkWait(const ScriptLine &line, Form &form)
{
    // The first argument picks the form. complete, message, idle and settled stand alone; page
    // takes a number from 1 to 99; dialog and closed take a name; post takes a text or an array.
    const char *usage = "wait page <n> | complete | message | dialog <objectName> | closed <objectName> | "
                        "idle | settled | post <command>";
    if (!form.countIs(1, 2, usage))
        return false;
    const ScriptArgument &what = line.args.at(0);
    if (what.isWord("complete") || what.isWord("message") || what.isWord("idle") || what.isWord("settled"))
        return form.countIs(1, 1, usage);
    if (what.isWord("page"))
        return form.countIs(2, 2, usage) && form.wholeNumber(1, "a page number", 1, 99);
    if (what.isWord("dialog") || what.isWord("closed"))
        return form.countIs(2, 2, usage) && form.word(1, "an objectName");
    if (what.isWord("post")) {
        if (!form.countIs(2, 2, usage))
            return false;
        const ScriptArgument &command = line.args.at(1);
        if (command.kind == Kind::Text || command.kind == Kind::Array)
            return true;
        return form.fail(
            QStringLiteral("a command (a JSON text or array) expected, not %1").arg(command.text));
    }
    return form.fail(QStringLiteral("usage: %1").arg(QLatin1String(usage)));
}

bool checkExpect(const ScriptLine &line, Form &form)
{
    const char *usage =
        "expect <control> <property> <value> | transcript <line> [<count>] | "
        "host <Object>.<Member> <value> [within <tolerance>] | path <Object>.<Member> <path> | "
        "ini <section> <key> <value> | file <path> <line> [<count>]";
    // Two to five arguments in all; each form below narrows this further.
    if (!form.countIs(2, 5, usage))
        return false;
    const ScriptArgument &what = line.args.at(0);
    // The count after the line is optional and ranges from 0 to 1000000.
    if (what.isWord("transcript"))
        return form.countIs(2, 3, usage) && form.text(1, "a transcript line") &&
               (form.count() == 2 || form.wholeNumber(2, "a count", 0, 1000000));
    // The form is either three arguments, or five ending in within and a tolerance, as in expect
    // host A.b 10 within 0.01; four are refused.
    if (what.isWord("host")) {
        if (!form.countIs(3, 5, usage) || !form.target(1) || !form.value(2, "the expected value"))
            return false;
        if (form.count() == 3)
            return true;
        // A measured value is compared within a tolerance: a number, and so is the expectation.
        if (form.count() != 5 || !line.args.at(3).isWord("within"))
            return form.fail(QStringLiteral("usage: %1").arg(QLatin1String(usage)));
        if (!form.nonNegativeNumber(4, "a tolerance"))
            return false;
        return line.args.at(2).value.isNumeric() ||
               form.fail(QStringLiteral("a number expected before within, not %1").arg(line.args.at(2).text));
    }
    if (what.isWord("path"))
        return form.countIs(3, 3, usage) && form.target(1) && form.text(2, "a path");
    if (what.isWord("file"))
        return form.countIs(3, 4, usage) && form.text(1, "a path") && form.text(2, "a line") &&
               (form.count() == 3 || form.wholeNumber(3, "a count", 0, 1000000));
    if (what.isWord("ini"))
        return form.countIs(4, 4, usage) && form.text(1, "a section") && form.text(2, "a key") &&
               form.value(3, "the expected value");
    // Any other first word is taken as a control, followed by a property and a value, exactly
    // three in all.
    if (!form.countIs(3, 3, usage) || !form.word(0, "a control") || !form.word(1, "a property") ||
        !form.value(2, "the expected value"))
        return false;
    // Accepts forms such as item(3).
    static const QRegularExpression item(QStringLiteral("^item\\(\\d+\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A toolbar button's state, by the key of its action.
    static const QRegularExpression button(QStringLiteral("^(enabled|visible|checked)\\([^()\\s]+\\)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString property = line.args.at(1).text;
    // The property is matched against expectProperties in any case, or against one of the two
    // patterns.
    if (ScriptParser::expectProperties().contains(property, Qt::CaseInsensitive) ||
        item.match(property).hasMatch() || button.match(property).hasMatch())
        return true;
    return form.fail(QStringLiteral("unknown property %1 (the properties are %2, item(n), "
                                    "enabled(key), visible(key), checked(key))")
                         .arg(property, ScriptParser::expectProperties().join(QLatin1String(", "))));
}

bool checkForm(const ScriptLine &line, QString *error)
{
    // The verb was lowercased by parseLine, so each comparison here is against lowercase. Every
    // verb has its own argument form, and an unknown verb fails.
    Form form(line, error);
    const QString &verb = line.verb;
    if (verb == QLatin1String("set"))
        return form.countIs(2, 2, "set <Object>.<Member> <value>") && form.target(0) &&
               form.value(1, "a value");
    if (verb == QLatin1String("reg"))
        return form.countIs(3, 3, "reg <key> <value name> <data>") && form.text(0, "a key path") &&
               form.text(1, "a value name") && form.value(2, "the data");
    if (verb == QLatin1String("unreg"))
        return form.countIs(1, 1, "unreg <key>") && form.text(0, "a key path");
    if (verb == QLatin1String("ini"))
        return form.countIs(3, 3, "ini <section> <key> <value>") && form.text(0, "a section") &&
               form.text(1, "a key") && form.value(2, "a value");
    if (verb == QLatin1String("file"))
        return form.countIs(2, 2, "file <path> <text>") && form.text(0, "a path") && form.text(1, "a text");
    if (verb == QLatin1String("snap"))
        return form.countIs(1, 2, "snap <path> [<control>]") && form.text(0, "a path") &&
               (form.count() == 1 || form.word(1, "a control"));
    if (verb == QLatin1String("start"))
        return form.countIs(1, 2, "start <ProgID> [<command line>]") && form.word(0, "a ProgID") &&
               (form.count() == 1 || form.text(1, "a command line"));
    if (verb == QLatin1String("terminate") || verb == QLatin1String("hold") ||
        verb == QLatin1String("release"))
        return form.countIs(0, 0, "a command without arguments");
    // The member may be followed by any number of values.
    if (verb == QLatin1String("call") || verb == QLatin1String("get"))
        return form.countIs(1, -1, "call|get <member> [<arguments>]") && form.word(0, "a member") &&
               form.values(1);
    // At least a member and a value; any arguments in between, the indices, must be values too.
    if (verb == QLatin1String("put"))
        return form.countIs(2, -1, "put <member> [<indices>] <value>") && form.word(0, "a member") &&
               form.values(1);
    if (verb == QLatin1String("hostcall"))
        return form.countIs(2, -1, "hostcall <Object> <member> [<arguments>]") && form.word(0, "an object") &&
               form.word(1, "a member") && form.values(2);
    if (verb == QLatin1String("click") || verb == QLatin1String("close"))
        return form.countIs(1, 1, "click|close <control>") && form.word(0, "a control");
    if (verb == QLatin1String("check"))
        return form.countIs(2, 2, "check <control> <0/1>") && form.word(0, "a control") &&
               form.wholeNumber(1, "0 or 1", 0, 1);
    if (verb == QLatin1String("choose") || verb == QLatin1String("type"))
        return form.countIs(2, 2, "choose|type <control> <text>") && form.word(0, "a control") &&
               form.text(1, "a text");
    if (verb == QLatin1String("tab"))
        return form.countIs(2, 2, "tab <control> <n>") && form.word(0, "a control") &&
               form.wholeNumber(1, "a tab number", 1, 99);
    if (verb == QLatin1String("key")) {
        if (!form.countIs(2, 2, "key <control> <key>") || !form.word(0, "a control") || !form.key(1, "a key"))
            return false;
        // The key text must also be accepted by OperatorActions::parseKey, which writes its own
        // message; the parsed key is thrown away.
        OperatorActions::Key key;
        return OperatorActions::parseKey(line.args.at(1).text, &key, error);
    }
    if (verb == QLatin1String("button"))
        return form.countIs(2, 2, "button <control> <key>") && form.word(0, "a control") &&
               form.key(1, "a key");
    if (verb == QLatin1String("item")) {
        if (!form.countIs(2, 3, "item <control> <key> [double]") || !form.word(0, "a control") ||
            !form.key(1, "a key"))
            return false;
        if (form.count() == 3 && !line.args.at(2).isWord("double"))
            return form.fail(QStringLiteral("\"double\" or nothing expected after the key, not %1")
                                 .arg(line.args.at(2).text));
        return true;
    }
    // The return code ranges from 0 to 7.
    if (verb == QLatin1String("answer"))
        return form.countIs(1, 1, "answer <code>") && form.wholeNumber(0, "a return code", 0, 7);
    if (verb == QLatin1String("save"))
        return form.textOrCancel("save <path> | save cancel");
    if (verb == QLatin1String("input"))
        return form.textOrCancel("input <text> | input cancel");
    // The flag word ranges from 0 to 65535.
    if (verb == QLatin1String("list"))
        return form.countIs(2, 2, "list <flags> <text>") && form.wholeNumber(0, "a flag word", 0, 65535) &&
               form.text(1, "a command text");
    if (verb == QLatin1String("wait"))
        return checkWait(line, form);
    if (verb == QLatin1String("expect"))
        return checkExpect(line, form);
    return form.fail(QStringLiteral("unknown command \"%1\"").arg(verb));
}

} // namespace

QStringList ScriptParser::commands()
{
    // The same 29 verbs that checkForm accepts.
    return {QStringLiteral("set"),       QStringLiteral("reg"),      QStringLiteral("unreg"),
            QStringLiteral("ini"),       QStringLiteral("file"),     QStringLiteral("start"),
            QStringLiteral("terminate"), QStringLiteral("call"),     QStringLiteral("get"),
            QStringLiteral("put"),       QStringLiteral("hostcall"), QStringLiteral("hold"),
            QStringLiteral("release"),   QStringLiteral("click"),    QStringLiteral("check"),
            QStringLiteral("choose"),    QStringLiteral("tab"),      QStringLiteral("type"),
            QStringLiteral("key"),       QStringLiteral("button"),   QStringLiteral("item"),
            QStringLiteral("close"),     QStringLiteral("answer"),   QStringLiteral("save"),
            QStringLiteral("input"),     QStringLiteral("wait"),     QStringLiteral("expect"),
            QStringLiteral("list"),      QStringLiteral("snap")};
}

QStringList ScriptParser::expectProperties()
{
    // checkExpect matches these in any case and lists them in its error.
    return {QStringLiteral("enabled"), QStringLiteral("visible"),  QStringLiteral("checked"),
            QStringLiteral("text"),    QStringLiteral("caption"),  QStringLiteral("count"),
            QStringLiteral("current"), QStringLiteral("selected"), QStringLiteral("value"),
            QStringLiteral("maximum"), QStringLiteral("colour")};
}

bool ScriptParser::parse(const QString &source)
{
    // Every earlier result and error is cleared, so each parse starts from nothing.
    m_lines.clear();
    m_errorLineNumber = 0;
    m_errorLineText.clear();
    m_errorString.clear();
    const QStringList texts = source.split(QLatin1Char('\n'));
    // Line numbers start at 1 and count blank and comment lines too, so they match the source.
    for (int i = 0; i < texts.size(); ++i) {
        const QString text = texts.at(i).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        ScriptLine line;
        QString error;
        if (!parseLine(text, i + 1, &line, &error)) {
            m_errorLineNumber = i + 1;
            m_errorLineText = text;
            m_errorString = error;
            // On failure, m_lines still holds the lines parsed before the bad one.
            return false;
        }
        m_lines.append(line);
    }
    return true;
}

bool ScriptParser::parseLine(const QString &text, int number, ScriptLine *line, QString *error)
{
    line->number = number;
    line->text = text.trimmed();
    line->args.clear();
    line->async = false;
    QList<ScriptArgument> args;
    if (!tokenize(line->text, &args, error))
        return false;
    // A line has to start with a bare word, so a line starting with a JSON text or an array fails.
    if (args.isEmpty() || args.first().kind != Kind::Word) {
        *error = QStringLiteral("a line starts with a command");
        return false;
    }
    // async is allowed only before call, get, put or hostcall, and is recorded on the line instead
    // of kept as an argument.
    if (args.first().isWord("async")) {
        args.removeFirst();
        line->async = true;
        const bool callable =
            !args.isEmpty() && (args.first().isWord("call") || args.first().isWord("get") ||
                                args.first().isWord("put") || args.first().isWord("hostcall"));
        if (!callable) {
            *error = QStringLiteral("async is followed by call, get, put or hostcall");
            return false;
        }
    }
    // Lowercasing the verb lets SET and Set read as set.
    line->verb = args.takeFirst().text.toLower();
    line->args = args;
    return checkForm(*line, error);
}

bool ScriptParser::tokenize(const QString &text, QList<ScriptArgument> *args, QString *error)
{
    qsizetype i = 0;
    while (i < text.size()) {
        if (isBlank(text.at(i))) {
            ++i;
            continue;
        }
        ScriptArgument arg;
        const QChar first = text.at(i);
        // A token starting with a quote or [ is read to its JSON end.
        if (first == QLatin1Char('"') || first == QLatin1Char('[')) {
            const qsizetype end = jsonEnd(text, i);
            if (end < 0) {
                *error = first == QLatin1Char('"') ? QStringLiteral("a text is not closed with \"")
                                                   : QStringLiteral("an array is not closed with ]");
                return false;
            }
            const QString json = text.mid(i, end - i);
            // A JSON token must be followed by a blank or the end of the line, so "a"b is refused
            // rather than split.
            if (end < text.size() && !isBlank(text.at(end))) {
                *error = QStringLiteral("a blank is needed after %1").arg(json);
                return false;
            }
            if (!parseValue(json, &arg.value, error))
                return false;
            arg.kind = first == QLatin1Char('"') ? Kind::Text : Kind::Array;
            // A text keeps its decoded string, so "a\"b" gives a"b; an array keeps its JSON
            // source.
            arg.text = arg.kind == Kind::Text ? arg.value.toString() : json;
            arg.isValue = true;
            i = end;
        } else {
            // Any other token runs to the next blank, quotes included, and is a Word whether or
            // not it parses as a value.
            qsizetype end = i;
            while (end < text.size() && !isBlank(text.at(end)))
                ++end;
            arg.kind = Kind::Word;
            arg.text = text.mid(i, end - i);
            arg.isValue = wordValue(arg.text, &arg.value);
            i = end;
        }
        args->append(arg);
    }
    return true;
}

bool ScriptParser::parseValue(const QString &json, Variant *value, QString *error)
{
    QJsonParseError parseError;
    // Wrapping the token in brackets lets a lone JSON string parse as a one-element array.
    const QJsonDocument document =
        QJsonDocument::fromJson((QLatin1Char('[') + json + QLatin1Char(']')).toUtf8(), &parseError);
    // Anything that does not give exactly one element is refused.
    if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) {
        *error = QStringLiteral("%1 is not valid JSON").arg(json);
        return false;
    }
    QString problem;
    *value = fromJson(document.array().at(0), &problem);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
}

bool ScriptParser::parseTarget(const QString &word, Target *target, QString *error)
{
    // Object and member are identifiers; an optional parenthesised list follows, as in A.b or
    // A.b(1, 2).
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z_]\\w*)\\.([A-Za-z_]\\w*)(?:\\(([^()]*)\\))?$"));
    const QRegularExpressionMatch match = form.match(word);
    if (!match.hasMatch()) {
        *error = QStringLiteral("%1 is not of the form Object.Member or Object.Member(index, ...)").arg(word);
        return false;
    }
    target->object = match.captured(1);
    target->member = match.captured(2);
    target->indices.clear();
    // A captured start of 0 or more means the parentheses were there even when empty; empty
    // parentheses split into one empty part, which is refused.
    if (match.capturedLength(3) > 0 || match.capturedStart(3) >= 0) {
        const QStringList parts = match.captured(3).split(QLatin1Char(','));
        for (const QString &part : parts) {
            Variant index;
            // Each index, trimmed, has to be a numeric word, so A.b(1, 2) gives the indices 1 and
            // 2, while x is refused.
            if (!wordValue(part.trimmed(), &index) || !index.isNumeric()) {
                *error = QStringLiteral("the index \"%1\" of %2 is not a number").arg(part.trimmed(), word);
                return false;
            }
            target->indices.append(index);
        }
    }
    return true;
}

} // namespace host
