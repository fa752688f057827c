#pragma once

#include <optional>

class QKeyEvent;

// What a key press types into a number box, as the boxes' key filters (the pages' and the result
// grid's) see it.
namespace TypedKey {

inline constexpr int Backspace = 8;

// The character typed, backspace as 8; nothing for keys that move the focus, press a button or
// edit without typing a character, and for shortcuts (copy, paste, undo), which stay the box's own.
std::optional<int> character(const QKeyEvent *key);

} // namespace TypedKey
