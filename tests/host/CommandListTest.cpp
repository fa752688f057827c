/*
 * Tests a keyed record list with a cursor, then the feature object members that expose that list
 * by name. The first tests drive the list directly: walk() turns a string of moves into the texts
 * the cursor delivers, and listOf() builds lists whose records all carry FlagSend. The fixture
 * tests plan records on a host session, make the list through the feature's dispatch interface and
 * read records back as arrays of flags, text and key. The last test builds a long scan list
 * through the feature object's own members to check that key lookup holds at size.
 */
#include "host/core/CommandList.h"
#include "host/core/FeatureObject.h"
#include "host/core/HostSession.h"

#include "platform/automation/ClassFactory.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using automation::Args;
using automation::DispatchPtr;
using automation::Variant;
using automation::VariantArray;
using host::CommandList;
using host::FeatureObject;

// The keys of the records a walk delivers, "-" for nothing delivered.
QStringList walk(CommandList &list, const QString &moves)
{
    QStringList keys;
    for (const QChar move : moves) {
        // 'n' steps forward, 'p' steps back, and any other letter reads the current record without
        // moving; a null record, before the first or past the last, is written as "-".
        const CommandList::Record *r = move == QLatin1Char('n')   ? list.next()
                                       : move == QLatin1Char('p') ? list.previous()
                                                                  : list.current();
        keys << (r ? r->text : QStringLiteral("-"));
    }
    return keys;
}

// Texts are appended in order, so each record's index matches its place in the given list.
CommandList listOf(const QStringList &texts)
{
    CommandList list;
    for (const QString &text : texts)
        list.append(CommandList::FlagSend, text);
    return list;
}

TEST(CommandList, CursorWalksForwardAndBackAndStopsAtBothEnds)
{
    CommandList list = listOf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Each case starts from a reset list. In "nnnnppppc" the fourth step forward goes past C and
    // one step back delivers C again; in "nnnnnpn" two steps past the end still need only one step
    // back, so the cursor holds a single past-the-end position and does not count steps. Stepping
    // back from A leaves the cursor before the first record, where current delivers nothing and
    // one step forward delivers A.
    const struct
    {
        const char *moves; // n next, p previous, c current
        const char *delivered;
    } cases[] = {
        {"cnnnnnc", "- A B C - - -"},
        {"nnnnppppc", "A B C - C B A - -"},
        {"ncpcpnc", "A A - - - A A"},
        {"nnnnnpn", "A B C - - C -"},
    };
    for (const auto &c : cases) {
        list.reset();
        EXPECT_EQ(walk(list, QString::fromLatin1(c.moves)).join(QLatin1Char(' ')), QLatin1String(c.delivered))
            << c.moves;
    }
    // The last case ended past the end, so this checks that reset also leaves that position.
    list.reset();
    EXPECT_EQ(walk(list, QStringLiteral("n")), QStringList{QStringLiteral("A")}) << "reset from past the end";
}

TEST(CommandList, InsertGoesBeforeTheKeyAndKeepsTheCursorOnItsRecord)
{
    CommandList list = listOf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The key is read by index before any insert; inserts change indexes but not keys.
    const qint32 keyB = list.at(1).key;
    list.next();
    list.next(); // on B
    // X gets flags 11, which current() reports once the cursor stands on X.
    const qint32 x = list.insertBefore(keyB, 11, QStringLiteral("X"));
    // The cursor follows its record, B, not its index, which the insert moved from 1 to 2.
    EXPECT_EQ(list.current()->text, QStringLiteral("B"));
    EXPECT_EQ(list.previous()->text, QStringLiteral("X")) << "the new record lies just before";
    EXPECT_EQ(list.current()->flags, 11);
    // No record has key 9999, so Y is appended after C.
    const qint32 y = list.insertBefore(9999, 1, QStringLiteral("Y"));
    QStringList texts;
    QSet<qint32> keys;
    for (qsizetype i = 0; i < list.size(); ++i) {
        texts << list.at(i).text;
        keys.insert(list.at(i).key);
        // indexOfKey must agree with at() for every record, including those the first insert
        // shifted.
        EXPECT_EQ(list.indexOfKey(list.at(i).key), i) << "lookup after inserts";
    }
    EXPECT_EQ(texts.join(QLatin1Char(' ')), QStringLiteral("A X B C Y")) << "an unknown key appends";
    EXPECT_EQ(keys.size(), 5) << "keys are unique";
    EXPECT_NE(x, y);
    // Keys are not reused after the list is emptied.
    list.clear();
    EXPECT_GT(list.append(1, QStringLiteral("Z")), y);
}

