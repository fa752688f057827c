#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The registry store: hives HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT kept in one REGEDIT4 text
// file, with the narrow set of key and value calls the system needs. Calls return a status code
// instead of raising, as the registry calls they stand in for do.
namespace registry {

using Key = quintptr;

inline constexpr Key ClassesRoot = 0x80000000;
inline constexpr Key LocalMachine = 0x80000002;

enum Status : qint32 {
    Success = 0,
    FileNotFound = 2,
    AccessDenied = 5,
    InvalidHandle = 6,
    WriteFault = 29,
    MoreData = 234,
    NoMoreItems = 259,
};

// Every call reports InvalidHandle for a key that was never opened, was closed, or names a key
// that has been deleted since. A write to a store that could not be read cleanly gives
// AccessDenied; a write whose save fails gives WriteFault and leaves the store as it was. Names
// holding control characters cannot be stored in the file and are refused with AccessDenied.

// Opens an existing key below parent (an open key or a hive). An empty subKey opens parent again.
Status openKey(Key parent, const QString &subKey, Key *result);
// Opens the key, creating it and every missing key on its path.
Status createKey(Key parent, const QString &subKey, Key *result);
Status closeKey(Key key);

// Reads the data of a value ("" = the key's default value). MoreData when it does not fit into
// bufferSize bytes; FileNotFound when the value does not exist.
Status queryValue(Key key, const QString &name, QByteArray *data, quint32 bufferSize);
// Reads the default value of subKey below key (key itself for an empty subKey); FileNotFound
// when the key or its default value does not exist.
Status queryDefaultValue(Key key, const QString &subKey, QByteArray *data, quint32 bufferSize);
// Writes a text value (the data bytes as given) and saves the store.
Status setValue(Key key, const QString &name, const QByteArray &data);
Status deleteValue(Key key, const QString &name);
// Deletes a key without subkeys (a key that has subkeys gives AccessDenied, and so does an empty
// subKey: a key is never deleted through its own handle).
Status deleteKey(Key parent, const QString &subKey);

// Enumeration by index in insertion order; NoMoreItems past the end, MoreData when the name or
// data does not fit into its buffer (sizes in bytes, counting no terminator).
Status enumKey(Key key, quint32 index, QString *name, quint32 nameBufferSize);
Status enumValue(Key key, quint32 index, QString *name, quint32 nameBufferSize, QByteArray *data,
                 quint32 dataBufferSize);

// Where the store lives: the file named by the environment variable TRAMIQ_REGISTRY, or
// "registry.reg" in the user's configuration directory ("~/.config/Tramiq").
QString storePath();
// Forgets the store read into memory and every open key; the next call reads the file again.
void reload();
// Problems found while reading the store file, each as "file:line: what". A store with problems
// is kept read-only so that what could not be read is never overwritten.
QStringList loadErrors();

} // namespace registry
