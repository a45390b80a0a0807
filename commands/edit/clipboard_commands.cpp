/*
 * Moves the selection, or the text being edited, to and from the clipboard for Cut, Copy and
 * Paste. copyOrCut gathers a ClipboardCopy (a script of the objects or a lone picture, table text,
 * document bytes), hands it to copyToClipboard and, for a cut, deletes the selection once that
 * succeeds. pasteCommand picks its route from clipboardState(): an active text edit first, then
 * objects, picture, document. A route that cannot get its data beeps and clears its flags.
 * copyOrCut also keeps the paste anchor in commandsState() and resets where later pastes land.
 */
#include "commands/edit/clipboard_commands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_kind.h"
#include "commands/commands_state.h"
#include "commands/edit/clipboard_state.h"
#include "commands/edit/edit_services.h"
#include "commands/handlers/delete_command.h"
#include "commands/state_programs/selection_predicates.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_text.h"
#include "core/alerts/alerts.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "document/clipboard/clipboard_copy.h"
#include "document/clipboard/clipboard_platform.h"
#include "document/clipboard/script_clip_data.h"
#include "document/files/embedding_stream.h"
#include "interact/copy/copy_selection.h"
#include "interact/copy/paste_insert.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/update/invalidate.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kPasteMargin = 10;
constexpr std::int32_t kFirstAlertCode = 20;
constexpr char kTableSeparator = '\t';

void beep() {
    if (const auto b = commandHandlerServices().beep) {
        b();
    }
}

// Takes an int so that a window edge plus or minus the margin is limited before it is narrowed to
// 16 bits; narrowing first could wrap it to the opposite side.
std::int16_t clampToSketch(int v) {
    return static_cast<std::int16_t>(std::clamp(v, int{kWholeSketchRect.left}, int{kWholeSketchRect.right}));
}

// What the copied objects cover when drawn: their boxes grown by half their
// pen (a box runs through the middle of a stroke) and their labels, so that
// the picture of the copy holds every stroke whole.
Rect16 drawnSelectionBounds(const Sketch* sketch) {
    Rect16 bounds = kEmptyRect16;
    const auto penWidth = modelServices().penWidth;
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected) {
        if (obj->hidden != kShown || !obj->defined) {
            continue;
        }
        const double pen = penWidth != nullptr ? penWidth(obj) : 1.0;
        // Half the pen rounded up, plus one unit to spare: a pen of 1 pads by 2, a pen of 5 by 4,
        // and the limit of 64 by 33. The negative inset below turns the pad into growth.
        const int pad = static_cast<int>(std::ceil(std::clamp(pen, 1.0, 64.0) / 2)) + 1;
        Rect16 box = gobjBoundsBox(obj);
        insetRect16(box, static_cast<std::int16_t>(-pad), static_cast<std::int16_t>(-pad));
        unionRect(bounds, box);
        Rect16 label{};
        if (gobjLabelRect(obj, &label)) {
            unionRect(bounds, label);
        }
    }
    return bounds;
}

bool textEditClipboard(int operation) {
    const auto clip = editServices().textEditClipboard;
    return clip != nullptr && clip(operation);
}

// The table's text for the text formats; false when it cannot be made.
bool tableText(const GObj* table, std::optional<std::string>* out) {
    char* text = tableToText(table, kTableSeparator);
    if (text == nullptr) {
        return false;
    }
    *out = std::string(text);
    // The string above is a copy of its own, so the table's buffer can be released here.
    freeWithReserve(text);
    return true;
}

// A copy resets where every sketch's next paste goes.
void forgetEveryPastePlacement() {
    if (const auto each = editServices().forEachOpenSketch) {
        each(forgetPastePlacement);
    } else if (Sketch* sketch = currentSketch()) {
        forgetPastePlacement(sketch);
    }
}

