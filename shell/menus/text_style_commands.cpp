/*
 * Turns a text style command into a sparse style record plus a size step, works out the command's
 * menu state, and applies the result to the front sketch. A zero field in a record means keep, so
 * only the fields a command sets are laid over the text. Both runners follow one path: flush,
 * enter the sketch's scope, build the record, apply it with undo, then sync the engine.
 */
#include "shell/menus/text_style_commands.h"

#include <array>

#include "commands/rows/command_entries.h"
#include "commands/undo/text_style_undo.h"
#include "draw/text/font_menu.h"
#include "interact/interact_state.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/engine_loop/engine_update_step.h"

namespace trellion {

namespace {

constexpr std::array<std::int16_t, 6> kCommandSizes{9, 10, 12, 14, 18, 24};
// Off has a value of its own because 0 in a record already means that the field is kept.
constexpr std::int16_t kOff = 1;
constexpr std::int16_t kOn = 2;

// Bold, Underline and Italic: their field in the style.
std::int16_t* toggledField(int command, MfsTextStyle* style) {
    switch (command) {
        case text_style_command::Bold: return &style->bold;
        case text_style_command::Underline: return &style->underline;
        case text_style_command::Italic: return &style->italic;
        default: return nullptr;
    }
}

}  // namespace

bool textStyleCommandRecord(int command, const MfsTextStyle& current, MfsTextStyle* record, int* sizeStep) {
    if (command < text_style_command::First || command > text_style_command::Last) return false;
    *record = MfsTextStyle{};
    *sizeStep = 0;
    MfsTextStyle now = current;
    if (command == text_style_command::Plain) {
        record->bold = record->italic = record->underline = kOff;
    } else if (std::int16_t* field = toggledField(command, record)) {
        // Off and on swap as 3 - value: 1 gives 2 and 2 gives 1. Anything below 1 counts as not on
        // and becomes 2.
        const std::int16_t value = *toggledField(command, &now);
        *field = static_cast<std::int16_t>(value < 1 ? kOn : 3 - value);
    } else if (command >= text_style_command::FirstSize && command <= text_style_command::LastSize) {
        // Command 32889 is 3 past FirstSize and so picks 14; the range check keeps the index
        // between 0 and 5.
        record->size = kCommandSizes[static_cast<std::size_t>(command - text_style_command::FirstSize)];
    } else if (command == text_style_command::Increase) {
        *sizeStep = 1;
    } else if (command == text_style_command::Decrease) {
        *sizeStep = -1;
    }
    return true;
}

TextStyleCommandState textStyleCommandState(int command, const MfsTextStyle* current) {
    if (current == nullptr) return {};
    MfsTextStyle now = *current;
    bool checked = false;
    if (command == text_style_command::Plain) {
        // All three must hold an explicit off; a field of 0 leaves Plain unchecked.
        checked = now.bold == kOff && now.italic == kOff && now.underline == kOff;
    } else if (const std::int16_t* field = toggledField(command, &now)) {
        checked = *field == kOn;
    } else if (command >= text_style_command::FirstSize && command <= text_style_command::LastSize) {
        checked = now.size == kCommandSizes[static_cast<std::size_t>(command - text_style_command::FirstSize)];
    }
    // The two size steps arrive here unchecked, but enabled like the rest.
    return {.enabled = true, .checked = checked};
}

void runTextStyleCommand(int command, bool shift) {
    flushCommandStates();
    Sketch* front = frontSketch();
    if (front == nullptr) return;
    CurrentSketchScope scope(front);
    MfsTextStyle current{};
    if (!getSelectionTextStyle(&current)) return;
    MfsTextStyle record{};
    int sizeStep = 0;
    if (!textStyleCommandRecord(command, current, &record, &sizeStep)) return;
    applySelectionTextStyleWithUndo(record, !shift, sizeStep);
    // The next pointer move is taken as a fresh one.
    interactState().pointer.lastPoint = kNoPointerPoint;
    syncEngineAfterInput(false);
}

void runFontMenuCommand(int command, bool shift) {
    flushCommandStates();
    Sketch* front = frontSketch();
    if (front == nullptr) return;
    CurrentSketchScope scope(front);
    MfsTextStyle record{};
    // No current style is asked for here; a false result ends the command before anything is
    // applied.
    if (!applyFontMenuCommand(command, &record)) return;
    applySelectionTextStyleWithUndo(record, !shift);
    interactState().pointer.lastPoint = kNoPointerPoint;
    syncEngineAfterInput(false);
}

}  // namespace trellion
