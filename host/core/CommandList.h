#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace host {

// The command list of a feature: records of a flag word, a command text and a key, walked by one
// cursor.
//
// Keys are positive numbers handed out in order and never reused by the same list, so a key an
// agent kept can never name a record that came later. A key lookup is a hash lookup: a long scan
// (100,000 records) stays fast to walk and to edit.
//
// The cursor stands on a record or in a gap: before the first record or past the last. Stepping
// out of a gap delivers the record on that side of it. An insert keeps the cursor where it was:
// on its record, or in its gap, with a record put at the gap lying beyond it. So a cursor moved
// past the end delivers what is appended afterwards, which is how appended output commands are
// found and sent.
class CommandList
{
public:
    enum Flag : qint32 {
        FlagSend = 1,
        FlagStep = 2,
        FlagDeleted = 4,
        FlagInternal = 64,
        FlagSolve = 256,
    };

    struct Record
    {
        qint32 flags = 0;
        QString text;
        qint32 key = 0;
    };
    using Point = std::array<double, 3>;

    // Empties the list and its targets; the cursor goes before the first record.
    void clear();
    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const Record &at(qsizetype index) const { return m_records.at(index); }
    const QList<Record> &records() const { return m_records; }
    // The index of the record with this key, or -1.
    qsizetype indexOfKey(qint32 key) const { return m_index.value(key, -1); }

    // Add a record and return its key.
    qint32 append(qint32 flags, const QString &text);
    // Before the record of that key; at the end when no record has that key.
    qint32 insertBefore(qint32 key, qint32 flags, const QString &text);
    // Sets or clears FlagDeleted, keeping every other flag; false when no record has the key.
    bool setDeleted(qint32 key, bool deleted);

    // Targets: a position kept per key, dropped with the list. False when no record has the key.
    bool setTarget(qint32 key, const Point &point);
    std::optional<Point> target(qint32 key) const;

    // Cursor walk: each returns the record delivered, or nullptr when there is none.
    void reset();
    const Record *next();
    const Record *previous();
    const Record *current() const;
    // The index of the record under the cursor; -1 before the first or past the last record.
    qsizetype cursorIndex() const { return m_onRecord ? m_position : -1; }

private:
    qint32 insertAt(qsizetype index, qint32 flags, const QString &text);

    QList<Record> m_records;
    QHash<qint32, qsizetype> m_index;
    QHash<qint32, Point> m_targets;
    qint32 m_nextKey = 1;
    // On a record: its index. In a gap: the index of the record just after the gap.
    qsizetype m_position = 0;
    bool m_onRecord = false;
};

} // namespace host
