/*
 * Drives Qt widgets the way a person would, with Qt Test mouse clicks and key events sent to the
 * control after its window has been made active. Most kinds of action come in two parts: a check
 * that returns an error text (empty when all is well), or -1 with the error filled in, and an
 * action that relies on that check having passed and mostly returns quietly when handed the wrong
 * kind of widget. Tab numbers and "#n" list positions given by the caller count from 1; the row
 * and item indexes passed between the check and the action count from 0. Keys come from parseKey()
 * and reach whichever widget inside the control holds the focus.
 */
#include "OperatorActions.h"

#include "ControlProperties.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace host {

namespace {

// Names are matched in lower case because parseKey() lowers the text before the lookup; Enter and
// Return both give Key_Return, and Esc and Escape both give Key_Escape.
const QHash<QString, Qt::Key> &namedKeys()
{
    // Built once, on the first call, and shared by every later lookup.
    static const QHash<QString, Qt::Key> keys{
        {QStringLiteral("enter"), Qt::Key_Return},
        {QStringLiteral("return"), Qt::Key_Return},
        {QStringLiteral("esc"), Qt::Key_Escape},
        {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("delete"), Qt::Key_Delete},
        {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("home"), Qt::Key_Home},
        {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("pageup"), Qt::Key_PageUp},
        {QStringLiteral("pagedown"), Qt::Key_PageDown},
    };
    return keys;
}

// Where keys go: the widget inside the control that has the focus (a combo box's edit field),
// else the control.
QWidget *keyTarget(QWidget *control)
{
    QWidget *focus = QApplication::focusWidget();
    // The focus widget is used only when it is the control or lies inside it; focus held anywhere
    // else is ignored and the keys go to the control itself.
    if (focus && (focus == control || control->isAncestorOf(focus)))
        return focus;
    return control;
}

void sendCharacter(QWidget *target, QChar c)
{
    const ushort code = c.unicode();
    // Printable ASCII (0x20 to 0x7e) goes through keyClick with a char, so Qt Test supplies both
    // the key code and the text; for example 'a' arrives as Key_A with the text "a".
    if (code >= 0x20 && code < 0x7f) {
        QTest::keyClick(target, char(code));
        return;
    }
    // Beyond ASCII there is no key code; the text is what a key filter sees.
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QPoint clickPoint(QWidget *control)
{
    // A check box or option button reacts only on its indicator and caption, which may be much
    // narrower than the control.
    if (auto *check = qobject_cast<QCheckBox *>(control)) {
        // The option carries the widget's state and caption so that the style lays out the
        // indicator exactly as it draws it.
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check).center();
    }
    if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        return radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
    }
    // Any other control is clicked in the middle of its rectangle.
    return control->rect().center();
}

bool acceptsFocus(const QWidget *widget)
{
    // A widget that forwards its focus to a proxy is skipped; the proxy itself can still be found
    // later in the chain.
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           !widget->focusProxy();
}

