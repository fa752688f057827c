/*
 * Checks RegEntry's reading, writing, deleting, listing and copying of keys against a file-backed
 * registry store in a temporary directory. The fixture points the TRAMIQ_REGISTRY variable at a
 * file in the fixture's directory and reloads the registry, so every test starts from the store it
 * seeds in REGEDIT4 text. Tests then compare the file's exact text after writes and check the
 * automation errors RegEntry raises, including number, source and formatted description. RegEntry
 * holds a default root below HKEY_LOCAL_MACHINE and a current key that OpenKey and CreateKey set
 * and the value calls read and write.
 */
#include "support/RegEntry.h"
#include "support/modStringRes.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/KeyedList.h"
#include "platform/io/AtomicFile.h"
#include "platform/registry/Registry.h"

#include "UiFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Section header of the key most tests open as "Common" below the default root; seed bodies are
// appended to it.
const QByteArray kCommon = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common]\n";

class RegEntryTest : public testsupport::UiFixture
{
protected:
    // Redirects the store before each test and reloads, so no earlier state or real store leaks
    // into the test; the previous value is saved for restoring.
    void SetUp() override
    {
        m_previousStore = qgetenv("TRAMIQ_REGISTRY");
        qputenv("TRAMIQ_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.reg"))));
        registry::reload();
    }

    void TearDown() override
    {
        // Turns the injected write fault off even when a test failed before doing so itself.
        io::setWriteFaultForTesting(-1);
        registry::reload();
        qputenv("TRAMIQ_REGISTRY", m_previousStore);
    }

    // Writes a full store file and reloads it; a store that does not load without errors would
    // make the test's later checks meaningless, so it stops here.
    void seed(const QByteArray &sections)
    {
        m_dir.write(QStringLiteral("registry.reg"), "REGEDIT4\n\n" + sections);
        registry::reload();
        ASSERT_TRUE(registry::loadErrors().isEmpty())
            << qPrintable(registry::loadErrors().join(QLatin1Char('\n')));
    }

    QByteArray storeFile() const { return m_dir.read(QStringLiteral("registry.reg")); }

    // Opens and closes the key through the registry layer directly, independent of RegEntry.
    static bool exists(registry::Key root, const QString &path)
    {
        registry::Key key = 0;
        if (registry::openKey(root, path, &key) != registry::Success)
            return false;
        registry::closeKey(key);
        return true;
    }

    // Returns the automation error the call raises; if it raises none, the test fails and a zero
    // error is returned so the caller's checks fail too instead of reading garbage.
    static automation::AutomationError errorOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const automation::AutomationError &error) {
            return error;
        }
        ADD_FAILURE() << "no error was raised";
        return automation::AutomationError(0, QString(), QString());
    }

    static void expectError(const automation::AutomationError &error, qint32 number, const char *source,
                            qint32 textId, const QString &name)
    {
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(error.source(), QLatin1String(source));
        EXPECT_EQ(error.description(), modStringRes::FormatText(textId, name));
        // Checking that the name appears as well guards against a formatted text that is empty or
        // lacks the name, which the equality alone would accept.
        EXPECT_TRUE(error.description().contains(name)) << qPrintable(error.description());
    }

    QByteArray m_previousStore;
};

TEST_F(RegEntryTest, OpenKeyTrimsSpacesAndTrailingBackslashes)
{
    seed(kCommon + "\"Name\"=\"Bridge\"\n");
    RegEntry entry;
    // The default root is relative to HKEY_LOCAL_MACHINE, as the seeded section headers show.
    EXPECT_EQ(entry.DefaultRoot(), QStringLiteral("SOFTWARE\\Orbanite"));
    for (const char *path : {"  Common  \\\\", "  Common\\\\  ", "Common"}) {
        entry.OpenKey(QLatin1String(path));
        // Value names match regardless of case: "name" finds "Name".
        EXPECT_EQ(entry.GetString(QStringLiteral("name")), QStringLiteral("Bridge")) << path;
    }
}

TEST_F(RegEntryTest, OpenKeyOfMissingKeyRaises5001AndLeavesNoCurrentKey)
{
    seed(kCommon + "\"Name\"=\"Bridge\"\n");
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    expectError(errorOf([&] { entry.OpenKey(QStringLiteral("Missing")); }), 5001, "RegEntry.OpenInternal",
                110001, QStringLiteral("SOFTWARE\\Orbanite\\Missing"));
    // After a failed open there is no current key: reads return empty and false instead of still
    // reading Common.
    EXPECT_EQ(entry.GetString(QStringLiteral("Name")), QString());
    EXPECT_FALSE(entry.GetBoolean(QStringLiteral("Name")));
}

