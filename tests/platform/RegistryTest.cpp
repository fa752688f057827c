/*
 * Tests the file-backed registry: keys and values held in memory and written back after each
 * change as a REGEDIT4 text file, whose path is read from TRAMIQ_REGISTRY. The fixture points that
 * variable at a temporary file and calls reload, so each test starts from that file, and restores
 * both at the end. The tests cover the file format and its escapes, and lookup in any case that
 * keeps the first spelling and the file's order. They also cover reporting a malformed file and
 * then refusing writes, and the depth limit of 512 shared by reading and creating. Rollback of
 * failed saves, handle lifetimes and buffer limits counted in UTF-8 bytes come last.
 */
#include "platform/registry/Registry.h"
#include "platform/io/AtomicFile.h"

#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace registry;

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    // Keeps the caller's TRAMIQ_REGISTRY, then reloads so the registry reads the new store, which
    // does not exist yet.
    void SetUp() override
    {
        m_previousStore = qgetenv("TRAMIQ_REGISTRY");
        m_path = m_dir.filePath(QStringLiteral("registry.reg"));
        qputenv("TRAMIQ_REGISTRY", QFile::encodeName(m_path));
        reload();
    }

    // Turns the write fault off first so the reload is not affected by it. Reloading before the
    // variable is restored drops this test's tree and handles.
    void TearDown() override
    {
        io::setWriteFaultForTesting(-1);
        reload();
        qputenv("TRAMIQ_REGISTRY", m_previousStore);
    }

    // Writes the store file directly and reloads, so the registry parses it; loadErrors then
    // reports what that parse found.
    void writeStore(const QByteArray &content)
    {
        m_dir.write(QStringLiteral("registry.reg"), content);
        reload();
    }

    QByteArray storeFile() const { return m_dir.read(QStringLiteral("registry.reg")); }

    // open and create expect Success; a failure is recorded without stopping the test.
    Key open(const QString &path, Key root = LocalMachine)
    {
        Key key = 0;
        EXPECT_EQ(openKey(root, path, &key), Success) << qPrintable(path);
        return key;
    }

    Key create(const QString &path, Key root = LocalMachine)
    {
        Key key = 0;
        EXPECT_EQ(createKey(root, path, &key), Success) << qPrintable(path);
        return key;
    }

    // Reads with a 255-byte limit, the same limit the name helpers below use.
    QByteArray value(Key key, const QString &name)
    {
        QByteArray data;
        EXPECT_EQ(queryValue(key, name, &data, 255), Success) << qPrintable(name);
        return data;
    }

    // Enumerates from index 0 until any status other than Success. MoreData ends the list as
    // NoMoreItems does, so a name longer than 255 bytes cuts it short.
    QStringList subkeys(Key key)
    {
        QStringList names;
        QString name;
        for (quint32 i = 0; enumKey(key, i, &name, 255) == Success; ++i)
            names.append(name);
        return names;
    }

    QStringList valueNames(Key key)
    {
        QStringList names;
        QString name;
        QByteArray data;
        for (quint32 i = 0; enumValue(key, i, &name, 255, &data, 255) == Success; ++i)
            names.append(name);
        return names;
    }

    testsupport::TempDir m_dir;
    QString m_path;
    QByteArray m_previousStore;
};

