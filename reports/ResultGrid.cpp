#include "ResultGrid.h"

#include "ReportGridOwner.h"
#include "ReportValues.h"
#include "ResultGridNames.h"
#include "RptResults.h"

#include "platform/automation/Dispatch.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"
#include "support/ControlName.h"
#include "support/modUtilities.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using automation::Variant;

namespace {

// The grid's design in twips: a column of row titles, a row of column titles and the cells, with
// the scroll bar at the right. The margin leaves room for the row list, which opens a little left
// of and above its title.
constexpr int Margin = 30;
constexpr int RowTitleWidth = 600;
constexpr int TitleHeight = 300;
constexpr int ColumnWidth = 1200;
constexpr int CellHeight = 300;
constexpr int ScrollBarWidth = 255;
constexpr int ListHeight = 315;
constexpr int RowListWidth = 900;
constexpr int RowListLeftShift = 15;
constexpr int RowListUpShift = 30;

constexpr int ColsLeft = Margin + RowTitleWidth;
constexpr int DataTop = Margin + TitleHeight;
constexpr int DataHeight = ResultGrid::RowSlots * CellHeight;

constexpr qint16 ActualColumn = 0;
constexpr qint16 NominalColumn = 1;
constexpr qint16 PlusColumn = 2;
constexpr qint16 MinusColumn = 3;
constexpr qint16 DeviationColumn = 4;
constexpr qint16 OutOfToleranceColumn = 5;
constexpr qint16 BlankColumn = 6;

// Rows whose value is not a measured quantity of its own (position, form and run-out results):
// they have no actual to show and no nominal or minus tolerance to edit.
bool isToleranceOnlyRow(const QString &mnemonic)
{
    static const QStringList rows{QStringLiteral("PS"), QStringLiteral("FM"), QStringLiteral("PA"),
                                  QStringLiteral("PE"), QStringLiteral("RO")};
    return rows.contains(mnemonic);
}

void setCellColours(QLineEdit *cell, const QColor &background, const QColor &text)
{
    QPalette palette = cell->palette();
    // Every colour group: a cell keeps its colours whether or not the dialog is active.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, text);
    }
    cell->setPalette(palette);
}

} // namespace

