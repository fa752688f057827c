#include "FormDCC.h"

#include "DccDialogAgent.h"
#include "FormDCCNames.h"

#include "platform/automation/AutomationError.h"
#include "support/modMessageBox.h"
#include "support/modStringRes.h"
#include "support/modUtilities.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using automation::Variant;

namespace {

constexpr qint32 DropWQuestion = 113090;
const QString DirectionFormat = QStringLiteral("0.000000");

// What choosing a type does to the boxes around the point. One row per type; each column says
// why the type treats its controls so.
enum class WaitMove {
    // Touches wait for their contact anyway: no Wait Move.
    ClearedAndDisabled,
    // Moves may wait or not.
    Enabled,
};
enum class WBox {
    // Only a move drives the rotary table.
    DisabledAndEmptied,
    // A move drives W when there is a table.
    EnabledWithRotaryTable,
    // A scan keeps what the move before it left.
    Unchanged,
};
enum class Incremental {
    // A point given relative to where the machine stands.
    Enabled,
    // A touch along a vector and a tracking direction are absolute.
    ClearedAndDisabled,
};
enum class Direction {
    // No approach direction.
    DisabledAndEmptied,
    // The approach vector of a drive with touch, typed by the operator.
    EnabledAtZero,
};

struct TypeRow
{
    WaitMove waitMove;
    bool scanIncrement; // the scan's step between points is asked only for a scan
    WBox w;
    Incremental incremental;
    Direction direction;
    bool trackingFrame; // the tracking options replace the point
};

constexpr TypeRow TypeTable[] = {
    /* Touch */ {WaitMove::ClearedAndDisabled, false, WBox::DisabledAndEmptied, Incremental::Enabled,
                 Direction::DisabledAndEmptied, false},
    /* Drive */
    {WaitMove::Enabled, false, WBox::EnabledWithRotaryTable, Incremental::Enabled,
     Direction::DisabledAndEmptied, false},
    /* Drive with Touch */
    {WaitMove::ClearedAndDisabled, false, WBox::DisabledAndEmptied, Incremental::ClearedAndDisabled,
     Direction::EnabledAtZero, false},
    /* Drive with Scan */
    {WaitMove::Enabled, true, WBox::Unchanged, Incremental::Enabled, Direction::DisabledAndEmptied, false},
    /* Tracking */
    {WaitMove::ClearedAndDisabled, false, WBox::DisabledAndEmptied, Incremental::ClearedAndDisabled,
     Direction::DisabledAndEmptied, true},
};

} // namespace

std::optional<double> FormDCC::boxNumber(const QLineEdit *box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    try {
        const double value = Variant(text).toDouble();
        if (std::isfinite(value))
            return value;
    } catch (const automation::AutomationError &) {
    }
    return std::nullopt;
}

void FormDCC::typeChosen(qint16 type)
{
    m_mode = type;
    TypeRow row = TypeTable[type];
    // A touch with a probe compensation touches along a vector, as a drive with touch does.
    if (type == Touch && !m_probeComp.isEmpty())
        row = TypeTable[DriveWithTouch];

    if (row.waitMove == WaitMove::ClearedAndDisabled)
        m_chkWaitMove->setChecked(false);
    m_chkWaitMove->setEnabled(row.waitMove == WaitMove::Enabled);

    m_lblScanIncrement->setEnabled(row.scanIncrement);
    modUtilities::EnableTextBox(m_txtScanIncrement, row.scanIncrement);

    if (row.w != WBox::Unchanged) {
        const bool enabled = row.w == WBox::EnabledWithRotaryTable && m_hasRotaryTable;
        if (row.w == WBox::DisabledAndEmptied)
            m_txtAxis[AxisW]->clear();
        m_lblAxis[AxisW]->setEnabled(enabled);
        m_chkIncr[AxisW]->setEnabled(enabled);
        modUtilities::EnableTextBox(m_txtAxis[AxisW], enabled);
    }

    const bool incremental = row.incremental == Incremental::Enabled;
    for (int axis = 0; axis < 4; ++axis) {
        if (!incremental)
            m_chkIncr[axis]->setChecked(false);
        if (axis != AxisW)
            m_chkIncr[axis]->setEnabled(incremental);
        else if (!incremental)
            m_chkIncr[axis]->setEnabled(false);
    }

    const bool direction = row.direction == Direction::EnabledAtZero;
    for (int n = 0; n < 3; ++n) {
        m_lblIJK[n]->setEnabled(direction);
        modUtilities::EnableTextBox(m_txtIJK[n], direction);
        m_txtIJK[n]->setText(direction ? DirectionFormat : QString());
    }

    m_fraTracking->setVisible(row.trackingFrame);
    m_fraDefinition->setVisible(!row.trackingFrame);

    if (type != Drive && !m_probeComp.isEmpty())
        applyProbeCompDirection();
    UpdateInsertEnabled();
}