// A section is written for every key on the path, including keys created only as parents, each
// followed by a blank line. Backslashes and quotes are escaped, the unnamed value is written as @,
// and UTF-8 text is written unchanged. Data holding a line break or a NUL byte is written as
// hex(1) bytes instead of a quoted string.
TEST_F(RegistryTest, SavesRegedit4WithEscapesAndReadsItBack)
{
    Key common = create(QStringLiteral("SOFTWARE\\Orbanite\\Common"));
    ASSERT_EQ(setValue(common, QStringLiteral("Path"), "C:\\Dir \"quoted\""), Success);
    ASSERT_EQ(setValue(common, QString(), "default"), Success);
    ASSERT_EQ(setValue(common, QStringLiteral("Gr\u00fc\u00dfe"),
                       "Gr\xc3\xbc\xc3\x9f"
                       "e"),
              Success);
    // Bytes that cannot stand between quotes on one line.
    ASSERT_EQ(setValue(common, QStringLiteral("Lines"), QByteArray("a\n\0", 3)), Success);
    create(QStringLiteral("SOFTWARE\\Orbanite\\Empty"));

    EXPECT_EQ(storeFile(), QByteArray("REGEDIT4\n\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite]\n\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common]\n"
                                      "\"Path\"=\"C:\\\\Dir \\\"quoted\\\"\"\n"
                                      "@=\"default\"\n"
                                      "\"Gr\xc3\xbc\xc3\x9f"
                                      "e\"=\"Gr\xc3\xbc\xc3\x9f"
                                      "e\"\n"
                                      "\"Lines\"=hex(1):61,0a,00\n\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Empty]\n\n"));

    // After a reload, the same names, data and order come back; value names match in any case,
    // including non-ASCII letters.
    reload();
    EXPECT_TRUE(loadErrors().isEmpty());
    common = open(QStringLiteral("SOFTWARE\\Orbanite\\Common"));
    EXPECT_EQ(value(common, QStringLiteral("Path")), QByteArray("C:\\Dir \"quoted\""));
    EXPECT_EQ(value(common, QString()), QByteArray("default"));
    EXPECT_EQ(value(common, QStringLiteral("GR\u00dc\u00dfE")), QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                                           "e"));
    EXPECT_EQ(value(common, QStringLiteral("Lines")), QByteArray("a\n\0", 3));
    EXPECT_EQ(valueNames(common), (QStringList{QStringLiteral("Path"), QString(),
                                               QStringLiteral("Gr\u00fc\u00dfe"), QStringLiteral("Lines")}));
    EXPECT_EQ(subkeys(open(QStringLiteral("SOFTWARE\\Orbanite"))),
              (QStringList{QStringLiteral("Common"), QStringLiteral("Empty")}));
}

TEST_F(RegistryTest, ReadsHandEditedFileAndKeepsCaseOrderAndNumbers)
{
    // Accepted in this file: a UTF-8 byte order mark, CRLF line ends, a comment, blanks around =,
    // and a hex line continued by a trailing backslash. The second, lower-case section for Tip2
    // adds to the existing key.
    writeStore("\xEF\xBB\xBFREGEDIT4\r\n"
               "\r\n"
               "; written by hand\r\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Probes\\Tip2]\r\n"
               "\"Count\"=dword:0000000a\r\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Probes\\Tip1]\r\n"
               "  \"Bytes\" = hex(1):41,\\\r\n"
               "    42\r\n"
               "[hkey_local_machine\\software\\orbanite\\probes\\tip2]\r\n"
               "\"Name\"=\"Second\"\r\n");
    ASSERT_TRUE(loadErrors().isEmpty()) << qPrintable(loadErrors().join(QLatin1Char('\n')));

    const Key probes = open(QStringLiteral("software\\ORBANITE\\probes"));
    // Keys come in the order first seen in the file, Tip2 before Tip1, not sorted.
    EXPECT_EQ(subkeys(probes), (QStringList{QStringLiteral("Tip2"), QStringLiteral("Tip1")}));
    const Key tip2 = open(QStringLiteral("TIP2"), probes);
    // dword:0000000a is read as four bytes, least significant first.
    EXPECT_EQ(value(tip2, QStringLiteral("count")), QByteArray("\x0a\0\0\0", 4));
    EXPECT_EQ(value(open(QStringLiteral("Tip1"), probes), QStringLiteral("Bytes")), QByteArray("AB"));

    // Writing under another case keeps the name's first spelling; the number stays a number.
    ASSERT_EQ(setValue(tip2, QStringLiteral("NAME"), "2nd"), Success);
    const QByteArray saved = storeFile();
    EXPECT_TRUE(saved.contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Probes\\Tip2]\n"
                               "\"Count\"=dword:0000000a\n"
                               "\"Name\"=\"2nd\"\n"))
        << saved.constData();
    // Once saved, the hex(1) data, which has no line break or NUL, is written as a plain quoted
    // string.
    EXPECT_TRUE(saved.contains("\"Bytes\"=\"AB\"\n")) << saved.constData();
}

// One malformed store, with the line its single error must name and a text the error must contain.
struct MalformedCase
{
    const char *what;
    QByteArray content;
    int line;
    const char *message;
};