ResultGrid::ResultGrid(ReportGridOwner &owner, RptResults &results, ReportValues &values, QWidget *parent)
    : QWidget(parent)
    , m_owner(owner)
    , m_results(results)
    , m_values(values)
{
    setObjectName(ResultGridNames::grid);
    m_columnTags.fill(-1);
    m_rowTags.fill(-1);
    m_savedColumns.fill(-1);
    createControls();
    layoutControls();
    setFormatMode(true);
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::createControls()
{
    namespace Names = ResultGridNames;

    m_picCols = new QWidget(this);
    m_picCols->setObjectName(Names::picCols);
    m_picRows = new QWidget(this);
    m_picRows->setObjectName(Names::picRows);
    m_picData = new QWidget(this);
    m_picData->setObjectName(Names::picData);
    // The panels take the focus when a title list closes, so that the list loses it.
    for (QWidget *panel : {m_picCols, m_picRows, m_picData})
        panel->setFocusPolicy(Qt::ClickFocus);

    auto makeTitle = [this](QWidget *panel, QLatin1String name, int index) {
        auto *title = new QLineEdit(panel);
        title->setObjectName(ControlName(name, index));
        title->setReadOnly(true);
        title->installEventFilter(this);
        return title;
    };
    for (int j = 0; j < ColumnSlots; ++j)
        m_txtColTitle[std::size_t(j)] = makeTitle(m_picCols, Names::txtColTitle, j);
    for (int i = 0; i < RowSlots; ++i)
        m_txtRowTitle[std::size_t(i)] = makeTitle(m_picRows, Names::txtRowTitle, i);
    for (int k = 0; k < CellCount; ++k) {
        auto *cell = new QLineEdit(QStringLiteral("0.0000"), m_picData);
        cell->setObjectName(ControlName(Names::txtData, k));
        cell->setMaxLength(modUtilities::NumberTextMaxLength);
        cell->installEventFilter(this);
        m_txtData[std::size_t(k)] = cell;
    }

    m_vsResults = new QScrollBar(Qt::Vertical, this);
    m_vsResults->setObjectName(Names::vsResults);
    m_vsResults->setFocusPolicy(Qt::StrongFocus);
    m_vsResults->setRange(0, 0);
    m_vsResults->setSingleStep(1);
    m_vsResults->setPageStep(RowSlots);
    // With tracking on, dragging the thumb changes the value as it moves: one signal covers both.
    connect(m_vsResults, &QScrollBar::valueChanged, this, &ResultGrid::scrollBarChanged);

    m_cboColTitle = new QComboBox(this);
    m_cboColTitle->setObjectName(Names::cboColTitle);
    m_cboRowTitle = new QComboBox(this);
    m_cboRowTitle->setObjectName(Names::cboRowTitle);
    for (QComboBox *list : {m_cboColTitle, m_cboRowTitle}) {
        list->hide();
        list->installEventFilter(this);
    }
    // activated is the operator's choice only; filling and preselecting the list do not emit it.
    connect(m_cboColTitle, &QComboBox::activated, this, &ResultGrid::columnChosen);
    connect(m_cboRowTitle, &QComboBox::activated, this, &ResultGrid::rowChosen);
}

void ResultGrid::layoutControls()
{
    m_columnWidth = fittedColumnWidth();
    const int dataWidth = ColumnSlots * m_columnWidth;
    ui::placeInTwips(m_picCols, ColsLeft, Margin, dataWidth, TitleHeight);
    ui::placeInTwips(m_picRows, Margin, DataTop, RowTitleWidth, DataHeight);
    ui::placeInTwips(m_picData, ColsLeft, DataTop, dataWidth, DataHeight);
    ui::placeInTwips(m_vsResults, ColsLeft + dataWidth, DataTop, ScrollBarWidth, DataHeight);
    for (int j = 0; j < ColumnSlots; ++j)
        ui::placeInTwips(m_txtColTitle[std::size_t(j)], j * m_columnWidth, 0, m_columnWidth, TitleHeight);
    for (int i = 0; i < RowSlots; ++i)
        ui::placeInTwips(m_txtRowTitle[std::size_t(i)], 0, i * CellHeight, RowTitleWidth, CellHeight);
    for (int k = 0; k < CellCount; ++k) {
        ui::placeInTwips(m_txtData[std::size_t(k)], (k % ColumnSlots) * m_columnWidth,
                         (k / ColumnSlots) * CellHeight, m_columnWidth, CellHeight);
    }
    ui::placeInTwips(m_cboColTitle, ColsLeft, Margin, m_columnWidth, ListHeight);
    ui::placeInTwips(m_cboRowTitle, Margin - RowListLeftShift, DataTop - RowListUpShift, RowListWidth,
                     ListHeight);

    const QSize size(ui::toPixelsX(ColsLeft + dataWidth + ScrollBarWidth + Margin),
                     ui::toPixelsY(DataTop + DataHeight + Margin));
    setMinimumSize(size);
    resize(size);
}

int ResultGrid::fittedColumnWidth() const
{
    // All slots get the same width, so the cells stay under their titles whichever column the
    // operator puts where; the widest name decides.
    const QLineEdit *title = m_txtColTitle.front();
    const QFontMetrics metrics = title->fontMetrics();
    int needed = metrics.horizontalAdvance(m_emptySlotText);
    for (qint16 i = 0; i < RptResults::Columns; ++i)
        needed = std::max(needed, metrics.horizontalAdvance(m_results.GetColName(i)));
    // A line edit draws its text inside its frame and a fixed margin of its own on each side.
    constexpr int LineEditTextMargin = 2;
    const QMargins margins = title->textMargins();
    needed += margins.left() + margins.right() + 2 * LineEditTextMargin +
              2 * title->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, title);
    int width = ColumnWidth;
    while (ui::toPixelsX(width) < needed)
        width += 15;
    return width;
}

void ResultGrid::setDecimals(qint16 linearDecimals, qint16 angularDecimals)
{
    m_linearDecimals = linearDecimals;
    m_angularDecimals = angularDecimals;
}

void ResultGrid::setEmptySlotText(const QString &text)
{
    m_emptySlotText = text;
    // Set once the dialog knows its language: the titles of that language decide the widths.
    layoutControls();
    for (int j = 0; j < ColumnSlots; ++j)
        setColumnTag(j, m_columnTags[std::size_t(j)]);
    for (int i = 0; i < RowSlots; ++i)
        setRowTag(i, m_rowTags[std::size_t(i)]);
}

qint16 ResultGrid::columnTag(int slot) const
{
    return m_columnTags.at(std::size_t(slot));
}

void ResultGrid::setColumnTag(int slot, qint16 tag)
{
    m_columnTags.at(std::size_t(slot)) = tag;
    m_txtColTitle[std::size_t(slot)]->setText(columnTitleText(tag));
}

