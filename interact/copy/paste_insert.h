// Pasting a stored construction: the clipboard's sketch stream or an
// inserted document is read into a temporary sketch and copied into the
// current sketch, placed (cascading repeated pastes, centring what would
// land outside the window) and recorded as one undo step named by the
// objects' genus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/rect16.h"
#include "core/result_codes.h"

namespace trellion {

struct Sketch;

// Copies every object of `source` into the current sketch, moved by the
// placement offset; selects the results and records one undo step. 0 or a
// result code; on failure nothing of the paste is left behind.
int insertSketchObjects(const Rect16& content, Sketch* source);

// Reads a tool-form sketch stream (the clipboard's script block without its
// header) and inserts its objects. The stream is outside input: damage gives
// the reader's code, parents that break their rule 202, and nothing stays.
int insertDocumentFromStream(std::span<const std::uint8_t> stream, const Rect16& content);

// Where a drop lands: the offset of the drop point from the visible window's
// origin; forgetting it and the last paste position (a new window). The
// memory is kept for the sketch pasted into last.
void setPasteDropOffset(Sketch* sketch, Point16 offset);
void forgetPastePlacement(Sketch* sketch);
// Makes the sketch's next paste cascade from `position` (a copy's top-left).
void setLastPastePosition(Sketch* sketch, Point16 position);

}  // namespace trellion
