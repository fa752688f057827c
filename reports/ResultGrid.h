#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QScrollBar;
class ReportGridOwner;
class RptResults;
struct ReportValues;

// The result grid of the inspection report: six column slots and four visible row slots over the
// selected result rows, a scroll bar, and the two title lists. On the format page the operator
// chooses columns and rows through the titles; on the nominals page the nominal, plus and minus
// cells are edited and each edit goes to the host at once. The dialog moves this one widget (the
// panels picCols, picRows, picData and vsResults with the lists) between its two pages.
//
// Controls by objectName: "picCols" with "txtColTitle(0)".."txtColTitle(5)", "picRows" with
// "txtRowTitle(0)".."txtRowTitle(3)", "picData" with "txtData(0)".."txtData(23)" (cell k belongs
// to column slot k mod 6 and row slot k div 6), "vsResults", "cboColTitle", "cboRowTitle".
class ResultGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ColumnSlots = 6;
    static constexpr int RowSlots = 4;

    ResultGrid(ReportGridOwner &owner, RptResults &results, ReportValues &values, QWidget *parent = nullptr);
    ~ResultGrid() override;

    // Set by the dialog before the first refresh.
    void setDecimals(qint16 linearDecimals, qint16 angularDecimals);
    void setEmptySlotText(const QString &text);
    QString emptySlotText() const { return m_emptySlotText; }

    // Slot tags: a column index 0 to 6 or a row index 0 to 19, -1 for an empty slot. Setting a
    // tag also sets the slot's title (the column's name or the row's mnemonic + ":", or the empty
    // slot text); it does not change what the result table has selected.
    qint16 columnTag(int slot) const;
    void setColumnTag(int slot, qint16 tag);
    qint16 rowTag(int slot) const;
    void setRowTag(int slot, qint16 tag);

    void RefreshGrid(bool scrollOnly);
    QString ReportFormat() const;
    // vsResults' maximum: RowsSelected - 3 when more than 2 rows are selected, else 0.
    void setScrollRange();
    qint16 scrollTop() const { return m_scrollTop; }

    // Moving between the pages.
    void SaveFormat();
    void EnterNominalMode();
    void RestoreFormat();
    // True on the format page (titles can be chosen).
    bool formatMode() const { return m_formatMode; }
    void setFormatMode(bool formatMode);
    // The nominals page changed the rows or columns; RestoreFormat puts the format page's back.
    bool formatChanged() const { return m_formatChanged; }

    // The value as the grid shows it: "##0." and the angular decimals for DA 1 and 7, the linear
    // decimals otherwise ("12." with 0 decimals).
    QString FormatResult(double value, int da) const;

    QLineEdit *cell(int k) const;
    QLineEdit *columnTitle(int slot) const;
    QLineEdit *rowTitle(int slot) const;
    QScrollBar *scrollBar() const;

    // The dialog calls this when chkFeatureName, the control after the title lists in the
    // keyboard order, gains the focus: a pending hand-over moves the focus on (to the next
    // column title, row title 0 after the sixth column, or the first cell of the chosen row);
    // returns whether it did.
    bool handOverFocus();

private:
    static constexpr int CellCount = ColumnSlots * RowSlots;

    bool eventFilter(QObject *watched, QEvent *event) override;

    void createControls();
    void layoutControls();
    // The width of a column slot in twips: the design's, or wider when a column name (or the
    // empty slot's text) of the current language needs the room.
    int fittedColumnWidth() const;
    QString columnTitleText(qint16 tag) const;
    QString rowTitleText(qint16 tag) const;
    void showCell(int k, const QString &text, bool editable, bool outOfTolerance);
    void clearRowSlot(int slot);
    void selectRowFirst(qint16 row);
    bool limitTolerancing() const;

    // Title lists (format page).
    void columnTitleFocused(int slot);
    void rowTitleFocused(int slot);
    void columnChosen(int index);
    void rowChosen(int index);
    void columnListFocusLost();
    void rowListFocusLost();

    // Cells and scrolling.
    void cellFocusGained(int k, Qt::FocusReason reason);
    void cellFocusLost(int k);
    // A tap on a cell on a touch screen; true when the keypad took it.
    bool cellTapped(int k);
    bool cellKeyPressed(int k, const QKeyEvent &key);
    bool cellKeyReleased(int k, const QKeyEvent &key);
    void scrollBarChanged();
    // An edit of a cell as it was when the operator left it: the row, the column and the text.
    struct CellEdit
    {
        int k = 0;
        qint16 da = -1;
        qint16 kind = -1;
        QString text;
    };
    void editCell(int k);
    void applyEdit(const CellEdit &edit);
    // Sends "DT da" and tells whether the host took it (S0 is 0).
    bool recompute(qint16 da);
    void readResultsBack(qint16 da);

    ReportGridOwner &m_owner;
    RptResults &m_results;
    ReportValues &m_values;
    QString m_emptySlotText;
    int m_columnWidth = 0;
    qint16 m_linearDecimals = 4;
    qint16 m_angularDecimals = 2;
    qint16 m_scrollTop = 0;
    bool m_formatMode = true;
    bool m_formatChanged = false;

    QWidget *m_picCols = nullptr;
    QWidget *m_picRows = nullptr;
    QWidget *m_picData = nullptr;
    std::array<QLineEdit *, ColumnSlots> m_txtColTitle{};
    std::array<QLineEdit *, RowSlots> m_txtRowTitle{};
    std::array<QLineEdit *, CellCount> m_txtData{};
    // The text the grid last put into each cell: leaving a cell with it is no edit.
    std::array<QString, CellCount> m_shownTexts{};
    QScrollBar *m_vsResults = nullptr;
    QComboBox *m_cboColTitle = nullptr;
    QComboBox *m_cboRowTitle = nullptr;

    std::array<qint16, ColumnSlots> m_columnTags{};
    std::array<qint16, RowSlots> m_rowTags{};
    // The title slot whose list is open or was open last.
    int m_columnSlot = 0;
    int m_rowSlot = 0;
    // The format page's choice, kept while the nominals page shows its own columns and rows.
    bool m_hasSavedFormat = false;
    std::array<qint16, ColumnSlots> m_savedColumns{};
    QList<qint16> m_savedRows;
    // Keyboard hand-over after a title list closed (see handOverFocus).
    bool m_moveToNextTitle = false;
    bool m_moveToRowCells = false;
    // Edits wait here while the host recomputes for an earlier one: a "DT" is answered before the
    // next is posted, so that each wait ends with the answer to its own command.
    QList<CellEdit> m_pendingEdits;
    bool m_editing = false;
};
