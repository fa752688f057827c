#include "RegistryNode.h"

namespace registry::detail {

namespace {
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

RegistryNode::RegistryNode(QString name, bool isHive)
    : m_name(std::move(name))
    , m_isHive(isHive)
{}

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

QString RegistryNode::path() const
{
    return m_parent ? m_parent->path() + QLatin1Char('\\') + m_name : m_name;
}

qsizetype RegistryNode::indexOfChild(const QString &name) const
{
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (sameName(m_children.at(i)->m_name, name))
            return i;
    }
    return -1;
}

RegistryNode *RegistryNode::child(const QString &name) const
{
    const qsizetype index = indexOfChild(name);
    return index < 0 ? nullptr : m_children.at(index).get();
}

RegistryNode *RegistryNode::addChild(const QString &name)
{
    auto node = std::make_shared<RegistryNode>(name);
    node->m_parent = this;
    m_children.append(node);
    return node.get();
}

std::shared_ptr<RegistryNode> RegistryNode::takeChild(qsizetype index)
{
    std::shared_ptr<RegistryNode> node = m_children.takeAt(index);
    node->m_parent = nullptr;
    return node;
}

void RegistryNode::insertChild(qsizetype index, std::shared_ptr<RegistryNode> child)
{
    child->m_parent = this;
    m_children.insert(index, std::move(child));
}

qsizetype RegistryNode::indexOfValue(const QString &name) const
{
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (sameName(m_values.at(i).name, name))
            return i;
    }
    return -1;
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
        m_values.append(value);
        return;
    }
    // The name keeps the case it was first written with, whatever case the caller used.
    const QString name = m_values.at(index).name;
    m_values[index] = value;
    m_values[index].name = name;
}

} // namespace registry::detail
