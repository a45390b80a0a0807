// The document's text style commands (32881 to 32893): Plain, the Bold,
// Underline and Italic toggles, six point sizes, and one size up or down,
// applied to the open text or the selection; and their states.
#pragma once

#include "core/styles/mfs_text_style.h"

namespace trellion {

namespace text_style_command {
inline constexpr int Plain = 32881;
inline constexpr int Bold = 32882;
inline constexpr int Underline = 32883;
inline constexpr int Italic = 32884;
inline constexpr int FirstSize = 32886;  // 9, 10, 12, 14, 18 and 24 points
inline constexpr int LastSize = 32891;
inline constexpr int Increase = 32892;
inline constexpr int Decrease = 32893;
inline constexpr int First = Plain;
inline constexpr int Last = Decrease;
}  // namespace text_style_command

// What a command lays over the current style (0 keeps a field) and its size
// step; false for an id outside the range.
bool textStyleCommandRecord(int command, const MfsTextStyle& current, MfsTextStyle* record, int* sizeStep);

struct TextStyleCommandState {
    bool enabled = false;
    bool checked = false;
};
// Without a current style (null) a command is disabled and unchecked.
TextStyleCommandState textStyleCommandState(int command, const MfsTextStyle* current);

// Runs the command on the front sketch's open text or selection; with Shift
// the change stays there, else it also becomes the default style.
void runTextStyleCommand(int command, bool shift);

// A Font menu command (32900 and up): its font applied in the same way, and
// the font made recent.
void runFontMenuCommand(int command, bool shift);

}  // namespace trellion