TEST(CommandList, RecordsAddedBeyondAGapAreDeliveredNext)
{
    // Past the end: what is appended afterwards is what the next step delivers.
    CommandList list = listOf({QStringLiteral("A"), QStringLiteral("SOLVE")});
    // Steps until next() delivers null, leaving the cursor past the end.
    while (list.next()) {
    }
    list.append(1, QStringLiteral("OUT"));
    // Nothing is current past the end; the next step delivers OUT, appended after the cursor
    // passed the end, and the step after that is past the end again.
    EXPECT_EQ(walk(list, QStringLiteral("cnn")), (QStringList{"-", "OUT", "-"}));
    // Inserting before the solve record from past the end leaves the cursor past the end.
    list.insertBefore(list.at(1).key, 11, QStringLiteral("D"));
    // The list is now A D SOLVE OUT; a step forward stays past the end and one step back delivers
    // OUT, the last record.
    EXPECT_EQ(walk(list, QStringLiteral("np")), (QStringList{"-", "OUT"}));
    // Before the first record: an insert before it is delivered first.
    list.reset();
    // The cursor stands before A, so FIRST, inserted before A, is what the first step forward
    // delivers.
    list.insertBefore(list.at(0).key, 11, QStringLiteral("FIRST"));
    EXPECT_EQ(walk(list, QStringLiteral("nn")), (QStringList{"FIRST", "A"}));
}

TEST(CommandList, DeleteAndUndeleteToggleOnlyTheDeletedFlag)
{
    // Each flag word goes on its own record with the same text, so only the flags tell the records
    // apart.
    const qint32 flagWords[] = {1, 3, 11, 65, 75, 256};
    CommandList list;
    for (const qint32 flags : flagWords) {
        const qint32 key = list.append(flags, QStringLiteral("X"));
        EXPECT_TRUE(list.setDeleted(key, true));
        // Deleting adds FlagDeleted to the record's flags and keeps the others.
        EXPECT_EQ(list.at(list.indexOfKey(key)).flags, flags | CommandList::FlagDeleted) << flags;
        EXPECT_TRUE(list.setDeleted(key, true)) << "twice is still deleted";
        EXPECT_TRUE(list.setDeleted(key, false));
        // Undeleting gives back exactly the flags the record had, for every word in the table.
        EXPECT_EQ(list.at(list.indexOfKey(key)).flags, flags) << flags;
    }
    // An unknown key reports false.
    EXPECT_FALSE(list.setDeleted(12345, true));
}

TEST(CommandList, TargetsAreKeptPerKeyAndDroppedWithTheList)
{
    CommandList list = listOf({QStringLiteral("A"), QStringLiteral("B")});
    const qint32 a = list.at(0).key;
    // A record without a target gives an empty optional, not a zero point.
    EXPECT_FALSE(list.target(a).has_value());
    EXPECT_TRUE(list.setTarget(a, {1.5, -2, 3}));
    EXPECT_TRUE(list.setTarget(a, {4, 5, 6})) << "a later target replaces the first";
    EXPECT_EQ(list.target(a), (CommandList::Point{4, 5, 6}));
    // Targets are kept per key, so B has none although A has one.
    EXPECT_FALSE(list.target(list.at(1).key).has_value());
    // No record has key 999, so setting its target fails.
    EXPECT_FALSE(list.setTarget(999, {1, 1, 1}));
    list.clear();
    // clear() drops the targets along with the records.
    EXPECT_FALSE(list.target(a).has_value());
}

