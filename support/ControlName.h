#pragma once

#include <QString>

// The object name of one element of a control array: "picAgent(0)", "cmdButton(2)". Scripts and
// tests find the element by exactly this name.
QString ControlName(QLatin1String name, int index);
