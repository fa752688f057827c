/*
 * Checks modStringRes, which reads texts by numeric id from per-language block files named by a
 * language code and a block number, such as ENU110000.str. Each test runs in a temporary program
 * directory with its own registry store, and the tests open it with MarkStringsReady followed by
 * SetLanguage. Lookups search the program directory first and then the Bin folder under the
 * installation directory stored in the registry. A loaded block is cached until the language code
 * changes, while a block that failed to load is tried again on the next lookup. The last two tests
 * go over the shipped tables beside the test program.
 */
#include "TestEnvironment.h"

#include "support/modStringRes.h"

#include "platform/io/ApplicationDirectory.h"
#include "platform/registry/Registry.h"
#include "platform/strings/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using modStringRes::FormatText;
using modStringRes::LoadText;

namespace {

const QString kNotFound = QStringLiteral("Error: Resource File Not Found");

// Each test gets its own program directory, installation directory and registry store.
class StringResTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry store is redirected to a file in the temporary directory and then reloaded.
        // Reloading before the variable is set would keep the previous store.
        qputenv("TRAMIQ_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.reg"))));
        registry::reload();
        io::setApplicationDirectoryForTesting(m_dir.filePath(QStringLiteral("app")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("app")));
        // Drops any tables and readiness left over from an earlier test, so each test starts with
        // nothing loaded.
        modStringRes::ReleaseStrings();
    }
    void TearDown() override
    {
        io::setApplicationDirectoryForTesting(QString());
        modStringRes::ReleaseStrings();
    }

    // Writes a value under LocalMachine in the Common key, where the code reads InstallDirectory
    // and DefaultLanguage. An ASSERT failure here returns only from this helper, but the test is
    // still marked as failed.
    void setCommonValue(const QString &name, const QString &value)
    {
        registry::Key key = 0;
        ASSERT_EQ(
            registry::createKey(registry::LocalMachine, QStringLiteral("SOFTWARE\\Orbanite\\Common"), &key),
            registry::Success);
        ASSERT_EQ(registry::setValue(key, name, value.toUtf8()), registry::Success);
        registry::closeKey(key);
    }

    void start(qint32 language)
    {
        // Strings must be marked ready before any lookup. SetLanguage takes its argument by
        // reference and may change it, which here touches only the helper's copy.
        modStringRes::MarkStringsReady();
        modStringRes::SetLanguage(language);
    }

    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(StringResTest, LooksInTheProgramDirectoryFirstThenInTheInstallationBin)
{
    // 124075 lies in block 124000 and language 1031 reads DEU files, so the program directory copy
    // wins over the installation copy. 113030 exists only under install/Bin, so that lookup falls
    // back there.
    m_dir.write(QStringLiteral("app/DEU124000.str"), "124075\tAus dem Programmordner\n");
    m_dir.write(QStringLiteral("install/Bin/DEU124000.str"), "124075\tAus der Installation\n");
    m_dir.write(QStringLiteral("install/Bin/DEU113000.str"), "113030\tHilfe fehlt\n");
    setCommonValue(QStringLiteral("InstallDirectory"), m_dir.filePath(QStringLiteral("install")));
    start(1031);

    EXPECT_EQ(LoadText(124075), QStringLiteral("Aus dem Programmordner"));
    EXPECT_EQ(LoadText(113030), QStringLiteral("Hilfe fehlt"));
}

TEST_F(StringResTest, KeepsLoadedBlocksAndRetriesBlocksThatFailedToLoad)
{
    start(1033);
    // At first no file exists, so the lookup returns the fixed missing-file text instead of an
    // empty string.
    EXPECT_EQ(LoadText(110004), kNotFound);

    const QString path = m_dir.write(QStringLiteral("app/ENU110000.str"), "110004\tOK\n");
    EXPECT_EQ(LoadText(110004), QStringLiteral("OK")) << "a failed block is tried again";

    QFile::remove(path);
    EXPECT_EQ(LoadText(110004), QStringLiteral("OK")) << "a loaded block stays loaded";
}

TEST_F(StringResTest, ChangingTheLanguageDropsTheLoadedTablesAndTheSameLanguageKeepsThem)
{
    const QString path = m_dir.write(QStringLiteral("app/ENU110000.str"), "110004\tOK\n");
    start(1033);
    ASSERT_EQ(LoadText(110004), QStringLiteral("OK"));
    QFile::remove(path);

    // English is kept because the language code stays ENU.
    qint32 same = 12345; // an unlisted language, which reads English as well
    modStringRes::SetLanguage(same);
    EXPECT_EQ(LoadText(110004), QStringLiteral("OK"));

    qint32 german = 1031;
    // Switching to DEU and back to ENU changes the code twice, so the cached English table is
    // dropped and the removed file can no longer be found.
    modStringRes::SetLanguage(german);
    qint32 english = 1033;
    modStringRes::SetLanguage(english);
    EXPECT_EQ(LoadText(110004), kNotFound);
}

