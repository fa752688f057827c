/*
 * Looks up localized texts by id in string tables, one table file per language and per block of a
 * thousand ids, all held in one process-wide state. SetLanguage or MarkStringsReady must run
 * first: until then LoadText, FormatTextArgs and ResolveCaption give an empty text. A block's
 * table is searched in the application directory, then in the host's Bin directory, and stays
 * cached by file name until the language changes or ReleaseStrings runs. The formatting calls load
 * a text and replace its "%n%" placeholders with the given arguments.
 */
#include "modStringRes.h"

#include "RegEntry.h"
#include "modUtilities.h"

#include "platform/automation/AutomationError.h"
#include "platform/io/ApplicationDirectory.h"
#include "platform/strings/StringTable.h"

#include <QList>

namespace modStringRes {

namespace {

const QString kNoLibrary = QStringLiteral("Error: Resource File Not Found");
constexpr qsizetype kMaxTextLength = 1023; // what a 1,024-character load buffer holds

struct LoadedLibrary
{
    std::shared_ptr<const strings::StringTable> table;
    QString fileName;
};

// One set per process, shared by every agent the process hosts.
struct State
{
    bool stringsReady = false;
    QString languageFolderCode;
    QList<LoadedLibrary> loadedLibraries;
};

State &state()
{
    static State s;
    return s;
}

// Does nothing before strings are ready, so ReleaseStrings must call it before it clears the flag.
void freeResourceLibraries()
{
    if (!state().stringsReady)
        return;
    state().loadedLibraries.clear();
}

QString readCommonValue(const QString &name)
{
    // Tested first: the error of a missing key would need a text, and the text lookup is what
    // is asking here.
    RegEntry entry;
    if (!entry.TestKey(QStringLiteral("Common")))
        return QString();
    try {
        entry.OpenKey(QStringLiteral("Common"));
        return entry.GetString(name);
    } catch (const automation::AutomationError &) {
        return QString(); // the key went away in between: the value is simply not set
    }
}

std::shared_ptr<const strings::StringTable> loadTable(const QString &path)
{
    auto table = strings::StringTable::load(path);
    if (table) {
        // A damaged line must not go unnoticed, but the rest of the table still serves.
        for (const QString &problem : table->problems())
            qWarning("string table: %s", qPrintable(problem));
    }
    return table;
}

std::shared_ptr<const strings::StringTable> resourceLibrary(qint32 id)
{
    State &s = state();
    if (!s.stringsReady)
        return nullptr;
    // The block number is zero-padded to five digits: id 12345 in "DEU" gives "/DEU12000.str", id
    // 345 gives "/DEU00000.str".
    const QString fileName =
        QStringLiteral("/%1%2.str").arg(s.languageFolderCode).arg(StringBlock(id), 5, 10, QLatin1Char('0'));
    for (const LoadedLibrary &library : std::as_const(s.loadedLibraries)) {
        if (library.fileName == fileName)
            return library.table;
    }
    auto table = loadTable(io::applicationDirectory() + fileName);
    if (!table) {
        const QString installDirectory = readCommonValue(QStringLiteral("InstallDirectory"));
        table = loadTable(installDirectory + QStringLiteral("/Bin") + fileName);
    }
    // A block that failed to load is not remembered, so a later request tries again.
    if (table)
        s.loadedLibraries.append(LoadedLibrary{table, fileName});
    return table;
}

} // namespace

void MarkStringsReady()
{
    state().stringsReady = true;
    // Dropping the cache makes every block reload under the current language code, which stays
    // empty until SetLanguage has run.
    state().loadedLibraries.clear();
}

bool SetLanguage(qint32 &languageId)
{
    if (languageId == 0) {
        QString text = readCommonValue(QStringLiteral("DefaultLanguage")).trimmed();
        bool ok = false;
        const qint32 value = text.toInt(&ok);
        // A missing or non-numeric DefaultLanguage falls back to 1033.
        languageId = ok ? value : 1033;
    }
    const QString code = modUtilities::LanguageCode(languageId);
    // Only a change of language code drops the cached tables; choosing the same language again
    // keeps them.
    if (code != state().languageFolderCode) {
        freeResourceLibraries();
        state().languageFolderCode = code;
        state().stringsReady = true;
    }
    return true;
}

QString LoadText(qint32 id)
{
    if (!state().stringsReady)
        return QString();
    const auto library = resourceLibrary(id);
    if (!library)
        return kNoLibrary;
    QString text = library->text(id);
    // Anything after an embedded NUL is dropped, then the text is capped at kMaxTextLength.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    text.truncate(kMaxTextLength);
    if (!text.isEmpty())
        return text;
    // A missing text that is not a block's first id is reported through the block's first text,
    // with the id as "%0%": a missing 12345 gives the text of 12000 with "12345" in it. A missing
    // 12000 gives kNoLibrary, which also ends the fallback.
    if (id % 1000 != 0)
        return FormatText(StringBlock(id), QString::number(id));
    return kNoLibrary;
}

QString FormatTextArgs(qint32 id, const FormatArgs &args)
{
    if (!state().stringsReady)
        return QString();
    return SubstituteArgs(LoadText(id), args);
}

QString SubstituteArgs(const QString &text, const FormatArgs &args)
{
    QString result = text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!args[i])
            continue;
        QString value;
        try {
            value = args[i]->toString();
        } catch (const automation::AutomationError &) {
            continue; // an argument without a text form leaves its placeholder as it is
        }
        // Index 0 gives "%0%". The arguments are applied in order, so a value that contains a
        // later placeholder is itself replaced.
        result = ReplaceAll(result, QStringLiteral("%%1%").arg(i), value);
    }
    return result;
}

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement)
{
    // An empty search text would match at every position without moving on, so the text comes back
    // unchanged.
    if (find.isEmpty())
        return text;
    QString result;
    qsizetype position = 0;
    for (;;) {
        const qsizetype found = text.indexOf(find, position);
        if (found < 0)
            break;
        result += QStringView(text).mid(position, found - position);
        result += replacement;
        position = found + find.size();
    }
    result += QStringView(text).mid(position);
    return result;
}

QString ResolveCaption(const QString &caption)
{
    if (!state().stringsReady)
        return QString();
    // "@12345" gives LoadText(12345). A non-numeric "@abc" falls through to "[@abc]", a single
    // character comes back as it is, and an empty caption gives "[]".
    if (caption.size() > 1 && caption.startsWith(QLatin1Char('@'))) {
        bool ok = false;
        const qint32 id = caption.mid(1).toInt(&ok);
        if (ok)
            return LoadText(id);
    }
    if (caption.size() == 1)
        return caption;
    return QLatin1Char('[') + caption + QLatin1Char(']');
}

void ReleaseStrings()
{
    freeResourceLibraries();
    state().languageFolderCode.clear();
    state().stringsReady = false;
}

qint32 StringBlock(qint32 id)
{
    // Integer division truncates toward zero: 12345 gives 12000, and -1500 gives -1000.
    return id / 1000 * 1000;
}

QString CurrentLanguageCode()
{
    return state().languageFolderCode;
}

bool StringsReady()
{
    return state().stringsReady;
}

} // namespace modStringRes
