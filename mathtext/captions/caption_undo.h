// The undo steps of captions: a text edit (its tree, parents and part
// records swapped in, with the box's horizontal shift and the given width)
// and a margin change (box origin, wrap width and given width). Each sub-record holds the other state, which
// applying it swaps in, so one routine serves undo and redo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/list_arena.h"

namespace trellion {

struct GObj;
struct MfsNode;

// Type 14.
struct CaptionEditState {
    GObj* caption;
    MfsNode* tree;
    ListRef parents;
    ListRef parts;
    std::int32_t shift;
    // The caption's given width (0: none).
    std::int32_t givenWidth;
};
// Type 20.
struct CaptionMarginState {
    GObj* caption;
    std::int16_t left;
    std::int16_t top;
    std::int32_t wrapWidth;
    // The caption's given width (0: none).
    std::int32_t givenWidth;
};

int swapCaptionText(std::byte* payload, std::size_t length);
void freeCaptionEditRecord(std::byte* payload, std::size_t length);
int moveCaptionMargin(std::byte* payload, std::size_t length);

// Swaps the state in now and records the step (the undo name given); the
// state taken out of the caption stays in the record. Objects made while the
// text was edited (`made`, already in the sketch) go into the same step, so
// undo takes them out after the caption let go of them. Without an undo list
// the taken-out state is freed. 0, or 100 with nothing changed.
int recordCaptionTextEdit(const CaptionEditState& state, std::int32_t undoName,
                          GObj* const* made = nullptr, int madeCount = 0);
// Records a margin step whose old state is given (the caption holds the
// new one already). 0, or 100 when the record cannot be made.
int recordCaptionMargin(const CaptionMarginState& old, std::int32_t undoName);

}  // namespace trellion
