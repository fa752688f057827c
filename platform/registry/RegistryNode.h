#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace registry::detail {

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
// without regard to case and keep the case they were created with. Subkeys are shared so that
// an open handle can outlive the key's removal and notice it (the key is then detached).
class RegistryNode : public std::enable_shared_from_this<RegistryNode>
{
public:
    explicit RegistryNode(QString name, bool isHive = false);

    const QString &name() const { return m_name; }
    bool isHive() const { return m_isHive; }
    RegistryNode *parent() const { return m_parent; }
    // True while the key still hangs below a hive, false once it (or a parent) was deleted.
    bool isAttached() const;
    // Number of keys from the hive down to this one (the hive itself is 0).
    int depth() const;
    // The full path, hive name first, as the store file names sections.
    QString path() const;

    qsizetype childCount() const { return m_children.size(); }
    RegistryNode *childAt(qsizetype index) const { return m_children.at(index).get(); }
    qsizetype indexOfChild(const QString &name) const;
    RegistryNode *child(const QString &name) const;
    RegistryNode *addChild(const QString &name);
    std::shared_ptr<RegistryNode> takeChild(qsizetype index);
    void insertChild(qsizetype index, std::shared_ptr<RegistryNode> child);

    const QList<RegistryValue> &values() const { return m_values; }
    qsizetype indexOfValue(const QString &name) const;
    const RegistryValue *value(const QString &name) const;
    // Replaces the value of that name in place, or appends a new one.
    void setValue(const RegistryValue &value);
    void replaceValueAt(qsizetype index, const RegistryValue &value) { m_values[index] = value; }
    RegistryValue takeValueAt(qsizetype index) { return m_values.takeAt(index); }
    void insertValue(qsizetype index, const RegistryValue &value) { m_values.insert(index, value); }

private:
    QString m_name;
    bool m_isHive;
    RegistryNode *m_parent = nullptr;
    QList<std::shared_ptr<RegistryNode>> m_children;
    QList<RegistryValue> m_values;
};

} // namespace registry::detail
