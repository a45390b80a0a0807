// Typing a caption in place, or a parameter's value in its edit box: the
// formatted-text editor runs over a copy of the text inside a frame drawn
// in the sketch, while the caption itself is hidden. One edit at a time for
// the whole application; committing it records one undo step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "core/result_codes.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

struct DrawPort;
struct GObj;

enum InPlaceEditMode : int {
    kEditingCaption = 0,
    kEditingValue = 1,
    kNotEditing = 2,
};

// What the edit needs of the layers above; the shell and the commands fill
// them. Empty entries do nothing.
struct InPlaceEditServices {
    // The translucent frame around the edited text.
    void (*drawEditFrame)(Rect16 rect, DrawPort* port) = nullptr;
    // The text format bar shows while a caption is edited.
    void (*showFormatBar)(bool show) = nullptr;
    // Scrolls the main view by the shift.
    void (*scrollMainView)(Point16 shift) = nullptr;
    // Deletes the selected objects with an undo record; null: an emptied
    // caption is taken out of the sketch alone, undoably.
    int (*deleteSelection)() = nullptr;
    // The edit has ended, however it ended (a click, a key, a command).
    void (*editEnded)() = nullptr;
};

// The sketch keeps the editor of its edit.
struct TextEditRecord {
    MfsEditSession* editor = nullptr;
};

struct InPlaceEdit {
    int mode = kNotEditing;
    // 1 while a caption is edited (style commands go to the editor).
    int textMode = 0;
    std::int32_t minimumHeight = 0;
    GObj* object = nullptr;
    MfsEditSession* editor = nullptr;
    TextEditRecord record;
    // The caption's parents, copied at the start and extended by inserted
    // references.
    ListRef references = 0;
    // Objects made during the edit, committed at its end.
    ListRef candidates = 0;
    bool newCaption = false;
    // The width the caption keeps (0: none): its own, one drawn with the
    // Text tool, or one its margin was dragged to during the edit. The text
    // wraps at it and the frame spans it, however short the text; the
    // caption has it when the edit ends.
    std::int32_t givenWidth = 0;
    // The frame of the edited text (the editor's rectangle).
    Rect16 frame{};
    OverlayListener hook;
    // The text being pasted was copied in another sketch.
    bool pastingFromOtherSketch = false;
};

// 0 on success or when the object is being edited already; 100 when the
// value box is missing or memory runs out; 101 when the editor cannot be
// made. Nothing changes on failure.
VqdErrTag beginCaptionEdit(GObj* obj, bool newCaption, bool valueMode,
                           std::int32_t minimumHeight);
// Ends the edit (the editor's end callback); with commit its text is kept.
void endInPlaceEdit(MfsEditSession* editor, bool commit);
// Ends whatever edit runs, keeping its text (before every command).
void commitInPlaceEdit();
// An object made while a caption is edited (dragged out of the edit's click
// tracker): it joins the edit's undo step when the edit ends. False when no
// caption is edited or memory runs out.
bool addTextEditCandidate(GObj* obj);

bool isTextEditActive();
const InPlaceEdit& inPlaceEdit();
// The new caption being edited keeps the width it was made with.
void keepTextEditWidth();
// Whether a press at the point would drag the edit's wrap width: the band
// right of the edited text, within the widened frame.
bool onTextEditMarginGrip(Point16 point);

// Keys from the keyboard dispatcher: typed characters, and the engine's key
// codes 1 Escape, 8 Enter and 9 Tab (every other goes to the editor).
inline constexpr int kEditKeyEscape = 1;
inline constexpr int kEditKeyEnter = 8;
inline constexpr int kEditKeyTab = 9;
inline constexpr int kEditShiftModifier = 0x1;
void typeIntoTextEdit(const char16_t* characters, int count);
void textEditSpecialKey(int key, int modifiers);
// Enter in the sketch without an edit: the one selected parameter with an
// edit box starts its value edit with the whole value selected. Whether it did.
bool startNextParameterEdit();

// Whether the point is in the frame widened by 5 pixels left and right and
// 3 above and below.
bool hitActiveTextEdit(Point16 point, bool* inside);
void scrollCaretIntoView();

// Format bar commands.
bool getSelectionTextStyle(MfsTextStyle* out);
void toggleSelectionTextStyle(std::int16_t value, int field);
void applySelectionTextStyle(const MfsTextStyle& style, bool asDefault);
void applyTextColorToEdit(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Clicks in the sketch while a caption is edited: a tracker that highlights
// the object under the pointer and, released over it, inserts a reference
// to it at the caret (cancelling inserts nothing). With the modifier flags
// 0x123 the reference goes in at once, to the part the part menu chooses.
// Null when no caption is edited or memory runs out.
inline constexpr int kReferencePartModifiers = 0x123;
struct TextTracker;
TextTracker* textEditClickTracker(Point16 point, GObj* object, int modifiers, int* prompt);

// Pastes text into the edit (markup or plain UTF-8). Text copied in another
// sketch loses its live references, and alert 127 says so once per paste.
// 0 when nothing was pasted.
int pasteIntoTextEdit(const char* text, std::size_t length, bool isMarkup, bool fromOtherSketch);

// Installs the edit's entries of the model's services (the frame box and the
// caret blinking).
void installInPlaceEditServices();

}  // namespace trellion