class RegistryMalformedTest : public RegistryTest, public ::testing::WithParamInterface<MalformedCase>
{};

// A valid section that every malformed case keeps, to show that readable values survive the error.
const QByteArray kGoodSection = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common]\n\"Good\"=\"yes\"\n";

// Each instance takes its test name from what. In UnknownEscape the file holds C:\Dir, and \D is
// not an escape; in UnknownHive, HKEY_USERS is rejected.
INSTANTIATE_TEST_SUITE_P(
    Registry, RegistryMalformedTest,
    ::testing::Values(
        MalformedCase{"BadLine", "REGEDIT4\n\n" + kGoodSection + "Name=value\n", 5,
                      "not a section or value line"},
        MalformedCase{"UnknownType", "REGEDIT4\n\n" + kGoodSection + "\"X\"=hex(2):00\n", 5,
                      "unknown value type"},
        MalformedCase{"OutsideSection", "REGEDIT4\n\"X\"=\"y\"\n" + kGoodSection, 2, "outside a section"},
        MalformedCase{"UnterminatedQuote", "REGEDIT4\n\n" + kGoodSection + "\"X\"=\"abc\n", 5,
                      "unterminated quote"},
        MalformedCase{"UnknownEscape", "REGEDIT4\n\n" + kGoodSection + "\"X\"=\"C:\\Dir\"\n", 5,
                      "unknown escape"},
        MalformedCase{"UnknownHive", "REGEDIT4\n\n" + kGoodSection + "[HKEY_USERS\\X]\n\"Y\"=\"z\"\n", 5,
                      "unknown hive"},
        MalformedCase{"NoHeader", kGoodSection, 1, "does not start with REGEDIT4"}),
    [](const ::testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.what); });

// Any load error makes the store read-only. Every change returns AccessDenied and the file keeps
// the bytes it was written with, while reads, and opening an existing key through createKey, still
// work.
TEST_P(RegistryMalformedTest, ReportsFileAndLineKeepsReadableValuesAndRefusesWrites)
{
    const MalformedCase &c = GetParam();
    writeStore(c.content);

    const QStringList errors = loadErrors();
    ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(QLatin1Char('\n')));
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("%1:%2: ").arg(m_path).arg(c.line)))
        << qPrintable(errors.first());
    EXPECT_TRUE(errors.first().contains(QLatin1String(c.message))) << qPrintable(errors.first());

    const Key common = open(QStringLiteral("SOFTWARE\\Orbanite\\Common"));
    EXPECT_EQ(value(common, QStringLiteral("Good")), QByteArray("yes"));

    Key key = 0;
    EXPECT_EQ(setValue(common, QStringLiteral("Good"), "no"), AccessDenied);
    EXPECT_EQ(setValue(common, QStringLiteral("New"), "x"), AccessDenied);
    EXPECT_EQ(deleteValue(common, QStringLiteral("Good")), AccessDenied);
    EXPECT_EQ(createKey(common, QStringLiteral("Sub"), &key), AccessDenied);
    EXPECT_EQ(deleteKey(LocalMachine, QStringLiteral("SOFTWARE\\Orbanite\\Common")), AccessDenied);
    // Opening an existing key through createKey writes nothing and is still allowed.
    EXPECT_EQ(createKey(LocalMachine, QStringLiteral("SOFTWARE\\Orbanite"), &key), Success);
    EXPECT_EQ(value(common, QStringLiteral("Good")), QByteArray("yes"));
    EXPECT_EQ(storeFile(), c.content);
}

// depth counts the \a parts below HKEY_LOCAL_MACHINE, against the limit of 512.
struct DepthCase
{
    const char *what;
    int depth;
    bool allowed;
};

class RegistryDepthTest : public RegistryTest, public ::testing::WithParamInterface<DepthCase>
{};

INSTANTIATE_TEST_SUITE_P(Registry, RegistryDepthTest,
                         ::testing::Values(DepthCase{"AtTheLimit", 512, true},
                                           DepthCase{"OneTooDeep", 513, false},
                                           DepthCase{"MillionDeep", 1000000, false}),
                         [](const ::testing::TestParamInfo<DepthCase> &info) {
                             return std::string(info.param.what);
                         });

