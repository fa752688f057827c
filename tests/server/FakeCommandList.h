#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace testsupport {
class FakeDispatch;
}

// The command list of the fake feature object. Its cursor follows the rules the agents rely on,
// which the host's own list keeps as well:
// - The cursor stands before the first record, on a record, or past the last record.
//   NewFeature, MakeCommandList and ResetCommandList put it before the first record.
// - GetNextRecord moves one record on and delivers that record; from the last record it moves
//   past the end and delivers nothing (False). Past the end it stays there.
// - GetPreviousRecord moves one record back and delivers it; from the first record it moves
//   before the first and delivers nothing. From past the end it delivers the last record.
// - GetCurrentRecord delivers the record under the cursor without moving; before the first and
//   past the end it delivers nothing.
// - A delivered record is written into the by-reference argument as an array of three: flag
//   word, command text, key (text of a number, unique, never reused).
// - InsertRecordByKey(type, command, key) puts the new record just before the record of that key
//   (at the end for a key that names none, such as 0) and returns the new key as text; the cursor
//   stays on the record it was on (past the end stays past the end, and the next GetNextRecord
//   then delivers a record added at the end). AppendRecord adds at the end the same way and
//   returns the new key as a number (0 on failure).
// - DeleteRecordByKey sets FLAG_DELETED and keeps every other flag; UndeleteRecordByKey clears it.
//   Both leave the record in its place and the cursor where it is.
// - SetRecordTarget keeps a position per key; GetRecordTarget writes it into its three
//   by-reference arguments (0, 0, 0 when none was kept) and returns whether there was one.
// - MakeCommandList(pointsNeeded) builds the list given with plan() and returns 0, or returns 1
//   and leaves the list empty when failMake is set.
class FakeCommandList
{
public:
    struct Record
    {
        qint32 flags;
        QString text;
        qint32 key;
    };

    explicit FakeCommandList(testsupport::FakeDispatch &feature);

    // The list the next MakeCommandList produces.
    void plan(const QList<std::pair<qint32, QString>> &records) { m_plan = records; }
    // Installs a list at once, as MakeCommandList would.
    void make();

    QString keyOf(const QString &text) const;
    qint32 flagsOf(const QString &key) const;
    QStringList texts() const;
    QString cursorKey() const; // "" before the first, "END" past the last

    QList<Record> records;
    qsizetype cursor = -1;
    QHash<qint32, std::array<double, 3>> targets;
    bool failMake = false;
    qint16 featureType = 0;
    qint16 pointsNeeded = 0;
    bool finished = false;

private:
    qsizetype indexOfKey(qint32 key) const;
    qint32 insertAt(qsizetype index, qint32 flags, const QString &text);

    QList<std::pair<qint32, QString>> m_plan;
    qint32 m_nextKey = 1;
    // The cursor stands in the gap after the record at cursor (past the end when records were
    // appended there).
    bool m_afterCursor = false;
};
