#pragma once

#include "platform/automation/Variant.h"

#include <QString>

#include <array>
#include <optional>

// Localized texts: every caption and message of the system is looked up by string id in the
// string table of the host's language.
namespace modStringRes {

// Up to ten message arguments, by placeholder index; an argument not given leaves its
// placeholder in the text.
using FormatArgs = std::array<std::optional<automation::Variant>, 10>;

// Marks an argument position as not given, for FormatText(id, NotGiven{}, value).
struct NotGiven
{};

void MarkStringsReady();
// Chooses the language; languageId receives the id actually used (0 becomes the default).
bool SetLanguage(qint32 &languageId);
QString LoadText(qint32 id);
QString FormatTextArgs(qint32 id, const FormatArgs &args);
QString SubstituteArgs(const QString &text, const FormatArgs &args);
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);
QString ResolveCaption(const QString &caption);
void ReleaseStrings();
qint32 StringBlock(qint32 id);

// The current language code ("ENU", "DEU", ...), empty before the first SetLanguage.
QString CurrentLanguageCode();
bool StringsReady();

namespace detail {
template<class A>
std::optional<automation::Variant> argument(const A &value)
{
    return automation::Variant(value);
}
inline std::optional<automation::Variant> argument(NotGiven)
{
    return std::nullopt;
}
} // namespace detail

// FormatText(id, a0, a1, ...): the text of id with "%0%", "%1%", ... replaced by the arguments.
template<class... A>
QString FormatText(qint32 id, const A &...args)
{
    static_assert(sizeof...(A) <= 10, "FormatText takes at most ten arguments");
    FormatArgs list{detail::argument(args)...};
    return FormatTextArgs(id, list);
}

} // namespace modStringRes
