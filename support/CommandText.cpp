#include "CommandText.h"

#include "modMessageBox.h"
#include "modStringRes.h"

#include <QChar>

namespace CommandText {

namespace {

// What each kind of command cannot carry besides the characters no line can hold, and the
// message that tells the operator.
struct Rule
{
    Kind kind;
    const char16_t *delimiters;
    qint32 messageId;
};

constexpr Rule Rules[] = {
    {Kind::FileArgument, u",@\"", 124279}, {Kind::QDataField, u",@\"", 124280},
    {Kind::FeatureName, u",@\"", 124281},  {Kind::Identification, u"@\"", 124282},
    {Kind::Prompt, u"@", 124283},
};

const Rule &ruleOf(Kind kind)
{
    for (const Rule &rule : Rules) {
        if (rule.kind == kind)
            return rule;
    }
    return Rules[0];
}

// Names of the characters that cannot be shown as themselves.
constexpr qint32 VisibleCharacter = 124284;
constexpr qint32 LineBreak = 124285;
constexpr qint32 CarriageReturn = 124286;
constexpr qint32 Tab = 124287;
constexpr qint32 LineSeparator = 124288;
constexpr qint32 ParagraphSeparator = 124289;
constexpr qint32 ControlCharacter = 124290;
constexpr qint32 IncompleteCharacter = 124291;

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Line breaks and control characters end or spoil any line; a surrogate without its partner is
// no character at all and cannot be written into the part program's text.
bool noLineCarries(char32_t c)
{
    return isControl(c) || c == 0x2028 || c == 0x2029 || QChar::isSurrogate(c);
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

Refusal firstRefused(Kind kind, QStringView text)
{
    const QStringView delimiters(ruleOf(kind).delimiters);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text.at(at);
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            // A whole character beyond the first plane: nothing of the syntax lies there.
            ++at;
            continue;
        }
        if (noLineCarries(c) || delimiters.contains(unit))
            return {at, c};
    }
    return {};
}

QString characterName(char32_t character)
{
    const QString code = codePoint(character);
    switch (character) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x85:
        return modStringRes::FormatText(LineBreak, code);
    case 0x0D:
        return modStringRes::FormatText(CarriageReturn, code);
    case 0x09:
        return modStringRes::FormatText(Tab, code);
    case 0x2028:
        return modStringRes::FormatText(LineSeparator, code);
    case 0x2029:
        return modStringRes::FormatText(ParagraphSeparator, code);
    default:
        break;
    }
    if (QChar::isSurrogate(character))
        return modStringRes::FormatText(IncompleteCharacter, code);
    if (isControl(character))
        return modStringRes::FormatText(ControlCharacter, code);
    return modStringRes::FormatText(VisibleCharacter, QString::fromUcs4(&character, 1));
}

QString refusalMessage(Kind kind, const Refusal &refusal, const QString &field)
{
    return modStringRes::FormatText(ruleOf(kind).messageId, characterName(refusal.character), field);
}

bool carried(Kind kind, QStringView text, const QString &title, const QString &field)
{
    const Refusal refusal = firstRefused(kind, text);
    if (!refusal.refused())
        return true;
    modMessageBox::ShowMessageBox(refusalMessage(kind, refusal, field), modMessageBox::Exclamation, title);
    return false;
}

} // namespace CommandText