void FormDCC::applyProbeCompDirection()
{
    const QString word = m_probeComp.toUpper();
    if (word.startsWith(QLatin1Char('R'))) {
        // The direction follows the point: the operator does not type it.
        UpdateIJK();
        for (int n = 0; n < 3; ++n) {
            m_lblIJK[n]->setEnabled(false);
            modUtilities::EnableTextBox(m_txtIJK[n], false);
        }
        return;
    }
    static const QStringList words = {QStringLiteral("NPR,0,0"), QStringLiteral("PR,0,0"),
                                      QStringLiteral("0,NPR,0"), QStringLiteral("0,PR,0"),
                                      QStringLiteral("0,0,NPR"), QStringLiteral("0,0,PR")};
    std::array<double, 3> direction{0, 0, 0};
    if (const qsizetype at = words.indexOf(word); at >= 0)
        direction[std::size_t(at / 2)] = at % 2 == 0 ? 1.0 : -1.0;
    setIJK(direction[0], direction[1], direction[2]);
}

void FormDCC::setIJK(double i, double j, double k)
{
    const double values[] = {i, j, k};
    for (int n = 0; n < 3; ++n)
        m_txtIJK[n]->setText(modUtilities::FormatNumber(values[n], DirectionFormat));
}

void FormDCC::UpdateIJK()
{
    const QString word = m_probeComp.toUpper();
    if (!word.startsWith(QLatin1Char('R')))
        return;
    // A point that is not complete has no direction: I, J and K become 0, which keeps Insert
    // disabled until the point is whole, rather than a direction from a guessed coordinate.
    std::array<double, 3> v{};
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<double> value = boxNumber(m_txtAxis[axis]);
        if (!value) {
            setIJK(0, 0, 0);
            return;
        }
        v[std::size_t(axis)] = *value;
    }
    if (word == QLatin1String("RPR"))
        v = {-v[0], -v[1], -v[2]};
    const QString plane = m_agent ? m_agent->ActivePlane().toUpper() : QString();
    if (plane == QLatin1String("XY"))
        v[2] = 0;
    else if (plane == QLatin1String("YZ"))
        v[0] = 0;
    else if (plane == QLatin1String("ZX"))
        v[1] = 0;
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0)
        v = {v[0] / length, v[1] / length, v[2] / length};
    setIJK(v[0], v[1], v[2]);
}

void FormDCC::trackingChosen()
{
    const bool other = m_optTracking[6]->isChecked();
    for (int n = 0; n < 3; ++n) {
        m_lblTracking[n]->setEnabled(other);
        modUtilities::EnableTextBox(m_txtTracking[n], other);
    }
    UpdateInsertEnabled();
}

void FormDCC::axisTextChanged(Axis axis)
{
    const QString text = m_txtAxis[axis]->text();
    if (axis == AxisW && !text.isEmpty())
        m_chkWaitMove->setChecked(true);
    m_axisTexts[axis][m_chkIncr[axis]->isChecked() ? 1 : 0] = text;
    if (axis != AxisW)
        UpdateIJK();
    UpdateInsertEnabled();
}

void FormDCC::incrementalToggled(Axis axis)
{
    m_txtAxis[axis]->setText(m_axisTexts[axis][m_chkIncr[axis]->isChecked() ? 1 : 0]);
}

