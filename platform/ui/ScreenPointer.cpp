/*
 * Keeps at most one entry of this module on Qt's application override-cursor stack, with g_pointer
 * recording which busy pointer it shows. setScreenPointer pushes a cursor for the first busy
 * pointer, changes the shape when one busy pointer replaces another, and pops it on Default. A
 * guard saves the pointer current at its construction and restores it in its destructor, so nested
 * guards unwind in reverse order.
 */
#include "ScreenPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {

// The busy pointer this module has put on Qt's override-cursor stack (Default: none).
ScreenPointer g_pointer = ScreenPointer::Default;

Qt::CursorShape shapeOf(ScreenPointer pointer)
{
    // Only called with a busy pointer: Hourglass maps to WaitCursor, ArrowHourglass to BusyCursor.
    return pointer == ScreenPointer::Hourglass ? Qt::WaitCursor : Qt::BusyCursor;
}

} // namespace

void setScreenPointer(ScreenPointer pointer)
{
    // Returning early on a repeat keeps the stack at a single entry, so one restore always undoes
    // it.
    if (pointer == g_pointer)
        return;
    if (pointer == ScreenPointer::Default)
        QGuiApplication::restoreOverrideCursor();
    else if (g_pointer == ScreenPointer::Default)
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(pointer)));
    else
        QGuiApplication::changeOverrideCursor(QCursor(shapeOf(pointer)));
    g_pointer = pointer;
}

ScreenPointer screenPointer()
{
    return g_pointer;
}

ScreenPointerGuard::ScreenPointerGuard(ScreenPointer pointer)
    : m_previous(g_pointer)
{
    setScreenPointer(pointer);
}

ScreenPointerGuard::~ScreenPointerGuard()
{
    setScreenPointer(m_previous);
}

} // namespace ui