qint16 ResultGrid::rowTag(int slot) const
{
    return m_rowTags.at(std::size_t(slot));
}

void ResultGrid::setRowTag(int slot, qint16 tag)
{
    m_rowTags.at(std::size_t(slot)) = tag;
    m_txtRowTitle[std::size_t(slot)]->setText(rowTitleText(tag) + QLatin1Char(':'));
}

QString ResultGrid::columnTitleText(qint16 tag) const
{
    return tag < 0 ? m_emptySlotText : m_results.GetColName(tag);
}

QString ResultGrid::rowTitleText(qint16 tag) const
{
    return tag < 0 ? m_emptySlotText : m_results.GetRowMnemonic(tag);
}

QLineEdit *ResultGrid::cell(int k) const
{
    return m_txtData.at(std::size_t(k));
}

QLineEdit *ResultGrid::columnTitle(int slot) const
{
    return m_txtColTitle.at(std::size_t(slot));
}

QLineEdit *ResultGrid::rowTitle(int slot) const
{
    return m_txtRowTitle.at(std::size_t(slot));
}

QScrollBar *ResultGrid::scrollBar() const
{
    return m_vsResults;
}

QString ResultGrid::FormatResult(double value, int da) const
{
    const bool angular = da == 1 || da == 7;
    const int decimals = angular ? m_angularDecimals : m_linearDecimals;
    QString text = modUtilities::FormatNumber(value, modUtilities::DisplayFormat(decimals));
    // The point stays even without decimals: "12." tells the operator the value was rounded.
    if (decimals <= 0)
        text += modUtilities::LocaleDecimalSeparator();
    return text;
}

QString ResultGrid::ReportFormat() const
{
    QString format = m_owner.reportFormatFlags();
    for (const qint16 tag : m_columnTags) {
        if (tag != -1)
            format += m_results.GetColMnemonic(tag);
    }
    format += QLatin1Char(':');
    bool first = true;
    for (qint16 order = 0; order < RptResults::Rows; ++order) {
        const qint16 row = m_results.RowOrderToIndex(order);
        if (!m_results.GetRowSelected(row))
            continue;
        if (!first)
            format += QLatin1Char(',');
        first = false;
        const QString mnemonic = m_results.GetRowMnemonic(row);
        // The host's report language names the position tolerance "TP".
        format += mnemonic == QLatin1String("PS") ? QStringLiteral("TP") : mnemonic;
    }
    return format;
}

void ResultGrid::setScrollRange()
{
    const qint16 selected = m_results.RowsSelected();
    // A shrinking range moves the value; the caller refreshes the grid itself, so the scroll
    // handler (which would take the focus) must not run in between.
    const QSignalBlocker blocker(m_vsResults);
    m_vsResults->setRange(0, selected > 2 ? selected - 3 : 0);
    m_scrollTop = qint16(m_vsResults->value());
}

void ResultGrid::showCell(int k, const QString &text, bool editable, bool outOfTolerance)
{
    QLineEdit *box = m_txtData[std::size_t(k)];
    box->setText(text);
    m_shownTexts[std::size_t(k)] = box->text();
    box->setReadOnly(!editable);
    const QColor background =
        editable ? QColor(Qt::white) : QApplication::palette().color(QPalette::Active, QPalette::Button);
    setCellColours(box, background, outOfTolerance ? QColor(255, 0, 0) : QColor(Qt::black));
}

void ResultGrid::clearRowSlot(int slot)
{
    setRowTag(slot, -1);
    for (int j = 0; j < ColumnSlots; ++j)
        showCell(slot * ColumnSlots + j, QString(), false, false);
}

void ResultGrid::RefreshGrid(bool scrollOnly)
{
    if (!scrollOnly)
        m_owner.sendCommand(QStringLiteral("FM 0,") + ReportFormat());

    for (int i = 0; i < RowSlots; ++i) {
        const qint16 order = qint16(m_scrollTop + i);
        const qint16 row = m_results.RowOrderToIndex(order);
        const qint16 da = m_results.GetDAIndex(row);
        if (da == -1 || !m_results.GetRowSelected(row)) {
            clearRowSlot(i);
            continue;
        }
        setRowTag(i, row);
        const bool outOfTolerance = m_values(OutOfToleranceColumn, da) != 0.0;
        const bool toleranceOnly = isToleranceOnlyRow(m_results.GetRowMnemonic(row));
        for (int j = 0; j < ColumnSlots; ++j) {
            const int k = i * ColumnSlots + j;
            const qint16 tag = m_columnTags[std::size_t(j)];
            switch (tag) {
            case ActualColumn:
                showCell(k, toleranceOnly ? QString() : FormatResult(m_values(ActualColumn, da), da), false,
                         outOfTolerance);
                break;
            case NominalColumn:
            case MinusColumn:
                if (toleranceOnly)
                    showCell(k, QString(), false, outOfTolerance);
                else
                    showCell(k, FormatResult(m_values(tag, da), da), true, outOfTolerance);
                break;
            case PlusColumn:
                showCell(k, FormatResult(m_values(PlusColumn, da), da), true, outOfTolerance);
                break;
            case DeviationColumn:
            case OutOfToleranceColumn:
                showCell(k, FormatResult(m_values(tag, da), da), false, outOfTolerance);
                break;
            default: // blank or empty slot
                showCell(k, QString(), false, outOfTolerance);
                break;
            }
        }
    }

    if (!scrollOnly)
        m_owner.repaintGraph();
}