void FormDCC::waitMoveToggled(bool checked)
{
    if (checked) {
        UpdateInsertEnabled();
        return;
    }
    const std::optional<double> w = boxNumber(m_txtAxis[AxisW]);
    if (w && *w > 0) {
        const qint16 answer =
            modMessageBox::ShowMessageBox(modStringRes::LoadText(DropWQuestion),
                                          modMessageBox::YesNo | modMessageBox::Question, windowTitle());
        if (answer == 6)
            m_txtAxis[AxisW]->clear();
        else
            m_chkWaitMove->setChecked(true);
    }
    UpdateInsertEnabled();
}

void FormDCC::boxLeft(QLineEdit *box)
{
    modUtilities::SelectText(box, false);
    const std::optional<double> value = boxNumber(box);
    if (!value)
        return;
    const bool direction = std::find(m_txtIJK.begin(), m_txtIJK.end(), box) != m_txtIJK.end();
    box->setText(modUtilities::FormatNumber(*value, direction ? DirectionFormat : m_fmt));
}

bool FormDCC::filterKey(QLineEdit *box, QKeyEvent *event)
{
    int keyAscii = 0;
    if (event->key() == Qt::Key_Backspace)
        keyAscii = 8;
    else if (!event->text().isEmpty() && event->text().at(0).isPrint())
        keyAscii = event->text().at(0).unicode();
    else
        return false;
    // The scan's step between points has a length only, no sign.
    modUtilities::FilterNumericKey(keyAscii, box, box != m_txtScanIncrement, true);
    return keyAscii == 0;
}

QString FormDCC::labelOf(QLineEdit *box) const
{
    for (int axis = 0; axis < 4; ++axis)
        if (box == m_txtAxis[axis])
            return m_lblAxis[axis]->text();
    for (int n = 0; n < 3; ++n) {
        if (box == m_txtIJK[n])
            return m_lblIJK[n]->text();
        if (box == m_txtTracking[n])
            return m_lblTracking[n]->text();
    }
    return m_lblScanIncrement->text();
}

bool FormDCC::vectorTouch() const
{
    return m_mode == DriveWithTouch || (m_mode == Touch && !m_probeComp.isEmpty());
}

void FormDCC::UpdateInsertEnabled()
{
    m_cmdInsert->setEnabled(insertAllowed());
}

bool FormDCC::insertAllowed() const
{
    // A box that takes part must hold a number: a lone "-" or separator would otherwise go to the
    // machine as 0.
    const auto filled = [](const QLineEdit *box) { return !box->text().isEmpty(); };
    const auto usable = [](const QLineEdit *box) {
        return box->text().isEmpty() || boxNumber(box).has_value();
    };
    const auto anyOf = [&](int count) {
        bool any = false;
        for (int axis = 0; axis < count; ++axis) {
            if (!usable(m_txtAxis[axis]))
                return false;
            any = any || filled(m_txtAxis[axis]);
        }
        return any;
    };
    const auto direction = [](const std::array<QLineEdit *, 3> &boxes) {
        double sum = 0;
        for (const QLineEdit *box : boxes) {
            const std::optional<double> value = boxNumber(box);
            if (!value)
                return false;
            sum += std::abs(*value);
        }
        return sum > 0;
    };

    if (vectorTouch()) {
        for (int axis = 0; axis < 3; ++axis)
            if (!boxNumber(m_txtAxis[axis]))
                return false;
        return direction(m_txtIJK);
    }
    switch (m_mode) {
    case Touch:
        return anyOf(3);
    case Drive:
        return anyOf(4);
    case DriveWithScan:
        // The scan segment ends at X, Y, Z; W alone would give a segment without an end.
        return anyOf(3) && usable(m_txtAxis[AxisW]) && boxNumber(m_txtScanIncrement).has_value();
    case Tracking:
        for (int i = 0; i < 9; ++i) {
            if (m_optTracking[i]->isChecked())
                return i != 6 || direction(m_txtTracking);
        }
        return false;
    default:
        return false;
    }
}
