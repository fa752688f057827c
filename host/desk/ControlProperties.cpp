/*
 * Reads named properties of a widget as automation Variants for script checks, and compares them
 * with expected values. read() lower-cases the property name and dispatches to fixed names or to
 * the patterns enabled/visible/checked(key) and item(n). It relies on file-local readers that know
 * which Qt widget classes carry text, a caption, items, a current line or a selection. List keys
 * come from keyRoles() and lineKey(), and keyMatches() allows the optional "_" prefix. The
 * expected value is passed into read() because it decides the shape of the result for checked and
 * selected; equal() then applies the script's idea of equality.
 */
#include "ControlProperties.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include "ControlFinder.h"

#include <algorithm>
#include <cmath>

namespace host {

using automation::Variant;

namespace {

const QTabBar *tabBarOf(const QWidget *control)
{
    // A tab widget is read through its tab bar, so both give the same items and the same current
    // tab.
    if (const auto *tabs = qobject_cast<const QTabWidget *>(control))
        return tabs->tabBar();
    return qobject_cast<const QTabBar *>(control);
}

bool readText(const QWidget *control, QString *text)
{
    // Any widget class not listed returns false, which read() reports as a missing property.
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        *text = edit->text();
    else if (const auto *combo = qobject_cast<const QComboBox *>(control))
        *text = combo->currentText();
    else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        *text = spin->text();
    else if (const auto *rich = qobject_cast<const QTextEdit *>(control))
        *text = rich->toPlainText();
    else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        *text = plain->toPlainText();
    else if (const auto *label = qobject_cast<const QLabel *>(control))
        *text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        *text = button->text();
    else
        return false;
    return true;
}

bool readCaption(const QWidget *control, QString *caption)
{
    // A window's caption is its title whatever its class, so a top-level button or label gives its
    // window title, not its text.
    if (control->isWindow())
        *caption = control->windowTitle();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        *caption = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(control))
        *caption = label->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(control))
        *caption = group->title();
    else
        return false;
    return true;
}

// The lines of a list as texts, for count, current, selected and item(n).
bool readItems(const QWidget *control, QStringList *items)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            items->append(combo->itemText(i));
        return true;
    }
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control)) {
        // A view without a model reads as having no items (count 0) rather than as lacking the
        // property.
        if (!view->model())
            return true;
        // Only top-level rows under the root index and only column 0 are listed, so the children
        // in a tree are not counted.
        const int rows = view->model()->rowCount(view->rootIndex());
        for (int row = 0; row < rows; ++row)
            items->append(view->model()->index(row, 0, view->rootIndex()).data().toString());
        return true;
    }
    if (const QTabBar *bar = tabBarOf(control)) {
        for (int i = 0; i < bar->count(); ++i)
            items->append(bar->tabText(i));
        return true;
    }
    return false;
}

const QLatin1Char keyPrefix('_');

// A selected key the way the script wrote it: without the list's "_" when the expected key has
// none, so that the check reads the same as the item line that picked the line.
QString asWritten(const QString &key, const Variant &expected)
{
    // Example: list key "_12" with expected "12" gives back "12", so the comparison succeeds; with
    // expected "_12" or a non-string value the key is returned unchanged.
    if (expected.isString() && ControlProperties::keyMatches(key, expected.toString()))
        return expected.toString();
    return key;
}

bool readCurrent(const QWidget *control, Variant *value)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        *value = combo->currentText();
        return true;
    }
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control)) {
        // An invalid current index gives null; otherwise the text in column 0 of the current row,
        // whichever column has the focus.
        const QModelIndex current = view->currentIndex();
        *value = current.isValid() ? Variant(current.siblingAtColumn(0).data().toString()) : Variant::null();
        return true;
    }
    // A tab bar with no current tab (index -1) gives null.
    if (const QTabBar *bar = tabBarOf(control)) {
        *value = bar->currentIndex() < 0 ? Variant::null() : Variant(bar->tabText(bar->currentIndex()));
        return true;
    }
    return false;
}