// A store is read with the depth limit that creating keys has: keys down to the limit are read,
// the deeper ones and the section's values are a problem, and the store is then read-only.
TEST_P(RegistryDepthTest, ReadsKeysDownToTheCreationLimit)
{
    const DepthCase &c = GetParam();
    QByteArray deepSection = "[HKEY_LOCAL_MACHINE";
    for (int i = 0; i < c.depth; ++i)
        deepSection += "\\a";
    const QByteArray content = "REGEDIT4\n\n" + kGoodSection + "\n" + deepSection +
                               "]\n\"Deep\"=\"yes\"\n\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\After]\n\"V\"=\"x\"\n";
    writeStore(content);

    // The path of 512 a's. It exists in every case, since keys are read down to the limit even
    // when the file goes deeper.
    const QString deepestAllowed = QStringList(512, QStringLiteral("a")).join(QLatin1Char('\\'));
    const Key deepest = open(deepestAllowed);
    // The section after the deep one is read either way, so an overlong header does not end the
    // parse.
    EXPECT_EQ(value(open(QStringLiteral("SOFTWARE\\After")), QStringLiteral("V")), QByteArray("x"));
    Key key = 0;
    QByteArray data;
    const QStringList errors = loadErrors();
    if (c.allowed) {
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
        EXPECT_EQ(value(deepest, QStringLiteral("Deep")), QByteArray("yes"));
        // Creating has the same limit: a sibling at the deepest level, but nothing below it.
        EXPECT_EQ(createKey(deepest, QStringLiteral("b"), &key), AccessDenied);
        // chopped(1) turns the last a into b, which gives a sibling at depth 512.
        EXPECT_EQ(createKey(LocalMachine, deepestAllowed.chopped(1) + QLatin1Char('b'), &key), Success);
    } else {
        ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(QLatin1Char('\n')));
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("%1:6: ").arg(m_path)))
            << qPrintable(errors.first());
        EXPECT_TRUE(errors.first().contains(QLatin1String("deeper than 512"))) << qPrintable(errors.first());
        // Nothing was read below the limit, and the Deep value was dropped, because it belonged to
        // the too-deep key.
        EXPECT_EQ(openKey(deepest, QStringLiteral("a"), &key), FileNotFound);
        EXPECT_EQ(queryValue(deepest, QStringLiteral("Deep"), &data, 255), FileNotFound);
        EXPECT_EQ(setValue(deepest, QStringLiteral("New"), "x"), AccessDenied);
        EXPECT_EQ(storeFile(), content);
    }
    // Forgetting the tree read from the store frees it, however deep the file was.
    reload();
    EXPECT_EQ(value(open(QStringLiteral("SOFTWARE\\Orbanite\\Common")), QStringLiteral("Good")),
              QByteArray("yes"));
}

