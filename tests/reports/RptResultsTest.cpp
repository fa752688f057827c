/*
 * Tests the report result table and the default feature name helpers under a UI fixture. The table
 * tests start from a fresh table and check its rows, columns, tolerance mode names, row order
 * moves, selection and lookups, and that indexes outside the table are either absorbed or raise.
 * errorNumberOf turns a raised AutomationError into its number so a failing call can be compared
 * like any value. The name tests drive NextDefaultFeatureName against information files in
 * temporary folders, while MessageWatch records any message box and answers it so the call cannot
 * block.
 */
#include "reports/RptResults.h"
#include "reports/modRptResults.h"

#include "UiFixture.h"

#include "platform/automation/AutomationError.h"
#include "support/frmMessageBox.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

using modStringRes::LoadText;

namespace {

using ResultsTest = testsupport::UiFixture;

// ---- Result table ------------------------------------------------------------------------------

using RptResultsTest = ResultsTest;

// Takes the order of every row, indexed by row, so a whole permutation can be compared in one
// expectation.
std::array<qint16, 20> orders(const RptResults &results)
{
    std::array<qint16, 20> list{};
    for (qint16 row = 0; row < 20; ++row)
        list[row] = results.GetRowOrder(row);
    return list;
}

// Pins the default table: each row's mnemonic, its data index, an order equal to its index, no
// selection, and lookups that return the same index. A and A' share data index 1, and AN and AN'
// share 7, so GetDAIndex maps 20 rows onto 18 indexes.
TEST_F(RptResultsTest, StartsWithRowsColumnsAndNamesOfTheTable)
{
    const RptResults results;
    EXPECT_EQ(results.RowCount(), 20);
    EXPECT_EQ(results.ColCount(), 7);
    EXPECT_EQ(results.TolMode(), 0);
    EXPECT_EQ(results.RowsSelected(), 0);

    const std::pair<const char *, qint16> rows[20] = {
        {"R", 0},   {"A", 1},   {"A'", 1},  {"X", 2},  {"Y", 3},  {"Z", 4},   {"DI", 5},
        {"RD", 6},  {"AN", 7},  {"AN'", 7}, {"DS", 8}, {"PS", 9}, {"PE", 10}, {"PA", 11},
        {"RO", 12}, {"FM", 13}, {"I", 14},  {"J", 15}, {"K", 16}, {"MR", 17},
    };
    for (qint16 row = 0; row < 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(results.GetRowMnemonic(row), QLatin1String(rows[row].first));
        EXPECT_EQ(results.GetDAIndex(row), rows[row].second);
        EXPECT_EQ(results.GetRowOrder(row), row);
        EXPECT_FALSE(results.GetRowSelected(row));
        EXPECT_EQ(results.RowMnemonicToIndex(QLatin1String(rows[row].first)), row);
        EXPECT_EQ(results.RowOrderToIndex(row), row);
    }

    const std::pair<const char *, qint32> columns[7] = {
        {"A", 121050}, {"N", 121051}, {"P", 121052}, {"M", 121053},
        {"D", 121054}, {"O", 121055}, {"B", 121056},
    };
    for (qint16 column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(results.GetColMnemonic(column), QLatin1String(columns[column].first));
        // Without this check, two empty texts would make the name comparison below pass without
        // proving anything.
        EXPECT_FALSE(LoadText(columns[column].second).isEmpty());
        EXPECT_EQ(results.GetColName(column), LoadText(columns[column].second));
        EXPECT_FALSE(results.GetColSelected(column));
        EXPECT_EQ(results.ColMnemonicToIndex(QLatin1String(columns[column].first)), column);
        EXPECT_EQ(results.ColNameToIndex(LoadText(columns[column].second)), column);
    }
}

// Mode 1 swaps only the names of columns 2 and 3, so their mode 0 names stop resolving (-1).
// Setting mode 0 again brings the old names back.
TEST_F(RptResultsTest, LimitModeNamesTheToleranceColumnsAsLimits)
{
    RptResults results;
    results.setTolMode(1);
    EXPECT_EQ(results.TolMode(), 1);
    EXPECT_EQ(results.GetColName(2), LoadText(121063));
    EXPECT_EQ(results.GetColName(3), LoadText(121064));
    EXPECT_EQ(results.GetColName(1), LoadText(121051));
    EXPECT_EQ(results.ColNameToIndex(LoadText(121063)), 2);
    EXPECT_EQ(results.ColNameToIndex(LoadText(121064)), 3);
    EXPECT_EQ(results.ColNameToIndex(LoadText(121052)), -1);
    EXPECT_EQ(results.ColNameToIndex(LoadText(121053)), -1);
    // Mnemonics do not change with the mode.
    EXPECT_EQ(results.ColMnemonicToIndex(QStringLiteral("P")), 2);

    results.setTolMode(0);
    EXPECT_EQ(results.ColNameToIndex(LoadText(121052)), 2);
    EXPECT_EQ(results.ColNameToIndex(LoadText(121063)), -1);
}

// One scenario for SetRowOrder. The moves are applied in sequence to a fresh table, and expected
// holds the resulting order of each row.
struct OrderCase
{
    const char *name;
    std::vector<std::pair<qint16, qint16>> moves; // row index, new order
    std::array<qint16, 20> expected;
};

// Moving a row shifts every row between its old and new order by one place. For DefaultsInTurn,
// {5,0} gives rows 0 to 4 orders 1 to 5. {3,1} then pushes rows 0, 1 and 2 to 2, 3 and 4. {6,2}
// then pushes rows 0, 1, 2 and 4 up one, which gives 3, 4, 5, 1, 6, 0, 2.
const OrderCase orderCases[] = {
    {"UpToTheTop", {{3, 0}}, {1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"DownToTheEnd", {{0, 19}}, {19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    {"SamePlace", {{5, 5}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"DownInTheMiddle", {{10, 12}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, 13, 14, 15, 16, 17, 18, 19}},
    // As the report lays out its defaults: each chosen row in turn to the next place.
    {"DefaultsInTurn", {{5, 0}, {3, 1}, {6, 2}}, {3,  4,  5,  1,  6,  0,  2,  7,  8,  9,
                                                  10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"MovedBack", {{19, 0}, {19, 19}}, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                        10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
};

TEST_F(RptResultsTest, SetRowOrderShiftsTheRowsBetween)
{
    for (const OrderCase &c : orderCases) {
        SCOPED_TRACE(c.name);
        RptResults results;
        for (const auto &[row, order] : c.moves)
            results.SetRowOrder(row, order);
        EXPECT_EQ(orders(results), c.expected);
        // RowOrderToIndex must be the exact inverse of GetRowOrder after every scenario.
        for (qint16 row = 0; row < 20; ++row)
            EXPECT_EQ(results.RowOrderToIndex(results.GetRowOrder(row)), row);
    }
}

// 500 reproducible pseudo-random moves from a fixed seed. After each move, the moved row must hold
// the requested order and the orders must still be exactly 0 to 19.
TEST_F(RptResultsTest, ManyMovesKeepThePermutation)
{
    RptResults results;
    quint32 seed = 12345;
    for (int move = 0; move < 500; ++move) {
        seed = seed * 1103515245u + 12345u;
        // Bits 8 and up are used because the low bits of a power-of-two modulus generator repeat
        // in short cycles.
        const qint16 row = qint16((seed >> 8) % 20);
        const qint16 order = qint16((seed >> 16) % 20);
        results.SetRowOrder(row, order);
        ASSERT_EQ(results.GetRowOrder(row), order);
        std::array<qint16, 20> sorted = orders(results);
        std::sort(sorted.begin(), sorted.end());
        for (qint16 place = 0; place < 20; ++place)
            ASSERT_EQ(sorted[place], place) << "after move " << move;
    }
}

// Clearing a selection undoes it, so only rows 3 and 19 count toward RowsSelected.
TEST_F(RptResultsTest, SelectionOfRowsAndColumns)
{
    RptResults results;
    results.SetRowSelected(3, true);
    results.SetRowSelected(19, true);
    results.SetRowSelected(0, true);
    results.SetRowSelected(0, false);
    EXPECT_TRUE(results.GetRowSelected(3));
    EXPECT_TRUE(results.GetRowSelected(19));
    EXPECT_FALSE(results.GetRowSelected(0));
    EXPECT_EQ(results.RowsSelected(), 2);

    results.SetColSelected(0, true);
    results.SetColSelected(5, true);
    results.SetColSelected(6, true); // the blank column is never selected
    EXPECT_TRUE(results.GetColSelected(0));
    EXPECT_TRUE(results.GetColSelected(5));
    EXPECT_FALSE(results.GetColSelected(6));
    results.SetColSelected(5, false);
    EXPECT_FALSE(results.GetColSelected(5));
}

// Lookups compare exact text. Lowercase, a leading blank, the empty string, or a prefix all give
// -1, while A' and AN' resolve apart from A and AN. RowOrderToIndex returns -1 for orders out of
// range rather than raising.
TEST_F(RptResultsTest, LookupsAreExactAndCaseSensitive)
{
    const RptResults results;
    const std::pair<const char *, qint16> rowLookups[] = {{"x", -1}, {"X", 3},   {"A'", 2}, {"AN'", 9},
                                                          {"AN", 8}, {"TP", -1}, {"", -1},  {" X", -1}};
    for (const auto &[mnemonic, index] : rowLookups)
        EXPECT_EQ(results.RowMnemonicToIndex(QLatin1String(mnemonic)), index) << mnemonic;
    const std::pair<const char *, qint16> columnLookups[] = {{"B", 6}, {"b", -1}, {"A", 0}, {"X", -1}};
    for (const auto &[mnemonic, index] : columnLookups)
        EXPECT_EQ(results.ColMnemonicToIndex(QLatin1String(mnemonic)), index) << mnemonic;
    EXPECT_EQ(results.ColNameToIndex(LoadText(121050).toUpper() + QStringLiteral("x")), -1);
    EXPECT_EQ(results.RowOrderToIndex(20), -1);
    EXPECT_EQ(results.RowOrderToIndex(-1), -1);
}

// GetDAIndex and SetRowSelected quietly accept any qint16, including its extremes. The selection
// count stays at zero.
TEST_F(RptResultsTest, RowIndexOutsideTheTableIsAbsorbedWhereAllowed)
{
    RptResults results;
    for (qint16 index : {-1, 20, 32767, -32768}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(results.GetDAIndex(index), -1);
        results.SetRowSelected(index, true);
        EXPECT_FALSE(results.GetRowSelected(index));
    }
    EXPECT_EQ(results.RowsSelected(), 0);
}

// Returns 0 when the call finishes normally, so a test that expects an error number also fails if
// nothing is raised. Exceptions other than AutomationError pass through.
qint32 errorNumberOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const automation::AutomationError &error) {
        return error.number();
    }
    return 0;
}

// Each of these members raises subscript out of range for a row index, column index or order
// outside the table.
TEST_F(RptResultsTest, OtherMembersRefuseAnIndexOutsideTheTable)
{
    RptResults results;
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"GetRowMnemonic", [&] { results.GetRowMnemonic(20); }},
        {"GetRowOrder", [&] { results.GetRowOrder(-1); }},
        {"GetColMnemonic", [&] { results.GetColMnemonic(7); }},
        {"GetColName", [&] { results.GetColName(-1); }},
        {"SetColSelected", [&] { results.SetColSelected(7, true); }},
        {"GetColSelected", [&] { results.GetColSelected(7); }},
        {"SetRowOrderRow", [&] { results.SetRowOrder(20, 0); }},
        {"SetRowOrderOrder", [&] { results.SetRowOrder(0, 20); }},
        {"SetRowOrderNegative", [&] { results.SetRowOrder(5, -1); }},
    };
    for (const auto &[name, call] : calls)
        EXPECT_EQ(errorNumberOf(call), automation::ErrSubscriptOutOfRange) << name;
    // The refused SetRowOrder calls must leave the permutation as a fresh table has it.
    EXPECT_EQ(orders(results), orders(RptResults()));
}

// ---- Default feature names -------------------------------------------------------------------

using DefaultNameTest = ResultsTest;

// Codes 4 and 5 share one prefix, codes 29 and 31 give the bare sequence, and a sequence of 0 is
// printed as is.
TEST_F(DefaultNameTest, MnemonicFollowedByTheSequence)
{
    const std::tuple<qint16, qint32, const char *> cases[] = {
        {5, 12, "_CIRC12"}, {4, 12, "_CIRC12"},    {29, 3, "3"}, {5007, 1, "_POSN1"}, {5008, 1, "_CONC1"},
        {30, 1, "_UNK1"},   {32, 100, "_TRGT100"}, {31, 4, "4"}, {1, 0, "_PNT0"},
    };
    for (const auto &[code, sequence, expected] : cases)
        EXPECT_EQ(modRptResults::DefaultFeatureName(code, sequence), QLatin1String(expected)) << code;
}

// Records every message box shown while it lives and answers it with its first button, so that a
// box nobody expected fails the test instead of hanging it.
class MessageWatch
{
public:
    struct Shown
    {
        QString title;
        QString text;
    };

    // The timer only fires while an event loop runs. Each tick takes the active visible box,
    // records its title and lblMsg text, and clicks cmdButton(1) if that button is visible,
    // otherwise it closes the box directly.
    MessageWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            frmMessageBox *box = modMessageBox::ActiveMessageBox();
            if (!box || !box->isVisible())
                return;
            auto *label = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
            m_shown.push_back({box->windowTitle(), label ? label->text() : QString()});
            auto *ok = box->findChild<QPushButton *>(QStringLiteral("cmdButton(1)"));
            if (ok && ok->isVisible())
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                modMessageBox::CloseMessageBox();
        });
        // Polls every 5 ms so a box is answered almost as soon as it appears.
        m_timer.start(5);
    }