// ---- The feature object's members, called by name as the agents call them -----------------

class FeatureCommandList : public ::testing::Test
{
protected:
    // Runs before the feature object exists: these four records, with flags 65, 3, 3 and 256, are
    // what the first MakeCommandList delivers, as the first fixture test checks.
    void SetUp() override
    {
        session.planCommandRecord(65, QStringLiteral("SU INTERNAL"));
        session.planCommandRecord(3, QStringLiteral("VT 1,0,0,0,0,1"));
        session.planCommandRecord(3, QStringLiteral("VT 2,0,0,0,0,1"));
        session.planCommandRecord(256, QStringLiteral("SOLVE"));
        // The feature is created by its class name through the automation factory, so every call
        // below goes through the dispatch interface by member name.
        feature = automation::CreateObject(QStringLiteral("Harnix.Harnix"));
        Args type{Variant(qint16(16))};
        // NewFeature takes its type argument by reference, so it goes through callByRef.
        feature->callByRef(QStringLiteral("NewFeature"), type);
        // MakeCommandList answers 0 on success; the host setting test sees 1 on failure.
        EXPECT_EQ(feature->call(QStringLiteral("MakeCommandList"), {Variant(qint16(2))}), Variant(qint16(0)));
    }

    // The record a cursor call delivers, or Empty.
    Variant record(const char *member)
    {
        // One empty argument, which the cursor member fills with the record by reference.
        Args args{Variant()};
        const bool delivered = feature->callByRef(QString::fromLatin1(member), args).toBool();
        // The member's result, not the argument, tells whether a record came back.
        return delivered ? args.at(0) : Variant();
    }
    // Element 2 of a record array is its key as text; when nothing is delivered, value(2) on the
    // empty array gives an empty string.
    QString keyOf(const char *member) { return record(member).toArray().value(2).toString(); }

    host::HostSession session;
    DispatchPtr feature;
};

TEST_F(FeatureCommandList, ScriptedListIsDeliveredAsRecordArraysThroughTheCursor)
{
    // The property hands back the 2 given to MakeCommandList.
    EXPECT_EQ(feature->get(QStringLiteral("PointsNeeded")), Variant(qint16(2)));
    // Before any step no record is current.
    EXPECT_TRUE(record("GetCurrentRecord").isEmpty());
    const Variant first = record("GetNextRecord");
    ASSERT_TRUE(first.isArray());
    // Element 0 is the record's flags and element 1 its text: here the first planned record.
    EXPECT_EQ(first.toArray().at(0), Variant(qint32(65)));
    EXPECT_EQ(first.toArray().at(1), Variant("SU INTERNAL"));
    EXPECT_TRUE(first.toArray().at(2).isString()) << "keys are texts of numbers";
    EXPECT_EQ(record("GetCurrentRecord"), first);
    EXPECT_EQ(record("GetNextRecord").toArray().at(1), Variant("VT 1,0,0,0,0,1"));
    EXPECT_EQ(record("GetPreviousRecord"), first);
    // Stepping back from the first record leaves the cursor before it, where nothing is delivered.
    EXPECT_TRUE(record("GetPreviousRecord").isEmpty());
    feature->call(QStringLiteral("ResetCommandList"));
    EXPECT_EQ(record("GetNextRecord"), first);

    // The plan is used once: the next list comes from the (empty) scan definition.
    EXPECT_EQ(feature->call(QStringLiteral("MakeCommandList"), {Variant(qint16(0))}), Variant(qint16(0)));
    EXPECT_EQ(feature->get(QStringLiteral("RecordCount")), Variant(qint32(5)));
}