void selectAllText(QWidget *box)
{
    // Selecting everything first makes typed text replace the old contents; a combo box without a
    // line edit is left as it is.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        spin->selectAll();
    else if (auto *text = qobject_cast<QTextEdit *>(box))
        text->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void moveFocusOn(QWidget *box)
{
    QWidget *target = keyTarget(box);
    // Multi-line boxes get no Tab key, since there it would go into the text instead of moving on.
    if (!qobject_cast<QTextEdit *>(box) && !qobject_cast<QPlainTextEdit *>(box))
        QTest::keyClick(target, Qt::Key_Tab);
    if (!box->hasFocus() && !box->isAncestorOf(QApplication::focusWidget()))
        return;
    // The Tab key did not leave the box (a multi-line box, or a filter kept it): give the focus
    // to the next control in the tab order, as a click there would.
    for (QWidget *next = box->nextInFocusChain(); next && next != box; next = next->nextInFocusChain()) {
        if (next->window() == box->window() && !box->isAncestorOf(next) && acceptsFocus(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // With no candidate in the window, the box still loses its focus.
    box->clearFocus();
}

} // namespace

// Leading modifiers are split off at each '+'. The loop stops when '+' is missing, first or last,
// or when the prefix is no known modifier. Traced: "Ctrl+Shift+a" gives Ctrl and Shift and leaves
// "a"; "ctrl++" leaves "+"; "meta+x" stops at once, keeps "meta+x" whole and fails below.
bool OperatorActions::parseKey(const QString &keyText, Key *key, QString *error)
{
    *key = Key();
    QString rest = keyText;
    for (;;) {
        const qsizetype plus = rest.indexOf(QLatin1Char('+'));
        if (plus <= 0 || plus == rest.size() - 1)
            break;
        const QString modifier = rest.left(plus).toLower();
        if (modifier == QLatin1String("ctrl"))
            key->modifiers |= Qt::ControlModifier;
        else if (modifier == QLatin1String("alt"))
            key->modifiers |= Qt::AltModifier;
        else if (modifier == QLatin1String("shift"))
            key->modifiers |= Qt::ShiftModifier;
        else
            break;
        rest = rest.mid(plus + 1);
    }
    // A single character is its own key. Ctrl or Alt removes its text; Shift does not, so
    // "shift+a" keeps the text "a". The key code is the upper-case character when that is
    // printable ASCII, otherwise it keeps its default from Key().
    if (rest.size() == 1) {
        const QChar c = rest.at(0);
        key->text = key->modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : QString(c);
        const QChar upper = c.toUpper();
        if (upper.unicode() >= 0x20 && upper.unicode() < 0x7f)
            key->key = Qt::Key(upper.unicode());
        return true;
    }
    const QString name = rest.toLower();
    if (const auto it = namedKeys().constFind(name); it != namedKeys().cend()) {
        key->key = *it;
        // Only Space among the named keys carries text, so that a text box inserts the space; the
        // others carry none.
        if (*it == Qt::Key_Space)
            key->text = QStringLiteral(" ");
        return true;
    }
    // Accepts "f1" to "f12"; "f0", "f13" or "fx" fall through to the error.
    if (name.size() >= 2 && name.at(0) == QLatin1Char('f')) {
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        if (ok && number >= 1 && number <= 12) {
            key->key = Qt::Key(Qt::Key_F1 + number - 1);
            return true;
        }
    }
    *error =
        QStringLiteral("unknown key %1 (a character, or Enter, Esc, Backspace, Tab, Space, Delete, Up, "
                       "Down, Left, Right, Home, End, PageUp, PageDown, F1..F12, with Ctrl+, Alt+, Shift+)")
            .arg(keyText);
    return false;
}

// Nothing is done when the control's window is already active.
void OperatorActions::activate(QWidget *control)
{
    QWidget *window = control->window();
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Without a window manager the request may never be answered; make it so at once.
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
#endif
}

// clickPoint() aims at a check box's or option button's indicator, not at the middle of the whole
// control.
void OperatorActions::click(QWidget *control)
{
    activate(control);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, clickPoint(control));
}

// close() sends a close event, which the window may refuse.
void OperatorActions::close(QWidget *window)
{
    window->close();
}

// Clearing a checked option button in an exclusive group is refused, since clicking it leaves it
// checked.
QString OperatorActions::checkProblem(const QWidget *control, bool checked)
{
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    if (!button || !button->isCheckable())
        return QStringLiteral("%1 is not a check box or option button").arg(control->objectName());
    if (!checked && button->isChecked() && button->autoExclusive())
        return QStringLiteral("%1 is an option button: it is cleared by choosing another")
            .arg(control->objectName());
    return QString();
}

// Clicks only when the state differs, so asking for the current state does nothing; a widget that
// is no button is ignored.
void OperatorActions::setChecked(QWidget *control, bool checked)
{
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (button && button->isChecked() != checked)
        click(button);
}

int OperatorActions::comboIndex(const QWidget *combo, const QString &text, QString *error)
{
    const auto *box = qobject_cast<const QComboBox *>(combo);
    if (!box) {
        *error = QStringLiteral("%1 is not a combo box").arg(combo->objectName());
        return -1;
    }
    // On a miss the error lists every item, or "none" for an empty box; for example: size has no
    // item "Big" (its items: Small, Medium).
    const int index = box->findText(text, Qt::MatchExactly);
    if (index < 0) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        *error = QStringLiteral("%1 has no item \"%2\" (its items: %3)")
                     .arg(combo->objectName(), text,
                          items.isEmpty() ? QStringLiteral("none") : items.join(QLatin1String(", ")));
    }
    return index;
}

// The index must be a valid one from comboIndex(). setCurrentIndex() reports a change only when
// the index really moves, while activated and textActivated are emitted every time, and their
// slots run before choose() returns.
void OperatorActions::choose(QWidget *combo, int index)
{
    auto *box = qobject_cast<QComboBox *>(combo);
    if (!box)
        return;
    activate(box);
    box->setFocus(Qt::MouseFocusReason);
    // A pick from the open list changes the current item and then reports it as activated;
    // opening the list offscreen adds nothing a handler could see.
    box->setCurrentIndex(index);
    QMetaObject::invokeMethod(box, "activated", Qt::DirectConnection, Q_ARG(int, index));
    QMetaObject::invokeMethod(box, "textActivated", Qt::DirectConnection,
                              Q_ARG(QString, box->itemText(index)));
}

QString OperatorActions::tabProblem(const QWidget *control, int tab)
{
    int count = -1;
    // A tab widget is tried before a bare tab bar. Traced: for three tabs, tab 4 gives "has 3
    // tabs, not 4", and tab 0 is refused in the same way.
    if (const auto *tabs = qobject_cast<const QTabWidget *>(control))
        count = tabs->count();
    else if (const auto *bar = qobject_cast<const QTabBar *>(control))
        count = bar->count();
    if (count < 0)
        return QStringLiteral("%1 has no tabs").arg(control->objectName());
    if (tab < 1 || tab > count)
        return QStringLiteral("%1 has %2 tabs, not %3").arg(control->objectName()).arg(count).arg(tab);
    return QString();
}

void OperatorActions::selectTab(QWidget *control, int tab)
{
    QTabBar *bar = qobject_cast<QTabBar *>(control);
    if (auto *tabs = qobject_cast<QTabWidget *>(control))
        bar = tabs->tabBar();
    if (!bar)
        return;
    activate(bar);
    // A hidden bar cannot be clicked, so its index is set directly; either way the 1-based tab
    // becomes a 0-based index.
    if (bar->isVisible())
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab - 1).center());
    else
        bar->setCurrentIndex(tab - 1);
}

