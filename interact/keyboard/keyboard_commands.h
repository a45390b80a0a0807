// Keys typed while a sketch view has the focus. Characters go into an open
// text edit, step parameters, sample counts, iteration depths and table
// entries with "+" and "-", or press buttons by their shortcut letter. The
// special keys (already the engine's key codes) move or nudge the
// selection, cycle tools, Tab to the next object, delete, stack captions and
// turn pages. Both entries work on the front sketch.
#pragma once

namespace trellion {

namespace key_code {
inline constexpr int Escape = 1;
inline constexpr int Left = 2;
inline constexpr int Right = 3;
inline constexpr int Up = 4;
inline constexpr int Down = 5;
inline constexpr int Backspace = 6;
inline constexpr int Delete = 7;
inline constexpr int Enter = 8;
inline constexpr int Tab = 9;
inline constexpr int Home = 11;
inline constexpr int End = 12;
inline constexpr int PageUp = 19;
inline constexpr int PageDown = 20;
}  // namespace key_code

// Which page goToPage asks for.
namespace page_step {
inline constexpr int Next = 0;
inline constexpr int Previous = 1;
inline constexpr int Last = 2;
inline constexpr int First = 3;
}  // namespace page_step

// 1 when handled.
int onSketchChar(char16_t character);
int onSketchSpecialKey(int code, bool shift);

// Shift with the arrows: Left and Right cycle the members of the current
// group, Up and Down the top row (Right and Down forward).
void cyclePaletteTools(bool forward, bool withinGroup);

}  // namespace trellion