TEST_F(RegEntryTest, ErrorWithoutItsStringTableStillRaises)
{
    // No tables exist for this language: looking the text up reads the registry for the
    // installation directory, which is missing as well.
    qint32 lang = 1031;
    // A language without string tables; formatting must still yield a non-empty text instead of
    // failing while raising the error.
    modStringRes::SetLanguage(lang);
    RegEntry entry;
    const automation::AutomationError error = errorOf([&] { entry.OpenKey(QStringLiteral("Missing")); });
    EXPECT_EQ(error.number(), 5001);
    EXPECT_EQ(error.description(),
              modStringRes::FormatText(110001, QStringLiteral("SOFTWARE\\Orbanite\\Missing")));
    EXPECT_FALSE(error.description().isEmpty());
    // Restores the default language at the end; only non-fatal checks come before, so this always
    // runs.
    lang = 1033;
    modStringRes::SetLanguage(lang);
}

TEST_F(RegEntryTest, TestKeyLeavesTheCurrentKeyAlone)
{
    seed(kCommon + "\"Name\"=\"Bridge\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Common]\n");
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Common")));
    EXPECT_FALSE(entry.TestKey(QStringLiteral("Missing")));
    // TestKey resolves the path against the default root at call time; switching it does not move
    // the key already opened.
    entry.setDefaultRoot(QStringLiteral("SOFTWARE\\Other"));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Common")));
    EXPECT_EQ(entry.GetString(QStringLiteral("Name")), QStringLiteral("Bridge"));
}

TEST_F(RegEntryTest, CreateKeyCreatesMissingLevelsAndKeepsTheLastCurrent)
{
    seed(kCommon + "\"Name\"=\"Bridge\"\n");
    RegEntry entry;
    // Three missing levels below Common are created in one call, and the deepest becomes current.
    entry.CreateKey(QStringLiteral("Common\\Level1\\Level2\\Level3"));
    entry.SetString(QStringLiteral("Deep"), QStringLiteral("yes"));
    EXPECT_TRUE(
        storeFile().contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common\\Level1\\Level2\\Level3]\n"
                             "\"Deep\"=\"yes\"\n"))
        << storeFile().constData();

    // A second entry confirms the existing value survived and the new one is readable from the
    // reloaded store.
    RegEntry reader;
    reader.OpenKey(QStringLiteral("Common"));
    EXPECT_EQ(reader.GetString(QStringLiteral("Name")), QStringLiteral("Bridge"));
    reader.OpenKey(QStringLiteral("Common\\Level1\\Level2\\Level3"));
    EXPECT_EQ(reader.GetString(QStringLiteral("Deep")), QStringLiteral("yes"));
}

TEST_F(RegEntryTest, CreateKeyFailuresNameTheKeyThatCouldNotBeCreated)
{
    // A store that could not be read cleanly refuses every new key.
    m_dir.write(QStringLiteral("registry.reg"), "REGEDIT4\n\n" + kCommon + "broken line\n");
    registry::reload();
    struct Case
    {
        const char *path;
        qint32 textId;
        const char *name;
    };
    // When Common exists only the last level fails and is named with text 110001; when the first
    // level is missing it is named with text 110002. Both raise 5000.
    for (const Case &c : {Case{"Common\\Last", 110001, "Last"}, Case{"New\\Sub", 110002, "New"}}) {
        RegEntry entry;
        expectError(errorOf([&] { entry.CreateKey(QLatin1String(c.path)); }), 5000, "RegEntry.CreateInternal",
                    c.textId, QLatin1String(c.name));
        // A failed create leaves no current key.
        EXPECT_EQ(entry.GetString(QStringLiteral("Name")), QString());
    }
}

TEST_F(RegEntryTest, GetBooleanKnowsTheFalseForms)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("true"), true},   {QStringLiteral("TRUE"), true},   {QStringLiteral("yes"), true},
        {QStringLiteral("-1"), true},     {QStringLiteral("00"), true},     {QString(), false},
        {QStringLiteral("0"), false},     {QStringLiteral("NO"), false},    {QStringLiteral("no"), false},
        {QStringLiteral("FALSE"), false}, {QStringLiteral("False"), false},
    };
    RegEntry entry;
    // The store starts empty here, so Common is created first.
    entry.CreateKey(QStringLiteral("Common"));
    for (const auto &[text, expected] : cases) {
        entry.SetString(QStringLiteral("Flag"), text);
        EXPECT_EQ(entry.GetBoolean(QStringLiteral("Flag")), expected) << qPrintable(text);
    }
    // A missing value reads as false, like empty text.
    EXPECT_FALSE(entry.GetBoolean(QStringLiteral("Missing")));
}