// Names are found through an index; it has to stay right as keys and values come and go in the
// middle of long lists, and enumeration has to keep the order of the file.
TEST_F(RegistryTest, ManySiblingsKeepCaseInsensitiveLookupAndOrderThroughDeletes)
{
    // order holds each number below 2000 exactly once, because 7 and 2000 share no factor: 0, 7,
    // 14 and so on.
    constexpr int kCount = 2000;
    QList<int> order; // insertion order, neither sorted nor the order of any hash
    for (int i = 0; i < kCount; ++i)
        order.append(i * 7 % kCount);
    // 2000 values in one section, then 2000 subkeys, each holding its number as its unnamed value.
    QByteArray content = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Many]\n";
    for (const int i : std::as_const(order))
        content += "\"Value" + QByteArray::number(i) + "\"=\"" + QByteArray::number(i) + "\"\n";
    for (const int i : std::as_const(order))
        content += "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Many\\Key" + QByteArray::number(i) + "]\n@=\"" +
                   QByteArray::number(i) + "\"\n";
    writeStore(content);
    ASSERT_TRUE(loadErrors().isEmpty()) << qPrintable(loadErrors().join(QLatin1Char('\n')));

    const Key many = open(QStringLiteral("software\\MANY"));
    // Checks the enumeration order of keys and values, and finds each one by its name in another
    // case; subkeys are read through queryDefaultValue.
    const auto expectEveryNameFound = [&](const QList<int> &present, const char *when) {
        QStringList keyNames;
        QStringList valueNamesInOrder;
        for (const int i : present) {
            keyNames.append(QStringLiteral("Key%1").arg(i));
            valueNamesInOrder.append(QStringLiteral("Value%1").arg(i));
        }
        EXPECT_EQ(subkeys(many), keyNames) << when;
        EXPECT_EQ(valueNames(many), valueNamesInOrder) << when;
        QByteArray data;
        for (const int i : present) {
            const QByteArray number = QByteArray::number(i);
            EXPECT_EQ(queryValue(many, QStringLiteral("VALUE%1").arg(i), &data, 255), Success) << when << i;
            EXPECT_EQ(data, number) << when << i;
            EXPECT_EQ(queryDefaultValue(many, QStringLiteral("kEY%1").arg(i), &data, 255), Success)
                << when << i;
            EXPECT_EQ(data, number) << when << i;
        }
    };
    expectEveryNameFound(order, "as read");

    // First, last and middle entries; a delete whose save fails is undone in place.
    QList<int> present = order;
    QList<int> removed;
    // The first, last-but-one, middle and two other positions; each takeAt shrinks present, so
    // later positions index the shorter list.
    for (const int position : {0, kCount - 2, kCount / 2, 1, 700}) {
        const int i = present.takeAt(position);
        removed.append(i);
        // With the save failing after 12 bytes, each delete is undone in place, so the retry
        // without the fault must still find the same entry.
        io::setWriteFaultForTesting(12);
        EXPECT_EQ(deleteValue(many, QStringLiteral("value%1").arg(i)), WriteFault) << i;
        EXPECT_EQ(deleteKey(many, QStringLiteral("KEY%1").arg(i)), WriteFault) << i;
        io::setWriteFaultForTesting(-1);
        EXPECT_EQ(deleteValue(many, QStringLiteral("value%1").arg(i)), Success) << i;
        EXPECT_EQ(deleteKey(many, QStringLiteral("KEY%1").arg(i)), Success) << i;
        Key key = 0;
        QByteArray data;
        EXPECT_EQ(openKey(many, QStringLiteral("Key%1").arg(i), &key), FileNotFound) << i;
        EXPECT_EQ(queryValue(many, QStringLiteral("Value%1").arg(i), &data, 255), FileNotFound) << i;
    }
    expectEveryNameFound(present, "after deletes");

    // A name deleted and written again comes last, in the case it is written with now.
    const int again = removed.at(2);
    // Recreated under upper-case names, the key and the value go to the end of enumeration with
    // the new spelling.
    Key key = 0;
    ASSERT_EQ(createKey(many, QStringLiteral("KEY%1").arg(again), &key), Success);
    ASSERT_EQ(setValue(key, QString(), QByteArray::number(again)), Success);
    ASSERT_EQ(setValue(many, QStringLiteral("VALUE%1").arg(again), QByteArray::number(again)), Success);
    EXPECT_EQ(subkeys(many).last(), QStringLiteral("KEY%1").arg(again));
    EXPECT_EQ(valueNames(many).last(), QStringLiteral("VALUE%1").arg(again));
    QByteArray data;
    EXPECT_EQ(queryDefaultValue(many, QStringLiteral("key%1").arg(again), &data, 255), Success);
    EXPECT_EQ(data, QByteArray::number(again));
}

// No file means an empty store: opening fails with FileNotFound, no error is reported, and nothing
// is written until the first change.
TEST_F(RegistryTest, MissingFileIsAnEmptyStoreCreatedOnFirstWrite)
{
    Key key = 0;
    EXPECT_EQ(openKey(LocalMachine, QStringLiteral("SOFTWARE"), &key), FileNotFound);
    EXPECT_TRUE(loadErrors().isEmpty());
    EXPECT_FALSE(QFile::exists(m_path));

    key = create(QStringLiteral("SOFTWARE\\Orbanite"));
    EXPECT_EQ(storeFile(), QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite]\n\n"));
}

