#include "RegEntry.h"

#include "modStringRes.h"
#include "modUtilities.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/KeyedList.h"

#include <QScopedValueRollback>

#include <limits>
#include <optional>

namespace {

constexpr quint32 kBufferSize = 255;

// Closes a key handle when the scope ends, also when an error is raised.
class KeyCloser
{
public:
    explicit KeyCloser(registry::Key key)
        : m_key(key)
    {}
    ~KeyCloser()
    {
        if (m_key)
            registry::closeKey(m_key);
    }
    KeyCloser(const KeyCloser &) = delete;
    KeyCloser &operator=(const KeyCloser &) = delete;

private:
    registry::Key m_key;
};

[[noreturn]] void raise(qint32 number, const char *source, qint32 textId, const QString &name)
{
    // Looking the text up may read the registry itself (the installation directory, when the
    // string table is not beside the program). An error raised while a description is being
    // made therefore gets none; otherwise the two would call each other until the stack ends.
    thread_local bool makingDescription = false;
    QString description;
    if (!makingDescription) {
        const QScopedValueRollback<bool> guard(makingDescription, true);
        description = modStringRes::FormatText(textId, name);
    }
    throw automation::AutomationError(number, QString::fromLatin1(source), description);
}

// A text value's bytes as text, without the terminating NUL that Windows-written data carries.
QString textOf(QByteArray data)
{
    if (data.endsWith('\0'))
        data.chop(1);
    return QString::fromUtf8(data);
}

// Trims spaces only, as the settings' paths are written; other blanks belong to the name.
QString trimmedSpaces(QString text)
{
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString withoutTrailingNuls(QString text)
{
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QString cutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Key names of a path, for comparing two paths as the store does (without regard to case).
QStringList pathParts(const QString &path)
{
    QStringList parts = path.toLower().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts;
}

bool isBelow(const QString &path, const QString &ancestor)
{
    const QStringList inner = pathParts(path);
    const QStringList outer = pathParts(ancestor);
    return inner.size() > outer.size() && inner.mid(0, outer.size()) == outer;
}

// The default value of subKey below the key at path in HKEY_CLASSES_ROOT; nullopt when either
// cannot be read.
std::optional<QString> classesRootDefault(const QString &path, const QString &subKey)
{
    registry::Key key = 0;
    if (registry::openKey(registry::ClassesRoot, path, &key) != registry::Success)
        return std::nullopt;
    KeyCloser closer(key);
    QByteArray data;
    if (registry::queryDefaultValue(key, subKey, &data, kBufferSize) != registry::Success)
        return std::nullopt;
    return textOf(data);
}

} // namespace

RegEntry::RegEntry()
    : m_defaultRoot(QStringLiteral("SOFTWARE\\Orbanite"))
{}

RegEntry::~RegEntry()
{
    CloseKey();
}

void RegEntry::OpenKey(const QString &sKey)
{
    CloseKey();
    // Spaces may stand before or after the trailing backslashes ("  Common  \\\\"): trim until
    // neither is left at the end.
    QString path = trimmedSpaces(sKey);
    while (path.endsWith(QLatin1Char('\\'))) {
        path.chop(1);
        path = trimmedSpaces(path);
    }
    const QString fullPath = m_defaultRoot + QLatin1Char('\\') + path;
    SetCurrentKey(OpenInternal(registry::LocalMachine, fullPath), fullPath);
}

bool RegEntry::TestKey(const QString &sKey)
{
    try {
        const registry::Key key =
            OpenInternal(registry::LocalMachine, m_defaultRoot + QLatin1Char('\\') + sKey);
        registry::closeKey(key);
        return true;
    } catch (const automation::AutomationError &) {
        return false;
    }
}

void RegEntry::CreateKey(const QString &sKey)
{
    CloseKey();
    const QString fullPath = m_defaultRoot + QLatin1Char('\\') + sKey;
    SetCurrentKey(CreateInternal(registry::LocalMachine, fullPath), fullPath);
}

QString RegEntry::GetString(const QString &sName)
{
    if (!m_currentKey)
        return QString();
    QByteArray data;
    if (registry::queryValue(m_currentKey, sName, &data, kBufferSize) != registry::Success)
        return QString();
    return textOf(data);
}

automation::Variant RegEntry::GetStringInternational(const QString &sName, qint32 lLanguageID)
{
    QString text = GetString(modUtilities::LanguageCode(lLanguageID) + sName);
    if (text.isEmpty())
        text = GetString(sName);
    return automation::Variant(text);
}

bool RegEntry::GetBoolean(const QString &sName)
{
    if (!m_currentKey)
        return false;
    const QString text = GetString(sName);
    if (text.isEmpty() || text == QLatin1String("0"))
        return false;
    return text.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0 &&
           text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
}

void RegEntry::SetString(const QString &sName, const QString &sValue)
{
    if (!m_currentKey)
        return;
    if (sValue.isEmpty()) {
        DeleteValue(sName);
        return;
    }
    if (registry::setValue(m_currentKey, sName, sValue.toUtf8()) != registry::Success)
        raise(5002, "RegEntry.SetValue", 110003, sName);
}

void RegEntry::SetBoolean(const QString &sName, bool bValue)
{
    SetString(sName, bValue ? QStringLiteral("true") : QStringLiteral("false"));
}

void RegEntry::DeleteValue(const QString &sName)
{
    if (m_currentKey)
        registry::deleteValue(m_currentKey, sName);
}

void RegEntry::DeleteKey(const QString &sKey)
{
    if (m_currentKey)
        DeleteInternal(m_currentKey, sKey);
}

qint16 RegEntry::Query(automation::KeyedList &colKeys)
{
    if (!m_currentKey)
        return 0;
    QString name;
    for (quint32 index = 0; registry::enumKey(m_currentKey, index, &name, kBufferSize) == registry::Success;
         ++index)
        colKeys.add(automation::Variant(cutAtNul(name)));
    if (colKeys.count() > std::numeric_limits<qint16>::max())
        return 0;
    return qint16(colKeys.count());
}

qint16 RegEntry::QueryValues(QList<QStringList> &vResults)
{
    vResults.clear();
    if (!m_currentKey)
        return 0;
    QString name;
    QByteArray data;
    for (quint32 index = 0; registry::enumValue(m_currentKey, index, &name, kBufferSize, &data,
                                                kBufferSize) == registry::Success;
         ++index)
        vResults.append(QStringList{name, withoutTrailingNuls(QString::fromUtf8(data))});
    if (vResults.size() > std::numeric_limits<qint16>::max())
        return 0;
    return qint16(vResults.size());
}

void RegEntry::Copy(const QString &sNewKey)
{
    if (!m_currentKey)
        return;
    const QString newPath = m_defaultRoot + QLatin1Char('\\') + sNewKey;
    // A copy placed below its own source would find itself among the subkeys to copy and grow
    // without end.
    if (isBelow(newPath, m_currentPath))
        raise(5000, "RegEntry.CopyInternal", 110002, sNewKey);
    const registry::Key target = CreateInternal(registry::LocalMachine, newPath);
    KeyCloser closer(target);
    CopyInternal(target, m_currentKey);
}

QString RegEntry::GetClassID(const QString &sProgID)
{
    return classesRootDefault(sProgID, QStringLiteral("Clsid")).value_or(QString());
}

void RegEntry::RemoveProgID(const QString &sProgID)
{
    // An empty id would name the parent key itself and take every registered class with it.
    const std::optional<QString> classId = classesRootDefault(sProgID, QStringLiteral("Clsid"));
    if (sProgID.isEmpty() || !classId || classId->isEmpty())
        return;
    try {
        DeleteInternal(registry::ClassesRoot, sProgID);
    } catch (const automation::AutomationError &) {
    }
    const std::optional<QString> typeLibId =
        classesRootDefault(QStringLiteral("CLSID\\") + *classId, QStringLiteral("TypeLib"));
    if (!typeLibId || typeLibId->isEmpty())
        return;
    const auto deleteBelow = [this](const QString &parentPath, const QString &id) {
        registry::Key parent = 0;
        if (registry::openKey(registry::ClassesRoot, parentPath, &parent) != registry::Success)
            return false;
        KeyCloser closer(parent);
        try {
            DeleteInternal(parent, id);
        } catch (const automation::AutomationError &) {
        }
        return true;
    };
    if (deleteBelow(QStringLiteral("CLSID"), *classId))
        deleteBelow(QStringLiteral("TypeLib"), *typeLibId);
}

void RegEntry::DeleteInternal(registry::Key lParentKey, const QString &sKey)
{
    registry::Key key = 0;
    // An empty name would open the parent itself and empty it.
    if (sKey.isEmpty() || registry::openKey(lParentKey, sKey, &key) != registry::Success)
        raise(5001, "RegEntry.DeleteInternal", 110001, sKey);
    {
        KeyCloser closer(key);
        QString previous;
        QString name;
        while (registry::enumKey(key, 0, &name, kBufferSize) == registry::Success) {
            // A subkey that could not be removed stays first; trying it again would never end.
            if (!previous.isNull() && name.compare(previous, Qt::CaseInsensitive) == 0)
                break;
            previous = name;
            DeleteInternal(key, cutAtNul(name));
        }
    }
    registry::deleteKey(lParentKey, sKey);
}

registry::Key RegEntry::OpenInternal(registry::Key root, const QString &path)
{
    registry::Key key = 0;
    if (registry::openKey(root, path, &key) != registry::Success)
        raise(5001, "RegEntry.OpenInternal", 110001, path);
    return key;
}

registry::Key RegEntry::CreateInternal(registry::Key root, const QString &path)
{
    registry::Key key = 0;
    const qsizetype separator = path.indexOf(QLatin1Char('\\'));
    if (separator < 0) {
        if (registry::openKey(root, path, &key) == registry::Success ||
            registry::createKey(root, path, &key) == registry::Success)
            return key;
        raise(5000, "RegEntry.CreateInternal", 110001, path);
    }
    const QString first = path.left(separator);
    if (registry::openKey(root, first, &key) != registry::Success &&
        registry::createKey(root, first, &key) != registry::Success)
        raise(5000, "RegEntry.CreateInternal", 110002, first);
    KeyCloser closer(key);
    return CreateInternal(key, path.mid(separator + 1));
}

void RegEntry::CopyInternal(registry::Key target, registry::Key source)
{
    QString name;
    QByteArray data;
    for (quint32 index = 0;
         registry::enumValue(source, index, &name, kBufferSize, &data, kBufferSize) == registry::Success;
         ++index) {
        const QString valueName = cutAtNul(name);
        // A value lost on the way must not pass for a finished copy.
        if (registry::setValue(target, valueName, data) != registry::Success)
            raise(5002, "RegEntry.SetValue", 110003, valueName);
    }
    for (quint32 index = 0; registry::enumKey(source, index, &name, kBufferSize) == registry::Success;
         ++index) {
        const QString keyName = cutAtNul(name);
        registry::Key from = 0;
        if (registry::openKey(source, keyName, &from) != registry::Success)
            raise(5001, "RegEntry.CopyInternal", 110001, keyName);
        KeyCloser closeFrom(from);
        registry::Key to = 0;
        if (registry::createKey(target, keyName, &to) != registry::Success)
            raise(5000, "RegEntry.CopyInternal", 110002, keyName);
        KeyCloser closeTo(to);
        CopyInternal(to, from);
    }
}

void RegEntry::CloseKey()
{
    if (m_currentKey)
        registry::closeKey(m_currentKey);
    m_currentKey = 0;
    m_currentPath.clear();
}

void RegEntry::SetCurrentKey(registry::Key key, const QString &fullPath)
{
    m_currentKey = key;
    m_currentPath = fullPath;
}
