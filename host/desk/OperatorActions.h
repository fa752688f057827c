#pragma once

#include <QString>
#include <Qt>

class QAction;
class QWidget;

namespace host {

// What a person does with a control, done through real input events (QTest's mouse and key
// helpers) so that the handlers and key filters run as they would for a person. Each action
// expects a control that is visible and enabled; the checks that can fail before anything is
// done are separate, so that a script line fails before it touches the program.
class OperatorActions
{
public:
    struct Key
    {
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    // A key as a script writes it: one character, or a name (Enter, Esc, Backspace, Tab, Space,
    // Delete, Up, Down, Left, Right, Home, End, PageUp, PageDown, F1..F12) with optional
    // "Ctrl+", "Alt+", "Shift+" in front.
    static bool parseKey(const QString &keyText, Key *key, QString *error);

    // Makes the control's window the active one, so that focus and keys reach it.
    static void activate(QWidget *control);

    static void click(QWidget *control);
    // The window's close box.
    static void close(QWidget *window);

    // Check boxes and option buttons: empty when the state can be set, else why not.
    static QString checkProblem(const QWidget *control, bool checked);
    // Clicks the control when its state differs.
    static void setChecked(QWidget *control, bool checked);

    // Combo boxes: the index of the item with this text, or -1 with *error set.
    static int comboIndex(const QWidget *combo, const QString &text, QString *error);
    // Picks the item as a person does from the open list.
    static void choose(QWidget *combo, int index);

    // Tab widgets and tab bars; tab counts from 1.
    static QString tabProblem(const QWidget *control, int tab);
    static void selectTab(QWidget *control, int tab);

    // Clicks into the box, selects its text, types each character as a key, then moves the
    // focus on so that the box's focus-out handling runs.
    static QString typeProblem(const QWidget *box);
    static void type(QWidget *box, const QString &text);

    static void press(QWidget *control, const Key &key);

    // List and tree views: the row with this key (ControlProperties::lineKey(), with or without
    // the list's "_" prefix), else with this text, or the row "#n" counting from 1; -1 with
    // *error set.
    static int findRow(const QWidget *list, const QString &key, QString *error);
    static void clickRow(QWidget *list, int row);
    // A person's double click on the line: it clicks first, so the line is selected as well.
    static void doubleClickRow(QWidget *list, int row);

    // Toolbar buttons.
    static QString actionProblem(const QAction *action);
    static void trigger(QWidget *toolbar, QAction *action);
};

} // namespace host