    const std::vector<Shown> &shown() const { return m_shown; }

private:
    QTimer m_timer;
    std::vector<Shown> m_shown;
};

// One information file scenario: the starting content, the feature code, whether to save, the
// expected name and the content expected afterwards.
struct NextNameCase
{
    const char *name;
    std::optional<QByteArray> file; // nullopt: no file at all
    qint16 code;
    bool save;
    const char *expected;
    std::optional<QByteArray> afterwards; // nullopt: unchanged (or still missing)
};

// A stored 7 yields 8, and 8 is written back only when saving. A missing key starts at 1 and is
// appended under the section. The section and key match in any letter case, and blanks around the
// value are ignored but dropped on rewrite. An empty value yields 1. For code 24 the file is left
// untouched even when saving.
const NextNameCase nextNameCases[] = {
    {"StoredSeven", "[LastSeqUsed]\nMeasureCircle=7\n", 4, true, "_CIRC8",
     "[LastSeqUsed]\nMeasureCircle=8\n"},
    {"StoredSevenNotSaved", "[LastSeqUsed]\nMeasureCircle=7\n", 4, false, "_CIRC8", std::nullopt},
    {"NoEntry", "[LastSeqUsed]\nMeasureLine=3\n", 4, false, "_CIRC1", std::nullopt},
    {"NoEntrySaved", "[LastSeqUsed]\nMeasureLine=3\n", 5, true, "_CIRC1",
     "[LastSeqUsed]\nMeasureLine=3\nMeasureCircle=1\n"},
    {"NoFileNotSaved", std::nullopt, 30, false, "_UNK1", std::nullopt},
    {"NoFileSaved", std::nullopt, 30, true, "_UNK1", "[LastSeqUsed]\nUnknownScan=1\n"},
    {"OtherCaseAndBlanks", "[lastseqused]\nunknownscan = 41 \n", 30, true, "_UNK42",
     "[lastseqused]\nunknownscan=42\n"},
    {"EmptyValue", "[LastSeqUsed]\nMeasureCircle=\n", 6, false, "_CIRC1", std::nullopt},
    {"NoKeyWordNothingKept", "[LastSeqUsed]\n=5\n", 24, true, "_CPLF1", std::nullopt},
    {"NoMnemonic", "[LastSeqUsed]\nMeasureRectangle=2\n", 29, true, "3",
     "[LastSeqUsed]\nMeasureRectangle=3\n"},
};

