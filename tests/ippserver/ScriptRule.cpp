/*
 * Turns one script line into a ScriptRule. A line reads as a keyword and a method name, then
 * fields that depend on the keyword, with an optional leading occurrence count. A blank or '#'
 * line gives nothing and an empty error. A bad line gives nothing and a reason, so callers tell
 * the two apart by the error text alone. A rule whose occurrence count comes out below 1 is
 * refused.
 */
#include "ScriptRule.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ippserver {

namespace {

// Refuses words that toInt cannot read and negative values. Zero passes here, and as an occurrence
// it is refused by the final check in parse.
bool isCount(const QString &word, int *value)
{
    bool ok = false;
    *value = word.toInt(&ok);
    return ok && *value >= 0;
}

// error may be null, and then the reason is simply not reported.
std::optional<ScriptRule> refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<ScriptRule> ScriptRule::parse(const QString &line, QString *error)
{
    // Cleared first, so an empty error after the call always means no failure.
    if (error)
        error->clear();
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;

    // The quoted text of a fail and the line of an event may hold spaces: they are taken whole.
    static const QRegularExpression head(QStringLiteral("^(\\S+)\\s+([A-Za-z][A-Za-z0-9]*)\\s*(.*)$"));
    // The keyword is any run of non-spaces, and the method starts with a letter. The rest may be
    // empty. For example, "delay GoTo 2 500" gives keyword "delay", method "GoTo" and rest "2
    // 500".
    const QRegularExpressionMatch match = head.match(trimmed);
    if (!match.hasMatch())
        return refuse(error, QStringLiteral("a rule is a keyword and a method name: %1").arg(trimmed));
    const QString keyword = match.captured(1);
    ScriptRule rule;
    rule.method = match.captured(2).toLatin1();
    QString rest = match.captured(3);

    if (keyword == QLatin1String("event")) {
        rule.kind = Kind::Event;
        // A leading number counts as the occurrence only when text follows it. "event GoTo 3" has
        // no such text, so "3" becomes the event line.
        static const QRegularExpression counted(QStringLiteral("^(\\d+)\\s+(\\S.*)$"));
        const QRegularExpressionMatch withCount = counted.match(rest);
        if (withCount.hasMatch()) {
            rule.occurrence = withCount.captured(1).toInt();
            rest = withCount.captured(2);
        }
        if (rest.isEmpty())
            return refuse(error, QStringLiteral("an event rule needs the line to send: %1").arg(trimmed));
        rule.eventLine = rest.toLatin1();
    } else if (keyword == QLatin1String("fail")) {
        rule.kind = Kind::Fail;
        // The text runs from the first quote to a final quote, and it needs at least one character
        // between them. For example, `fail GoTo 2 2 1006 "x"` gives occurrence 2, severity 2 and
        // number 1006. With two numbers, the occurrence stays 1.
        const qsizetype quote = rest.indexOf(QLatin1Char('"'));
        if (quote < 0 || !rest.endsWith(QLatin1Char('"')) || rest.size() - quote < 3)
            return refuse(error, QStringLiteral("a fail rule ends with its quoted text: %1").arg(trimmed));
        rule.text = rest.mid(quote + 1, rest.size() - quote - 2);
        // Words are split on spaces only, so a tab inside the numbers makes a word that is not a
        // number.
        const QStringList numbers = rest.left(quote).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<int> values;
        for (const QString &word : numbers) {
            int value = 0;
            if (!isCount(word, &value))
                return refuse(error, QStringLiteral("not a number in a fail rule: %1").arg(word));
            values.append(value);
        }
        if (values.size() == 3)
            rule.occurrence = values.takeFirst();
        if (values.size() != 2 || values.at(0) > 9 || values.at(1) > 9999)
            return refuse(
                error,
                QStringLiteral("a fail rule needs a severity 0..9 and a number 0..9999: %1").arg(trimmed));
        rule.severity = values.at(0);
        rule.number = values.at(1);
    } else {
        static const QList<std::pair<QLatin1String, Kind>> plain = {{QLatin1String("delay"), Kind::Delay},
                                                                    {QLatin1String("hold"), Kind::Hold},
                                                                    {QLatin1String("drop"), Kind::Drop},
                                                                    {QLatin1String("noack"), Kind::NoAck}};
        auto found = std::find_if(plain.begin(), plain.end(),
                                  [&](const auto &entry) { return entry.first == keyword; });
        if (found == plain.end())
            return refuse(error, QStringLiteral("unknown rule \"%1\"").arg(keyword));
        rule.kind = found->second;
        QList<int> values;
        for (const QString &word : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            int value = 0;
            if (!isCount(word, &value))
                return refuse(error, QStringLiteral("not a number in a %1 rule: %2").arg(keyword, word));
            values.append(value);
        }
        // delay needs one number (the milliseconds), and the other kinds need none. One extra
        // leading number is the occurrence. So "delay GoTo 500" waits 500 ms on the next GoTo, and
        // "delay GoTo 2 500" waits 500 ms on the second.
        const int wanted = rule.kind == Kind::Delay ? 1 : 0;
        if (values.size() == wanted + 1)
            rule.occurrence = values.takeFirst();
        if (values.size() != wanted)
            return refuse(error, QStringLiteral("wrong count of numbers in: %1").arg(trimmed));
        if (rule.kind == Kind::Delay)
            rule.milliseconds = values.at(0);
        // noack takes no time from the script. Its wait is fixed at NoAckMilliseconds.
        if (rule.kind == Kind::NoAck)
            rule.milliseconds = NoAckMilliseconds;
    }
    // Catches an explicit count of 0 from any keyword.
    if (rule.occurrence < 1)
        return refuse(error, QStringLiteral("occurrences count from 1: %1").arg(trimmed));
    return rule;
}

} // namespace ippserver
