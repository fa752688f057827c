/*
 * Keeps entries in insertion order and finds them either by 1-based position, which checkPosition
 * validates before each use, or by key, through a linear case-insensitive scan in indexOf. Each
 * failure is thrown as an AutomationError carrying this file's source name.
 */
#include "KeyedList.h"

#include "AutomationError.h"

namespace automation {

namespace {
const QString kSource = QStringLiteral("KeyedList");
}

void KeyedList::add(const Variant &value, const QString &key)
{
    // An empty key is never looked up, so any number of unkeyed entries can be added; adding
    // "Alpha" after "ALPHA" raises 457.
    if (!key.isEmpty() && indexOf(key))
        throw AutomationError(
            457, kSource,
            QStringLiteral("This key is already associated with an element of this collection"));
    m_items.append(Entry{value, key});
}

Variant KeyedList::item(qsizetype position) const
{
    checkPosition(position);
    // Position 1 is index 0 of the list, so every position-based member subtracts one after the
    // check.
    return m_items.at(position - 1).value;
}

Variant KeyedList::item(const QString &key) const
{
    const auto index = indexOf(key);
    if (!index)
        throw AutomationError(5, kSource, QStringLiteral("Invalid procedure call or argument"));
    return m_items.at(*index).value;
}

bool KeyedList::contains(const QString &key) const
{
    return indexOf(key).has_value();
}

QString KeyedList::keyAt(qsizetype position) const
{
    checkPosition(position);
    return m_items.at(position - 1).key;
}

void KeyedList::remove(qsizetype position)
{
    checkPosition(position);
    m_items.removeAt(position - 1);
}

void KeyedList::remove(const QString &key)
{
    const auto index = indexOf(key);
    if (!index)
        throw AutomationError(5, kSource, QStringLiteral("Invalid procedure call or argument"));
    m_items.removeAt(*index);
}

std::optional<qsizetype> KeyedList::indexOf(const QString &key) const
{
    if (key.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // The result is a 0-based list index, so item(key) and remove(key) use it directly without
        // the 1-based shift.
        if (m_items.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

void KeyedList::checkPosition(qsizetype position) const
{
    if (position < 1 || position > m_items.size())
        throw AutomationError::standard(ErrSubscriptOutOfRange, kSource);
}

} // namespace automation