// Each case gets its own folder, and the file is written only when the case gives one. Afterwards
// the file must match the saved content, keep its original content, or still not exist.
TEST_F(DefaultNameTest, NextNameReadsAndKeepsTheSequence)
{
    for (const NextNameCase &c : nextNameCases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir dir;
        const QString file = dir.filePath(QStringLiteral("Program.pin"));
        if (c.file)
            dir.write(QStringLiteral("Program.pin"), *c.file);
        const MessageWatch watch;
        EXPECT_EQ(modRptResults::NextDefaultFeatureName(file, c.code, c.save), QLatin1String(c.expected));
        EXPECT_TRUE(watch.shown().empty());
        if (c.afterwards)
            EXPECT_EQ(dir.read(QStringLiteral("Program.pin")), *c.afterwards);
        else if (c.file)
            EXPECT_EQ(dir.read(QStringLiteral("Program.pin")), *c.file);
        else
            EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// Each information file keeps its own sequence, and the first save creates a missing file. So
// Second.pin starts at 1 while First.pin goes on to 3.
TEST_F(DefaultNameTest, UnfittedScansCountPerInformationFile)
{
    const testsupport::TempDir dir;
    const QString first = dir.filePath(QStringLiteral("First.pin"));
    const QString second = dir.filePath(QStringLiteral("Second.pin"));
    EXPECT_EQ(modRptResults::NextDefaultFeatureName(first, 30, true), QStringLiteral("_UNK1"));
    EXPECT_EQ(modRptResults::NextDefaultFeatureName(first, 30, true), QStringLiteral("_UNK2"));
    EXPECT_EQ(modRptResults::NextDefaultFeatureName(second, 30, true), QStringLiteral("_UNK1"));
    EXPECT_EQ(modRptResults::NextDefaultFeatureName(first, 30, true), QStringLiteral("_UNK3"));
}

// A value that is not a whole number raises a type mismatch. 2147483647 raises overflow because
// the next number does not fit in qint32. In every case the file keeps its content.
TEST_F(DefaultNameTest, StoredSequenceThatIsNoNumberRaisesAndKeepsTheFile)
{
    const std::pair<QByteArray, qint32> cases[] = {
        {"[LastSeqUsed]\nMeasureCircle=seven\n", automation::ErrTypeMismatch},
        {"[LastSeqUsed]\nMeasureCircle=7x\n", automation::ErrTypeMismatch},
        {"[LastSeqUsed]\nMeasureCircle=2147483647\n", automation::ErrOverflow},
        {"[LastSeqUsed]\nMeasureCircle=99999999999\n", automation::ErrOverflow},
    };
    for (const auto &[content, number] : cases) {
        SCOPED_TRACE(content.toStdString());
        const testsupport::TempDir dir;
        const QString file = dir.write(QStringLiteral("Program.pin"), content);
        EXPECT_EQ(errorNumberOf([&] { modRptResults::NextDefaultFeatureName(file, 4, true); }), number);
        EXPECT_EQ(dir.read(QStringLiteral("Program.pin")), content);
    }
}

// Each unwritable target shows exactly one box with text resources 121049 and 121061, and still
// returns the name: a path under a plain file, a blank path and an empty path.
TEST_F(DefaultNameTest, FailedWriteIsShownAndTheNameStillReturned)
{
    const testsupport::TempDir dir;
    // A file stands where the information file's folder should be: no one can write below it.
    dir.write(QStringLiteral("NotAFolder"), "x");
    const QString blocked = dir.filePath(QStringLiteral("NotAFolder/Program.pin"));
    for (const QString &file : {blocked, QStringLiteral("   "), QString()}) {
        SCOPED_TRACE(file.toStdString());
        const MessageWatch watch;
        EXPECT_EQ(modRptResults::NextDefaultFeatureName(file, 30, true), QStringLiteral("_UNK1"));
        ASSERT_EQ(watch.shown().size(), 1u);
        EXPECT_EQ(watch.shown().front().title, LoadText(121049));
        EXPECT_EQ(watch.shown().front().text, LoadText(121061));
    }
    // The watch must have answered every box, so none is left open.
    EXPECT_EQ(modMessageBox::ActiveMessageBox(), nullptr);
    EXPECT_EQ(dir.read(QStringLiteral("NotAFolder")), QByteArray("x"));
    // The blank path must not create a file of that name in the working folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("   "))));
}

} // namespace