TEST_F(RegEntryTest, SetStringWritesBooleansAndDeletesOnEmptyText)
{
    RegEntry withoutKey;
    // No current key: the write is dropped without error and no store file is created.
    withoutKey.SetString(QStringLiteral("Lost"), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("registry.reg"))));

    RegEntry entry;
    entry.CreateKey(QStringLiteral("Common"));
    entry.SetBoolean(QStringLiteral("On"), true);
    entry.SetBoolean(QStringLiteral("Off"), false);
    entry.SetString(QStringLiteral("Text"), QStringLiteral("C:\\Path \"x\""));
    // Booleans are stored as the texts "true" and "false"; backslashes and quotes in data are
    // escaped in the file.
    EXPECT_TRUE(storeFile().endsWith(kCommon + "\"On\"=\"true\"\n\"Off\"=\"false\"\n"
                                               "\"Text\"=\"C:\\\\Path \\\"x\\\"\"\n\n"))
        << storeFile().constData();

    // Setting empty text deletes the value; deleting a value that does not exist is silent.
    entry.SetString(QStringLiteral("On"), QString());
    entry.DeleteValue(QStringLiteral("Off"));
    entry.DeleteValue(QStringLiteral("Missing"));
    EXPECT_TRUE(storeFile().endsWith(kCommon + "\"Text\"=\"C:\\\\Path \\\"x\\\"\"\n\n"))
        << storeFile().constData();
    EXPECT_EQ(entry.GetString(QStringLiteral("Text")), QStringLiteral("C:\\Path \"x\""));
}

TEST_F(RegEntryTest, FailedSaveRaises5002AndLeavesTheFileUntouched)
{
    seed(kCommon + "\"Name\"=\"Bridge\"\n");
    const QByteArray before = storeFile();
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    // Injects a fault into the atomic file write so saving fails.
    io::setWriteFaultForTesting(20);
    expectError(errorOf([&] { entry.SetString(QStringLiteral("Name"), QStringLiteral("Changed")); }), 5002,
                "RegEntry.SetValue", 110003, QStringLiteral("Name"));
    io::setWriteFaultForTesting(-1);
    // The write goes through a temporary file, so the failed save leaves the old file byte for
    // byte.
    EXPECT_EQ(storeFile(), before);
    // The in-memory value also stays as it was.
    EXPECT_EQ(entry.GetString(QStringLiteral("Name")), QStringLiteral("Bridge"));
}

TEST_F(RegEntryTest, GetStringInternationalPrefersTheLanguagesValue)
{
    // The language's variant is the value name prefixed, here with DEU; an empty variant counts as
    // missing and falls back to the plain name.
    seed(kCommon +
         "\"Name\"=\"Machine\"\n\"DEUName\"=\"Maschine\"\n\"Title\"=\"Report\"\n\"DEUTitle\"=\"\"\n");
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    const automation::Variant german = entry.GetStringInternational(QStringLiteral("Name"), 1031);
    EXPECT_TRUE(german.isString());
    EXPECT_EQ(german.toString(), QStringLiteral("Maschine"));
    EXPECT_EQ(entry.GetStringInternational(QStringLiteral("Title"), 1031).toString(),
              QStringLiteral("Report"));
    // A language with no prefixed value reads the plain value.
    EXPECT_EQ(entry.GetStringInternational(QStringLiteral("Name"), 1033).toString(),
              QStringLiteral("Machine"));
}

TEST_F(RegEntryTest, TextsLongerThan255BytesReadEmpty)
{
    const QByteArray fits(255, 'x');
    seed(kCommon + "\"Fits\"=\"" + fits + "\"\n\"TooLong\"=\"" + QByteArray(256, 'x') + "\"\n\"Umlauts\"=\"" +
         QString(128, QChar(0x00e4)).toUtf8() + "\"\n\"WithNul\"=hex(1):61,62,00\n");
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    EXPECT_EQ(entry.GetString(QStringLiteral("Fits")), QString::fromLatin1(fits));
    EXPECT_EQ(entry.GetString(QStringLiteral("TooLong")), QString());
    EXPECT_EQ(entry.GetString(QStringLiteral("Umlauts")), QString());
    // The stored NUL ends the text, leaving "ab".
    EXPECT_EQ(entry.GetString(QStringLiteral("WithNul")), QStringLiteral("ab"));
}