QString OperatorActions::typeProblem(const QWidget *box)
{
    const auto *combo = qobject_cast<const QComboBox *>(box);
    // A combo box counts only when it is editable.
    if (qobject_cast<const QLineEdit *>(box) || qobject_cast<const QAbstractSpinBox *>(box) ||
        qobject_cast<const QTextEdit *>(box) || qobject_cast<const QPlainTextEdit *>(box) ||
        (combo && combo->isEditable()))
        return QString();
    return QStringLiteral("%1 is not a box to type into").arg(box->objectName());
}

void OperatorActions::type(QWidget *box, const QString &text)
{
    activate(box);
    QWidget *field = box;
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        field = combo->lineEdit();
    // The click places the focus as a person would; setFocus is the fallback when the click did
    // not take it.
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    if (!field->hasFocus())
        field->setFocus(Qt::MouseFocusReason);
    selectAllText(box);
    for (const QChar c : text)
        sendCharacter(keyTarget(box), c);
    // Leaves the box afterwards, the way a person moves on to the next field.
    moveFocusOn(box);
}

void OperatorActions::press(QWidget *control, const Key &key)
{
    activate(control);
    // Focus is set only when it is outside the control and the control accepts focus at all.
    if (!control->hasFocus() && !control->isAncestorOf(QApplication::focusWidget()) &&
        control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
    QWidget *target = keyTarget(control);
    // A key with no code goes out as its text and modifiers alone.
    if (key.key == Qt::Key_unknown) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, key.text, key.modifiers);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, key.text, key.modifiers);
        return;
    }
    QTest::sendKeyEvent(QTest::Press, target, key.key, key.text, key.modifiers);
    QTest::sendKeyEvent(QTest::Release, target, key.key, key.text, key.modifiers);
}

