#pragma once

#include "Variant.h"

#include <optional>

namespace automation {

// An ordered list of values with optional text keys (keys not case-sensitive), as the agents'
// page history and the report's saved rows and columns need. Positions are 1-based, as callers
// of such lists count.
class KeyedList
{
public:
    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Adds at the end; a key already in use raises error 457.
    void add(const Variant &value, const QString &key = QString());
    // Position 1..count; out of range raises 9.
    Variant item(qsizetype position) const;
    // By key; an unknown key raises 5.
    Variant item(const QString &key) const;
    bool contains(const QString &key) const;
    QString keyAt(qsizetype position) const;
    void remove(qsizetype position);
    void remove(const QString &key);
    void clear() { m_items.clear(); }

private:
    struct Entry
    {
        Variant value;
        QString key;
    };
    std::optional<qsizetype> indexOf(const QString &key) const;
    void checkPosition(qsizetype position) const;

    QList<Entry> m_items;
};

} // namespace automation
