/*
 * A fake automation object for tests. invoke logs every call, throws for members listed as failing
 * or missing, stores property puts, and answers gets and method calls from registered behaviours
 * or stored values. Stored values and behaviours are keyed by lower-cased names, so member case
 * never matters. calls, count, lastArgs and argsOf all read the same public log.
 */
#include "FakeDispatch.h"

#include "platform/automation/AutomationError.h"

using automation::Args;
using automation::CallKind;
using automation::Variant;

namespace testsupport {

namespace {

// Joins each argument's debug text with commas and no spaces.
QString argumentTexts(const Args &args)
{
    QStringList texts;
    for (const Variant &arg : args)
        texts << arg.toDebugText();
    return texts.join(QLatin1Char(','));
}

// The key of a value stored with indices: "s(2,1)". Indices are numbers or plain texts, so their
// plain text form names them.
QString indexedKey(const QString &member, const Args &indices)
{
    QStringList texts;
    for (const Variant &index : indices)
        texts << index.toString();
    // Member "S" with indices 2 and 1 gives "s(2,1)".
    return member.toLower() + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

QString FakeDispatch::Call::text() const
{
    if (kind == CallKind::PropertyPut)
        return member + QLatin1Char('=') + argumentTexts(args);
    return member + QLatin1Char('(') + argumentTexts(args) + QLatin1Char(')');
}

FakeDispatch::FakeDispatch(QString source)
    : m_source(std::move(source))
{}

Variant FakeDispatch::invoke(const QString &member, CallKind kind, Args &args)
{
    // The call is logged before any throw, so failing calls also appear in the log.
    log.append({member, kind, args});
    // Failing members are checked first, so a member listed in both lists throws the 5000 error.
    if (failingMembers.contains(member, Qt::CaseInsensitive))
        throw automation::AutomationError(5000, m_source, member + QStringLiteral(" failed"));
    if (missingMembers.contains(member, Qt::CaseInsensitive))
        throw automation::AutomationError::standard(automation::ErrMemberNotFound, m_source);
    const QString key = member.toLower();
    if (kind == CallKind::PropertyPut) {
        if (args.isEmpty())
            throw automation::AutomationError::standard(automation::ErrWrongArgumentCount, m_source);
        // The last argument is the value and any before it are indices: a put of s(2,1)=x arrives
        // as [2,1,x] and is stored under "s(2,1)".
        const Args indices = args.mid(0, args.size() - 1);
        m_values[indices.isEmpty() ? key : indexedKey(member, indices)] = args.constLast();
        return Variant();
    }
    // Lookup order: a registered behaviour, then an indexed value when arguments are given, then
    // the plain key; an unknown member yields an empty Variant.
    if (const auto behaviour = m_behaviours.constFind(key); behaviour != m_behaviours.cend())
        return (*behaviour)(args);
    if (!args.isEmpty()) {
        if (const auto indexed = m_values.constFind(indexedKey(member, args)); indexed != m_values.cend())
            return *indexed;
    }
    return m_values.value(key);
}

// Copies the stored values into a QMap, so they come out sorted by their lower-cased key.
QMap<QString, Variant> FakeDispatch::values() const
{
    QMap<QString, Variant> sorted;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        sorted.insert(it.key(), it.value());
    return sorted;
}

void FakeDispatch::on(const QString &member, Behaviour behaviour)
{
    m_behaviours.insert(member.toLower(), std::move(behaviour));
}

QStringList FakeDispatch::calls() const
{
    QStringList texts;
    for (const Call &call : log)
        texts << call.text();
    return texts;
}

qsizetype FakeDispatch::count(const QString &member) const
{
    return std::count_if(log.cbegin(), log.cend(), [&](const Call &call) {
        // Only Method calls are counted, never property gets or puts; an empty member counts every
        // method call.
        return call.kind == CallKind::Method &&
               (member.isEmpty() || call.member.compare(member, Qt::CaseInsensitive) == 0);
    });
}

Args FakeDispatch::lastArgs(const QString &member) const
{
    const QList<Args> all = argsOf(member);
    return all.isEmpty() ? Args() : all.constLast();
}

QList<Args> FakeDispatch::argsOf(const QString &member) const
{
    QList<Args> all;
    for (const Call &call : log) {
        if (call.kind == CallKind::Method && call.member.compare(member, Qt::CaseInsensitive) == 0)
            all.append(call.args);
    }
    return all;
}

} // namespace testsupport