bool readSelected(const QWidget *control, const Variant &expected, Variant *value)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control)) {
        // A view without a selection model reads as nothing selected.
        if (!view->selectionModel()) {
            *value = Variant::null();
            return true;
        }
        // selectedRows(0) lists only rows whose every column is selected; with cell selection it
        // comes back empty, so the individually selected indexes are used instead.
        QModelIndexList rows = view->selectionModel()->selectedRows(0);
        if (rows.isEmpty())
            rows = view->selectionModel()->selectedIndexes();
        // Sorted by row so keys come out top to bottom, whatever the order of selection.
        std::sort(rows.begin(), rows.end(),
                  [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        const QList<int> roles = ControlProperties::keyRoles(view->model());
        // A single expected value becomes a one-element list, so each position can be matched
        // against the expected key at that position.
        const automation::VariantArray expectedKeys =
            expected.isArray() ? expected.toArray() : automation::VariantArray{expected};
        // Result shape: null when nothing is selected, a bare string for one key, an array for
        // more; for example, rows keyed "_1" and "_2" with expected ["1","2"] give ["1","2"].
        automation::VariantArray keys;
        for (const QModelIndex &row : rows) {
            const QString key = ControlProperties::lineKey(row.siblingAtColumn(0), roles);
            // position is the count of distinct keys so far, so the i-th distinct key is written
            // like the i-th expected key; keys beyond the expected list are compared with an Empty
            // Variant and come back as the list holds them.
            const qsizetype position = keys.size();
            const Variant written(
                asWritten(key, position < expectedKeys.size() ? expectedKeys.at(position) : Variant()));
            // Cell selection yields several indexes per row; each key is kept once.
            if (!keys.contains(written))
                keys.append(written);
        }
        *value = keys.isEmpty() ? Variant::null() : keys.size() == 1 ? keys.first() : Variant(keys);
        return true;
    }
    // For a line edit, and for an editable combo box's line edit, selected is the selected text; a
    // non-editable combo box has no such property.
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        *value = edit->selectedText();
        return true;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(control); combo && combo->lineEdit()) {
        *value = combo->lineEdit()->selectedText();
        return true;
    }
    return false;
}

} // namespace

bool ControlProperties::read(const QWidget *control, const QString &property, const Variant &expected,
                             Variant *value, QString *error)
{
    // Property names match case-insensitively; the original property string is still used for the
    // toolbar key and in error text.
    const QString name = property.toLower();
    // Shared error for every case where the control's class lacks the property; it names the class
    // so the reader sees why.
    auto missing = [&] {
        *error = QStringLiteral("%1 (%2) has no property %3")
                     .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()),
                          property);
        return false;
    };
    if (name == QLatin1String("enabled")) {
        *value = control->isEnabled();
        return true;
    }
    if (name == QLatin1String("visible")) {
        *value = control->isVisible();
        return true;
    }
    if (name == QLatin1String("checked")) {
        const auto *button = qobject_cast<const QAbstractButton *>(control);
        // A button that cannot be checked has no checked property, rather than reading false.
        if (!button || !button->isCheckable())
            return missing();
        // A numeric, non-Boolean expected value asks for the tri-state form: 0, 1, or 2 for a
        // partly checked check box. For example, expecting 2 compares with 2; anything else reads
        // a Boolean.
        if (expected.isNumeric() && expected.type() != Variant::Type::Boolean) {
            qint32 state = button->isChecked() ? 1 : 0;
            if (const auto *check = qobject_cast<const QCheckBox *>(button);
                check && check->checkState() == Qt::PartiallyChecked)
                state = 2;
            *value = state;
        } else {
            *value = button->isChecked();
        }
        return true;
    }
    if (name == QLatin1String("text") || name == QLatin1String("caption")) {
        QString text;
        if (!(name == QLatin1String("text") ? readText(control, &text) : readCaption(control, &text)))
            return missing();
        *value = text;
        return true;
    }
    if (name == QLatin1String("current")) {
        // The || missing() form turns a reader's false into the error message and a false result.
        return readCurrent(control, value) || missing();
    }
    if (name == QLatin1String("colour")) {
        // The colour the text is drawn in, the way the control's palette gives it: a box's text
        // role, any other control's foreground.
        const QPalette::ColorRole role =
            qobject_cast<const QLineEdit *>(control) ? QPalette::Text : control->foregroundRole();
        *value = control->palette().color(QPalette::Active, role).name();
        return true;
    }
    if (name == QLatin1String("value") || name == QLatin1String("maximum")) {
        const auto *slider = qobject_cast<const QAbstractSlider *>(control);
        if (!slider)
            return missing();
        *value = qint32(name == QLatin1String("value") ? slider->value() : slider->maximum());
        return true;
    }
    if (name == QLatin1String("selected")) {
        return readSelected(control, expected, value) || missing();
    }
    // Matched on the lower-cased name; the capture offsets are then used to cut the key from the
    // original property string.
    static const QRegularExpression button(QStringLiteral("^(enabled|visible|checked)\\((.+)\\)$"));
    if (const QRegularExpressionMatch match = button.match(name); match.hasMatch()) {
        // The key keeps the case the script wrote; the toolbar's lookup ignores case anyway.
        const QString key = property.mid(match.capturedStart(2), match.capturedLength(2));
        const QAction *action = ControlFinder::findAction(control, key);
        if (!action) {
            *error = QStringLiteral("%1 has no button %2").arg(control->objectName(), key);
            return false;
        }
        const QString state = match.captured(1);
        if (state == QLatin1String("enabled")) {
            *value = action->isEnabled();
        } else if (state == QLatin1String("visible")) {
            *value = action->isVisible();
        } else {
            // Asking checked(key) of an action that cannot be checked is an error, not false.
            if (!action->isCheckable()) {
                *error =
                    QStringLiteral("the button %1 of %2 cannot be checked").arg(key, control->objectName());
                return false;
            }
            *value = action->isChecked();
        }
        return true;
    }
    // items is filled only for count and item(n).
    QStringList items;
    if (name == QLatin1String("count")) {
        if (!readItems(control, &items))
            return missing();
        *value = qint32(items.size());
        return true;
    }
    static const QRegularExpression item(QStringLiteral("^item\\((\\d+)\\)$"));
    const QRegularExpressionMatch match = item.match(name);
    if (match.hasMatch()) {
        if (!readItems(control, &items))
            return missing();
        const int n = match.captured(1).toInt();
        // n counts from 1, so item(1) is items[0]; item(0), an index past the end, or digits too
        // many for an int (toInt gives 0) fail with the item count, for example "3 items, no item
        // 4".
        if (n < 1 || n > items.size()) {
            *error = QStringLiteral("%1 has %2 items, no item %3")
                         .arg(control->objectName())
                         .arg(items.size())
                         .arg(n);
            return false;
        }
        *value = items.at(n - 1);
        return true;
    }
    // Any other name is reported as missing.
    return missing();
}

