/*
 * Keeps the two hives in memory in one function-local store, which is read from the file on first
 * use, and answers the key and value calls against that tree. Every key and value call except
 * closeKey begins with loadedStore and turns its key into a node through resolve, which looks up a
 * hive constant or an entry in the handle table. A write changes the tree first and then saves the
 * whole tree through save. With that save it passes an undo closure that puts the tree back if the
 * atomic write fails. Open handles own their node, so a deleted key stays alive for them but reads
 * as detached and gives InvalidHandle. reload drops the tree and the handles and clears loaded, so
 * the next call reads the file again.
 */
#include "Registry.h"

#include "RegistryFile.h"
#include "RegistryNode.h"

#include "platform/io/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <functional>
#include <optional>

namespace registry {

using detail::kMaxKeyDepth;
using detail::RegistryFile;
using detail::RegistryNode;
using detail::RegistryValue;
using detail::ValueType;

namespace {

// The whole state of the registry: the two hive trees, the table of open handles and the outcome
// of reading the file.
struct Store
{
    bool loaded = false;
    // Set when reading found any problem; every write then gives AccessDenied, while reads go on
    // against what could be read.
    bool readOnly = false;
    QString path;
    QStringList errors;
    std::shared_ptr<RegistryNode> localMachine;
    std::shared_ptr<RegistryNode> classesRoot;
    // Each open handle owns a reference to its node, so a key deleted while open stays in memory,
    // detached, until its handle is closed.
    QHash<Key, std::shared_ptr<RegistryNode>> handles;
    // Handles are never reused, not even across reload(), so a stale handle cannot name a new key.
    Key nextHandle = 0x100;
};

Store &store()
{
    static Store instance;
    return instance;
}

void resetTree(Store &s)
{
    // Both hives are replaced by empty ones, so reading always fills fresh trees and a missing
    // file is an empty store.
    s.localMachine = std::make_shared<RegistryNode>(QStringLiteral("HKEY_LOCAL_MACHINE"), true);
    s.classesRoot = std::make_shared<RegistryNode>(QStringLiteral("HKEY_CLASSES_ROOT"), true);
    s.handles.clear();
    s.errors.clear();
    s.readOnly = false;
}

Store &loadedStore()
{
    Store &s = store();
    if (s.loaded)
        return s;
    // Marked loaded before reading, so a file that cannot be read is not tried again on every
    // call; only reload() makes the next call read it again.
    s.loaded = true;
    s.path = storePath();
    resetTree(s);
    QFile file(s.path);
    // A missing file is an empty, writable store; the first write creates it.
    if (!file.exists())
        return s;
    if (!file.open(QIODevice::ReadOnly)) {
        s.errors.append(QStringLiteral("%1:0: cannot be read: %2").arg(s.path, file.errorString()));
    } else {
        s.errors = RegistryFile::read(file.readAll(), s.path, {s.localMachine.get(), s.classesRoot.get()});
    }
    // Any problem, a file that exists but cannot be opened included, leaves the store read-only,
    // so a later save cannot overwrite what was not read.
    if (!s.errors.isEmpty()) {
        s.readOnly = true;
        for (const QString &error : std::as_const(s.errors))
            qWarning("registry store: %s", qPrintable(error));
        qWarning("registry store: %s is kept read-only until the problems are fixed", qPrintable(s.path));
    }
    return s;
}

RegistryNode *resolve(Store &s, Key key)
{
    // The hive constants need no handle and closing them does nothing.
    if (key == LocalMachine)
        return s.localMachine.get();
    if (key == ClassesRoot)
        return s.classesRoot.get();
    const auto it = s.handles.constFind(key);
    // A handle whose key was deleted, or lies below a deleted key, ends in a detached node and is
    // treated like a closed handle.
    if (it == s.handles.constEnd() || !(*it)->isAttached())
        return nullptr;
    return it->get();
}

// Splits a subkey path into key names. A single trailing backslash is tolerated; any other
// empty name makes the path invalid.
std::optional<QStringList> splitPath(const QString &subKey)
{
    if (subKey.isEmpty())
        return QStringList();
    QStringList parts = subKey.split(QLatin1Char('\\'));
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (const QString &part : std::as_const(parts)) {
        if (part.isEmpty())
            return std::nullopt;
    }
    return parts;
}

// Names that would break a line of the store file are refused.
bool isStorableName(const QString &name)
{
    for (const QChar c : name) {
        // Control characters include the line break, which would end a line of the store file.
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

RegistryNode *walk(RegistryNode *node, const QStringList &parts)
{
    for (const QString &part : parts) {
        // child() matches names in any case, so a path may spell a key in any case.
        node = node->child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

Key newHandle(Store &s, RegistryNode *node)
{
    const Key key = s.nextHandle;
    s.nextHandle += 4;
    // shared_from_this gives the handle its own reference to the node; every hive and every added
    // child is created by make_shared, so each node has an owner for this.
    s.handles.insert(key, node->shared_from_this());
    return key;
}

// Saves the whole store; when that fails, undo puts memory back as it was, so the store in
// memory never holds what the file does not.
Status save(Store &s, const std::function<void()> &undo)
{
    QString error;
    // The whole store is rewritten on every change, not just the changed key.
    const QByteArray content = RegistryFile::write({s.localMachine.get(), s.classesRoot.get()});
    if (io::writeFileAtomically(s.path, content, &error))
        return Success;
    qWarning("registry store: the change was not saved: %s", qPrintable(error));
    undo();
    return WriteFault;
}

} // namespace

Status openKey(Key parent, const QString &subKey, Key *result)
{
    Store &s = loadedStore();
    RegistryNode *node = resolve(s, parent);
    if (!node)
        return InvalidHandle;
    const std::optional<QStringList> parts = splitPath(subKey);
    // An invalid path is reported as FileNotFound, like a key that does not exist.
    if (!parts)
        return FileNotFound;
    // An empty subKey walks nowhere, and the call hands out a second handle to parent itself.
    node = walk(node, *parts);
    if (!node)
        return FileNotFound;
    *result = newHandle(s, node);
    return Success;
}

Status createKey(Key parent, const QString &subKey, Key *result)
{
    Store &s = loadedStore();
    RegistryNode *node = resolve(s, parent);
    if (!node)
        return InvalidHandle;
    const std::optional<QStringList> parts = splitPath(subKey);
    if (!parts)
        return FileNotFound;
    // Follows the longest existing prefix of the path; existing counts its keys. Example: with A
    // present, A\B\C stops at existing 1 and creates B and C.
    qsizetype existing = 0;
    for (; existing < parts->size(); ++existing) {
        RegistryNode *child = node->child(parts->at(existing));
        if (!child)
            break;
        node = child;
    }
    // Nothing is written when the whole path exists, so opening an existing key succeeds even in a
    // read-only store.
    if (existing < parts->size()) {
        if (s.readOnly)
            return AccessDenied;
        // depth() counts the levels above node: a hive has depth 0, and creating A\B below it
        // gives 0 + 2 - 0 = 2 for the new deepest key.
        if (node->depth() + parts->size() - existing > kMaxKeyDepth)
            return AccessDenied;
        // Every name is checked before any key is added, so a refused name leaves the tree
        // untouched.
        for (qsizetype i = existing; i < parts->size(); ++i) {
            if (!isStorableName(parts->at(i)))
                return AccessDenied;
        }
        RegistryNode *top = node;
        for (qsizetype i = existing; i < parts->size(); ++i)
            node = node->addChild(parts->at(i));
        // The first new key was appended last to top, and taking it out takes the whole new chain
        // below it along.
        const Status status = save(s, [top] { top->takeChild(top->childCount() - 1); });
        if (status != Success)
            return status;
    }
    *result = newHandle(s, node);
    return Success;
}

Status closeKey(Key key)
{
    if (key == LocalMachine || key == ClassesRoot)
        return Success;
    // Uses store() rather than loadedStore(), so closing never causes the file to be read.
    return store().handles.remove(key) ? Success : InvalidHandle;
}

Status queryValue(Key key, const QString &name, QByteArray *data, quint32 bufferSize)
{
    Store &s = loadedStore();
    const RegistryNode *node = resolve(s, key);
    if (!node)
        return InvalidHandle;
    // The stored bytes are returned as they are, whatever the type: a dword value gives its four
    // bytes, least significant first.
    const RegistryValue *value = node->value(name);
    if (!value)
        return FileNotFound;
    // Compared as 64-bit numbers; a value that does not fit leaves data empty.
    if (quint64(value->data.size()) > bufferSize) {
        data->clear();
        return MoreData;
    }
    *data = value->data;
    return Success;
}

Status queryDefaultValue(Key key, const QString &subKey, QByteArray *data, quint32 bufferSize)
{
    Key opened = 0;
    // The temporary handle is closed again whatever queryValue returns.
    const Status status = openKey(key, subKey, &opened);
    if (status != Success)
        return status;
    const Status result = queryValue(opened, QString(), data, bufferSize);
    closeKey(opened);
    return result;
}

Status setValue(Key key, const QString &name, const QByteArray &data)
{
    Store &s = loadedStore();
    RegistryNode *node = resolve(s, key);
    if (!node)
        return InvalidHandle;
    // A name holding control characters is refused before the tree is touched.
    if (s.readOnly || !isStorableName(name))
        return AccessDenied;
    const qsizetype index = node->indexOfValue(name);
    if (index >= 0) {
        // A full copy, name and type included, so the undo puts back exactly what was there; the
        // new value is always stored as text, even where a dword stood.
        const RegistryValue previous = node->values().at(index);
        node->replaceValueAt(index, RegistryValue{previous.name, ValueType::Text, data});
        return save(s, [node, index, previous] { node->replaceValueAt(index, previous); });
    }
    node->setValue(RegistryValue{name, ValueType::Text, data});
    // A new value was appended, so the undo removes the last one.
    return save(s, [node] { node->takeValueAt(node->values().size() - 1); });
}

Status deleteValue(Key key, const QString &name)
{
    Store &s = loadedStore();
    RegistryNode *node = resolve(s, key);
    if (!node)
        return InvalidHandle;
    if (s.readOnly)
        return AccessDenied;
    const qsizetype index = node->indexOfValue(name);
    if (index < 0)
        return FileNotFound;
    // Taken out at its index and put back at the same index on undo, so enumeration order survives
    // a failed save.
    const RegistryValue previous = node->takeValueAt(index);
    return save(s, [node, index, previous] { node->insertValue(index, previous); });
}

Status deleteKey(Key parent, const QString &subKey)
{
    Store &s = loadedStore();
    RegistryNode *node = resolve(s, parent);
    if (!node)
        return InvalidHandle;
    const std::optional<QStringList> parts = splitPath(subKey);
    if (!parts)
        return FileNotFound;
    // An empty name would name the parent itself; removing a key through its own handle is
    // never what a caller of this call means.
    if (parts->isEmpty())
        return AccessDenied;
    // The key is looked up before read-only and subkeys are checked, so a missing key gives
    // FileNotFound even in a read-only store.
    RegistryNode *target = walk(node, *parts);
    if (!target)
        return FileNotFound;
    if (s.readOnly || target->childCount() > 0)
        return AccessDenied;
    RegistryNode *owner = target->parent();
    // target was reached through at least one name, so it has a parent to take it from.
    const qsizetype index = owner->indexOfChild(target->name());
    std::shared_ptr<RegistryNode> removed = owner->takeChild(index);
    // The undo holds the removed node and puts it back at its old position; if the save succeeds,
    // open handles to it now resolve to a detached node.
    return save(s, [owner, index, removed] { owner->insertChild(index, removed); });
}

Status enumKey(Key key, quint32 index, QString *name, quint32 nameBufferSize)
{
    Store &s = loadedStore();
    const RegistryNode *node = resolve(s, key);
    if (!node)
        return InvalidHandle;
    if (index >= quint64(node->childCount()))
        return NoMoreItems;
    const QString &childName = node->childAt(index)->name();
    // The buffer size is compared with the name's length in UTF-8 bytes, not in characters; a name
    // outside ASCII may need more bytes than it has characters.
    if (quint64(childName.toUtf8().size()) > nameBufferSize)
        return MoreData;
    *name = childName;
    return Success;
}

Status enumValue(Key key, quint32 index, QString *name, quint32 nameBufferSize, QByteArray *data,
                 quint32 dataBufferSize)
{
    Store &s = loadedStore();
    const RegistryNode *node = resolve(s, key);
    if (!node)
        return InvalidHandle;
    if (index >= quint64(node->values().size()))
        return NoMoreItems;
    const RegistryValue &value = node->values().at(index);
    if (quint64(value.name.toUtf8().size()) > nameBufferSize || quint64(value.data.size()) > dataBufferSize)
        return MoreData;
    *name = value.name;
    *data = value.data;
    return Success;
}

QString storePath()
{
    // A non-empty environment variable wins; otherwise the file lies in a fixed folder below the
    // generic configuration location.
    const QString configured = qEnvironmentVariable("TRAMIQ_REGISTRY");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tramiq/registry.reg");
}

void reload()
{
    Store &s = store();
    // loadedStore resets the other fields itself; dropping the hives here frees every node no
    // handle holds. nextHandle is left as it is.
    s.loaded = false;
    s.readOnly = false;
    s.errors.clear();
    s.handles.clear();
    s.localMachine.reset();
    s.classesRoot.reset();
}

QStringList loadErrors()
{
    // Reads the file first if it has not been read yet.
    return loadedStore().errors;
}

} // namespace registry
