// The operator's side of the inspection report grid: choosing titles through the lists, editing
// cells, cell keys and scrolling.
#include "ResultGrid.h"

#include "ReportGridOwner.h"
#include "ReportValues.h"
#include "RptResults.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Twips.h"
#include "support/TypedKey.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modTouchInput.h"
#include "support/modUtilities.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <optional>

using automation::AutomationError;
using automation::Variant;

namespace {

constexpr qint16 NominalColumn = 1;
constexpr qint16 PlusColumn = 2;
constexpr qint16 MinusColumn = 3;
constexpr qint16 DeviationColumn = 4;
constexpr qint16 OutOfToleranceColumn = 5;
// The position tolerance's row of the host's result array, recomputed from X, Y, Z (DA 2 to 4)
// and the diameter (DA 5).
constexpr qint16 PositionDA = 9;
constexpr qint16 FirstPositionDA = 2;
constexpr qint16 DiameterDA = 5;

constexpr int RowListLeftShift = 15;
constexpr int RowListUpShift = 30;

// A host call that fails inside an operator's action must not escape into the event loop: the
// operator is told and the dialog goes on.
template<class F>
void runHandler(F &&handler)
{
    try {
        std::forward<F>(handler)();
    } catch (const AutomationError &error) {
        modMessageBox::ShowMessageBox(QStringLiteral("%1 - %2").arg(error.number()).arg(error.description()),
                                      modMessageBox::Information, error.source());
    }
}

// Another window taking the focus, or a drop-down opening, does not move the focus within the grid.
bool movesWithinDialog(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool isScrollKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// The number the operator typed, read as the cell shows numbers (the locale's point, or "."). None
// for a text that is no finite number: an empty or unreadable cell is never taken for zero.
std::optional<double> numberOf(const QString &text)
{
    try {
        return Variant(text).toDouble();
    } catch (const AutomationError &) {
        return std::nullopt;
    }
}

constexpr qint32 MessageTitle = 121049;
constexpr qint32 NotANumberMessage = 121077;

automation::Dispatch &coreData(const ReportGridOwner &owner)
{
    return automation::deref(owner.mlb(), QStringLiteral("ResultGrid"));
}

} // namespace

bool ResultGrid::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyPress &&
        type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);

    if (const auto col = std::find(m_txtColTitle.cbegin(), m_txtColTitle.cend(), watched);
        col != m_txtColTitle.cend()) {
        if (type == QEvent::FocusIn && movesWithinDialog(event))
            runHandler([this, slot = int(col - m_txtColTitle.cbegin())] { columnTitleFocused(slot); });
        return false;
    }
    if (const auto row = std::find(m_txtRowTitle.cbegin(), m_txtRowTitle.cend(), watched);
        row != m_txtRowTitle.cend()) {
        if (type == QEvent::FocusIn && movesWithinDialog(event))
            runHandler([this, slot = int(row - m_txtRowTitle.cbegin())] { rowTitleFocused(slot); });
        return false;
    }
    if (watched == m_cboColTitle || watched == m_cboRowTitle) {
        const bool columns = watched == m_cboColTitle;
        if (type == QEvent::FocusIn) {
            // The operator went from one list to the other: the first one's hand-over is void.
            (columns ? m_moveToRowCells : m_moveToNextTitle) = false;
        } else if (type == QEvent::FocusOut && movesWithinDialog(event)) {
            if (columns)
                columnListFocusLost();
            else
                rowListFocusLost();
        }
        return false;
    }
    if (const auto box = std::find(m_txtData.cbegin(), m_txtData.cend(), watched); box != m_txtData.cend()) {
        const int k = int(box - m_txtData.cbegin());
        switch (type) {
        case QEvent::MouseButtonPress:
            return cellTapped(k);
        case QEvent::FocusIn:
            if (movesWithinDialog(event))
                cellFocusGained(k, static_cast<QFocusEvent *>(event)->reason());
            return false;
        case QEvent::FocusOut:
            if (movesWithinDialog(event))
                cellFocusLost(k);
            return false;
        case QEvent::KeyPress:
            return cellKeyPressed(k, *static_cast<QKeyEvent *>(event));
        default:
            return cellKeyReleased(k, *static_cast<QKeyEvent *>(event));
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ResultGrid::limitTolerancing() const
{
    return coreData(m_owner).get(QStringLiteral("LimitTolerancing")).toBool();
}

// ---- Title lists --------------------------------------------------------------------------------

void ResultGrid::columnTitleFocused(int slot)
{
    if (!m_formatMode || m_owner.cancelPressed())
        return;
    m_columnSlot = slot;
    const QLineEdit *title = m_txtColTitle[std::size_t(slot)];
    m_cboColTitle->move(m_picCols->x() + title->x(), m_cboColTitle->y());

    // Limit tolerancing has no nominal and no deviation to report.
    const bool limits = limitTolerancing();
    m_cboColTitle->clear();
    for (qint16 i = 0; i < RptResults::Columns; ++i) {
        if (limits && (i == NominalColumn || i == DeviationColumn))
            continue;
        const QString name = m_results.GetColName(i);
        if (!m_results.GetColSelected(i) || name == title->text())
            m_cboColTitle->addItem(name);
    }
    m_cboColTitle->addItem(m_emptySlotText);
    m_cboColTitle->setCurrentIndex(m_cboColTitle->findText(title->text(), Qt::MatchExactly));

    m_cboColTitle->show();
    m_cboColTitle->raise();
    m_cboColTitle->setFocus(Qt::OtherFocusReason);
}

void ResultGrid::rowTitleFocused(int slot)
{
    if (!m_formatMode || m_owner.cancelPressed())
        return;
    m_rowSlot = slot;
    const QLineEdit *title = m_txtRowTitle[std::size_t(slot)];
    m_cboRowTitle->move(m_picRows->x() + title->x() - ui::toPixelsX(RowListLeftShift),
                        m_picRows->y() + title->y() - ui::toPixelsY(RowListUpShift));

    m_cboRowTitle->clear();
    int current = -1;
    for (qint16 i = 0; i < RptResults::Rows; ++i) {
        const QString mnemonic = m_results.GetRowMnemonic(i);
        const bool isTitle = mnemonic + QLatin1Char(':') == title->text();
        if (!m_results.GetRowSelected(i) || isTitle) {
            if (isTitle)
                current = m_cboRowTitle->count();
            m_cboRowTitle->addItem(mnemonic);
        }
    }
    if (m_emptySlotText + QLatin1Char(':') == title->text())
        current = m_cboRowTitle->count();
    m_cboRowTitle->addItem(m_emptySlotText);
    m_cboRowTitle->setCurrentIndex(current);

    m_cboRowTitle->show();
    m_cboRowTitle->raise();
    m_cboRowTitle->setFocus(Qt::OtherFocusReason);
}

void ResultGrid::columnChosen(int index)
{
    if (m_owner.cancelPressed() || index < 0)
        return;
    runHandler([this, index] {
        const int slot = m_columnSlot;
        const QString text = m_cboColTitle->itemText(index);
        const qint16 chosen = text == m_emptySlotText ? qint16(-1) : m_results.ColNameToIndex(text);
        const qint16 old = m_columnTags[std::size_t(slot)];
        if (old != -1)
            m_results.SetColSelected(old, false);
        if (chosen != -1)
            m_results.SetColSelected(chosen, true);
        setColumnTag(slot, chosen);
        RefreshGrid(false);
        m_picCols->setFocus(Qt::OtherFocusReason);
    });
}

void ResultGrid::rowChosen(int index)
{
    if (m_owner.cancelPressed() || index < 0)
        return;
    runHandler([this, index] {
        const int slot = m_rowSlot;
        const qint16 chosen = m_results.RowMnemonicToIndex(m_cboRowTitle->itemText(index));
        const qint16 old = m_rowTags[std::size_t(slot)];
        if (old != -1) {
            // To the end of the selected rows, so the others close up behind it.
            m_results.SetRowSelected(old, false);
            m_results.SetRowOrder(old, m_results.RowsSelected());
        }
        if (chosen != -1) {
            m_results.SetRowSelected(chosen, true);
            // The selected rows stay the first ones in the report order: a row chosen in an empty
            // slot further down joins them at their end instead of leaving unselected rows
            // between them, which the saved row lists and the scroll range count on.
            const qint16 lastSelected = qint16(m_results.RowsSelected() - 1);
            m_results.SetRowOrder(chosen, std::min(qint16(m_scrollTop + slot), lastSelected));
        } else if (old != -1) {
            m_results.SetRowOrder(old, RptResults::Rows - 1);
        }
        setRowTag(slot, chosen);
        setScrollRange();
        RefreshGrid(false);
        m_picRows->setFocus(Qt::OtherFocusReason);
    });
}

void ResultGrid::columnListFocusLost()
{
    if (m_owner.cancelPressed())
        return;
    m_cboColTitle->hide();
    m_moveToNextTitle = true;
}

void ResultGrid::rowListFocusLost()
{
    if (m_owner.cancelPressed())
        return;
    m_cboRowTitle->hide();
    m_moveToRowCells = true;
}

bool ResultGrid::handOverFocus()
{
    if (m_owner.cancelPressed())
        return false;
    if (m_moveToNextTitle) {
        m_moveToNextTitle = false;
        if (m_columnSlot + 1 < ColumnSlots)
            m_txtColTitle[std::size_t(m_columnSlot + 1)]->setFocus(Qt::TabFocusReason);
        else
            m_txtRowTitle[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (m_moveToRowCells) {
        m_moveToRowCells = false;
        m_txtData[std::size_t(m_rowSlot * ColumnSlots)]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

// ---- Cells --------------------------------------------------------------------------------------

void ResultGrid::cellFocusGained(int k, Qt::FocusReason reason)
{
    QLineEdit *box = m_txtData[std::size_t(k)];
    modUtilities::SelectText(box, true);
    // The click that brought the focus places the caret after this; select again once it is done.
    if (reason == Qt::MouseFocusReason)
        QTimer::singleShot(0, box, [box] { modUtilities::SelectText(box, true); });
}

bool ResultGrid::cellTapped(int k)
{
    QLineEdit *box = m_txtData[std::size_t(k)];
    if (!m_owner.touchScreen() || box->isReadOnly() || !box->isEnabled() || m_owner.cancelPressed())
        return false;
    const QString prompt = m_txtRowTitle[std::size_t(k / ColumnSlots)]->text() + QStringLiteral(" - ") +
                           m_txtColTitle[std::size_t(k % ColumnSlots)]->text();
    const std::optional<QString> entered = modTouchInput::KeypadText(prompt, box->text(), window());
    if (entered) {
        box->setText(*entered);
        runHandler([this, k] { editCell(k); });
    }
    return true;
}

void ResultGrid::cellFocusLost(int k)
{
    if (m_owner.cancelPressed())
        return;
    runHandler([this, k] { editCell(k); });
}

bool ResultGrid::recompute(qint16 da)
{
    m_owner.sendCommand(QStringLiteral("DT ") + QString::number(da));
    return coreData(m_owner).get(QStringLiteral("S0")).toDouble() == 0.0;
}

void ResultGrid::readResultsBack(qint16 da)
{
    automation::Dispatch &mlb = coreData(m_owner);
    for (const qint16 column : {DeviationColumn, OutOfToleranceColumn})
        m_values(column, da) = mlb.get(QStringLiteral("s"), {Variant(da), Variant(column)}).toDouble();
}

void ResultGrid::editCell(int k)
{
    const qint16 order = qint16(k / ColumnSlots + m_scrollTop);
    const qint16 da = m_results.GetDAIndex(m_results.RowOrderToIndex(order));
    QLineEdit *box = m_txtData[std::size_t(k)];
    // A locked cell shows no value of its own (an empty slot, a row without nominal): its text
    // is never an edit, and taking it for one would give the host a zero.
    if (da == -1 || box->isReadOnly())
        return;
    const qint16 kind = m_columnTags[std::size_t(k % ColumnSlots)];
    if (kind != NominalColumn && kind != PlusColumn && kind != MinusColumn)
        return;
    // Unchanged is what the grid shows: its value, or the text it last put there (the values
    // may have moved on while a recompute still waits to show them).
    if (box->text() == FormatResult(m_values(kind, da), da) || box->text() == m_shownTexts[std::size_t(k)])
        return;

    // The host answers one "DT" at a time: an edit made while an earlier one waits for its answer
    // (the wait lets the operator go on to another cell) is taken on after it, with the text the
    // operator left, instead of posting a second "DT" into the first one's wait.
    m_pendingEdits.append(CellEdit{k, da, kind, box->text()});
    if (m_editing)
        return;
    m_editing = true;
    const auto done = qScopeGuard([this] {
        m_editing = false;
        m_pendingEdits.clear();
    });
    while (!m_pendingEdits.isEmpty())
        applyEdit(m_pendingEdits.takeFirst());
}

void ResultGrid::applyEdit(const CellEdit &edit)
{
    const qint16 da = edit.da;
    const qint16 kind = edit.kind;
    QLineEdit *box = m_txtData[std::size_t(edit.k)];
    // The cell may show another row by now (the grid scrolled meanwhile).
    const bool shown =
        m_results.GetDAIndex(m_results.RowOrderToIndex(qint16(edit.k / ColumnSlots + m_scrollTop))) == da &&
        m_columnTags[std::size_t(edit.k % ColumnSlots)] == kind;
    const std::optional<double> read = numberOf(edit.text);
    if (!read) {
        // Nothing goes to the host: the cell shows the value it has again and the operator is
        // told which text was no number.
        if (shown) {
            box->setText(FormatResult(m_values(kind, da), da));
            m_shownTexts[std::size_t(edit.k)] = box->text();
        }
        modMessageBox::ShowMessageBox(
            modStringRes::FormatText(NotANumberMessage,
                                     m_txtRowTitle[std::size_t(edit.k / ColumnSlots)]->text() +
                                         QLatin1Char(' ') +
                                         m_txtColTitle[std::size_t(edit.k % ColumnSlots)]->text(),
                                     edit.text),
            modMessageBox::Exclamation, modStringRes::LoadText(MessageTitle));
        return;
    }
    const double value = *read;
    if (shown) {
        box->setText(FormatResult(value, da));
        m_shownTexts[std::size_t(edit.k)] = box->text();
    }
    automation::Dispatch &mlb = coreData(m_owner);
    mlb.put(QStringLiteral("s"), Variant(value), {Variant(da), Variant(kind)});
    // A bilateral plus tolerance is the minus tolerance too; limits are independent.
    const bool alsoMinus = kind == PlusColumn && !limitTolerancing();
    if (alsoMinus)
        mlb.put(QStringLiteral("s"), Variant(value), {Variant(da), Variant(MinusColumn)});
    // When the host refuses, Values keeps the old number; Cancel puts the opening values back.
    if (recompute(da)) {
        m_values(kind, da) = value;
        if (alsoMinus)
            m_values(MinusColumn, da) = value;
        readResultsBack(da);
        RefreshGrid(false);
    }

    if (da >= FirstPositionDA && da <= DiameterDA && recompute(PositionDA)) {
        for (const qint16 column : {PlusColumn, DeviationColumn, OutOfToleranceColumn}) {
            m_values(column, PositionDA) =
                mlb.get(QStringLiteral("s"), {Variant(PositionDA), Variant(column)}).toDouble();
        }
        RefreshGrid(false);
    }
}

bool ResultGrid::cellKeyPressed(int k, const QKeyEvent &key)
{
    // Taken from the text field; they move through the grid when the key comes up.
    if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        isScrollKey(key.key()))
        return true;
    const std::optional<int> typed = TypedKey::character(&key);
    QLineEdit *box = m_txtData[std::size_t(k)];
    if (!typed || box->isReadOnly())
        return false;
    int keyAscii = *typed;
    static const QString refused = QStringLiteral("!\"&(");
    if (refused.contains(QChar(keyAscii))) {
        ui::beep();
        keyAscii = 0;
    } else {
        modUtilities::FilterNumericKey(keyAscii, box, true, true);
    }
    return keyAscii == 0;
}

bool ResultGrid::cellKeyReleased(int k, const QKeyEvent &key)
{
    if (!isScrollKey(key.key()) ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (m_owner.cancelPressed())
        return true;
    const int slot = k / ColumnSlots;
    int top = m_scrollTop;
    switch (key.key()) {
    case Qt::Key_Up:
        if (slot > 0) {
            m_txtData[std::size_t(k - ColumnSlots)]->setFocus(Qt::OtherFocusReason);
        } else {
            m_vsResults->setFocus(Qt::OtherFocusReason);
            if (top > 0)
                --top;
        }
        break;
    case Qt::Key_Down:
        if (slot < RowSlots - 1) {
            m_txtData[std::size_t(k + ColumnSlots)]->setFocus(Qt::OtherFocusReason);
        } else {
            m_vsResults->setFocus(Qt::OtherFocusReason);
            if (top < m_results.RowsSelected() - 3)
                ++top;
        }
        break;
    case Qt::Key_PageUp:
        top = std::max(top - RowSlots, 0);
        break;
    default: // Page Down
        top = std::min(top + RowSlots, m_vsResults->maximum());
        break;
    }
    m_vsResults->setValue(top);
    return true;
}

void ResultGrid::scrollBarChanged()
{
    if (m_owner.cancelPressed())
        return;
    // Taking the focus ends the edit of the cell that had it, with the rows it was shown with.
    m_vsResults->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_scrollTop = qint16(m_vsResults->value());
    RefreshGrid(true);
}