TEST_F(FeatureCommandList, InsertAppendDeleteAndTargetsByKey)
{
    // Steps onto SU INTERNAL; the next call steps onto VT 1 and takes its key.
    record("GetNextRecord");
    const QString vt1 = keyOf("GetNextRecord");
    // The key goes in as a number although records deliver it as text; the flags, 11, and the
    // command text come first.
    Args insert{Variant(qint16(11)), Variant("AM X1,Y2,Z3"), Variant(vt1.toInt())};
    const Variant newKey = feature->callByRef(QStringLiteral("InsertRecordByKey"), insert);
    ASSERT_TRUE(newKey.isString());
    // One step back from VT 1 delivers the new record, so the cursor stayed on VT 1 and the insert
    // went just before it.
    EXPECT_EQ(keyOf("GetPreviousRecord"), newKey.toString()) << "inserted before the key, cursor kept";

    Args append{Variant(qint16(1)), Variant("RP 1")};
    // AppendRecord hands back the new key as a number, where InsertRecordByKey gives text.
    const qint32 appended = feature->callByRef(QStringLiteral("AppendRecord"), append).toLong();
    EXPECT_GT(appended, 0);
    Args empty{Variant(qint16(1)), Variant("")};
    // An empty text appends nothing and returns 0, so Records holds six: the four planned, the
    // insert and RP 1.
    EXPECT_EQ(feature->callByRef(QStringLiteral("AppendRecord"), empty), Variant(qint32(0)));
    const VariantArray all = feature->get(QStringLiteral("Records")).toArray();
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all.last().toArray().at(1), Variant("RP 1")) << "appended after the solve record";

    // The key as text, used for deleting, undeleting and the target below.
    Args del{Variant(vt1)};
    EXPECT_EQ(feature->callByRef(QStringLiteral("DeleteRecordByKey"), del), Variant(true));
    // Index 2 is VT 1, after SU INTERNAL and the inserted record; its flags 3 read 7 while it is
    // deleted and 3 again after undeleting.
    EXPECT_EQ(feature->get(QStringLiteral("Records")).toArray().at(2).toArray().at(0), Variant(qint32(7)));
    EXPECT_EQ(feature->callByRef(QStringLiteral("UndeleteRecordByKey"), del), Variant(true));
    EXPECT_EQ(feature->get(QStringLiteral("Records")).toArray().at(2).toArray().at(0), Variant(qint32(3)));
    Args notAKey{Variant("END")};
    // A text that is no number matches no key and the call returns false.
    EXPECT_EQ(feature->callByRef(QStringLiteral("DeleteRecordByKey"), notAKey), Variant(false));

    // SetRecordTarget is a plain call taking the key as text; GetRecordTarget below takes it as a
    // number and writes the point into its last three arguments.
    feature->call(QStringLiteral("SetRecordTarget"),
                  {Variant(vt1), Variant(1.5), Variant(2.5), Variant(-3.0)});
    Args target{Variant(vt1.toInt()), Variant(0.0), Variant(0.0), Variant(0.0)};
    EXPECT_EQ(feature->callByRef(QStringLiteral("GetRecordTarget"), target), Variant(true));
    EXPECT_EQ(target.mid(1), (Args{Variant(1.5), Variant(2.5), Variant(-3.0)}));
    Args none{Variant(newKey), Variant(9.0), Variant(9.0), Variant(9.0)};
    // The inserted record has no target: the call returns false and overwrites the three 9.0
    // arguments with 0.0.
    EXPECT_EQ(feature->callByRef(QStringLiteral("GetRecordTarget"), none), Variant(false));
    EXPECT_EQ(none.mid(1), (Args{Variant(0.0), Variant(0.0), Variant(0.0)}));

    feature->call(QStringLiteral("FinishCommandList"));
    EXPECT_EQ(feature->get(QStringLiteral("CommandListFinished")), Variant(true));
    Args type{Variant(qint16(17))};
    // A new feature of another type clears the list and the cursor, so no record is delivered.
    feature->callByRef(QStringLiteral("NewFeature"), type);
    EXPECT_EQ(feature->get(QStringLiteral("RecordCount")), Variant(qint32(0)))
        << "a new feature clears the list";
    EXPECT_TRUE(record("GetNextRecord").isEmpty());
}