QList<int> ControlProperties::keyRoles(const QAbstractItemModel *model)
{
    // A role named "key", in any case, wins and is the only role tried.
    if (model) {
        const QHash<int, QByteArray> names = model->roleNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.value().compare("key", Qt::CaseInsensitive) == 0)
                return {it.key()};
        }
    }
    // A model that does not name its roles: the first role after Qt::UserRole is where
    // QStandardItem::setData() and the agents' lists put the key; Qt::UserRole is where
    // QListWidgetItem and QTreeWidgetItem users usually do.
    return {int(Qt::UserRole) + 1, int(Qt::UserRole)};
}

QString ControlProperties::lineKey(const QModelIndex &index, const QList<int> &roles)
{
    // The first role holding valid, non-null data gives the key; for example, with roles
    // {UserRole+1, UserRole} and only UserRole set, that value is returned.
    for (const int role : roles) {
        const QVariant key = index.data(role);
        if (key.isValid() && !key.isNull())
            return key.toString();
    }
    // With no key in any role, the line's display text is its key.
    return index.data().toString();
}

bool ControlProperties::keyMatches(const QString &lineKey, const QString &written)
{
    if (lineKey == written)
        return true;
    // Example: line key "_7" matches both "7" and "_7"; written "7" does not match "__7", because
    // the prefix may be left out only once.
    return !written.startsWith(keyPrefix) && lineKey.size() == written.size() + 1 &&
           lineKey.startsWith(keyPrefix) && QStringView(lineKey).mid(1) == written;
}

bool ControlProperties::equal(const Variant &actual, const Variant &expected)
{
    using Type = Variant::Type;
    const bool actualNothing = actual.isNull() || actual.isEmpty();
    const bool expectedNothing = expected.isNull() || expected.isEmpty();
    // Null and Empty count as the same nothing and differ from every real value, including 0.
    if (actualNothing || expectedNothing)
        return actualNothing == expectedNothing;
    const bool actualBool = actual.type() == Type::Boolean;
    const bool expectedBool = expected.type() == Type::Boolean;
    // A Boolean equals only a Boolean, so true does not equal 1 even though the Boolean type
    // counts as numeric.
    if (actualBool || expectedBool)
        return actualBool == expectedBool && actual.toBool() == expected.toBool();
    if (actual.isNumeric() && expected.isNumeric()) {
        // A script writes decimal numbers; the last binary digit of a computed value is no
        // difference a person would see.
        const double a = actual.toDouble();
        const double b = expected.toDouble();
        // The tolerance is relative, 1e-12, with a floor of 1 so values near zero compare
        // absolutely; 0.1+0.2 equals 0.3, and 1e-13 equals 0.
        return std::abs(a - b) <= 1e-12 * std::max({1.0, std::abs(a), std::abs(b)});
    }
    if (actual.isString() && expected.isString())
        return actual.toString() == expected.toString();
    // Arrays must match in length, and each element by these same rules, recursively.
    if (actual.isArray() && expected.isArray()) {
        const automation::VariantArray a = actual.toArray();
        const automation::VariantArray b = expected.toArray();
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!equal(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    if (actual.isObject() && expected.isObject())
        return actual.toObject() == expected.toObject();
    // Mixed kinds, such as the string "1" and the number 1, are never equal.
    return false;
}

} // namespace host