// The span only views the array's bytes, so the array must outlive it. pasteObjects keeps both
// arrays as locals until the insertion is done.
std::optional<std::span<const std::uint8_t>> spanOf(const std::optional<QByteArray>& bytes) {
    if (!bytes) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                                         static_cast<std::size_t>(bytes->size()));
}

// Returns 0 on success, 1 when no script is found, or the insertion's code after showing it.
// Clearing the objects flag matters because pasteCommand tries objects first: with objects and a
// picture both promised, the next paste goes on to the picture unless the state has been refreshed
// meanwhile.
std::int32_t pasteObjects() {
    const auto read = clipboardPlatform().read;
    std::optional<QByteArray> current;
    std::optional<QByteArray> old;
    if (read != nullptr) {
        current = read(kScriptFormatName);
        old = read(kOldScriptFormatName);
    }
    const ScriptClipRead script = readScriptFromClipboard({.current = spanOf(current), .old = spanOf(old)});
    if (!script.found) {
        beep();
        clearClipboardFlags(clipboard_flag::Objects);
        return 1;
    }
    const int result = insertDocumentFromStream(script.sketchStream, script.bounds);
    if (result != 0) {
        alertError(result, 0);
    }
    return result;
}

std::int32_t pastePicture(std::int32_t argument) {
    PictureImageSource source;
    const auto read = editServices().readClipboardPicture;
    if (read == nullptr || !read(&source)) {
        beep();
        clearClipboardFlags(clipboard_flag::Picture);
        return 1;
    }
    const bool keyColour = (argument & kPasteKeyColourBit) != 0;
    const std::vector<GObj*> selected = selectedObjects(2);
    // The low 16 bits carry the mode and bit 28 the colour key, so the mask keeps them apart:
    // 0x10000001 both replaces the picture and applies the key. Without exactly one selected
    // object that resolves to a picture, the paste makes a new picture instead.
    if ((argument & 0xFFFF) == kPasteReplacesPicture && selected.size() == 1 &&
        resolvePictureObject(selected.front()) != nullptr) {
        return replacePictureImage(keyColour, selected.front(), source) == 1 ? 0 : 1;
    }
    // The sketch is not tested for null here because pasteCommand has already returned without
    // one. The edges are added as int, so 20000 + 20800 halves to 20400 without overflowing 16
    // bits.
    const Rect16& window = currentSketch()->window;
    const Point16 middle{static_cast<std::int16_t>((window.left + window.right) / 2),
                         static_cast<std::int16_t>((window.top + window.bottom) / 2)};
    return newPictureFromImage(keyColour, middle, source, kPictureOnSelectedPoints) == 1 ? 0 : 1;
}

}  // namespace

Rect16 pasteTargetRect() {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return kEmptyRect16;
    }
    const Rect16& w = sketch->window;
    return {clampToSketch(w.left - kPasteMargin), clampToSketch(w.top - kPasteMargin),
            clampToSketch(w.right + kPasteMargin), clampToSketch(w.bottom + kPasteMargin)};
}

const PasteAnchor& pasteAnchor() {
    return commandsState().pasteAnchor;
}