// Each change is tried while the save fails after 12 bytes. It must return WriteFault and leave
// the file and the in-memory keys and values as they were. The changes are adding, changing and
// deleting a value, and creating (three levels at once) and deleting keys.
TEST_F(RegistryTest, FailedSaveLeavesFileAndMemoryAsTheyWere)
{
    const Key a = create(QStringLiteral("SOFTWARE\\A"));
    ASSERT_EQ(setValue(a, QStringLiteral("X"), "1"), Success);
    ASSERT_EQ(setValue(a, QStringLiteral("Y"), "2"), Success);
    create(QStringLiteral("B"), a);
    const QByteArray before = storeFile();

    const std::vector<std::pair<const char *, std::function<Status()>>> changes = {
        {"set new value", [&] { return setValue(a, QStringLiteral("Z"), "3"); }},
        {"set existing value", [&] { return setValue(a, QStringLiteral("x"), "changed"); }},
        {"delete value", [&] { return deleteValue(a, QStringLiteral("X")); }},
        {"create keys",
         [&] {
             Key key = 0;
             return createKey(a, QStringLiteral("C\\D\\E"), &key);
         }},
        {"delete key", [&] { return deleteKey(a, QStringLiteral("B")); }},
    };
    for (const auto &[what, change] : changes) {
        // The fault is switched off again before the checks, so their own reads and the next
        // change run without it.
        io::setWriteFaultForTesting(12);
        EXPECT_EQ(change(), WriteFault) << what;
        io::setWriteFaultForTesting(-1);
        EXPECT_EQ(storeFile(), before) << what;
        EXPECT_EQ(valueNames(a), (QStringList{QStringLiteral("X"), QStringLiteral("Y")})) << what;
        EXPECT_EQ(value(a, QStringLiteral("X")), QByteArray("1")) << what;
        EXPECT_EQ(subkeys(a), QStringList{QStringLiteral("B")}) << what;
    }
    // Memory and file agree: saving the unchanged store again gives the same bytes.
    ASSERT_EQ(setValue(a, QStringLiteral("X"), "1"), Success);
    EXPECT_EQ(storeFile(), before);
}

// Closing a root handle succeeds. Deleting a key that still has subkeys, or the opened key itself
// through an empty path, is refused, and so are names with a line break. A handle to a deleted key
// gives InvalidHandle for every use but can still be closed, and reload invalidates every open
// handle.
TEST_F(RegistryTest, HandlesNameKeysUntilClosedOrDeleted)
{
    const Key a = create(QStringLiteral("SOFTWARE\\A"));
    const Key nested = create(QStringLiteral("B\\C"), a);
    Key key = 0;

    EXPECT_EQ(closeKey(0x4711), InvalidHandle);
    EXPECT_EQ(closeKey(LocalMachine), Success);
    EXPECT_EQ(openKey(a, QStringLiteral("Missing"), &key), FileNotFound);
    // A doubled backslash leaves an empty part in the path, so no key matches.
    EXPECT_EQ(openKey(a, QStringLiteral("B\\\\C"), &key), FileNotFound);

    // An empty path opens the same key again under a handle of its own.
    const Key again = open(QString(), a);
    EXPECT_NE(again, a);
    EXPECT_EQ(closeKey(again), Success);
    EXPECT_EQ(closeKey(again), InvalidHandle);

    EXPECT_EQ(deleteKey(a, QStringLiteral("B")), AccessDenied);
    EXPECT_EQ(deleteKey(a, QString()), AccessDenied);
    // A line break in a name would break the store file.
    EXPECT_EQ(setValue(a, QStringLiteral("Two\nLines"), "x"), AccessDenied);
    EXPECT_EQ(createKey(a, QStringLiteral("Two\nLines"), &key), AccessDenied);
    EXPECT_EQ(valueNames(a), QStringList());
    EXPECT_EQ(deleteKey(a, QStringLiteral("B\\C")), Success);
    QByteArray data;
    QString name;
    EXPECT_EQ(queryValue(nested, QStringLiteral("X"), &data, 255), InvalidHandle);
    EXPECT_EQ(setValue(nested, QStringLiteral("X"), "1"), InvalidHandle);
    EXPECT_EQ(enumKey(nested, 0, &name, 255), InvalidHandle);
    EXPECT_EQ(closeKey(nested), Success);

    EXPECT_EQ(deleteKey(a, QStringLiteral("B")), Success);
    // Once both subkeys are gone, enumeration starts with NoMoreItems.
    EXPECT_EQ(enumKey(a, 0, &name, 255), NoMoreItems);
    EXPECT_EQ(deleteValue(a, QStringLiteral("Missing")), FileNotFound);
    EXPECT_EQ(queryValue(a, QStringLiteral("Missing"), &data, 255), FileNotFound);

    reload();
    EXPECT_EQ(queryValue(a, QStringLiteral("Missing"), &data, 255), InvalidHandle);
    EXPECT_EQ(closeKey(a), InvalidHandle);
}

