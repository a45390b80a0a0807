// The texts of the Undo and Redo items: "&Undo Construct Segments" from the
// record that would be replayed, "&Undo All" in the Shift-held menu mode.
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

struct Sketch;

// Items of the command-text group.
inline constexpr int kUndoText = 211;
inline constexpr int kRedoText = 212;
inline constexpr int kUndoNamedText = 217;
inline constexpr int kRedoNamedText = 218;
inline constexpr int kUndoAllText = 219;
inline constexpr int kRedoAllText = 220;

inline constexpr int kUndoRedoHandler = 14;
inline constexpr std::int32_t kUndoRedoRedoBit = 0x1;
inline constexpr std::int32_t kUndoRedoAllBit = 0x200;
// State 5: the text's markers are filled from the record.
inline constexpr int kUndoNamedState = 5;

struct UndoRowState {
    int text = kUndoText;
    int state = kUndoNamedState;
    int handler = kUndoRedoHandler;
    std::int32_t argument = 0;
    bool enabled = false;
};

// Row parameter 0 Undo, 1 Redo.
UndoRowState evalUndoRedoRow(int parameter, bool shiftMenuMode);

// A text of the command-text group with ^A, ^B and ^C filled from the record
// that `which` (0 undo, 1 redo) would replay in the sketch; at most 255 units.
std::u16string formatUndoMenuText(const Sketch* sketch, int text, int which);

}  // namespace trellion