// A text edit takes precedence over selected objects and returns 0 even when its copy fails, with
// a beep as the only sign. For objects the order matters: the script is made and checked before
// the anchor, the paste positions and the clipboard are touched, so an alerted failure leaves them
// as they were.
std::int32_t copyOrCut(bool cut) {
    PasteAnchor& anchor = commandsState().pasteAnchor;
    if (isTextEditActive()) {
        if (!textEditClipboard(cut ? text_edit_clip::Cut : text_edit_clip::Copy)) {
            beep();
        }
        anchor = {};
        return 0;
    }
    Sketch* sketch = currentSketch();
    const std::vector<GObj*> selected = selectedObjects(2);
    if (sketch == nullptr || selected.empty()) {
        return 0;
    }
    ClipboardCopy copy;
    // A picture selected alone travels as a picture object with no script and no anchor; together
    // with other objects it goes into the script.
    const bool lonePicture = selected.size() == 1 && selected.front()->kind == kind::Picture;
    if (lonePicture) {
        copy.pictureObject = selected.front();
        anchor = {};
    } else {
        SelectionScript script;
        int result = copySelectionAsScript(cut, &script);
        // Codes below kFirstAlertCode let the copy go on. A table selected alone also needs its
        // text, which is tried only after the script has got that far.
        if (result < kFirstAlertCode && selected.size() == 1 && isTable(selected.front()) &&
            !tableText(selected.front(), &copy.text)) {
            result = kResultOutOfMemory;
        }
        if (result >= kFirstAlertCode) {
            alertError(result, 0);
            return result;
        }
        // The copy's place is the copied objects' box within what the window
        // shows of it: axes and lines reach across the whole plane, and a
        // paste that centred their box would put the figure far from where
        // it was seen.
        Rect16 seen = script.bounds;
        // The intersection works on a copy, so objects wholly out of view keep their full box.
        // With a window from 0 to 800 across, a line reaching from -30000 to 30000 is narrowed to
        // -10 to 810.
        if (intersectRects(pasteTargetRect(), seen)) {
            script.bounds = seen;
        }
        copy.scriptBlock = writeScriptClipData(script.bounds, script.stream);
        // Stored relative to the window's corner: a box at 150 in a window starting at 100 gives x
        // = 50, which setLastPastePosition below gets back as 150.
        anchor = {.set = true,
                  .x = static_cast<std::int16_t>(script.bounds.left - sketch->window.left),
                  .y = static_cast<std::int16_t>(script.bounds.top - sketch->window.top)};
        // The bounds start as the window and are cut down to the drawn part of the selection. When
        // the two do not meet, renderPictures is false.
        copy.bounds = sketch->window;
        copy.renderPictures = intersectRects(drawnSelectionBounds(sketch), copy.bounds);
    }
    // The whole document goes along, for a file manager or a program that
    // takes documents; a copy that cannot carry it still carries the rest.
    if (sketch->document != nullptr && copyDocumentBytes(sketch->document, &copy.document) != 0) {
        copy.document.clear();
    }
    // Every sketch's next paste starts afresh; in this one it cascades from
    // the copied objects.
    forgetEveryPastePlacement();
    if (anchor.set) {
        setLastPastePosition(sketch, Point16{static_cast<std::int16_t>(sketch->window.left + anchor.x),
                                             static_cast<std::int16_t>(sketch->window.top + anchor.y)});
    }
    // Cut deletes only what the clipboard holds a copy of.
    if (!copyToClipboard(copy)) {
        beep();
        return 1;
    }
    return cut ? deleteSelection() : 0;
}

std::int32_t cutCommand(std::int32_t) {
    return copyOrCut(true);
}

std::int32_t copyCommand(std::int32_t) {
    return copyOrCut(false);
}

// Returns 1 when there is no sketch or nothing it can paste. With a text edit active, objects and
// pictures on the clipboard are never considered, and a failed text paste clears the three text
// flags together.
std::int32_t pasteCommand(std::int32_t argument) {
    if (currentSketch() == nullptr) {
        return 1;
    }
    const ClipboardState& clipboard = clipboardState();
    if (isTextEditActive()) {
        if (!textEditClipboard(text_edit_clip::Paste)) {
            beep();
            clearClipboardFlags(clipboard_flag::FormattedText | clipboard_flag::UnicodeText |
                                clipboard_flag::AnsiText);
        }
        return 0;
    }
    if (clipboard.objects) {
        return pasteObjects();
    }
    if (clipboard.picture) {
        return pastePicture(argument);
    }
    if (clipboard.document) {
        const auto open = editServices().openClipboardDocument;
        if (open == nullptr || !open()) {
            beep();
            clearClipboardFlags(clipboard_flag::Document);
            return 1;
        }
        return 0;
    }
    return 1;
}

}  // namespace trellion