// Limits count UTF-8 bytes: 128 ä take 256 bytes, one more than fits, where 255 ASCII characters
// fit exactly. A limit that is too small gives MoreData, for data and names alike, and index 4,
// past the last entry, gives NoMoreItems.
TEST_F(RegistryTest, BufferLimitsCountUtf8Bytes)
{
    const Key a = create(QStringLiteral("SOFTWARE\\A"));
    const QString umlauts128 = QString(128, QChar(0x00e4)); // 256 bytes in UTF-8
    const QString name255 = QString(255, QLatin1Char('n'));
    ASSERT_EQ(setValue(a, QStringLiteral("Fits"), QByteArray(255, 'x')), Success);
    ASSERT_EQ(setValue(a, QStringLiteral("TooLong"), umlauts128.toUtf8()), Success);
    ASSERT_EQ(setValue(a, name255, "v"), Success);
    ASSERT_EQ(setValue(a, umlauts128, "v"), Success);
    create(name255, a);
    create(umlauts128, a);

    QByteArray data;
    EXPECT_EQ(queryValue(a, QStringLiteral("Fits"), &data, 255), Success);
    EXPECT_EQ(data.size(), 255);
    EXPECT_EQ(queryValue(a, QStringLiteral("TooLong"), &data, 255), MoreData);
    EXPECT_EQ(queryValue(a, QStringLiteral("TooLong"), &data, 256), Success);

    QString name;
    EXPECT_EQ(enumValue(a, 0, &name, 255, &data, 255), Success);
    EXPECT_EQ(enumValue(a, 1, &name, 255, &data, 255), MoreData); // data too long
    EXPECT_EQ(enumValue(a, 2, &name, 255, &data, 255), Success);
    EXPECT_EQ(name, name255);
    EXPECT_EQ(enumValue(a, 3, &name, 255, &data, 255), MoreData); // name too long
    EXPECT_EQ(enumValue(a, 4, &name, 255, &data, 255), NoMoreItems);
    EXPECT_EQ(enumKey(a, 0, &name, 255), Success);
    EXPECT_EQ(enumKey(a, 1, &name, 255), MoreData);
    EXPECT_EQ(enumKey(a, 2, &name, 255), NoMoreItems);
}

// queryDefaultValue opens a subpath and reads its unnamed value; a key without that value and a
// missing key both give FileNotFound. CLSID finds Clsid, since names match in any case.
TEST_F(RegistryTest, QueryDefaultValueReadsTheSubkeysDefault)
{
    const Key progId = create(QStringLiteral("Tramiq.TouchScan"), ClassesRoot);
    const Key clsid = create(QStringLiteral("Clsid"), progId);
    ASSERT_EQ(setValue(clsid, QString(), "{1234}"), Success);
    create(QStringLiteral("Empty"), progId);

    QByteArray data;
    EXPECT_EQ(queryDefaultValue(ClassesRoot, QStringLiteral("Tramiq.TouchScan\\CLSID"), &data, 255), Success);
    EXPECT_EQ(data, QByteArray("{1234}"));
    EXPECT_EQ(queryDefaultValue(progId, QStringLiteral("Empty"), &data, 255), FileNotFound);
    EXPECT_EQ(queryDefaultValue(progId, QStringLiteral("Missing"), &data, 255), FileNotFound);
    EXPECT_TRUE(storeFile().contains("[HKEY_CLASSES_ROOT\\Tramiq.TouchScan\\Clsid]\n@=\"{1234}\"\n"));
}

// Without TRAMIQ_REGISTRY the path falls back to one ending in /Tramiq/registry.reg; TearDown
// restores the variable.
TEST_F(RegistryTest, StorePathComesFromTheEnvironment)
{
    EXPECT_EQ(storePath(), m_path);
    qunsetenv("TRAMIQ_REGISTRY");
    EXPECT_TRUE(storePath().endsWith(QLatin1String("/Tramiq/registry.reg")));
}

} // namespace