int OperatorActions::findRow(const QWidget *list, const QString &key, QString *error)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(list);
    if (!view || !view->model()) {
        *error = QStringLiteral("%1 is not a list").arg(list->objectName());
        return -1;
    }
    const QAbstractItemModel *model = view->model();
    const int rows = model->rowCount(view->rootIndex());
    // "#n" counts from 1 over the top-level rows under the view's root; "#2" gives row 1, while
    // "#0", "#x" or a number past the last row is an error.
    if (key.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int position = key.mid(1).toInt(&ok);
        if (ok && position >= 1 && position <= rows)
            return position - 1;
        *error = QStringLiteral("%1 has %2 lines, no line %3").arg(list->objectName()).arg(rows).arg(key);
        return -1;
    }
    // An exact key wins over one that matches only without the list's "_" prefix, and both over
    // a line's text.
    QStringList keys;
    keys.reserve(rows);
    // The key roles are read once per call and reused for every row's key.
    const QList<int> roles = ControlProperties::keyRoles(model);
    for (int row = 0; row < rows; ++row)
        keys.append(ControlProperties::lineKey(model->index(row, 0, view->rootIndex()), roles));
    for (int row = 0; row < rows; ++row) {
        if (keys.at(row) == key)
            return row;
    }
    for (int row = 0; row < rows; ++row) {
        if (ControlProperties::keyMatches(keys.at(row), key))
            return row;
    }
    // Last resort: the display text of the row's first column.
    for (int row = 0; row < rows; ++row) {
        if (model->index(row, 0, view->rootIndex()).data().toString() == key)
            return row;
    }
    *error = QStringLiteral("%1 has no line with the key \"%2\"").arg(list->objectName(), key);
    return -1;
}

namespace {

// The row brought into view in its active window; its centre on the view's viewport.
std::optional<QPoint> rowCentre(QAbstractItemView *view, int row)
{
    if (!view)
        return std::nullopt;
    OperatorActions::activate(view);
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    // The row is scrolled into view first, because an offscreen row's rectangle lies outside the
    // viewport and a click there would miss.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

} // namespace

void OperatorActions::clickRow(QWidget *list, int row)
{
    auto *view = qobject_cast<QAbstractItemView *>(list);
    // Item views take mouse events on their viewport, so that is where the click goes.
    if (const std::optional<QPoint> centre = rowCentre(view, row))
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, *centre);
}

void OperatorActions::doubleClickRow(QWidget *list, int row)
{
    auto *view = qobject_cast<QAbstractItemView *>(list);
    const std::optional<QPoint> centre = rowCentre(view, row);
    if (!centre)
        return;
    // A guarded pointer shows whether the double click deleted the viewport, so that the release
    // is only sent to a viewport that still exists.
    const QPointer<QWidget> viewport = view->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, *centre);
    // Qt Test sends the second press as the double-click event alone; the button comes up after
    // it as a person's does, even when the double click closed the window (a dialog's OK).
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, *centre);
    if (viewport)
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, *centre);
}

QString OperatorActions::actionProblem(const QAction *action)
{
    // Visibility is checked before enablement, so a hidden and disabled action is reported as not
    // visible.
    if (!action->isVisible())
        return QStringLiteral("the button %1 is not visible").arg(action->objectName());
    if (!action->isEnabled())
        return QStringLiteral("the button %1 is disabled").arg(action->objectName());
    return QString();
}

void OperatorActions::trigger(QWidget *toolbar, QAction *action)
{
    QWidget *button = nullptr;
    // The toolbar's own widget for the action is preferred; otherwise the tool buttons are
    // scanned, and the last one with this default action wins.
    if (auto *bar = qobject_cast<QToolBar *>(toolbar))
        button = bar->widgetForAction(action);
    if (!button) {
        const QList<QToolButton *> buttons = toolbar->findChildren<QToolButton *>();
        for (QToolButton *candidate : buttons) {
            if (candidate->defaultAction() == action)
                button = candidate;
        }
    }
    if (button && button->isVisible()) {
        click(button);
        return;
    }
    // With no visible button the action is triggered directly, without a click.
    action->trigger();
}

} // namespace host
