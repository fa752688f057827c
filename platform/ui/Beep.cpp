/*
 * Counts each system beep in a process-wide counter before sounding it.
 */
#include "Beep.h"

#include <QApplication>

namespace ui {

namespace {
int g_beeps = 0;
}

void beep()
{
    ++g_beeps;
    QApplication::beep();
}

int beepCount()
{
    return g_beeps;
}

} // namespace ui