TEST_F(FeatureCommandList, HostSettingMakesEveryListFailUntilCleared)
{
    // The setting lives on the session, under the Host section, not on a feature object.
    session.setValue(QStringLiteral("Host"), QStringLiteral("MakeCommandListFails"), {}, Variant(true));
    EXPECT_EQ(session.value(QStringLiteral("Host"), QStringLiteral("MakeCommandListFails")), Variant(true));
    // Twice, so a failure does not clear the setting.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(feature->call(QStringLiteral("MakeCommandList"), {Variant(qint16(0))}), Variant(qint16(1)));
        EXPECT_EQ(feature->get(QStringLiteral("RecordCount")), Variant(qint32(0)))
            << "no list after a failure";
    }
    // A second feature object fails too: the setting covers every feature of the session.
    const DispatchPtr another = automation::CreateObject(QStringLiteral("Harnix.Harnix"));
    EXPECT_EQ(another->call(QStringLiteral("MakeCommandList"), {Variant(qint16(0))}), Variant(qint16(1)));
    session.setValue(QStringLiteral("Host"), QStringLiteral("MakeCommandListFails"), {}, Variant(false));
    // Clearing the setting lets the first object make a list again.
    EXPECT_EQ(feature->call(QStringLiteral("MakeCommandList"), {Variant(qint16(0))}), Variant(qint16(0)));
}

TEST(FeatureObjectCommandList, LongScanIsBuiltWalkedAndEditedCorrectly)
{
    FeatureObject feature;
    // A span of 1000 at a touch distance of 0.01 is long enough for the step records to reach the
    // count the size check below expects.
    feature.SetFirstPosition(0, 0, 0);
    feature.SetSecondPosition(1000, 0, 0);
    feature.setProperty(QStringLiteral("DistTouch"), Variant(0.01));
    EXPECT_EQ(feature.MakeCommandList(0), 0);
    const CommandList &list = feature.commandList();
    ASSERT_EQ(list.size(), 100000 + 4) << "the step points are capped";

    Variant rec;
    qsizetype steps = 0;
    QSet<QString> keys;
    // Walks the whole list through the member, as an agent does, counting records whose flags
    // carry FlagStep and collecting keys.
    while (feature.GetNextRecord(rec)) {
        const VariantArray r = rec.toArray();
        keys.insert(r.at(2).toString());
        if (r.at(0).toLong() & CommandList::FlagStep)
            ++steps;
    }
    EXPECT_EQ(steps, 100000);
    // Every delivered record had its own key.
    EXPECT_EQ(keys.size(), list.size());
    // The walk ended past the end, so one step back delivers the last record, SOLVE.
    EXPECT_TRUE(feature.GetPreviousRecord(rec));
    EXPECT_EQ(rec.toArray().at(1), Variant("SOLVE"));

    // Insert in the middle, then find every record by its key.
    qint32 type = 11;
    QString command = QStringLiteral("AM X1,Y1,Z1");
    const QString middle = QString::number(list.at(50000).key);
    // Inserts before the record at index 50000, named by its key as text.
    const QString newKey = feature.InsertRecordByKey(type, command, Variant(middle));
    // The new record takes index 50000, and the key text it returned is the key stored there.
    EXPECT_EQ(list.at(50000).key, newKey.toInt());
    // After an insert in the middle of a long list every key still finds its own index.
    for (qsizetype i = 0; i < list.size(); ++i)
        ASSERT_EQ(list.indexOfKey(list.at(i).key), i);
}

} // namespace
