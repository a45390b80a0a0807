// What the Edit commands ask of the shell: the system clipboard, the text
// being edited in place, and the colour picker. The shell fills them at
// start-up; a null entry answers "no".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/objects/color_ref.h"

namespace trellion {

struct PictureImageSource;
struct Sketch;

namespace text_edit_clip {
inline constexpr int Copy = 0;
inline constexpr int Cut = 1;
inline constexpr int Paste = 2;
}  // namespace text_edit_clip

struct EditServices {
    // The in-place text edit's own clipboard work; false when nothing was
    // taken (the caller beeps).
    bool (*textEditClipboard)(int operation) = nullptr;
    // The picture on the clipboard, in the order paste prefers its formats;
    // false when none can be read.
    bool (*readClipboardPicture)(PictureImageSource* out) = nullptr;
    // Runs the colour picker on the main window, starting from *color
    // (0xFFFFFFFF for none); true on OK with the choice in *color.
    bool (*chooseColor)(ColorRef* color) = nullptr;
    // Opens the whole document the clipboard holds (when it holds neither
    // sketch data nor a picture) in a window of its own; false when none
    // opened.
    bool (*openClipboardDocument)() = nullptr;
    // Calls `each` for every sketch of every open document.
    void (*forEachOpenSketch)(void (*each)(Sketch* sketch)) = nullptr;
};

EditServices& editServices();

}  // namespace trellion
