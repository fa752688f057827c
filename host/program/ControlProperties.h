#pragma once

#include "platform/automation/Variant.h"

#include <QString>

class QWidget;

namespace host {

// The properties a script checks on a control (expect), read the way a person would describe
// what they see.
class ControlProperties
{
public:
    // property: enabled, visible, checked, text, caption, count, current, selected, item(n)
    // (n counts from 1). expected tells how a check box state is compared: a number reads its
    // state 0 unchecked, 1 checked, 2 grayed; a Boolean whether it is checked. False with
    // *error set when the control has no such property.
    static bool read(const QWidget *control, const QString &property, const automation::Variant &expected,
                     automation::Variant *value, QString *error);

    // Equality as a script means it: numbers by value whatever their type, texts exactly,
    // arrays element by element, Null and Empty alike.
    static bool equal(const automation::Variant &actual, const automation::Variant &expected);
};

} // namespace host
