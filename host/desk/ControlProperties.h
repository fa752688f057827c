#pragma once

#include "platform/automation/Variant.h"

#include <QList>
#include <QString>

class QAbstractItemModel;
class QModelIndex;
class QWidget;

namespace host {

// The properties a script checks on a control (expect), read the way a person would describe
// what they see.
class ControlProperties
{
public:
    // property: enabled, visible, checked, text, caption, count, current, selected, item(n)
    // (n counts from 1), value and maximum of a scroll bar, colour (of the text, "#rrggbb"), and
    // enabled(key), visible(key), checked(key) for the toolbar button whose action is named key. expected
    // tells how a check box state is compared: a number reads its state 0 unchecked, 1 checked, 2 grayed; a
    // Boolean whether it is checked. It also tells how a selected line's key is written: with or without the
    // list's own "_" in front. False with *error set when the control has no such property.
    static bool read(const QWidget *control, const QString &property, const automation::Variant &expected,
                     automation::Variant *value, QString *error);

    // The roles a list's model may keep its line keys at, in the order they are asked: the role
    // the model names "key" when it has one, else Qt::UserRole + 1, then Qt::UserRole.
    static QList<int> keyRoles(const QAbstractItemModel *model);
    // The key of a list line: the first of keyRoles() that holds data, else the line's text.
    static QString lineKey(const QModelIndex &index, const QList<int> &roles);
    // Whether a key as a script writes it names this line key. Some lists put "_" in front of
    // their keys so that no key is a plain number; a script may leave it out.
    static bool keyMatches(const QString &lineKey, const QString &written);

    // Equality as a script means it: numbers by value whatever their type, texts exactly,
    // arrays element by element, Null and Empty alike.
    static bool equal(const automation::Variant &actual, const automation::Variant &expected);
};

} // namespace host
