#include "RegistryNode.h"

#include <vector>

namespace registry::detail {

namespace {

QString nameOf(const std::shared_ptr<RegistryNode> &node)
{
    return node->name();
}

QString nameOf(const RegistryValue &value)
{
    return value.name;
}

QString foldedName(const QString &name)
{
    return name.toCaseFolded();
}

template<typename List>
qsizetype findName(const List &list, const QHash<QString, qsizetype> &index, const QString &name)
{
    if (!index.isEmpty())
        return index.value(foldedName(name), -1);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (nameOf(list.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Brings the index up to date after an entry was put into the list at position at.
template<typename List>
void indexInserted(const List &list, QHash<QString, qsizetype> &index, qsizetype at, qsizetype indexedFrom)
{
    if (list.size() < indexedFrom)
        return;
    if (index.isEmpty()) {
        index.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            index.insert(foldedName(nameOf(list.at(i))), i);
        return;
    }
    // Appending, the common case, moves nothing.
    if (at + 1 < list.size()) {
        for (qsizetype &position : index) {
            if (position >= at)
                ++position;
        }
    }
    index.insert(foldedName(nameOf(list.at(at))), at);
}

// Brings the index up to date after the entry of that name was taken out of the list at position at.
template<typename List>
void indexRemoved(const List &list, QHash<QString, qsizetype> &index, const QString &name, qsizetype at,
                  qsizetype indexedFrom)
{
    if (index.isEmpty())
        return;
    if (list.size() < indexedFrom) {
        index.clear();
        return;
    }
    index.remove(foldedName(name));
    for (qsizetype &position : index) {
        if (position > at)
            --position;
    }
}

} // namespace

RegistryNode::RegistryNode(QString name, bool isHive)
    : m_name(std::move(name))
    , m_isHive(isHive)
{}

RegistryNode::~RegistryNode()
{
    // Releasing the subkeys in turn would run one destructor inside the other, a stack frame per
    // level. Instead every subkey that nobody else holds hands its own subkeys to this list
    // before it goes, so each destructor finds its list empty. A subkey still held (an open
    // handle) survives with its subtree, detached.
    std::vector<std::shared_ptr<RegistryNode>> pending;
    pending.reserve(m_children.size());
    for (std::shared_ptr<RegistryNode> &child : m_children)
        pending.push_back(std::move(child));
    m_children.clear();
    while (!pending.empty()) {
        std::shared_ptr<RegistryNode> node = std::move(pending.back());
        pending.pop_back();
        node->m_parent = nullptr;
        if (node.use_count() > 1)
            continue;
        for (std::shared_ptr<RegistryNode> &child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
        node->m_childIndex.clear();
    }
}

bool RegistryNode::isAttached() const
{
    const RegistryNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node->m_isHive;
}

int RegistryNode::depth() const
{
    int depth = 0;
    for (const RegistryNode *node = m_parent; node; node = node->m_parent)
        ++depth;
    return depth;
}

qsizetype RegistryNode::indexOfChild(const QString &name) const
{
    return findName(m_children, m_childIndex, name);
}

RegistryNode *RegistryNode::child(const QString &name) const
{
    const qsizetype index = indexOfChild(name);
    return index < 0 ? nullptr : m_children.at(index).get();
}

RegistryNode *RegistryNode::addChild(const QString &name)
{
    Q_ASSERT(indexOfChild(name) < 0);
    auto node = std::make_shared<RegistryNode>(name);
    node->m_parent = this;
    m_children.append(node);
    indexInserted(m_children, m_childIndex, m_children.size() - 1, kIndexedFrom);
    return node.get();
}

std::shared_ptr<RegistryNode> RegistryNode::takeChild(qsizetype index)
{
    std::shared_ptr<RegistryNode> node = m_children.takeAt(index);
    indexRemoved(m_children, m_childIndex, node->m_name, index, kIndexedFrom);
    node->m_parent = nullptr;
    return node;
}

void RegistryNode::insertChild(qsizetype index, std::shared_ptr<RegistryNode> child)
{
    Q_ASSERT(indexOfChild(child->m_name) < 0);
    child->m_parent = this;
    m_children.insert(index, std::move(child));
    indexInserted(m_children, m_childIndex, index, kIndexedFrom);
}

qsizetype RegistryNode::indexOfValue(const QString &name) const
{
    return findName(m_values, m_valueIndex, name);
}

const RegistryValue *RegistryNode::value(const QString &name) const
{
    const qsizetype index = indexOfValue(name);
    return index < 0 ? nullptr : &m_values.at(index);
}

void RegistryNode::setValue(const RegistryValue &value)
{
    const qsizetype index = indexOfValue(value.name);
    if (index < 0) {
        insertValue(m_values.size(), value);
        return;
    }
    replaceValueAt(index, value);
}

void RegistryNode::replaceValueAt(qsizetype index, const RegistryValue &value)
{
    Q_ASSERT(m_values.at(index).name.compare(value.name, Qt::CaseInsensitive) == 0);
    // The name keeps the case it was first written with, whatever case the caller used.
    const QString name = m_values.at(index).name;
    m_values[index] = value;
    m_values[index].name = name;
}

RegistryValue RegistryNode::takeValueAt(qsizetype index)
{
    RegistryValue value = m_values.takeAt(index);
    indexRemoved(m_values, m_valueIndex, value.name, index, kIndexedFrom);
    return value;
}

void RegistryNode::insertValue(qsizetype index, const RegistryValue &value)
{
    Q_ASSERT(indexOfValue(value.name) < 0);
    m_values.insert(index, value);
    indexInserted(m_values, m_valueIndex, index, kIndexedFrom);
}

} // namespace registry::detail
