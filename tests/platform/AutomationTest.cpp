/*
 * Tests the automation layer. It covers Variant conversions with half-to-even rounding, 16-bit and
 * 32-bit range checks and text read through the locale, and calls by name into a small Sample
 * class through its DispatchTable. It also covers the class factory, which maps ProgIDs to
 * creators with owners and a fallback, and KeyedList. Failures are compared by the number an
 * AutomationError carries, which errorOf turns into a plain value. Each class-factory test
 * unregisters what it registered and clears the fallback before ending, so later tests find none
 * of it.
 */
#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/KeyedList.h"

#include <QLocale>

#include <gtest/gtest.h>

using automation::AutomationError;
using automation::Variant;

namespace {

// Runs f and returns the number of the AutomationError it throws, or 0 when f returns normally;
// any other exception passes through and fails the test. Because 0 means no error, case tables can
// use it for "none expected".
qint32 errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AutomationError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(Variant, IntegerConversionRoundsHalfToEvenAndChecksRange)
{
    struct Case
    {
        Variant value;
        qint32 expected; // 0 with error set means an error is expected
        qint32 error;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, 0.5 gives 0.
    // The range is 16 bits: 32767.4 rounds to 32767 and passes, while 32767.5 would round to 32768
    // and throws 6; -32768.5 rounds to the even -32768 and passes, and -32769 throws 6. True gives
    // -1, an empty Variant 0, and " 7.5 " is trimmed and rounds to 8. Non-numeric text, empty text
    // and an array throw 13, and the null Variant throws 94.
    const Case cases[] = {
        {Variant(2.5), 2, 0},           {Variant(3.5), 4, 0},
        {Variant(-2.5), -2, 0},         {Variant(0.5), 0, 0},
        {Variant(1.5), 2, 0},           {Variant(true), -1, 0},
        {Variant(false), 0, 0},         {Variant(), 0, 0},
        {Variant("12"), 12, 0},         {Variant(" 7.5 "), 8, 0},
        {Variant(32767.4), 32767, 0},   {Variant(32767.5), 0, 6},
        {Variant(-32768.5), -32768, 0}, {Variant(-32769.0), 0, 6},
        {Variant("abc"), 0, 13},        {Variant(""), 0, 13},
        {Variant::null(), 0, 94},       {Variant(automation::VariantArray{}), 0, 13},
    };
    for (const Case &c : cases) {
        // Prints the value with any failure, so a failing row of the table can be told apart.
        SCOPED_TRACE(c.value.toDebugText().toStdString());
        // Rows that expect an error go through errorOf, since the conversion must throw instead of
        // returning.
        if (c.error) {
            EXPECT_EQ(errorOf([&] { c.value.toInteger(); }), c.error);
        } else {
            EXPECT_EQ(c.value.toInteger(), c.expected);
        }
    }
}

// toLong takes the 32-bit range: 2147483647 is the largest value that fits, and one more throws
// the same 6 as the 16-bit overflow; a qint16 widens unchanged.
TEST(Variant, LongConversionOverflowsOutsideThirtyTwoBits)
{
    EXPECT_EQ(Variant(2147483647.0).toLong(), 2147483647);
    EXPECT_EQ(errorOf([] { Variant(2147483648.0).toLong(); }), 6);
    EXPECT_EQ(Variant(qint16(-5)).toLong(), -5);
}

// True is -1 as a number but the text "True" as a string. Texts become booleans by the words true
// or false in any case, or by their numeric value, so "-1" is true; other text throws 13 and null
// throws 94.
TEST(Variant, BooleansAreMinusOneAndZeroAsNumbersAndTextsConvert)
{
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("True"));
    EXPECT_TRUE(Variant("true").toBool());
    EXPECT_FALSE(Variant("FALSE").toBool());
    EXPECT_TRUE(Variant("-1").toBool());
    EXPECT_FALSE(Variant(0.0).toBool());
    EXPECT_EQ(errorOf([] { Variant("maybe").toBool(); }), 13);
    EXPECT_EQ(errorOf([] { Variant::null().toBool(); }), 94);
}

// Numbers are written with a point whatever the locale, while text is read into a number with
// either the default locale's separator or the point.
TEST(Variant, TextsOfNumbersUseThePointAndReadTheLocaleToo)
{
    EXPECT_EQ(Variant(12.5).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Variant(qint32(-3)).toString(), QStringLiteral("-3"));
    EXPECT_EQ(Variant().toString(), QString());
    EXPECT_EQ(errorOf([] { Variant::null().toString(); }), 94);

    // Keeps the default locale so it can be restored; failed EXPECTs do not stop the test, so the
    // reset below still runs.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With German as the default, "1,25" is read through the locale and "1.25" through the point,
    // and both give 1.25.
    EXPECT_DOUBLE_EQ(Variant("1,25").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(Variant("1.25").toDouble(), 1.25);
    QLocale::setDefault(saved);
}

namespace {

// A small class called by name, exercising each kind of member declaration.
class Sample : public automation::DispatchObject<Sample>
{
public:
    // The table is built once, as a function-local static shared by every Sample. The order of the
    // builder calls is the order that memberList and entries report.
    static const automation::DispatchTable<Sample> &dispatchTable()
    {
        // Count has only a getter, so a put to it throws 438. The lambda returns qint16, which the
        // table records as Integer rather than Long.
        static const auto table = automation::DispatchTable<Sample>(QStringLiteral("Sample"))
                                      .method("Add", &Sample::add)
                                      .method("Swap", &Sample::swap)
                                      .method("Describe", &Sample::describe)
                                      .property("Name", &Sample::name, &Sample::setName)
                                      .get("Count", [](Sample &s) { return qint16(s.m_count); });
        return table;
    }

    qint32 add(qint32 a, qint32 b) { return a + b; }
    void swap(QString &a, QString &b) { std::swap(a, b); }
    // optional is a Variant, so the table records it as Any and a caller may leave it out; it then
    // arrives empty and only text is returned.
    QString describe(const QString &text, const Variant &optional)
    {
        return optional.isEmpty() ? text : text + QLatin1Char(':') + optional.toString();
    }
    QString name() const { return m_name; }
    // Counts every put, so a test can see that a put through dispatch reached the setter exactly
    // once.
    void setName(const QString &name)
    {
        m_name = name;
        ++m_count;
    }

private:
    QString m_name;
    int m_count = 0;
};

} // namespace

// Member names match in any case ("add", "NAME"). Arguments are converted to the declared qint32,
// so the text "2" and the double 3.0 add up to 5.
TEST(Dispatch, CallsMembersByNameWithConvertedArguments)
{
    Sample sample;
    EXPECT_EQ(sample.call(QStringLiteral("add"), {Variant("2"), Variant(3.0)}).toLong(), 5);
    sample.put(QStringLiteral("NAME"), Variant("probe"));
    EXPECT_EQ(sample.get(QStringLiteral("Name")).toString(), QStringLiteral("probe"));
    EXPECT_EQ(sample.get(QStringLiteral("Count")).toInteger(), 1);
    // A property read with a method call, as automation callers do.
    EXPECT_EQ(sample.call(QStringLiteral("Name")).toString(), QStringLiteral("probe"));
}

// callByRef writes what the QString& parameters hold afterwards back into args, so Swap exchanges
// the two entries in place.
TEST(Dispatch, WritesByReferenceArgumentsBack)
{
    Sample sample;
    automation::Args args{Variant("left"), Variant("right")};
    sample.callByRef(QStringLiteral("Swap"), args);
    EXPECT_EQ(args.at(0).toString(), QStringLiteral("right"));
    EXPECT_EQ(args.at(1).toString(), QStringLiteral("left"));
}

// Leaving out the trailing Variant gives just the text; passing 2 appends ":2".
TEST(Dispatch, OptionalArgumentsMayBeLeftOut)
{
    Sample sample;
    EXPECT_EQ(sample.call(QStringLiteral("Describe"), {Variant("a")}).toString(), QStringLiteral("a"));
    EXPECT_EQ(sample.call(QStringLiteral("Describe"), {Variant("a"), Variant(qint32(2))}).toString(),
              QStringLiteral("a:2"));
}

// An unknown member and a put to the read-only Count both give 438. One argument too few or too
// many gives 450, an argument that will not convert to qint32 gives 13, and a call through
// deref(nullptr) gives 91.
TEST(Dispatch, RaisesTheAutomationErrorsOfBadCalls)
{
    Sample sample;
    EXPECT_EQ(errorOf([&] { sample.call(QStringLiteral("Missing")); }), 438);
    EXPECT_EQ(errorOf([&] { sample.put(QStringLiteral("Count"), Variant(qint32(1))); }), 438);
    EXPECT_EQ(errorOf([&] { sample.call(QStringLiteral("Add"), {Variant(qint32(1))}); }), 450);
    EXPECT_EQ(errorOf([&] {
                  sample.call(QStringLiteral("Add"), {Variant(1), Variant(2), Variant(3)});
              }),
              450);
    EXPECT_EQ(errorOf([&] { sample.call(QStringLiteral("Add"), {Variant("x"), Variant(2)}); }), 13);
    EXPECT_EQ(errorOf([] { automation::deref(nullptr).call(QStringLiteral("Add")); }), 91);
}

// A property with both getter and setter is listed twice, with [get] and [put] suffixes, at the
// place where it was declared.
TEST(Dispatch, ListsMembersInDeclarationOrderWithGetAndPutApart)
{
    Sample sample;
    EXPECT_EQ(sample.memberList(),
              QStringList({"Add", "Swap", "Describe", "Name [get]", "Name [put]", "Count [get]"}));
}

// Checks what the table derives from each member's C++ signature: qint32 becomes Long, QString
// String, Variant Any, void None and qint16 Integer, and non-const reference parameters are marked
// byRef.
TEST(Dispatch, RecordsTheDeclaredTypesOfEachMember)
{
    using automation::ValueKind;
    struct Expected
    {
        QList<ValueKind> parameters;
        QList<bool> byRef;
        ValueKind result;
    };
    const QList<Expected> expected{
        {{ValueKind::Long, ValueKind::Long}, {false, false}, ValueKind::Long},    // Add
        {{ValueKind::String, ValueKind::String}, {true, true}, ValueKind::None},  // Swap
        {{ValueKind::String, ValueKind::Any}, {false, false}, ValueKind::String}, // Describe
        {{}, {}, ValueKind::String},                                              // Name [get]
        {{ValueKind::String}, {false}, ValueKind::None},                          // Name [put]
        {{}, {}, ValueKind::Integer},                                             // Count [get], a lambda
    };
    const auto &entries = Sample::dispatchTable().entries();
    // The sizes are compared first, so the indexed loop cannot run past expected.
    ASSERT_EQ(entries.size(), expected.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(qPrintable(entries.at(i).name));
        QList<ValueKind> types;
        QList<bool> byRef;
        for (const automation::ParameterInfo &parameter : entries.at(i).parameters) {
            types << parameter.type;
            byRef << parameter.byRef;
        }
        EXPECT_EQ(types, expected.at(i).parameters);
        EXPECT_EQ(byRef, expected.at(i).byRef);
        EXPECT_EQ(entries.at(i).result, expected.at(i).result);
    }
}

// ProgIDs match in any case, so "test.SAMPLE" finds "Test.Sample". An unknown ProgID throws 429,
// with the ProgID as the error's source.
TEST(ClassFactory, CreatesRegisteredClassesAndRaises429ForUnknownOnes)
{
    automation::registerClass(QStringLiteral("Test.Sample"), [] { return std::make_shared<Sample>(); });
    const automation::DispatchPtr object = automation::CreateObject(QStringLiteral("test.SAMPLE"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->call(QStringLiteral("Add"), {Variant(1), Variant(1)}).toLong(), 2);

    try {
        automation::CreateObject(QStringLiteral("No.Such"));
        FAIL() << "no error raised";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 429);
        EXPECT_EQ(e.source(), QStringLiteral("No.Such"));
    }
    // Removes the class again, so no other test can create it.
    automation::unregisterClass(QStringLiteral("Test.Sample"));
    EXPECT_FALSE(automation::isClassRegistered(QStringLiteral("Test.Sample")));
}

// The fallback is asked only after no registration matches, so Test.Local never reaches it. A null
// result from the fallback still raises 429.
TEST(ClassFactory, AsksTheFallbackOnlyForUnregisteredProgIds)
{
    automation::registerClass(QStringLiteral("Test.Local"), [] { return std::make_shared<Sample>(); });
    QStringList asked;
    const auto elsewhere = std::make_shared<Sample>();
    automation::setClassFallback([&](const QString &progId) -> automation::DispatchPtr {
        asked << progId;
        return progId == QLatin1String("Host.Object") ? elsewhere : nullptr;
    });
    EXPECT_NE(automation::CreateObject(QStringLiteral("Test.Local")), elsewhere);
    EXPECT_EQ(automation::CreateObject(QStringLiteral("Host.Object")), elsewhere);
    // The fallback serving nothing still gives the unknown class's error.
    EXPECT_EQ(errorOf([] { automation::CreateObject(QStringLiteral("No.Such")); }), 429);
    // Both lookups that missed the registrations reached the fallback, in call order; Test.Local
    // is not among them.
    EXPECT_EQ(asked, QStringList({QStringLiteral("Host.Object"), QStringLiteral("No.Such")}));

    // An empty function removes the fallback, after which Host.Object is unknown again.
    automation::setClassFallback({});
    EXPECT_EQ(errorOf([] { automation::CreateObject(QStringLiteral("Host.Object")); }), 429);
    automation::unregisterClass(QStringLiteral("Test.Local"));
}

// A registration can carry an owner pointer; the addresses of the two local ints serve only as two
// distinct owners.
TEST(ClassFactory, AnOwnerUnregistersOnlyWhileItsRegistrationIsTheCurrentOne)
{
    const int first = 1;
    const int second = 2;
    const QString progId = QStringLiteral("Test.Owned");
    const auto older = std::make_shared<Sample>();
    const auto newer = std::make_shared<Sample>();
    // The second registration for the same ProgID becomes the current one.
    automation::registerClass(
        progId, [older] { return older; }, &first);
    automation::registerClass(
        progId, [newer] { return newer; }, &second);
    // The newer owner serves the class now; the older one going leaves it so.
    automation::unregisterClass(progId, &first);
    EXPECT_EQ(automation::CreateObject(progId), newer);
    // Removing the current owner's registration removes the class altogether; the older creator
    // does not come back.
    automation::unregisterClass(progId, &second);
    EXPECT_FALSE(automation::isClassRegistered(progId));
}

// Keys are optional and match in any case, and indices start at 1, so item(2) is the second entry
// added. A duplicate key in another case throws 457, index 4 of 3 entries throws 9 and an unknown
// key throws 5. Removing "a" shifts the rest down, so item(1) becomes "two".
TEST(KeyedList, KeepsOrderAndFindsByKeyIgnoringCase)
{
    automation::KeyedList list;
    list.add(Variant("one"), QStringLiteral("A"));
    list.add(Variant("two"));
    list.add(Variant("three"), QStringLiteral("c"));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2).toString(), QStringLiteral("two"));
    EXPECT_EQ(list.item(QStringLiteral("C")).toString(), QStringLiteral("three"));
    EXPECT_EQ(errorOf([&] { list.add(Variant("again"), QStringLiteral("a")); }), 457);
    EXPECT_EQ(errorOf([&] { list.item(4); }), 9);
    EXPECT_EQ(errorOf([&] { list.item(QStringLiteral("zz")); }), 5);
    list.remove(QStringLiteral("a"));
    EXPECT_EQ(list.item(1).toString(), QStringLiteral("two"));
}
