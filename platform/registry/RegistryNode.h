#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace registry::detail {

// Windows refuses keys nested deeper than this. Creating keys and reading the store file both
// stop here, so no code path ever meets a tree deeper than this, and a runaway recursive copy
// of a key into itself ends.
inline constexpr int kMaxKeyDepth = 512;

// The kinds of data the store keeps. Only text is ever written by the system; 32-bit numbers
// are kept so that a hand-edited or imported store survives a save unchanged.
enum class ValueType : quint32 {
    Text = 1,
    DWord = 4,
};

struct RegistryValue
{
    QString name; // empty: the key's default value
    ValueType type = ValueType::Text;
    QByteArray data;
};

// One key of the store with its subkeys and values, both in insertion order. Names compare
// without regard to case and keep the case they were created with; long lists are indexed by
// the case-folded name, so a key with many thousand subkeys or values is read and searched in
// linear rather than quadratic time. Subkeys are shared so that an open handle can outlive the
// key's removal and notice it (the key is then detached).
class RegistryNode : public std::enable_shared_from_this<RegistryNode>
{
public:
    explicit RegistryNode(QString name, bool isHive = false);
    // Frees the subtree without recursion: a tree of any depth is freed in constant stack.
    ~RegistryNode();
    RegistryNode(const RegistryNode &) = delete;
    RegistryNode &operator=(const RegistryNode &) = delete;

    const QString &name() const { return m_name; }
    bool isHive() const { return m_isHive; }
    RegistryNode *parent() const { return m_parent; }
    // True while the key still hangs below a hive, false once it (or a parent) was deleted.
    bool isAttached() const;
    // Number of keys from the hive down to this one (the hive itself is 0).
    int depth() const;

    qsizetype childCount() const { return m_children.size(); }
    RegistryNode *childAt(qsizetype index) const { return m_children.at(index).get(); }
    qsizetype indexOfChild(const QString &name) const;
    RegistryNode *child(const QString &name) const;
    // Appends a new subkey; the caller has made sure that no subkey of that name exists.
    RegistryNode *addChild(const QString &name);
    std::shared_ptr<RegistryNode> takeChild(qsizetype index);
    void insertChild(qsizetype index, std::shared_ptr<RegistryNode> child);

    const QList<RegistryValue> &values() const { return m_values; }
    qsizetype indexOfValue(const QString &name) const;
    const RegistryValue *value(const QString &name) const;
    // Replaces the value of that name in place, or appends a new one.
    void setValue(const RegistryValue &value);
    // The value keeps its name as stored (the same name in any case).
    void replaceValueAt(qsizetype index, const RegistryValue &value);
    RegistryValue takeValueAt(qsizetype index);
    void insertValue(qsizetype index, const RegistryValue &value);

private:
    // Case-folded name -> position in the list; built only for lists of kIndexedFrom entries or
    // more (empty otherwise), since nearly every key has a handful of subkeys and values, and a
    // hash for each would cost more than searching them.
    using NameIndex = QHash<QString, qsizetype>;
    static constexpr qsizetype kIndexedFrom = 16;

    QString m_name;
    bool m_isHive;
    RegistryNode *m_parent = nullptr;
    QList<std::shared_ptr<RegistryNode>> m_children;
    NameIndex m_childIndex;
    QList<RegistryValue> m_values;
    NameIndex m_valueIndex;
};

} // namespace registry::detail
