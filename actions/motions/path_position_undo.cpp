/*
 * Saves the path positions of points on paths for undo and swaps them with the live ones on
 * replay. The saved list lives on the heap, and the sub-record's bytes hold only its address and
 * the callback. Copying the bytes therefore does not copy the list, and it must be deleted just
 * once, by the callback or by the discard function.
 */
#include "actions/motions/path_position_undo.h"

#include <cstring>
#include <new>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/order/replacement_undo.h"
#include "model/order/subrecord_bytes.h"
#include "model/paths/path_methods.h"

namespace trellion {

namespace {

struct SavedPosition {
    GObj* point;
    int family;
    PathPosition position;
};
using SavedPositions = std::vector<SavedPosition>;

// -1 stands for a point without a path or a path without a genus record; such points are not
// saved.
int familyOf(const GObj* point) {
    const GObj* path = listPointer<GObj>(point->parents, 0);
    const GenusRec* record = path != nullptr ? genusRecord(path->genus) : nullptr;
    return record != nullptr ? record->pathFamily : -1;
}

int exchangePositions(void* data, int message, UndoCallbackName*) {
    auto* saved = static_cast<SavedPositions*>(data);
    // Messages 0 and 1 release the list, after which the record must not be replayed. Messages 2
    // and 3 both exchange, and others do nothing.
    if (message == 0 || message == 1) {
        delete saved;
        return 0;
    }
    if (message != 2 && message != 3) {
        return 0;
    }
    std::vector<GObj*> points;
    for (SavedPosition& entry : *saved) {
        // The live position is read before it is overwritten. With 0.2 saved and 0.7 live, the
        // point gets 0.2 and the entry keeps 0.7, so the next replay swaps them back.
        const PathPosition live = pointPathPosition(entry.point, entry.family);
        setPointPathPosition(entry.point, entry.family, entry.position);
        entry.position = live;
        points.push_back(entry.point);
    }
    // Runs once, after all positions are in place, so nothing is computed from a half-restored
    // set.
    recomputeObjectsAndDependents(points);
    return 0;
}

struct CallbackWords {
    void* data;
    UndoCallbackProc procedure;
};

}  // namespace

std::vector<std::byte> pathPositionUndo(std::span<GObj* const> objects) {
    auto* saved = new SavedPositions;
    for (GObj* obj : objects) {
        const int family = obj->constraint == constraint::PointOnPath ? familyOf(obj) : -1;
        if (family >= 0 && family < kPathFamilyCount) {
            saved->push_back({obj, family, pointPathPosition(obj, family)});
        }
    }
    if (saved->empty()) {
        delete saved;
        return {};
    }
    const CallbackWords words{saved, exchangePositions};
    // The words start right after a four-byte header, where pointers may be misaligned, so they
    // are copied as bytes both here and when read back.
    std::vector<std::byte> bytes(sizeof(std::uint32_t) + sizeof words);
    const std::uint32_t word = undoSubrecordWord(undo_type::Callback, sizeof words);
    std::memcpy(bytes.data(), &word, sizeof word);
    std::memcpy(bytes.data() + sizeof word, &words, sizeof words);
    return bytes;
}

void discardPathPositionUndo(std::span<const std::byte> subrecord) {
    CallbackWords words{};
    // Also covers the empty result given when no point was saved.
    if (subrecord.size() < sizeof(std::uint32_t) + sizeof words) {
        return;
    }
    std::memcpy(&words, subrecord.data() + sizeof(std::uint32_t), sizeof words);
    delete static_cast<SavedPositions*>(words.data);
}

}  // namespace trellion
