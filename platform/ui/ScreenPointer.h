#pragma once

// The pointer shown over every window of the program while it is busy. Only one busy pointer is
// ever in effect: choosing another one replaces it, and Default takes it away again.
namespace ui {

enum class ScreenPointer {
    Default,
    Hourglass,      // busy, the operator has to wait
    ArrowHourglass, // busy in the background, the operator may still work
};

void setScreenPointer(ScreenPointer pointer);
ScreenPointer screenPointer();

// Shows a pointer for the lifetime of the guard and then puts back the one shown before.
class ScreenPointerGuard
{
public:
    explicit ScreenPointerGuard(ScreenPointer pointer);
    ~ScreenPointerGuard();

    ScreenPointerGuard(const ScreenPointerGuard &) = delete;
    ScreenPointerGuard &operator=(const ScreenPointerGuard &) = delete;

private:
    ScreenPointer m_previous;
};

} // namespace ui
