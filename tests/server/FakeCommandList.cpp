#include "FakeCommandList.h"
#include "FakeHost.h"

using automation::Args;
using automation::Variant;

namespace {

constexpr qint32 kDeleted = 4;

} // namespace

FakeCommandList::FakeCommandList(testsupport::FakeDispatch &feature)
{
    auto deliver = [this](Args &args, qsizetype index) {
        if (index < 0 || index >= records.size())
            return Variant(false);
        const Record &r = records.at(index);
        if (!args.isEmpty())
            args[0] = Variant(
                automation::VariantArray{Variant(r.flags), Variant(r.text), Variant(QString::number(r.key))});
        return Variant(true);
    };
    feature.on(QStringLiteral("NewFeature"), [this](Args &args) {
        featureType = args.value(0).toInteger();
        records.clear();
        cursor = -1;
        m_afterCursor = false;
        return Variant();
    });
    feature.on(QStringLiteral("MakeCommandList"), [this](Args &args) {
        pointsNeeded = args.value(0).toInteger();
        if (failMake) {
            records.clear();
            cursor = -1;
            m_afterCursor = false;
            return Variant(qint32(1));
        }
        make();
        return Variant(qint32(0));
    });
    feature.on(QStringLiteral("ResetCommandList"), [this](Args &) {
        cursor = -1;
        m_afterCursor = false;
        return Variant();
    });
    feature.on(QStringLiteral("GetNextRecord"), [this, deliver](Args &args) {
        m_afterCursor = false;
        if (cursor < records.size())
            ++cursor;
        return deliver(args, cursor);
    });
    feature.on(QStringLiteral("GetPreviousRecord"), [this, deliver](Args &args) {
        if (m_afterCursor) {
            m_afterCursor = false;
            return deliver(args, cursor);
        }
        if (cursor > -1)
            --cursor;
        return deliver(args, cursor);
    });
    feature.on(QStringLiteral("GetCurrentRecord"), [this, deliver](Args &args) {
        return deliver(args, m_afterCursor ? records.size() : cursor);
    });
    feature.on(QStringLiteral("InsertRecordByKey"), [this](Args &args) {
        const qsizetype at = indexOfKey(args.value(2).toLong());
        const qint32 key =
            insertAt(at < 0 ? records.size() : at, args.value(0).toLong(), args.value(1).toString());
        return Variant(QString::number(key));
    });
    feature.on(QStringLiteral("AppendRecord"), [this](Args &args) {
        return Variant(insertAt(records.size(), args.value(0).toLong(), args.value(1).toString()));
    });
    auto setDeleted = [this](Args &args, bool deleted) {
        const qsizetype at = indexOfKey(args.value(0).toLong());
        if (at < 0)
            return Variant(false);
        records[at].flags = deleted ? (records[at].flags | kDeleted) : (records[at].flags & ~kDeleted);
        return Variant(true);
    };
    feature.on(QStringLiteral("DeleteRecordByKey"),
               [setDeleted](Args &args) { return setDeleted(args, true); });
    feature.on(QStringLiteral("UndeleteRecordByKey"),
               [setDeleted](Args &args) { return setDeleted(args, false); });
    feature.on(QStringLiteral("SetRecordTarget"), [this](Args &args) {
        targets.insert(args.value(0).toLong(),
                       {args.value(1).toDouble(), args.value(2).toDouble(), args.value(3).toDouble()});
        return Variant();
    });
    feature.on(QStringLiteral("GetRecordTarget"), [this](Args &args) {
        const auto found = targets.constFind(args.value(0).toLong());
        const std::array<double, 3> xyz = found == targets.cend() ? std::array<double, 3>{} : *found;
        for (int i = 0; i < 3; ++i) {
            if (args.size() > i + 1)
                args[i + 1] = Variant(xyz[std::size_t(i)]);
        }
        return Variant(found != targets.cend());
    });
    feature.on(QStringLiteral("FinishCommandList"), [this](Args &) {
        finished = true;
        return Variant();
    });
}

void FakeCommandList::make()
{
    records.clear();
    cursor = -1;
    m_afterCursor = false;
    for (const auto &[flags, text] : std::as_const(m_plan))
        records.append({flags, text, m_nextKey++});
}

QString FakeCommandList::keyOf(const QString &text) const
{
    for (const Record &r : records) {
        if (r.text == text)
            return QString::number(r.key);
    }
    return QString();
}

qint32 FakeCommandList::flagsOf(const QString &key) const
{
    const qsizetype at = indexOfKey(key.toInt());
    return at < 0 ? -1 : records.at(at).flags;
}

QStringList FakeCommandList::texts() const
{
    QStringList result;
    for (const Record &r : records)
        result << r.text;
    return result;
}

QString FakeCommandList::cursorKey() const
{
    if (cursor < 0 && !m_afterCursor)
        return QString();
    if (m_afterCursor || cursor >= records.size())
        return QStringLiteral("END");
    return QString::number(records.at(cursor).key);
}

qsizetype FakeCommandList::indexOfKey(qint32 key) const
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).key == key)
            return i;
    }
    return -1;
}

qint32 FakeCommandList::insertAt(qsizetype index, qint32 flags, const QString &text)
{
    const qint32 key = m_nextKey++;
    const bool pastEnd = !m_afterCursor && cursor >= records.size();
    records.insert(index, {flags, text, key});
    if (pastEnd && index == records.size() - 1) {
        // Past the end the cursor stays in the gap after the last old record, so the next
        // GetNextRecord delivers what was appended.
        cursor = index - 1;
        m_afterCursor = true;
    } else if (index <= cursor) {
        ++cursor;
    }
    return key;
}
