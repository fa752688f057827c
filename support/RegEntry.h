#pragma once

#include "platform/automation/Variant.h"
#include "platform/registry/Registry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace automation {
class KeyedList;
}

// Access to the host's settings below one root key of HKEY_LOCAL_MACHINE. An object holds at
// most one open key at a time (the current key), addresses keys by paths relative to its default
// root, reads and writes texts, and raises numbered errors (5000 to 5002) whose descriptions come
// from the string table. Reads never raise: a missing key or value reads as an empty text.
class RegEntry
{
public:
    RegEntry();
    ~RegEntry();
    RegEntry(const RegEntry &) = delete;
    RegEntry &operator=(const RegEntry &) = delete;

    // Path of the root key below HKEY_LOCAL_MACHINE; "SOFTWARE\Orbanite" at first.
    QString DefaultRoot() const { return m_defaultRoot; }
    void setDefaultRoot(const QString &sRoot) { m_defaultRoot = sRoot; }

    void OpenKey(const QString &sKey);
    bool TestKey(const QString &sKey);
    void CreateKey(const QString &sKey);

    QString GetString(const QString &sName);
    automation::Variant GetStringInternational(const QString &sName, qint32 lLanguageID);
    bool GetBoolean(const QString &sName);
    void SetString(const QString &sName, const QString &sValue);
    void SetBoolean(const QString &sName, bool bValue);
    void DeleteValue(const QString &sName);
    void DeleteKey(const QString &sKey);

    qint16 Query(automation::KeyedList &colKeys);
    // Rows of [value name, data].
    qint16 QueryValues(QList<QStringList> &vResults);
    void Copy(const QString &sNewKey);

    QString GetClassID(const QString &sProgID);
    void RemoveProgID(const QString &sProgID);
    void DeleteInternal(registry::Key lParentKey, const QString &sKey);

private:
    registry::Key OpenInternal(registry::Key root, const QString &path);
    registry::Key CreateInternal(registry::Key root, const QString &path);
    void CopyInternal(registry::Key target, registry::Key source);
    void CloseKey();
    void SetCurrentKey(registry::Key key, const QString &fullPath);

    QString m_defaultRoot;
    registry::Key m_currentKey = 0;
    // Full path of the current key below HKEY_LOCAL_MACHINE, to refuse a copy into itself.
    QString m_currentPath;
};