TEST_F(StringResTest, LanguageZeroTakesTheRegistryDefaultOrEnglish)
{
    struct Case
    {
        QString stored;
        qint32 expected;
        QString code;
    };
    // An empty or non-numeric DefaultLanguage gives 1033 and ENU, while "1031" gives DEU. The
    // value -1 is accepted as given and maps to the PIG pseudo-language.
    const Case cases[] = {
        {QString(), 1033, "ENU"}, {"1031", 1031, "DEU"}, {"not a number", 1033, "ENU"}, {"-1", -1, "PIG"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        setCommonValue(QStringLiteral("DefaultLanguage"), c.stored);
        qint32 language = 0;
        modStringRes::MarkStringsReady();
        EXPECT_TRUE(modStringRes::SetLanguage(language));
        EXPECT_EQ(language, c.expected);
        EXPECT_EQ(modStringRes::CurrentLanguageCode(), c.code);
    }
}

TEST_F(StringResTest, MissingIdsShowTheBlockTemplateOrTheMissingFileText)
{
    // The 113000 entry is the template for its block: a missing 113021 comes back with %0%
    // replaced by the id. Block 118000 has no 118000 entry, so both a missing id and the block id
    // itself give the missing-file text.
    m_dir.write(QStringLiteral("app/ENU113000.str"), "113000\tText %0% is missing.\n113020\tHere\n");
    m_dir.write(QStringLiteral("app/ENU118000.str"), "118005\tSelect Tip\n");
    start(1033);
    EXPECT_EQ(LoadText(113021), QStringLiteral("Text 113021 is missing."));
    EXPECT_EQ(LoadText(118006), kNotFound) << "block without template";
    EXPECT_EQ(LoadText(118000), kNotFound);
}

TEST_F(StringResTest, TextsAreCutToTheLoadBufferAndAtANulCharacter)
{
    const QByteArray longText(1500, 'x');
    m_dir.write(QStringLiteral("app/ENU121000.str"), "121001\t" + longText + "\n121002\tbefore\0after\n");
    start(1033);
    // The 1500-character text comes back as 1023 characters, the size of the load buffer.
    EXPECT_EQ(LoadText(121001).size(), 1023);
    EXPECT_EQ(LoadText(121002), QStringLiteral("before"));
}

TEST_F(StringResTest, FormatTextReplacesEachGivenArgumentInOrder)
{
    m_dir.write(QStringLiteral("app/ENU113000.str"),
                "113092\tStep %1%: %0% (again %0%)\n113093\t%0% then %1%\n");
    start(1033);
    // %0% gets 3 and %1% gets 7. A NotGiven first argument leaves every %0% as it is.
    EXPECT_EQ(FormatText(113092, 3, 7), QStringLiteral("Step 7: 3 (again 3)"));
    EXPECT_EQ(FormatText(113092, modStringRes::NotGiven{}, 7), QStringLiteral("Step 7: %0% (again %0%)"));
    // A pass works on the result of the one before, so an argument may fill a later placeholder.
    EXPECT_EQ(FormatText(113093, QStringLiteral("<%1%>"), QStringLiteral("x")), QStringLiteral("<x> then x"));
    // An argument without a text form leaves its placeholder.
    EXPECT_EQ(FormatText(113093, automation::Variant::null(), QStringLiteral("y")),
              QStringLiteral("%0% then y"));
}

TEST_F(StringResTest, NothingIsLookedUpBeforeTheStringsAreReady)
{
    m_dir.write(QStringLiteral("app/ENU110000.str"), "110004\tOK\n");
    // Before MarkStringsReady, all three calls give an empty string, not the missing-file text.
    EXPECT_EQ(LoadText(110004), QString());
    EXPECT_EQ(FormatText(110004, 1), QString());
    EXPECT_EQ(modStringRes::ResolveCaption(QStringLiteral("@110004")), QString());
}

TEST_F(StringResTest, ResolveCaptionLoadsIdsKeepsSingleCharactersAndBracketsTheRest)
{
    m_dir.write(QStringLiteral("app/ENU110000.str"), "110004\tOK\n");
    start(1033);
    // An "@" followed by an id loads that text. A single character passes unchanged, and any
    // longer text is wrapped in brackets.
    EXPECT_EQ(modStringRes::ResolveCaption(QStringLiteral("@110004")), QStringLiteral("OK"));
    EXPECT_EQ(modStringRes::ResolveCaption(QStringLiteral("X")), QStringLiteral("X"));
    EXPECT_EQ(modStringRes::ResolveCaption(QStringLiteral("Next")), QStringLiteral("[Next]"));
}

TEST(StringRes, ReplaceAllNeverRescansReplacementsAndNeverOverlaps)
{
    // Matching runs left to right without overlap, so "aaa" becomes "ba". Replaced text is never
    // scanned again, so "%0%" is replaced only once. An empty search text changes nothing.
    EXPECT_EQ(modStringRes::ReplaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")),
              QStringLiteral("ba"));
    EXPECT_EQ(
        modStringRes::ReplaceAll(QStringLiteral("%0%"), QStringLiteral("%0%"), QStringLiteral("%0%%0%")),
        QStringLiteral("%0%%0%"));
    EXPECT_EQ(modStringRes::ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")),
              QStringLiteral("abc"));
    // StringBlock rounds an id down to its thousand: 124075 gives 124000, and 5999 gives 5000.
    EXPECT_EQ(modStringRes::StringBlock(124075), 124000);
    EXPECT_EQ(modStringRes::StringBlock(5999), 5000);
}

// The shipped tables: readable, with a template per block, every id the code uses, and a
// pseudo-language in which every text with a word reads transformed.
namespace {

QMap<qint32, QString> shippedTexts(const QString &code)
{
    QMap<qint32, QString> texts;
    const QDir bin(QCoreApplication::applicationDirPath());
    // Every file for the given code in the test program's directory must load with no problems.
    // Because QMap::insert replaces, an id found in two files keeps the later file's text.
    for (const QString &name : bin.entryList({code + QStringLiteral("*.str")}, QDir::Files)) {
        const auto table = strings::StringTable::load(bin.filePath(name));
        EXPECT_TRUE(table && table->problems().isEmpty()) << name.toStdString();
        if (!table)
            continue;
        // Removes the 3-letter code and ".str" from the name: "ENU110000.str" has 13 characters,
        // so mid(3, 6) gives "110000".
        const qint32 block = name.mid(3, name.size() - 7).toInt();
        // The entry that has the block's own id is the template for missing ids, so it must
        // contain %0%.
        EXPECT_TRUE(table->text(block).contains(QStringLiteral("%0%"))) << name.toStdString();
        for (qint32 id : table->ids())
            texts.insert(id, table->text(id));
    }
    return texts;
}

} // namespace

TEST(ShippedStrings, EveryIdUsedInTheCodeHasAnEnglishText)
{
    const QMap<qint32, QString> english = shippedTexts(QStringLiteral("ENU"));
    ASSERT_FALSE(english.isEmpty());
    // Matches whole six-digit numbers beginning with 110, 113, 118, 121 or 124, the block ranges
    // the code uses. Each match in the listed source folders must have an English text.
    const QRegularExpression idPattern(QStringLiteral("\\b1(10|13|18|21|24)\\d{3}\\b"));
    int found = 0;
    for (const char *folder : {"platform", "support", "reports", "wizards", "server"}) {
        QDirIterator it(QStringLiteral(TRAMIQ_SOURCE_DIR "/") + QLatin1String(folder), {"*.cpp", "*.h"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            for (auto match = idPattern.globalMatch(source); match.hasNext();) {
                const qint32 id = match.next().captured(0).toInt();
                ++found;
                EXPECT_TRUE(english.contains(id)) << id << " in " << file.fileName().toStdString();
            }
        }
    }
    // Guards against the pattern or the folders matching nothing, which would let the loop pass
    // without checking anything.
    EXPECT_GT(found, 0);
}

TEST(ShippedStrings, EveryPseudoLanguageTextWithAWordIsTransformed)
{
    const QMap<qint32, QString> english = shippedTexts(QStringLiteral("ENU"));
    const QMap<qint32, QString> pig = shippedTexts(QStringLiteral("PIG"));
    // The pseudo-language must define exactly the English ids. Any English text containing an
    // ASCII letter must read differently there.
    EXPECT_EQ(pig.keys(), english.keys());
    const QRegularExpression word(QStringLiteral("[A-Za-z]"));
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        if (it.value().contains(word)) {
            EXPECT_NE(pig.value(it.key()), it.value()) << it.key();
        }
    }
}
