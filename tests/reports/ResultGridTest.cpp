/*
 * Tests the result grid, a widget of four row slots by six column slots whose 24 cells show the
 * host's results for the selected rows and columns; cell k lies in row slot k / 6 and column slot
 * k % 6. The fixture builds the grid over an owner that records the commands it is sent, an
 * RptResults holding which rows and columns are selected and in what order, and a ReportValues
 * copy of the host's values. A button outside the grid takes the focus, so leaving a cell ends its
 * edit. Tests drive the grid by mouse and keys and check cells, the report format string, host
 * commands and where the focus goes.
 */
#include "FakeReportGridOwner.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"

#include "reports/ReportValues.h"
#include "reports/ResultGrid.h"
#include "reports/ResultGridNames.h"
#include "reports/RptResults.h"

#include "platform/ui/Beep.h"
#include "support/ControlName.h"
#include "support/modStringRes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Names = ResultGridNames;

namespace {

// String resource of an empty row or column slot. Row titles append a colon to it, as they do to
// mnemonics.
constexpr qint32 EmptySlotTextId = 121012;

class ResultGridTest : public testsupport::UiFixture
{
protected:
    // The grid is a child of the window, with the elsewhere button just below it. The window must
    // be active for the focus changes the tests use to reach the cells. Decimals are 4 linear and
    // 2 angular, which expected texts such as "10.1235" follow.
    void SetUp() override
    {
        results = std::make_unique<RptResults>();
        window = std::make_unique<QWidget>();
        grid = new ResultGrid(owner, *results, values, window.get());
        elsewhere = new QPushButton(window.get());
        elsewhere->setGeometry(0, grid->height(), 80, 24);
        grid->setDecimals(4, 2);
        grid->setEmptySlotText(emptySlot());
        window->resize(grid->width(), grid->height() + 30);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Destroying the window deletes the grid and the button while owner, results and values, which
    // the grid was built on, still exist.
    void TearDown() override { window.reset(); }

    static QString emptySlot() { return modStringRes::LoadText(EmptySlotTextId); }

    // The host's value and the dialog's copy of it, as the dialog has them after opening.
    void setHostValue(qint16 da, qint16 column, double value)
    {
        // The owner's s(da, column) and ReportValues' (column, da) take their indexes in opposite
        // order.
        owner.setS(da, column, value);
        values(column, da) = value;
    }
    void setHostRow(qint16 da, double actual, double nominal, double plus, double minus)
    {
        setHostValue(da, 0, actual);
        setHostValue(da, 1, nominal);
        setHostValue(da, 2, plus);
        setHostValue(da, 3, minus);
        // recompute fills the owner's columns 4 and 5, deviation and out of tolerance, and they
        // are copied into the dialog's values as the dialog would hold them after opening.
        owner.recompute(da);
        values(4, da) = owner.s(da, 4);
        values(5, da) = owner.s(da, 5);
    }

    void selectRows(const QStringList &mnemonics)
    {
        // The rows get orders 0, 1, 2, ... in list order. setScrollRange must follow, or the
        // scroll bar keeps its old maximum.
        qint16 order = 0;
        for (const QString &mnemonic : mnemonics) {
            const qint16 row = results->RowMnemonicToIndex(mnemonic);
            results->SetRowSelected(row, true);
            results->SetRowOrder(row, order++);
        }
        grid->setScrollRange();
    }
    void setColumns(const QList<qint16> &tags)
    {
        // Tag -1 leaves a slot empty and selects no column. Column selections made earlier are
        // never cleared here.
        for (int slot = 0; slot < tags.size(); ++slot) {
            grid->setColumnTag(slot, tags.at(slot));
            if (tags.at(slot) != -1)
                results->SetColSelected(tags.at(slot), true);
        }
    }
    void showAllColumns() { setColumns({0, 1, 2, 3, 4, 5}); }

    template<class T>
    T *control(QLatin1String name, int index = -1) const
    {
        // With an index, ControlName builds the name of one member of a control array; a missing
        // control is reported with its name and index.
        T *found = grid->findChild<T *>(index < 0 ? QString(name) : ControlName(name, index));
        EXPECT_NE(found, nullptr) << name.data() << index;
        return found;
    }
    QLineEdit *cell(int k) const { return control<QLineEdit>(Names::txtData, k); }
    QLineEdit *rowTitle(int slot) const { return control<QLineEdit>(Names::txtRowTitle, slot); }
    QLineEdit *colTitle(int slot) const { return control<QLineEdit>(Names::txtColTitle, slot); }
    QComboBox *colList() const { return control<QComboBox>(Names::cboColTitle); }
    QComboBox *rowList() const { return control<QComboBox>(Names::cboRowTitle); }
    QScrollBar *scrollBar() const { return control<QScrollBar>(Names::vsResults); }

    QStringList rowTitles() const
    {
        QStringList titles;
        for (int i = 0; i < ResultGrid::RowSlots; ++i)
            titles << rowTitle(i)->text();
        return titles;
    }
    static QStringList items(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // As the operator does it: open the drop-down, move the highlight, press Enter.
    static void choose(QComboBox *list, const QString &text)
    {
        const int index = list->findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        // Going through the popup's view and Enter makes the combo box report the choice as an
        // operator's choice, which setting the current index directly would not do.
        list->showPopup();
        QAbstractItemView *view = list->view();
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
    }

    // Click into the cell, type over its text and leave it.
    void typeIntoCell(int k, const QString &text)
    {
        QLineEdit *box = cell(k);
        QTest::mouseClick(box, Qt::LeftButton);
        // selectAll lets the typed text replace the old one. Moving the focus to elsewhere is what
        // makes the grid take the edit.
        box->selectAll();
        QTest::keyClicks(box, text);
        elsewhere->setFocus(Qt::TabFocusReason);
    }

    static QColor background(const QLineEdit *box)
    {
        return box->palette().color(QPalette::Active, QPalette::Base);
    }
    // Locked cells are painted in the palette's button colour and editable ones white, as the
    // refresh test checks.
    static QColor lockedColour() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

    FakeReportGridOwner owner;
    std::unique_ptr<RptResults> results;
    ReportValues values;
    std::unique_ptr<QWidget> window;
    ResultGrid *grid = nullptr;
    QPushButton *elsewhere = nullptr;
};

TEST_F(ResultGridTest, NoRowSelectedShowsFourEmptySlots)
{
    showAllColumns();
    grid->setScrollRange();
    grid->RefreshGrid(false);

    // With no row selected, all four slots show the empty text with a colon and carry tag -1, and
    // every cell is empty, read-only and locked-coloured.
    EXPECT_EQ(rowTitles(), QStringList(4, emptySlot() + QLatin1Char(':')));
    for (int slot = 0; slot < ResultGrid::RowSlots; ++slot)
        EXPECT_EQ(grid->rowTag(slot), -1);
    for (int k = 0; k < 24; ++k) {
        EXPECT_TRUE(cell(k)->text().isEmpty()) << k;
        EXPECT_TRUE(cell(k)->isReadOnly()) << k;
        EXPECT_EQ(background(cell(k)), lockedColour()) << k;
    }
    EXPECT_EQ(scrollBar()->maximum(), 0);
    // A full refresh sends the format once and repaints once.
    EXPECT_EQ(owner.commands, QStringList{QStringLiteral("FM 0,ANPMDO:")});
    EXPECT_EQ(owner.repaints, 1);

    // Scrolling only fills the rows again: nothing goes to the host.
    grid->RefreshGrid(true);
    EXPECT_EQ(owner.commands.size(), 1);
    EXPECT_EQ(owner.repaints, 1);
}

TEST_F(ResultGridTest, ScrollMaximumFollowsTheSelectedRows)
{
    const QStringList all{"R",  "A",  "A'", "X",  "Y",  "Z",  "DI", "RD", "AN", "AN'",
                          "DS", "PS", "PE", "PA", "RO", "FM", "I",  "J",  "K",  "MR"};
    const struct
    {
        int rows;
        int maximum;
    } cases[] = {{0, 0}, {2, 0}, {3, 0}, {5, 2}, {20, 17}};
    for (const auto &c : cases) {
        for (qint16 row = 0; row < RptResults::Rows; ++row)
            results->SetRowSelected(row, false);
        selectRows(all.mid(0, c.rows));
        EXPECT_EQ(scrollBar()->maximum(), c.maximum) << c.rows;
        EXPECT_EQ(scrollBar()->minimum(), 0);
        EXPECT_EQ(scrollBar()->pageStep(), 4);
    }
}

TEST_F(ResultGridTest, ReportFormatJoinsFlagsColumnsAndRows)
{
    owner.flags = QStringLiteral("%?#!");
    showAllColumns();
    selectRows({"X", "Y", "DI"});
    // The format is the owner's flags, then one letter per filled column slot, a colon, and the
    // selected rows' mnemonics in their order.
    EXPECT_EQ(grid->ReportFormat(), QStringLiteral("%?#!ANPMDO:X,Y,DI"));

    // Empty slots leave no letter, blank columns do; the position tolerance is written "TP".
    owner.flags = QStringLiteral("&^");
    // Slots tagged 0, 6, 6 and 4 yield A, B, B and D, in slot order.
    setColumns({-1, 0, 6, -1, 6, 4});
    results->SetRowSelected(results->RowMnemonicToIndex("Y"), false);
    results->SetRowSelected(results->RowMnemonicToIndex("PS"), true);
    EXPECT_EQ(grid->ReportFormat(), QStringLiteral("&^ABBD:X,DI,TP"));
}

TEST_F(ResultGridTest, RefreshLocksCellsByColumnAndRowAndMarksRowsOutOfTolerance)
{
    showAllColumns();
    setHostRow(2, 10.12345, 10.0, 0.1, 0.1); // X, out of tolerance
    setHostRow(9, 0.08, 0.0, 0.1, 0.0);      // PS, inside
    // PS's columns 4 and 5 are set by hand after setHostRow, replacing the recomputed values with
    // 0.08 and 0.
    setHostValue(9, 4, 0.08);
    setHostValue(9, 5, 0.0);
    selectRows({"X", "PS"});
    grid->RefreshGrid(false);

    EXPECT_EQ(rowTitles(), (QStringList{"X:", "PS:", emptySlot() + ":", emptySlot() + ":"}));
    // Row tags are indexes into the mnemonic list (X is 3, PS is 11), not the host's DA numbers 2
    // and 9 used above.
    EXPECT_EQ(grid->rowTag(0), 3);
    EXPECT_EQ(grid->rowTag(1), 11);

    const struct
    {
        int k;
        const char *text;
        bool editable;
    } cases[] = {
        {0, "10.1235", false}, {1, "10.0000", true}, {2, "0.1000", true},   {3, "0.1000", true},
        {4, "0.1235", false},  {5, "0.0235", false}, {6, "", false},        {7, "", false},
        {8, "0.1000", true},   {9, "", false},       {10, "0.0800", false}, {11, "0.0000", false},
    };
    // Slot 0 is X, cells 0-5, and slot 1 is PS, cells 6-11. X fills all six, with only nominal,
    // plus and minus editable. PS leaves its actual, nominal and minus cells empty and locked,
    // with only plus editable. All of X's text is red because X is out of tolerance, and PS's text
    // is black.
    for (const auto &c : cases) {
        EXPECT_EQ(cell(c.k)->text(), QString::fromLatin1(c.text)) << c.k;
        EXPECT_EQ(cell(c.k)->isReadOnly(), !c.editable) << c.k;
        EXPECT_EQ(background(cell(c.k)), c.editable ? QColor(Qt::white) : lockedColour()) << c.k;
        const QColor text = cell(c.k)->palette().color(QPalette::Active, QPalette::Text);
        EXPECT_EQ(text, c.k < 6 ? QColor(255, 0, 0) : QColor(Qt::black)) << c.k;
    }
}

TEST_F(ResultGridTest, FormatResultRoundsToTheDecimalsOfTheRow)
{
    const struct
    {
        double value;
        int da;
        qint16 linear;
        qint16 angular;
        const char *expected;
    } cases[] = {
        {12.5, 2, 4, 2, "12.5000"},   {12.4, 2, 0, 2, "12."},     {12.6, 5, 0, 3, "13."},
        {45.0, 1, 4, 2, "45.00"},     {30.125, 7, 4, 1, "30.1"},  {30.0, 7, 4, 0, "30."},
        {1234.5, 13, 1, 2, "1234.5"}, {-0.25, 0, 3, 2, "-0.250"},
    };
    // The row's DA picks the decimals: DAs 1 and 7 take the angular count and the others the
    // linear one. Zero decimals still write the point, so 12.4 becomes "12." and 12.6 rounds to
    // "13."; -0.25 with three decimals reads "-0.250".
    for (const auto &c : cases) {
        grid->setDecimals(c.linear, c.angular);
        EXPECT_EQ(grid->FormatResult(c.value, c.da), QString::fromLatin1(c.expected)) << c.value;
    }

    // The grid shows them so.
    grid->setDecimals(0, 0);
    setColumns({0});
    setHostValue(5, 0, 12.4);
    selectRows({"DI"});
    grid->RefreshGrid(true);
    EXPECT_EQ(cell(0)->text(), QStringLiteral("12."));
}

TEST_F(ResultGridTest, ColumnListOffersFreeColumnsForTheToleranceMode)
{
    struct Case
    {
        bool limits;
        QStringList offered;
    };
    // Columns already in a slot are not offered, and the empty slot text comes last. With limit
    // tolerancing, upper and lower limits take the place of plus and minus, and deviation is not
    // offered.
    const Case cases[] = {
        {false, {"Plus Tol", "Minus Tol", "Deviation", "Out Tol", "Blank"}},
        {true, {"Upper Limit", "Lower Limit", "Out Tol", "Blank"}},
    };
    for (const Case &c : cases) {
        owner.coreData->setValue(QStringLiteral("LimitTolerancing"), c.limits);
        results->setTolMode(c.limits ? 1 : 0);
        setColumns({0, 1, -1, -1, -1, -1});
        // In the limits case slot 1 is emptied again, so only the actual column fills a slot.
        if (c.limits)
            setColumns({0, -1, -1, -1, -1, -1});
        // Clicking a column title opens the list over it, with the focus and with the empty slot
        // current.
        QTest::mouseClick(colTitle(2), Qt::LeftButton);
        ASSERT_TRUE(colList()->isVisible());
        EXPECT_TRUE(colList()->hasFocus());
        EXPECT_EQ(items(colList()), c.offered + QStringList{emptySlot()});
        EXPECT_EQ(colList()->currentText(), emptySlot());

        owner.commands.clear();
        // Choosing a column tags the slot and titles it, selects the column in the results, closes
        // the list and gives the focus to the column strip. It also sends the new format, in which
        // O joins the letters of the filled slots.
        choose(colList(), QStringLiteral("Out Tol"));
        EXPECT_EQ(grid->columnTag(2), 5);
        EXPECT_EQ(colTitle(2)->text(), QStringLiteral("Out Tol"));
        EXPECT_TRUE(results->GetColSelected(5));
        EXPECT_FALSE(colList()->isVisible());
        EXPECT_TRUE(control<QWidget>(Names::picCols)->hasFocus());
        EXPECT_EQ(owner.commands.value(0),
                  c.limits ? QStringLiteral("FM 0,AO:") : QStringLiteral("FM 0,ANO:"));

        // The slot's own column stays on offer; choosing the empty slot frees it.
        QTest::mouseClick(colTitle(2), Qt::LeftButton);
        EXPECT_TRUE(items(colList()).contains(QStringLiteral("Out Tol")));
        EXPECT_EQ(colList()->currentText(), QStringLiteral("Out Tol"));
        choose(colList(), emptySlot());
        EXPECT_EQ(grid->columnTag(2), -1);
        EXPECT_EQ(colTitle(2)->text(), emptySlot());
        EXPECT_FALSE(results->GetColSelected(5));
        // This case's column selections are cleared, so the next case starts with only its own.
        results->SetColSelected(0, false);
        results->SetColSelected(1, false);
    }
}

TEST_F(ResultGridTest, RowListReplacesEmptiesAndFillsSlots)
{
    showAllColumns();
    selectRows({"X", "Y", "DI"});
    grid->RefreshGrid(false);

    // Three of the twenty rows are selected. The list for slot 1, Y, offers the 17 unselected
    // rows, Y itself and the empty slot, with Y current.
    QTest::mouseClick(rowTitle(1), Qt::LeftButton);
    ASSERT_TRUE(rowList()->isVisible());
    const QStringList offered = items(rowList());
    EXPECT_EQ(offered.size(), 17 + 1 + 1); // the unselected rows, the slot's own row, the empty slot
    EXPECT_TRUE(offered.contains("Y"));
    EXPECT_FALSE(offered.contains("X"));
    EXPECT_FALSE(offered.contains("DI"));
    EXPECT_EQ(offered.last(), emptySlot());
    EXPECT_EQ(rowList()->currentText(), QStringLiteral("Y"));

    // The empty slot text moves the row to the end and the grid closes the gap.
    choose(rowList(), emptySlot());
    const qint16 y = results->RowMnemonicToIndex("Y");
    EXPECT_FALSE(results->GetRowSelected(y));
    // Order 19 is the last of the twenty rows.
    EXPECT_EQ(results->GetRowOrder(y), 19);
    EXPECT_EQ(rowTitles(), (QStringList{"X:", "DI:", emptySlot() + ":", emptySlot() + ":"}));
    EXPECT_EQ(grid->ReportFormat(), QStringLiteral("ANPMDO:X,DI"));
    EXPECT_TRUE(control<QWidget>(Names::picRows)->hasFocus());
    EXPECT_FALSE(rowList()->isVisible());

    // A row chosen in an empty slot further down joins the selected rows at their end.
    QTest::mouseClick(rowTitle(3), Qt::LeftButton);
    EXPECT_EQ(rowList()->currentText(), emptySlot());
    choose(rowList(), QStringLiteral("Z"));
    EXPECT_EQ(rowTitles(), (QStringList{"X:", "DI:", "Z:", emptySlot() + ":"}));
    // Z takes order 2, directly after X and DI.
    EXPECT_EQ(results->GetRowOrder(results->RowMnemonicToIndex("Z")), 2);

    // Replacing a row puts the new one in its place.
    QTest::mouseClick(rowTitle(0), Qt::LeftButton);
    choose(rowList(), QStringLiteral("K"));
    // K takes X's place at the front; X is deselected and three rows stay selected.
    EXPECT_EQ(grid->ReportFormat(), QStringLiteral("ANPMDO:K,DI,Z"));
    EXPECT_FALSE(results->GetRowSelected(results->RowMnemonicToIndex("X")));
    EXPECT_EQ(results->RowsSelected(), 3);
}

TEST_F(ResultGridTest, ClosedListHandsTheFocusOn)
{
    showAllColumns();
    selectRows({"X", "Y"});
    grid->RefreshGrid(false);

    // After a column: the next column title, whose list opens at once.
    QTest::mouseClick(colTitle(2), Qt::LeftButton);
    choose(colList(), emptySlot());
    ASSERT_FALSE(colList()->hasFocus());
    // handOverFocus carries out the move that was armed when the list closed and reports whether
    // there was one.
    EXPECT_TRUE(grid->handOverFocus());
    EXPECT_EQ(QApplication::focusWidget(), colList());
    // The list reopens over column title 3: its x is the strip's x plus the title's x.
    EXPECT_EQ(colList()->x(), control<QWidget>(Names::picCols)->x() + colTitle(3)->x());

    // After the sixth column: row title 0.
    QTest::mouseClick(colTitle(5), Qt::LeftButton);
    choose(colList(), emptySlot());
    EXPECT_TRUE(grid->handOverFocus());
    EXPECT_EQ(QApplication::focusWidget(), rowList());

    // After a row: the first cell of its slot.
    choose(rowList(), QStringLiteral("Z"));
    EXPECT_TRUE(grid->handOverFocus());
    EXPECT_EQ(QApplication::focusWidget(), cell(0));
    // Each hand-over happens once.
    EXPECT_FALSE(grid->handOverFocus());

    // While Cancel is held down, a list that loses the focus arms nothing.
    QTest::mouseClick(colTitle(0), Qt::LeftButton);
    // With owner.cancel set while the column list loses the focus, no hand-over is armed.
    owner.cancel = true;
    elsewhere->setFocus(Qt::TabFocusReason);
    owner.cancel = false;
    EXPECT_FALSE(grid->handOverFocus());
}

TEST_F(ResultGridTest, EditingXNominalRecomputesTheRowAndThePositionTolerance)
{
    showAllColumns();
    setHostRow(2, 10.05, 10.0, 0.1, 0.1);
    setHostRow(3, 5.0, 5.0, 0.1, 0.1);
    owner.recompute(9);
    for (const qint16 column : {2, 4, 5})
        values(column, 9) = owner.s(9, column);
    selectRows({"X", "Y", "PS"});
    grid->RefreshGrid(false);
    EXPECT_EQ(cell(16)->text(), QStringLiteral("0.1000")); // PS deviation: 2 x 0.05
    owner.commands.clear();

    // Changing X's nominal from 10.0 to 10.2 sends "DT 2" for X and then "DT 9" for the position
    // tolerance that depends on X.
    typeIntoCell(1, QStringLiteral("10.2"));

    EXPECT_EQ(owner.recomputeCommands(), (QStringList{"DT 2", "DT 9"}));
    EXPECT_LT(owner.commands.indexOf("DT 2"), owner.commands.indexOf("DT 9"));
    EXPECT_DOUBLE_EQ(owner.s(2, 1), 10.2);
    EXPECT_DOUBLE_EQ(values(1, 2), 10.2);
    // Actual 10.05 against 10.2 gives a deviation of -0.15, which is -0.05 beyond the 0.1 minus
    // tolerance, so the row turns red.
    EXPECT_NEAR(values(4, 2), -0.15, 1e-12);
    EXPECT_NEAR(values(5, 2), -0.05, 1e-12);
    EXPECT_EQ(cell(1)->text(), QStringLiteral("10.2000"));
    EXPECT_EQ(cell(0)->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    // The position tolerance follows: deviation 0.3 (2 x 0.15, as 2 x 0.05 before), which is 0.2
    // beyond its tolerance.
    EXPECT_NEAR(values(4, 9), 0.3, 1e-12);
    EXPECT_NEAR(values(5, 9), 0.2, 1e-12);
    EXPECT_EQ(cell(16)->text(), QStringLiteral("0.3000"));
    EXPECT_EQ(cell(17)->text(), QStringLiteral("0.2000"));

    // With MMC the diameter's bonus widens the position tolerance.
    owner.coreData->setValue(QStringLiteral("MMCTolerancing"), true);
    setHostRow(5, 20.05, 20.0, 0.1, 0.1);
    selectRows({"DI", "PS"});
    grid->RefreshGrid(false);
    // Cell 1 is now DI's nominal. 19.9 against the actual 20.05 leaves a bonus of 0.15, which cell
    // 8 adds to the position row's 0.1 plus tolerance.
    typeIntoCell(1, QStringLiteral("19.9"));
    EXPECT_NEAR(values(2, 9), 0.1 + 0.15, 1e-12);
    EXPECT_EQ(cell(8)->text(), QStringLiteral("0.2500"));
}

TEST_F(ResultGridTest, PlusToleranceSetsMinusOnlyWhenBilateral)
{
    for (const bool limits : {false, true}) {
        owner.coreData->setValue(QStringLiteral("LimitTolerancing"), limits);
        showAllColumns();
        setHostRow(0, 3.0, 3.0, 0.1, limits ? 2.9 : 0.1);
        selectRows({"R"});
        grid->RefreshGrid(false);
        owner.commands.clear();

        // In bilateral mode the new plus tolerance is copied into minus. Under limit tolerancing
        // the minus column, here 2.9, keeps its value. Either way one "DT" is sent for the row.
        typeIntoCell(2, QStringLiteral("0.5"));

        EXPECT_EQ(owner.recomputeCommands(), QStringList{"DT 0"}) << limits;
        EXPECT_DOUBLE_EQ(owner.s(0, 2), 0.5);
        EXPECT_DOUBLE_EQ(values(2, 0), 0.5);
        EXPECT_DOUBLE_EQ(owner.s(0, 3), limits ? 2.9 : 0.5);
        EXPECT_DOUBLE_EQ(values(3, 0), limits ? 2.9 : 0.5);
        EXPECT_EQ(cell(3)->text(), limits ? QStringLiteral("2.9000") : QStringLiteral("0.5000"));
    }
}

TEST_F(ResultGridTest, RefusedRecomputeKeepsTheDialogsValues)
{
    showAllColumns();
    setHostRow(0, 3.0, 3.0, 0.1, 0.1);
    selectRows({"R"});
    grid->RefreshGrid(false);
    owner.commands.clear();
    // S0 set to 7 makes the host refuse the recompute. The host keeps the value it was given, but
    // the dialog's copies stay at 3.0 and 0.0, no format refresh follows the "DT", and the cell
    // shows the typed text formatted.
    owner.coreData->setValue(QStringLiteral("S0"), qint32(7));

    typeIntoCell(1, QStringLiteral("2.5"));

    EXPECT_DOUBLE_EQ(owner.s(0, 1), 2.5); // the host was given the new value
    EXPECT_DOUBLE_EQ(values(1, 0), 3.0);
    EXPECT_DOUBLE_EQ(values(4, 0), 0.0);
    EXPECT_EQ(owner.commands, QStringList{"DT 0"}); // no refresh
    EXPECT_EQ(cell(1)->text(), QStringLiteral("2.5000"));
}

// A text that is no number is never given to the host as zero: nothing is sent, the cell shows
// the value it had and the operator is told which text it was.
TEST_F(ResultGridTest, ACellWhoseTextIsNoNumberIsNotSent)
{
    showAllColumns();
    setHostRow(0, 3.0, 3.0, 0.1, 0.1);
    selectRows({"R"});
    grid->RefreshGrid(false);
    // The texts are an empty one, one that is no number, and 400 nines. left holds what the cell
    // kept of each, which is what the message quotes.
    for (const QString &text : {QString(), QStringLiteral("1-2"), QString(400, QLatin1Char('9'))}) {
        SCOPED_TRACE(text.left(20).toStdString());
        owner.commands.clear();
        // The message of the case before took the window's activation away.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        testsupport::MessageAnswerer answerer;
        QLineEdit *box = cell(1);
        QTest::mouseClick(box, Qt::LeftButton);
        box->setText(text);
        const QString left = box->text(); // what the cell takes of it
        elsewhere->setFocus(Qt::TabFocusReason);

        EXPECT_EQ(owner.commands, QStringList());
        EXPECT_DOUBLE_EQ(owner.s(0, 1), 3.0);
        EXPECT_DOUBLE_EQ(values(1, 0), 3.0);
        EXPECT_EQ(box->text(), QStringLiteral("3.0000"));
        ASSERT_EQ(answerer.shown.size(), 1);
        // The message names the cell by its row title and column title joined by a space and
        // quotes the text. The cell goes back to the host's value, formatted.
        EXPECT_EQ(answerer.shown.at(0).text,
                  modStringRes::FormatText(
                      121077, rowTitle(0)->text() + QLatin1Char(' ') + colTitle(1)->text(), left))
            << answerer.shown.at(0).text.left(120).toStdString();
    }
}

// The host answers one "DT" at a time: a cell left while another cell's "DT" waits for its
// answer is recomputed after it, with the text the operator left in it, and never nests a second
// "DT" into the first one's wait.
TEST_F(ResultGridTest, ACellLeftWhileARecomputeWaitsIsRecomputedAfterIt)
{
    showAllColumns();
    setHostRow(2, 10.05, 10.0, 0.1, 0.1);
    setHostRow(3, 5.0, 5.0, 0.1, 0.1);
    selectRows({"X", "Y"});
    grid->RefreshGrid(false);
    owner.commands.clear();
    const int yPlus = ResultGrid::ColumnSlots + 2;
    // While the host works on "DT 2", the hook types 0.7 into Y's plus cell (slot 1, column 2) and
    // leaves it.
    owner.whileRecomputing = [&](const QString &) { typeIntoCell(yPlus, QStringLiteral("0.7")); };

    typeIntoCell(1, QStringLiteral("10.2"));

    // Y's recompute waits until X's pair is done, so the commands run X, position tolerance, Y,
    // position tolerance, with at most one "DT" waiting at any time.
    EXPECT_EQ(owner.recomputeCommands(), (QStringList{"DT 2", "DT 9", "DT 3", "DT 9"}));
    EXPECT_EQ(owner.mostRecomputesWaiting, 1);
    EXPECT_DOUBLE_EQ(owner.s(2, 1), 10.2);
    EXPECT_DOUBLE_EQ(values(1, 2), 10.2);
    EXPECT_DOUBLE_EQ(owner.s(3, 2), 0.7);
    EXPECT_DOUBLE_EQ(values(2, 3), 0.7);
    // Y's tolerance is bilateral, so its minus becomes 0.7 as well.
    EXPECT_DOUBLE_EQ(values(3, 3), 0.7);
    EXPECT_EQ(cell(1)->text(), QStringLiteral("10.2000"));
    EXPECT_EQ(cell(yPlus)->text(), QStringLiteral("0.7000"));
}

TEST_F(ResultGridTest, LockedCellsAreNeverEdits)
{
    showAllColumns();
    setHostRow(9, 0.08, 0.0, 0.1, 0.0);
    setHostValue(9, 1, 0.3);
    selectRows({"PS"});
    grid->RefreshGrid(false);
    owner.commands.clear();

    // The position tolerance's nominal and minus cells, the actual, and a cell of an empty slot.
    for (const int k : {1, 3, 0, 4, 7}) {
        QLineEdit *box = cell(k);
        EXPECT_TRUE(box->isReadOnly()) << k;
        QTest::mouseClick(box, Qt::LeftButton);
        // Typing into a read-only cell and leaving it changes nothing and sends no command.
        QTest::keyClicks(box, QStringLiteral("9"));
        elsewhere->setFocus(Qt::TabFocusReason);
    }
    EXPECT_TRUE(owner.commands.isEmpty());
    EXPECT_DOUBLE_EQ(owner.s(9, 1), 0.3);
    EXPECT_DOUBLE_EQ(owner.s(9, 3), 0.0);
}

TEST_F(ResultGridTest, OnATouchScreenATapOnAnEditableCellTakesTheKeypadsNumber)
{
    showAllColumns();
    setHostRow(0, 3.0, 3.0, 0.1, 0.1);
    selectRows({"R"});
    grid->RefreshGrid(false);
    owner.commands.clear();

    // Without the flag a tap is a click; a locked cell (the actual) takes no number either.
    const struct
    {
        bool touch;
        int k;
    } clicks[] = {{false, 1}, {true, 0}};
    for (const auto &c : clicks) {
        owner.touch = c.touch;
        // ModalWatch records whether the keypad opened. It must not, either for a click without
        // the touch flag or for a tap on the locked actual.
        testsupport::ModalWatch unexpected(QStringLiteral("FormKeypad"));
        QTest::mouseClick(cell(c.k), Qt::LeftButton);
        QTest::qWait(10);
        EXPECT_FALSE(unexpected.opened) << c.k;
    }
    elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(owner.commands.isEmpty());

    owner.touch = true;
    auto prompt = std::make_shared<QString>();
    // The keypad is answered with clear, 2, point, 5 and enter, and its prompt is captured: the
    // row title, " - ", then the column title.
    testsupport::answerModal(QStringLiteral("FormKeypad"),
                             {"cmdClear", "cmdDigit(2)", "cmdPeriod", "cmdDigit(5)", "cmdEnter"}, prompt);
    QTest::mouseClick(cell(1), Qt::LeftButton);

    EXPECT_EQ(*prompt, QStringLiteral("R: - Nominal"));
    // The number is applied at once, as if the operator had typed it and left the cell.
    EXPECT_EQ(owner.recomputeCommands(), QStringList{"DT 0"});
    EXPECT_DOUBLE_EQ(owner.s(0, 1), 2.5);
    EXPECT_DOUBLE_EQ(values(1, 0), 2.5);
    EXPECT_EQ(cell(1)->text(), QStringLiteral("2.5000"));
}

TEST_F(ResultGridTest, CellsTakeNumbersOnly)
{
    showAllColumns();
    setHostRow(0, 3.0, 3.0, 0.1, 0.1);
    selectRows({"R"});
    grid->RefreshGrid(false);

    QLineEdit *box = cell(1);
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    const int beeps = ui::beepCount();
    // Each of the five refused characters beeps, and the selected text stays.
    QTest::keyClicks(box, QStringLiteral("!\"&(a"));
    EXPECT_EQ(ui::beepCount(), beeps + 5);
    EXPECT_EQ(box->text(), QStringLiteral("3.0000"));
    QTest::keyClicks(box, QStringLiteral("-1.5.2"));
    // The second point is dropped, so "-1.5.2" becomes "-1.52".
    EXPECT_EQ(box->text(), QStringLiteral("-1.52"));
}

TEST_F(ResultGridTest, CellKeysMoveThroughRowsAndScroll)
{
    showAllColumns();
    selectRows({"R", "A", "A'", "X", "Y", "Z", "DI", "RD", "AN", "AN'"}); // maximum 7
    grid->RefreshGrid(false);

    const struct
    {
        int from;
        int scrollTop;
        Qt::Key key;
        int focusedCell; // -1: the scroll bar
        int newTop;
    } cases[] = {
        {1, 0, Qt::Key_Down, 7, 0},    {13, 0, Qt::Key_Down, 19, 0},    {19, 0, Qt::Key_Down, -1, 1},
        {19, 7, Qt::Key_Down, -1, 7},  {7, 0, Qt::Key_Up, 1, 0},        {1, 2, Qt::Key_Up, -1, 1},
        {1, 0, Qt::Key_Up, -1, 0},     {1, 0, Qt::Key_PageDown, -1, 4}, {1, 5, Qt::Key_PageDown, -1, 7},
        {1, 6, Qt::Key_PageUp, -1, 2}, {1, 3, Qt::Key_PageUp, -1, 0},
    };
    // Down and Up move six cells, one row slot. Leaving the bottom or top slot puts the focus on
    // the scroll bar and scrolls one row if it can. PageDown and PageUp scroll four rows, held
    // between 0 and 7: from 5 PageDown stops at 7, and from 6 PageUp reaches 2.
    for (const auto &c : cases) {
        scrollBar()->setValue(c.scrollTop);
        cell(c.from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cell(c.from), c.key);
        QWidget *expected = c.focusedCell < 0 ? static_cast<QWidget *>(scrollBar()) : cell(c.focusedCell);
        if (c.scrollTop != c.newTop)
            expected = scrollBar(); // a scroll leaves the focus on the scroll bar
        EXPECT_EQ(QApplication::focusWidget(), expected) << c.from << " " << c.key;
        EXPECT_EQ(grid->scrollTop(), c.newTop) << c.from << " " << c.key;
        EXPECT_EQ(scrollBar()->value(), c.newTop);
        // Row slot 0 then shows the row whose order equals the new top.
        EXPECT_EQ(grid->rowTag(0), results->RowOrderToIndex(qint16(c.newTop)));
    }
}

TEST_F(ResultGridTest, ScrollBarShowsLaterRows)
{
    showAllColumns();
    selectRows({"X", "Y", "Z", "DI", "PS", "FM"}); // maximum 3
    grid->RefreshGrid(false);
    owner.commands.clear();

    // One step down shows rows 2 to 5. End goes to the maximum of 3, showing the last three rows
    // above an empty slot.
    QTest::keyClick(scrollBar(), Qt::Key_Down);
    EXPECT_EQ(grid->scrollTop(), 1);
    EXPECT_EQ(rowTitles(), (QStringList{"Y:", "Z:", "DI:", "PS:"}));
    QTest::keyClick(scrollBar(), Qt::Key_End);
    EXPECT_EQ(rowTitles(), (QStringList{"DI:", "PS:", "FM:", emptySlot() + ":"}));
    EXPECT_TRUE(owner.commands.isEmpty()); // scrolling asks nothing of the host

    // Held-down Cancel: the scroll bar moves but the grid does not follow.
    owner.cancel = true;
    QTest::keyClick(scrollBar(), Qt::Key_Home);
    EXPECT_EQ(grid->scrollTop(), 3);
    EXPECT_EQ(rowTitle(0)->text(), QStringLiteral("DI:"));
}

TEST_F(ResultGridTest, NominalPageAddsThePlaneAxesAndRestoreBringsTheFormatBack)
{
    struct Case
    {
        QString plane;
        bool mmc;
        QStringList rows;
        QString nominalRows;
    };
    // The nominals page fills its slots with nominal, plus, minus and three blanks. With PS
    // selected it adds the active plane's two axes ahead of PS, which it writes as TP, and under
    // MMC it puts DI first. A lower-case "zx" gives Z and X, and with X already selected only Y is
    // added, ahead of it. FM alone gets nothing added, even under MMC.
    const Case cases[] = {
        {"XY", false, {"PS", "FM"}, "X,Y,TP,FM"},
        {"XY", true, {"PS", "FM"}, "DI,X,Y,TP,FM"},
        {"zx", false, {"FM", "PS"}, "Z,X,FM,TP"},
        {"XY", false, {"X", "PS"}, "Y,X,TP"},
        {"XY", true, {"FM"}, "FM"},
    };
    for (const Case &c : cases) {
        for (qint16 row = 0; row < RptResults::Rows; ++row)
            results->SetRowSelected(row, false);
        owner.feature->setValue(QStringLiteral("ActivePlane"), c.plane);
        owner.coreData->setValue(QStringLiteral("MMCTolerancing"), c.mmc);
        setColumns({0, 4, -1, -1, -1, -1});
        selectRows(c.rows);
        grid->setFormatMode(true);
        const QString format = grid->ReportFormat();

        // Entering the page marks the format changed and leaves format mode. The titles show arrow
        // cursors and cannot be chosen.
        grid->EnterNominalMode();
        EXPECT_TRUE(grid->formatChanged());
        EXPECT_FALSE(grid->formatMode());
        EXPECT_EQ(grid->ReportFormat(), QStringLiteral("NPMBBB:") + c.nominalRows) << c.plane.toStdString();
        EXPECT_EQ(colTitle(0)->text(), QStringLiteral("Nominal"));
        EXPECT_EQ(colTitle(5)->text(), QStringLiteral("Blank"));
        EXPECT_EQ(colTitle(0)->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(owner.commands.last(), QStringLiteral("FM 0,NPMBBB:") + c.nominalRows);
        // Titles cannot be chosen on the nominals page.
        QTest::mouseClick(rowTitle(0), Qt::LeftButton);
        EXPECT_FALSE(rowList()->isVisible());

        // Leaving for the form plot and coming back saves nothing of the nominals page.
        grid->SaveFormat();
        grid->EnterNominalMode();

        grid->setFormatMode(true);
        // RestoreFormat brings back the format saved before the nominals page, clears the changed
        // mark and sends the format to the host.
        grid->RestoreFormat();
        EXPECT_FALSE(grid->formatChanged());
        EXPECT_EQ(grid->ReportFormat(), format);
        EXPECT_EQ(colTitle(1)->text(), QStringLiteral("Deviation"));
        EXPECT_EQ(colTitle(2)->text(), emptySlot());
        EXPECT_EQ(colTitle(0)->cursor().shape(), Qt::UpArrowCursor);
        EXPECT_EQ(owner.commands.last(), QStringLiteral("FM 0,") + format);
    }
}

TEST_F(ResultGridTest, RestoreWithoutSavedFormatKeepsTheChoice)
{
    setColumns({0, 1, -1, -1, -1, -1});
    selectRows({"X", "Y"});
    // With nothing saved, RestoreFormat keeps the current columns and rows.
    grid->RestoreFormat();
    EXPECT_EQ(grid->ReportFormat(), QStringLiteral("AN:X,Y"));
}

TEST_F(ResultGridTest, HeldDownCancelStopsEveryHandler)
{
    showAllColumns();
    setHostRow(0, 3.0, 3.0, 0.1, 0.1);
    selectRows({"R", "A", "A'", "X", "Y", "Z"});
    grid->RefreshGrid(false);
    owner.commands.clear();
    // While owner.cancel is set, a cell edit, both title clicks and a key that leaves the bottom
    // row do nothing. No command is sent, no value changes, no list opens and no scroll happens.
    owner.cancel = true;

    typeIntoCell(1, QStringLiteral("7"));
    QTest::mouseClick(colTitle(0), Qt::LeftButton);
    QTest::mouseClick(rowTitle(0), Qt::LeftButton);
    cell(19)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cell(19), Qt::Key_Down);

    EXPECT_TRUE(owner.commands.isEmpty());
    EXPECT_DOUBLE_EQ(owner.s(0, 1), 3.0);
    EXPECT_FALSE(colList()->isVisible());
    EXPECT_FALSE(rowList()->isVisible());
    EXPECT_EQ(grid->scrollTop(), 0);
}

} // namespace