TEST_F(RegEntryTest, DeleteKeyRemovesNestedSubkeys)
{
    seed(kCommon + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common\\Old\\A\\A1]\n\"V\"=\"1\"\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common\\Old\\A\\A2]\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common\\Old\\B]\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common\\Keep]\n");
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    entry.DeleteKey(QStringLiteral("Old"));
    EXPECT_FALSE(entry.TestKey(QStringLiteral("Common\\Old")));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Common\\Keep")));
    // The whole subtree and its value go, from the file as well.
    EXPECT_FALSE(storeFile().contains("Old"));

    // The second delete finds nothing: 5001, naming the relative name given.
    expectError(errorOf([&] { entry.DeleteKey(QStringLiteral("Old")); }), 5001, "RegEntry.DeleteInternal",
                110001, QStringLiteral("Old"));
    // An empty name would name the current key itself: refused, nothing removed.
    EXPECT_EQ(errorOf([&] { entry.DeleteKey(QString()); }).number(), 5001);
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Common\\Keep")));
}

TEST_F(RegEntryTest, DeleteKeyOnAReadOnlyStoreEndsAndKeepsTheKeys)
{
    // The bad value line makes the store load with an error; deleting is then refused without
    // raising and the file is not rewritten.
    const QByteArray content = "REGEDIT4\n\n" + kCommon +
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common\\Old\\A]\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Common\\Old\\B]\n"
                               "\"X\"=bad\n";
    m_dir.write(QStringLiteral("registry.reg"), content);
    registry::reload();
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    entry.DeleteKey(QStringLiteral("Old"));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Common\\Old\\A")));
    EXPECT_EQ(storeFile(), content);
}

TEST_F(RegEntryTest, QueryListsSubkeysInOrderAfterExistingItems)
{
    seed("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Probes\\Tip9]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Probes\\Tip1]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Probes\\" +
         QByteArray(256, 'k') +
         "]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Probes\\AfterTheLongName]\n");
    RegEntry entry;
    automation::KeyedList keys;
    // No current key: nothing is listed and 0 is returned.
    EXPECT_EQ(entry.Query(keys), 0);

    keys.add(automation::Variant(QStringLiteral("Earlier")));
    entry.OpenKey(QStringLiteral("Probes"));
    // The return value is the list's count after adding, 3 here, not the two names added. Listing
    // follows the file's order and stops at the 256-character name, so AfterTheLongName is never
    // reached.
    EXPECT_EQ(entry.Query(keys), 3);
    ASSERT_EQ(keys.count(), 3);
    // Items are numbered from 1; the pre-existing item keeps position 1.
    EXPECT_EQ(keys.item(2).toString(), QStringLiteral("Tip9"));
    EXPECT_EQ(keys.item(3).toString(), QStringLiteral("Tip1"));
}

TEST_F(RegEntryTest, QueryValuesGivesNameAndDataRowsUpToTheFirstTooLongOne)
{
    seed(kCommon + "\"MRU00\"=\"first\"\n@=\"default\"\n\"MRU01\"=hex(1):73,65,63,00,00\n\"Long\"=\"" +
         QByteArray(256, 'x') + "\"\n\"MRU02\"=\"after\"\n");
    RegEntry entry;
    QList<QStringList> rows{{QStringLiteral("stale")}};
    // The rows are cleared even when there is no current key.
    EXPECT_EQ(entry.QueryValues(rows), 0);
    EXPECT_TRUE(rows.isEmpty());

    entry.OpenKey(QStringLiteral("Common"));
    EXPECT_EQ(entry.QueryValues(rows), 3);
    // The default value comes through with an empty name; binary text stops at its first NUL, and
    // the too-long value ends the listing before MRU02.
    EXPECT_EQ(rows, (QList<QStringList>{{QStringLiteral("MRU00"), QStringLiteral("first")},
                                        {QString(), QStringLiteral("default")},
                                        {QStringLiteral("MRU01"), QStringLiteral("sec")}}));
}

TEST_F(RegEntryTest, CopyCopiesValuesAndSubkeysRecursively)
{
    seed("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Source]\n\"Text\"=\"a\\\\b\"\n\"Count\"=dword:00000041\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Source\\Sub\\Deeper]\n\"V\"=\"deep\"\n");
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Source"));
    entry.Copy(QStringLiteral("Target\\Copy"));
    // The DWORD is copied as hex(1) of its four little-endian bytes; the empty intermediate Sub
    // key is created as well.
    EXPECT_TRUE(storeFile().contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Target\\Copy]\n"
                                     "\"Text\"=\"a\\\\b\"\n"
                                     "\"Count\"=hex(1):41,00,00,00\n\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Target\\Copy\\Sub]\n\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbanite\\Target\\Copy\\Sub\\Deeper]\n"
                                     "\"V\"=\"deep\"\n"))
        << storeFile().constData();
    // The source stays current.
    EXPECT_EQ(entry.GetString(QStringLiteral("Text")), QStringLiteral("a\\b"));

    // A copy below its own source would copy itself without end: refused before anything is made.
    const QByteArray before = storeFile();
    // The target names the source with different case, which still counts as below the source.
    expectError(errorOf([&] { entry.Copy(QStringLiteral("source\\Sub\\Again")); }), 5000,
                "RegEntry.CopyInternal", 110002, QStringLiteral("source\\Sub\\Again"));
    EXPECT_EQ(storeFile(), before);
}

