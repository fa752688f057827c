#include "CommandList.h"

namespace host {

void CommandList::clear()
{
    m_records.clear();
    m_index.clear();
    m_targets.clear();
    reset();
}

qint32 CommandList::append(qint32 flags, const QString &text)
{
    return insertAt(m_records.size(), flags, text);
}

qint32 CommandList::insertBefore(qint32 key, qint32 flags, const QString &text)
{
    const qsizetype index = indexOfKey(key);
    return insertAt(index < 0 ? m_records.size() : index, flags, text);
}

qint32 CommandList::insertAt(qsizetype index, qint32 flags, const QString &text)
{
    const qint32 key = m_nextKey++;
    m_records.insert(index, Record{flags, text, key});
    // Inserts are rare next to walks (the operator records a point): renumbering the records
    // after the new one keeps every lookup a single hash access.
    for (qsizetype i = index; i < m_records.size(); ++i)
        m_index.insert(m_records.at(i).key, i);
    // A record on the cursor's record or before it shifts the cursor along. In a gap, a record
    // put exactly at the gap goes beyond it, so the next step delivers it.
    if (m_onRecord ? index <= m_position : index < m_position)
        ++m_position;
    return key;
}

bool CommandList::setDeleted(qint32 key, bool deleted)
{
    const qsizetype index = indexOfKey(key);
    if (index < 0)
        return false;
    Record &record = m_records[index];
    record.flags = deleted ? (record.flags | FlagDeleted) : (record.flags & ~qint32(FlagDeleted));
    return true;
}

bool CommandList::setTarget(qint32 key, const Point &point)
{
    if (indexOfKey(key) < 0)
        return false;
    m_targets.insert(key, point);
    return true;
}

std::optional<CommandList::Point> CommandList::target(qint32 key) const
{
    const auto found = m_targets.constFind(key);
    if (found == m_targets.cend())
        return std::nullopt;
    return *found;
}

void CommandList::reset()
{
    m_position = 0;
    m_onRecord = false;
}

const CommandList::Record *CommandList::next()
{
    const qsizetype index = m_onRecord ? m_position + 1 : m_position;
    if (index >= m_records.size()) {
        // Past the end stays past the end, so what is appended later is delivered next.
        m_position = m_records.size();
        m_onRecord = false;
        return nullptr;
    }
    m_position = index;
    m_onRecord = true;
    return &m_records.at(index);
}

const CommandList::Record *CommandList::previous()
{
    const qsizetype index = m_position - 1;
    if (index < 0) {
        reset();
        return nullptr;
    }
    m_position = index;
    m_onRecord = true;
    return &m_records.at(index);
}

const CommandList::Record *CommandList::current() const
{
    return m_onRecord ? &m_records.at(m_position) : nullptr;
}

} // namespace host
