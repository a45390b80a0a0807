/*
 * Applies a caption's text edits and margin changes as swaps with a byte payload: what the payload
 * holds goes into the caption, and what the caption held is written over the payload, so that
 * running the same step again reverses it. The recording functions pack a type word and a state,
 * then reserve room in the undo list before going further. A text edit is swapped in between
 * reserving and finishing, because the finished record must carry the state taken out. A margin
 * change is handed over with its old state, since the caption already shows the new one.
 */
#include "mathtext/captions/caption_undo.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/result_codes.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/object_text_styles.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/object_chain.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/objects/object_kind.h"
#include "model/order/object_order.h"
#include "model/order/undo_dispatch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// The state is copied out rather than read in place, because it may start at an offset that does
// not suit its pointers. A payload that is too short or names no caption gives false, and the
// callers then change nothing.
template <typename State>
bool readState(const std::byte* payload, std::size_t length, State* state) {
    if (length < sizeof(State)) {
        return false;
    }
    std::memcpy(state, payload, sizeof(State));
    return state->caption != nullptr;
}

// Puts the state straight after its type and size word and returns the bytes used; the buffer must
// have room for both.
template <typename State>
std::size_t writeRecord(std::byte* out, std::uint32_t type, const State& state) {
    const std::uint32_t word = undoSubrecordWord(type, sizeof(State));
    std::memcpy(out, &word, sizeof word);
    std::memcpy(out + sizeof word, &state, sizeof state);
    return sizeof word + sizeof state;
}

// The caption takes the parents; its old ones go back through *parents.
void swapParents(GObj* caption, ListRef* parents) {
    const ListRef old = caption->parents;
    // The unlinking needs the caption to still name its parents, so the list is cleared only
    // afterwards; its old reference is kept for the record.
    unlinkFromParents(caption);
    caption->parents = 0;
    if (!attachParents(caption, *parents)) {
        // The new parents could not take the child: the old ones come back.
        attachParents(caption, old);
        *parents = 0;
        return;
    }
    *parents = old;
    // Constraint and genus follow from the parent list alone, so the record need not store them:
    // undoing the edit that gave a caption its first reference makes it a free caption again.
    if (caption->parents != 0) {
        caption->constraint = constraint::CompositeText;
        caption->genus = genus::CompositeText;
        reorderAfterParents(caption);
    } else {
        caption->constraint = constraint::Free;
        caption->genus = genus::Caption;
    }
}

}  // namespace

int swapCaptionText(std::byte* payload, std::size_t length) {
    CaptionEditState state;
    if (!readState(payload, length, &state)) {
        return 0;
    }
    GObj* caption = state.caption;
    TextData& data = textData(caption);
    // Invalidated here for the area the old text covers and once more at the end for the new one.
    invalidateGObj(caption);
    std::swap(data.tree, state.tree);
    if (caption->kind == kind::Text) {
        std::swap(data.givenWidth, state.givenWidth);
    }
    caption->screenBox.left = clampToInt16(caption->screenBox.left + state.shift);
    caption->screenBox.right = clampToInt16(caption->screenBox.right + state.shift);
    // A shift of 12 moves both sides 12 to the right and stores -12, so the next swap moves them
    // back.
    state.shift = -state.shift;
    swapParents(caption, &state.parents);
    std::swap(data.referenceParts, state.parts);
    // From here the payload owns the tree and lists taken out of the caption, which
    // freeCaptionEditRecord later frees.
    std::memcpy(payload, &state, sizeof state);
    if (const TextObjectCallbacks* ops = kindClass(caption->kind).textObjectCallbacks) {
        ops->refreshTextObject(caption);
    }
    relayoutTextObject(caption);
    recomputeGObj(caption, nullptr, false);
    recomputeDependents(caption);
    invalidateGObj(caption);
    return 0;
}

// Frees whichever state the record holds at the time, never the one in the caption. Zeroing the
// payload clears its caption pointer, so a second call finds nothing to free.
void freeCaptionEditRecord(std::byte* payload, std::size_t length) {
    CaptionEditState state;
    if (!readState(payload, length, &state)) {
        return;
    }
    freeMfsTree(state.tree);
    freeList(&state.parents);
    freeList(&state.parts);
    std::memset(payload, 0, sizeof state);
}

int moveCaptionMargin(std::byte* payload, std::size_t length) {
    CaptionMarginState state;
    if (!readState(payload, length, &state)) {
        return 0;
    }
    GObj* caption = state.caption;
    invalidateGObj(caption);
    // Taken before anything changes, as this becomes the payload for the opposite step.
    const CaptionMarginState now{caption, caption->screenBox.left, caption->screenBox.top,
                                 textWrapWidth(caption), captionGivenWidth(caption)};
    const int dx = state.left - caption->screenBox.left;
    const int dy = state.top - caption->screenBox.top;
    Rect16& box = caption->screenBox;
    // The box keeps its size: with left 40 and right 100, a stored left of 55 gives a right side
    // of 115. The relayout below then fits it to the new wrap width.
    box = Rect16{state.left, state.top, clampToInt16(box.right + dx), clampToInt16(box.bottom + dy)};
    setTextWrapWidth(caption, state.wrapWidth);
    if (caption->kind == kind::Text) {
        textData(caption).givenWidth = state.givenWidth;
    }
    relayoutTextObject(caption);
    refreshTextGObj(caption, false);
    std::memcpy(payload, &now, sizeof now);
    invalidateGObj(caption);
    return 0;
}

int recordCaptionTextEdit(const CaptionEditState& state, std::int32_t undoName,
                          GObj* const* made, int madeCount) {
    // The made objects come first: redo puts them back before the caption
    // takes them as parents, undo takes them out after it let go.
    const std::size_t madeBytes = madeCount > 0 ? objectListSubrecordSize(madeCount) : 0;
    std::vector<std::byte> payload(madeBytes + sizeof(std::uint32_t) + sizeof(CaptionEditState));
    if (madeCount > 0) {
        writeObjectListSubrecord(payload.data(), undo_type::Created, made, madeCount);
    }
    std::byte* edit = payload.data() + madeBytes;
    writeRecord(edit, undo_type::CaptionText, state);
    RecordReservation reservation;
    if (!reserveUndoRecord(UndoRecordHeader{static_cast<std::int32_t>(undo_type::CaptionText),
                                            undoName},
                           payload.data(), payload.size(), reservation)) {
        return kResultOutOfMemory;
    }
    // The swap expects a bare state, so it starts after the type word.
    swapCaptionText(edit + sizeof(std::uint32_t), sizeof(CaptionEditState));
    finishUndoRecord(reservation, payload.data());
    return 0;
}

int recordCaptionMargin(const CaptionMarginState& old, std::int32_t undoName) {
    std::byte payload[sizeof(std::uint32_t) + sizeof(CaptionMarginState)];
    writeRecord(payload, undo_type::CaptionMargin, old);
    RecordReservation reservation;
    if (!reserveUndoRecord(UndoRecordHeader{static_cast<std::int32_t>(undo_type::CaptionMargin),
                                            undoName},
                           payload, sizeof payload, reservation)) {
        return kResultOutOfMemory;
    }
    finishUndoRecord(reservation, payload);
    return 0;
}

}  // namespace trellion
