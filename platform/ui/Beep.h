#pragma once

namespace ui {

// Sounds the system beep (a refused keystroke, for example).
void beep();

// How many times beep() sounded in this process; lets tests see a refused key.
int beepCount();

} // namespace ui