void ResultGrid::setFormatMode(bool formatMode)
{
    m_formatMode = formatMode;
    // The up arrow tells the operator that a title can be chosen.
    const Qt::CursorShape shape = formatMode ? Qt::UpArrowCursor : Qt::ArrowCursor;
    for (QLineEdit *title : m_txtColTitle)
        title->setCursor(shape);
    for (QLineEdit *title : m_txtRowTitle)
        title->setCursor(shape);
}

void ResultGrid::SaveFormat()
{
    // While the nominals page's columns and rows are shown, they are not the format to keep.
    if (m_formatChanged)
        return;
    m_savedColumns = m_columnTags;
    m_savedRows.clear();
    for (qint16 order = 0; order < RptResults::Rows; ++order) {
        const qint16 row = m_results.RowOrderToIndex(order);
        if (m_results.GetRowSelected(row))
            m_savedRows.append(row);
    }
    m_hasSavedFormat = true;
}

void ResultGrid::selectRowFirst(qint16 row)
{
    if (row < 0 || m_results.GetRowSelected(row))
        return;
    m_results.SetRowSelected(row, true);
    m_results.SetRowOrder(row, 0);
}

void ResultGrid::EnterNominalMode()
{
    SaveFormat();
    // From here on the grid no longer shows the format page's choice, even if a host call below fails.
    m_formatChanged = true;
    setFormatMode(false);
    static constexpr std::array<qint16, ColumnSlots> NominalColumns{NominalColumn, PlusColumn,  MinusColumn,
                                                                    BlankColumn,   BlankColumn, BlankColumn};
    for (int j = 0; j < ColumnSlots; ++j)
        setColumnTag(j, NominalColumns[std::size_t(j)]);

    // The position tolerance depends on the plane's two axes (and, with MMC, on the diameter):
    // their nominals must be on the page to be edited.
    if (m_results.GetRowSelected(m_results.RowMnemonicToIndex(QStringLiteral("PS")))) {
        const QString plane = automation::deref(m_owner.fmc(), QStringLiteral("ResultGrid.EnterNominalMode"))
                                  .get(QStringLiteral("ActivePlane"))
                                  .toString()
                                  .toUpper();
        if (plane.size() >= 2) {
            selectRowFirst(m_results.RowMnemonicToIndex(plane.mid(1, 1)));
            selectRowFirst(m_results.RowMnemonicToIndex(plane.left(1)));
        }
        const bool mmc = automation::deref(m_owner.mlb(), QStringLiteral("ResultGrid.EnterNominalMode"))
                             .get(QStringLiteral("MMCTolerancing"))
                             .toBool();
        if (mmc)
            selectRowFirst(m_results.RowMnemonicToIndex(QStringLiteral("DI")));
    }
    setScrollRange();
    RefreshGrid(false);
}

void ResultGrid::RestoreFormat()
{
    // Without a saved format the grid already shows the format page's choice; clearing the rows
    // here would lose it.
    if (!m_hasSavedFormat)
        return;
    for (int j = 0; j < ColumnSlots; ++j)
        setColumnTag(j, m_savedColumns[std::size_t(j)]);
    for (qint16 row = 0; row < RptResults::Rows; ++row)
        m_results.SetRowSelected(row, false);
    for (auto it = m_savedRows.crbegin(); it != m_savedRows.crend(); ++it) {
        m_results.SetRowSelected(*it, true);
        m_results.SetRowOrder(*it, 0);
    }
    m_savedColumns.fill(-1);
    m_savedRows.clear();
    m_hasSavedFormat = false;
    m_formatChanged = false;
    setScrollRange();
    RefreshGrid(false);
}