class RegEntryClassesTest : public RegEntryTest
{
protected:
    // Seeds a ProgID whose Clsid points to the given class id, a second class, and the CLSID and
    // TypeLib keys they refer to; {C1} has a type library {T1} with subkeys, {C2} refers to {T2}.
    void seedClasses(const QByteArray &touchScanClsid)
    {
        seed("[HKEY_CLASSES_ROOT\\Tramiq.TouchScan\\Clsid]\n@=\"" + touchScanClsid +
             "\"\n"
             "[HKEY_CLASSES_ROOT\\Other.Class\\Clsid]\n@=\"{C2}\"\n"
             "[HKEY_CLASSES_ROOT\\CLSID\\{C1}\\LocalServer32]\n@=\"/usr/bin/tramiq-server\"\n"
             "[HKEY_CLASSES_ROOT\\CLSID\\{C1}\\TypeLib]\n@=\"{T1}\"\n"
             "[HKEY_CLASSES_ROOT\\CLSID\\{C2}\\TypeLib]\n@=\"{T2}\"\n"
             "[HKEY_CLASSES_ROOT\\TypeLib\\{T1}\\1.0\\0\\win32]\n@=\"tramiq.tlb\"\n"
             "[HKEY_CLASSES_ROOT\\TypeLib\\{T2}\\1.0]\n");
    }

    static bool classExists(const char *path) { return exists(registry::ClassesRoot, QLatin1String(path)); }
};

TEST_F(RegEntryClassesTest, GetClassIdReadsTheProgIdsClsid)
{
    seedClasses("{C1}");
    RegEntry entry;
    EXPECT_EQ(entry.GetClassID(QStringLiteral("Tramiq.TouchScan")), QStringLiteral("{C1}"));
    EXPECT_EQ(entry.GetClassID(QStringLiteral("Missing.Class")), QString());
    // CLSID exists but has no Clsid subkey of its own, so it yields no class id.
    EXPECT_EQ(entry.GetClassID(QStringLiteral("CLSID")), QString());
}

TEST_F(RegEntryClassesTest, RemoveProgIdDeletesProgIdClassAndTypeLibrary)
{
    seedClasses("{C1}");
    RegEntry entry;
    entry.RemoveProgID(QStringLiteral("Tramiq.TouchScan"));
    EXPECT_FALSE(classExists("Tramiq.TouchScan"));
    EXPECT_FALSE(classExists("CLSID\\{C1}"));
    EXPECT_FALSE(classExists("TypeLib\\{T1}"));
    // Only the ProgID's own class and type library go; the other class and its type library
    // remain.
    EXPECT_TRUE(classExists("Other.Class\\Clsid"));
    EXPECT_TRUE(classExists("CLSID\\{C2}\\TypeLib"));
    EXPECT_TRUE(classExists("TypeLib\\{T2}\\1.0"));

    // Unknown now: ends at the first step without touching anything.
    const QByteArray before = storeFile();
    entry.RemoveProgID(QStringLiteral("Tramiq.TouchScan"));
    EXPECT_EQ(storeFile(), before);
}

TEST_F(RegEntryClassesTest, RemoveProgIdWithoutUsableIdsDeletesNoOtherClass)
{
    // An empty class id or ProgID would otherwise name the whole CLSID key or the hive itself.
    for (const QString &progId : {QStringLiteral("Tramiq.TouchScan"), QString()}) {
        // With an empty class id the ProgID's Clsid points nowhere; nothing may be removed, not
        // even the ProgID key.
        seedClasses("");
        const QByteArray before = storeFile();
        RegEntry entry;
        entry.RemoveProgID(progId);
        EXPECT_EQ(storeFile(), before) << qPrintable(progId);
        EXPECT_TRUE(classExists("CLSID\\{C1}"));
        EXPECT_TRUE(classExists("CLSID\\{C2}"));
    }
}

} // namespace
