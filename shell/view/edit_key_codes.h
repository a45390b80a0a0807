// The engine's key codes for the special keys of a text edit: arrows 2 to 5,
// Backspace 6, Delete 7, Enter 8, Tab 9, Home 11, End 12, Alt with the arrows
// 13 to 16, Ctrl+Right 17 and Ctrl+Left 18. Shift travels beside the code.
#pragma once

#include <Qt>

namespace trellion {

// The command code of a key with its modifiers, 0 for a key that has none.
int editCommandForKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace trellion
