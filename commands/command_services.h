// What the command system asks of the layers above it and of parts still to
// come (pointer tracking, motions, the text editor, the shell, the undo list
// and the construction programs). Every entry may be null: a null query
// answers "none" (nothing open, nothing running, not visible), a null action
// does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "actions/active_mode_bits.h"

namespace trellion {

struct EvaluatedState;
struct MfsTextStyle;

// Active-mode bits.
inline constexpr std::uint32_t kModeToolAction = active_mode::ToolAction;
inline constexpr std::uint32_t kModeMotionsRunning = active_mode::MotionsRunning;
inline constexpr std::uint32_t kModeMotionsPaused = active_mode::MotionsPaused;
inline constexpr std::uint32_t kModeTextEdit = active_mode::TextEdit;
inline constexpr std::uint32_t kModeBalloons = active_mode::Balloons;

// Pointer tracking modes.
inline constexpr std::int32_t kTrackingIdle = 0;
inline constexpr std::int32_t kTrackingCallback = 3;

struct CommandServices {
    // Motions, the editor and balloons.
    std::uint32_t (*activeModes)();
    // Ends every active mode except those in `keep`.
    void (*endActiveModes)(std::uint32_t keep);
    std::int32_t (*runningMotionCount)();
    // Ends the open in-place text edit, committing its text.
    void (*commitTextEdit)();
    bool (*textEditHasTarget)();
    bool (*textEditHasSelection)();
    // Pointer tracking: its mode, and ending a callback tracker (message 12).
    std::int32_t (*trackingMode)();
    void (*endCallbackTracker)();
    // The shell.
    bool (*toolPaletteVisible)();
    bool (*textPaletteVisible)();
    bool (*motionControllerVisible)();
    // The Motion Controller bar shows entry i of motionControllerStates().
    void (*updateMotionControllerEntry)(int entry);
    bool (*frontDocumentModified)();
    bool (*frontDocumentHasFile)();
    // A copy of another file that has no file of its own yet.
    bool (*frontDocumentIsUnsavedCopy)();
    void (*openLocation)(const std::u16string& location);
    void (*refreshFrontViews)();
    // The undo list's Undo and Redo item (row parameter 0 undo, 1 redo).
    bool (*evaluateUndoRedo)(std::uint16_t parameter, EvaluatedState* out);
    // The Undo or Redo text of state 5 (redo 0 or 1), ^ markers filled.
    std::u16string (*undoMenuText)(int redo);
    // The construction programs: runs the program at `offset` over the
    // selection; 0 or the batch's result code.
    std::int32_t (*runConstructionProgram)(std::int32_t offset);
    // Undo and redo (the handler's argument as the row gave it).
    std::int32_t (*undoRedo)(std::int32_t argument);
    // Colours the selection with a standard colour of the colour menu (a
    // 0x00BBGGRR value), for the menu's 16 colour items. Until the colour
    // command is built nothing fills it and those items stay disabled, as
    // choosing one would do nothing.
    void (*colorSelection)(std::uint32_t color);
    // The Text Style dialog on a style; true on OK. Until the dialogs are
    // there, Text Style stays disabled.
    bool (*runTextStyleDialog)(MfsTextStyle* style);
};

CommandServices& commandServices();

}  // namespace trellion
