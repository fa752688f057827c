/*
 * Unit tests for two automation objects of the host. CoreData is a store of named registers
 * reached by get, put and call. FeatureObject holds properties and has geometry and tolerance
 * methods. Both are driven only through their late-bound members with Variant arguments, so the
 * tests also fix which automation error numbers bad names, argument counts and types raise. A
 * HostFaults object shared with CoreData can make one named member fail on demand.
 */
#include "host/core/CoreData.h"
#include "host/core/FeatureObject.h"
#include "host/core/HostFaults.h"

#include "HostTestSupport.h"

#include <gtest/gtest.h>

namespace {

using automation::Args;
using automation::Variant;
using automation::VariantArray;
using host::CoreData;
using host::FeatureObject;
using hosttest::errorNumberOf;

// ---- Core data ------------------------------------------------------------------------------

TEST(CoreData, RegistersByNameIgnoreCase)
{
    struct Case
    {
        const char *written;
        const char *read;
        Variant value;
    };
    const Case cases[] = {
        {"s1", "S1", Variant(3.0)},
        {"S0", "s0", Variant(-91.0)},
        {"S0D", "s0d", Variant("D")},
        {"s7", "S7", Variant(2.5)},
        {"s8", "S8", Variant(1.0)},
        {"s10", "S10", Variant(-4.0)},
        {"s11", "S11", Variant(7.0)},
        {"s30", "S30", Variant(1.5)},
        {"S1D", "s1d", Variant("P")},
        {"S4", "s4", Variant(5.0)},
        {"DataAddress", "dataaddress", Variant(12.0)},
        {"MpOnLine", "mponline", Variant(false)},
        {"Inches", "INCHES", Variant(true)},
        {"Altitude", "altitude", Variant(2.0)},
        {"Clearance", "CLEARANCE", Variant(8.0)},
        {"LimitTolerancing", "limittolerancing", Variant(true)},
        {"MMCTolerancing", "mmctolerancing", Variant(true)},
    };
    CoreData data;
    // Each register is written under one spelling and read back under another, so lookup must
    // ignore case; the values show that registers hold doubles, texts and booleans alike.
    for (const Case &c : cases) {
        data.put(QString::fromLatin1(c.written), c.value);
        EXPECT_EQ(data.get(QString::fromLatin1(c.read)), c.value) << c.written;
    }
}

TEST(CoreData, IndexedRegisters)
{
    CoreData data;
    // Unwritten S6A elements already hold values: 4 at indices 0 and 1, and 2 at index 2.
    EXPECT_EQ(data.get(QStringLiteral("S6A"), {Variant(qint16(1))}), Variant(qint16(4)));
    EXPECT_EQ(data.get(QStringLiteral("s6a"), {Variant(qint16(2))}), Variant(qint16(2)));
    EXPECT_EQ(data.get(QStringLiteral("S6A"), {Variant(qint16(0))}), Variant(qint16(4)));
    // A put with an index argument writes one element, and the typed accessor S6A(1) then returns
    // it.
    data.put(QStringLiteral("S6A"), Variant(qint16(3)), {Variant(qint16(1))});
    EXPECT_EQ(data.S6A(1), 3);

    EXPECT_EQ(data.get(QStringLiteral("s"), {Variant(qint16(5)), Variant(qint16(0))}), Variant(0.0));
    data.put(QStringLiteral("s"), Variant(1.25), {Variant(qint16(5)), Variant(qint16(0))});
    data.put(QStringLiteral("s"), Variant(9.0), {Variant(qint16(0)), Variant(qint16(5))});
    EXPECT_EQ(data.s(5, 0), 1.25);
    EXPECT_EQ(data.s(0, 5), 9.0);

    // A missing index is a wrong argument count, not a crash.
    EXPECT_EQ(errorNumberOf([&] { data.get(QStringLiteral("s"), {Variant(qint16(5))}); }),
              automation::ErrWrongArgumentCount);
}

TEST(CoreData, InitializeRecordsArgumentsAndCanFail)
{
    CoreData data;
    // Initialize answers true by default and records the arguments of its latest call;
    // setInitializeResult changes only the answer, and initializeCount counts every call whether
    // it succeeds or not.
    EXPECT_EQ(data.call(QStringLiteral("Initialize"), {Variant(qint32(42)), Variant(qint32(7))}),
              Variant(true));
    EXPECT_EQ(data.initializeArguments(), (VariantArray{Variant(qint32(42)), Variant(qint32(7))}));
    data.setInitializeResult(false);
    EXPECT_EQ(data.call(QStringLiteral("Initialize"), {Variant(qint32(42)), Variant(qint32(7))}),
              Variant(false));
    EXPECT_EQ(data.initializeCount(), 2);
}

TEST(CoreData, BadInputRaisesAutomationErrors)
{
    CoreData data;
    // A text in a numeric register is a type mismatch, 1e9 does not fit a 16-bit S6A element, and
    // an unknown register name is not found.
    EXPECT_EQ(errorNumberOf([&] { data.put(QStringLiteral("s1"), Variant("two")); }),
              automation::ErrTypeMismatch);
    EXPECT_EQ(errorNumberOf([&] { data.put(QStringLiteral("S6A"), Variant(1e9), {Variant(qint16(1))}); }),
              automation::ErrOverflow);
    EXPECT_EQ(errorNumberOf([&] { data.get(QStringLiteral("s99")); }), automation::ErrMemberNotFound);
    // None of the failed writes reached the store, so the register still reads the value it
    // started with.
    EXPECT_EQ(data.s1(), 2.0);
}

TEST(CoreData, SimulatedFaultFailsOneMember)
{
    auto faults = std::make_shared<host::HostFaults>();
    CoreData data(faults);
    // The failing member is named as object-dot-member and matched ignoring case; other members of
    // the same object keep working while the fault is set.
    faults->setFailingMember(QStringLiteral("mlb.S1"));
    faults->setErrorNumber(5001);
    EXPECT_EQ(errorNumberOf([&] { data.get(QStringLiteral("s1")); }), 5001);
    EXPECT_EQ(data.get(QStringLiteral("s2")), Variant(3.0));
    // An empty name turns the fault off again.
    faults->setFailingMember(QString());
    EXPECT_EQ(data.get(QStringLiteral("s1")), Variant(2.0));
    // A name without a member part is refused with error 380.
    EXPECT_EQ(errorNumberOf([&] { faults->setFailingMember(QStringLiteral("MLB")); }), 380);
}

// ---- Feature object ---------------------------------------------------------------------------

TEST(FeatureObject, EveryPropertyHasItsDefaultAndStoresWhatIsWritten)
{
    FeatureObject feature;
    const QStringList flags = {QStringLiteral("ScanMode"), QStringLiteral("AnalogMode"),
                               QStringLiteral("AppendScanData"), QStringLiteral("InchMode")};
    const QStringList texts = {QStringLiteral("tmpScanDataFile"),   QStringLiteral("OldScanDataFile"),
                               QStringLiteral("ActivePlane"),       QStringLiteral("ProbeCompType"),
                               QStringLiteral("DepIndAxis"),        QStringLiteral("IndependentAxis"),
                               QStringLiteral("InitScanDirection"), QStringLiteral("AutoTrackDirection")};
    // The property list has exactly 39 names; each one is checked for its default, then written in
    // upper case and read back in lower case.
    EXPECT_EQ(FeatureObject::propertyNames().size(), 39);
    for (const QString &name : FeatureObject::propertyNames()) {
        const Variant initial = feature.get(name);
        // Flags start as false and text properties as an empty string; every other property may
        // start as false or as 0.0.
        if (flags.contains(name))
            EXPECT_EQ(initial, Variant(false)) << qPrintable(name);
        else if (texts.contains(name))
            EXPECT_EQ(initial, Variant(QString())) << qPrintable(name);
        else
            EXPECT_TRUE(initial == Variant(false) || initial == Variant(0.0)) << qPrintable(name);

        // A text is written even into numeric properties, and reading it back unchanged shows that
        // the object stores whatever Variant it is given.
        const Variant written(QStringLiteral("value of ") + name);
        feature.put(name.toUpper(), written);
        EXPECT_EQ(feature.get(name.toLower()), written) << qPrintable(name);
    }
}

TEST(FeatureObject, InitializeAndNewFeature)
{
    FeatureObject feature;
    // Initialize answers true until setInitializeResult(false) makes it answer false.
    EXPECT_EQ(feature.call(QStringLiteral("Initialize")), Variant(true));
    feature.setInitializeResult(false);
    EXPECT_EQ(feature.call(QStringLiteral("Initialize")), Variant(false));

    // Altitude is written before NewFeature so the check below can show that NewFeature leaves
    // earlier properties alone.
    feature.put(QStringLiteral("Altitude"), Variant(12.0));
    Args args{Variant(qint16(-1))};
    // NewFeature takes its type by reference; the argument comes back unchanged and the same value
    // becomes FeatureType.
    feature.callByRef(QStringLiteral("NewFeature"), args);
    EXPECT_EQ(args.at(0), Variant(qint16(-1)));
    EXPECT_EQ(feature.get(QStringLiteral("FeatureType")), Variant(qint16(-1)));
    // A new feature keeps the definition written before it.
    EXPECT_EQ(feature.get(QStringLiteral("Altitude")), Variant(12.0));
}

TEST(FeatureObject, TolerancesPerAxisLetter)
{
    FeatureObject feature;
    // The 9.0 placeholders prove that a read overwrites the by-reference arguments with zeros for
    // an axis never set.
    Args read{Variant("X"), Variant(9.0), Variant(9.0)};
    feature.callByRef(QStringLiteral("GetBPTolerances"), read);
    EXPECT_EQ(read.at(1), Variant(0.0));
    EXPECT_EQ(read.at(2), Variant(0.0));

    feature.call(QStringLiteral("SetBPTolerances"), {Variant("X"), Variant(0.1), Variant(0.2)});
    feature.call(QStringLiteral("SetBPTolerances"), {Variant("Z"), Variant(0.3), Variant(0.4)});
    // An empty letter is accepted as an axis; the later write with lowercase x replaces X's
    // values, so axis letters match ignoring case.
    feature.call(QStringLiteral("SetBPTolerances"), {Variant(""), Variant(0.0), Variant(0.0)});
    feature.call(QStringLiteral("SetBPTolerances"), {Variant("x"), Variant(0.1), Variant(0.05)});

    read = {Variant("X"), Variant(), Variant()};
    feature.callByRef(QStringLiteral("GetBPTolerances"), read);
    EXPECT_EQ(read, (Args{Variant("X"), Variant(0.1), Variant(0.05)}));
    read = {Variant("Z"), Variant(), Variant()};
    feature.callByRef(QStringLiteral("GetBPTolerances"), read);
    EXPECT_EQ(read, (Args{Variant("Z"), Variant(0.3), Variant(0.4)}));
    // ToleranceAxes lists each letter once, in the order it was first set and in the case of that
    // first write, which is why the empty letter comes last.
    EXPECT_EQ(feature.get(QStringLiteral("ToleranceAxes")),
              Variant(VariantArray{Variant("X"), Variant("Z"), Variant("")}));
}

TEST(FeatureObject, GeometryIsStoredAndReadBack)
{
    FeatureObject feature;
    const char *pairs[][2] = {{"SetFirstPosition", "GetFirstPosition"},
                              {"SetSecondPosition", "GetSecondPosition"},
                              {"SetDirectionVector", "GetDirectionVector"},
                              {"SetSurfaceNormal", "GetSurfaceNormal"}};
    double base = 1.0;
    // Each getter is first called with 9.0 placeholders to show that unset geometry reads as
    // zeros; each setter then gets its own values (1 to 3, then 11 to 13, and so on), so a pair
    // sharing another pair's storage would be caught.
    for (const auto &pair : pairs) {
        Args zero{Variant(9.0), Variant(9.0), Variant(9.0)};
        feature.callByRef(QString::fromLatin1(pair[1]), zero);
        EXPECT_EQ(zero, (Args{Variant(0.0), Variant(0.0), Variant(0.0)})) << pair[1];
        feature.call(QString::fromLatin1(pair[0]), {Variant(base), Variant(base + 1), Variant(base + 2)});
        Args read{Variant(), Variant(), Variant()};
        feature.callByRef(QString::fromLatin1(pair[1]), read);
        EXPECT_EQ(read, (Args{Variant(base), Variant(base + 1), Variant(base + 2)})) << pair[1];
        base += 10;
    }
    // Two coordinates where three are needed is a wrong argument count, a text coordinate is a
    // type mismatch, and an unknown member is not found.
    EXPECT_EQ(errorNumberOf([&] {
                  feature.call(QStringLiteral("SetSurfaceNormal"), {Variant(1.0), Variant(0.0)});
              }),
              automation::ErrWrongArgumentCount);
    EXPECT_EQ(
        errorNumberOf([&] {
            feature.call(QStringLiteral("SetSurfaceNormal"), {Variant("up"), Variant(0.0), Variant(0.0)});
        }),
        automation::ErrTypeMismatch);
    EXPECT_EQ(errorNumberOf([&] { feature.get(QStringLiteral("MakeCoffee")); }),
              automation::ErrMemberNotFound);
}

} // namespace
