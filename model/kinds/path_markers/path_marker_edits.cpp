/*
 * Carries out the edits of path markers and makes them undoable. An edit captures the marker's
 * properties in a PathMarkerRecord, and pushRecords stores a pointer to each record in one undo
 * step together with pathMarkerUndo, which later undoes, redoes, names or frees it. A record
 * copies the properties as they are when it is made, so it has to exist before they change. The
 * defaults for new markers are shared by all sketches, while restyling works on the current
 * sketch's selection.
 */
#include "model/kinds/path_markers/path_marker_edits.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/objects/hidden_state.h"
#include "model/order/object_order.h"
#include "model/order/sketch_membership.h"
#include "model/order/undo_dispatch.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr std::int32_t kCreateMarkerName = 30;
constexpr std::int32_t kChangeMarkerName = 31;
constexpr std::int32_t kNoNoun = -2;

// Placing a marker copies this block and replaces only the position. Cycling ticks and setting a
// style write to it unless the caller asks to keep it.
PathMarkerProperties gDefaults;

struct PathMarkerRecord {
    GObj* marker;
    // For a change this is the version not in force: the old properties while the change stands,
    // the new ones while it is undone.
    PathMarkerProperties saved;
    std::uint16_t flags;
    // A creation undone: the marker and its dependents, out of the sketch.
    std::vector<GObj*> held;
};

std::vector<GObj*> markerAndDependents(GObj* marker) {
    std::vector<GObj*> objects;
    GObj** array = dependentsArray(marker);
    // Without an array the marker alone is returned. Otherwise the array ends with a null pointer
    // and is freed here once its entries are copied.
    if (array == nullptr) {
        objects.push_back(marker);
        return objects;
    }
    for (GObj** at = array; *at != nullptr; ++at) {
        objects.push_back(*at);
    }
    freeWithReserve(array);
    return objects;
}

void showChangeResult(GObj* marker) {
    recomputeDependents(marker);
    // The tests come after the recompute, which can change whether the marker is defined. A
    // hidden, undefined or removed marker must not enter the selection.
    if (marker->hidden == kShown && marker->defined && isInSketchChain(*marker) &&
        !isSelectedGObj(*marker)) {
        selectGObj(marker);
    }
}

int undoCreation(PathMarkerRecord& record, bool undo) {
    if (undo) {
        record.held = markerAndDependents(record.marker);
        // Objects leave in reverse and come back in forward order: with three held, undo takes out
        // 2, 1, 0 and redo restores 0, 1, 2, so each returns to the surroundings it left.
        for (auto at = record.held.rbegin(); at != record.held.rend(); ++at) {
            invalidateGObj(*at);
            // The object is deselected while still in the sketch, so the selection does not keep
            // one that has been taken out.
            if (isSelectedGObj(**at)) {
                deselectGObj(*at);
            }
            takeOutOfSketch(*at);
        }
        renumberGObjs();
        return 0;
    }
    renumberGObjs();
    // The list stays filled after a redo, which is why freeRecord also tests the sketch chain
    // before it destroys anything. The next undo collects it afresh.
    for (GObj* obj : record.held) {
        if (!putBackIntoSketch(obj)) {
            return 100;
        }
    }
    renumberGObjs();
    showChangeResult(record.marker);
    return 0;
}

void freeRecord(PathMarkerRecord* record, bool mayDestroy) {
    // A creation's marker goes with its record only while it is out of the
    // sketch: a record dropped with its marker standing leaves it alone.
    if (mayDestroy && record->flags == kPathMarkerCreated && !record->held.empty() &&
        !isInSketchChain(*record->marker)) {
        destroyTakenOut(record->held.data(), record->held.size());
    }
    delete record;
}

// One undo step of callback sub-records, one per record, carried out first.
int pushRecords(const std::vector<PathMarkerRecord*>& records, std::int32_t name) {
    const UndoCallbackProc procedure = pathMarkerUndo;
    const std::size_t body = sizeof(void*) + sizeof procedure;
    // Each sub-record is a 32-bit word, the record pointer and the procedure pointer. With 8-byte
    // pointers the body is 16 bytes and the stride 20, so three records take 60 bytes.
    std::vector<std::byte> bytes(records.size() * (sizeof(std::uint32_t) + body));
    std::byte* at = bytes.data();
    for (PathMarkerRecord* record : records) {
        const std::uint32_t word =
            undoSubrecordWord(undo_type::Callback, static_cast<std::uint32_t>(body));
        void* data = record;
        // The fields are copied bytewise because the pointers follow a 4-byte word and need not be
        // aligned.
        std::memcpy(at, &word, sizeof word);
        std::memcpy(at + sizeof word, &data, sizeof data);
        std::memcpy(at + sizeof word + sizeof data, &procedure, sizeof procedure);
        at += sizeof word + body;
    }
    RecordReservation reservation;
    // On success the undo step owns the records and frees them through the callback. On failure
    // they are deleted here, so a caller must not use them after this function returns.
    if (!reserveUndoRecord({name, kNoNoun}, bytes.data(), bytes.size(), reservation)) {
        for (PathMarkerRecord* record : records) {
            delete record;
        }
        return 100;
    }
    finishUndoRecord(reservation, bytes.data());
    return 0;
}

// Sets the block and records the old one; nothing when it is the same.
PathMarkerRecord* changeBlock(GObj* marker, const PathMarkerProperties& block,
                              std::uint16_t flags) {
    PathMarkerData& data = pathMarkerData(marker);
    // The old properties are copied before the block is set, and a failed allocation leaves the
    // marker unchanged. A record is made even for an equal block, so a caller that wants none
    // compares first, as setPathMarkerStyle does.
    auto* record = new (std::nothrow) PathMarkerRecord{marker, data.properties, flags, {}};
    if (record == nullptr) {
        return nullptr;
    }
    invalidateGObj(marker);
    data.properties = clampedPathMarkerProperties(block);
    recomputeDependents(marker);
    return record;
}

bool isPathMarker(const GObj* obj) {
    return genusIsA(obj->genus, genus::PathMarker);
}

}  // namespace

PathMarkerProperties& pathMarkerDefaults() {
    return gDefaults;
}

void resetPathMarkerDefaults() {
    gDefaults = PathMarkerProperties{};
}

bool samePathMarkerProperties(const PathMarkerProperties& block, const GObj* marker) {
    const PathMarkerProperties& p =
        gobjKindData<PathMarkerData>(const_cast<GObj*>(marker))->properties;
    // Tick marks look the same from both ends, so two blocks that differ only in side are equal
    // when the style is tick marks.
    return block.position == p.position && block.ticks == p.ticks && block.style == p.style &&
           (block.style == kTickMarks || block.side == p.side);
}

PathMarkerHeads selectedPathMarkerHeads() {
    PathMarkerHeads heads;
    Sketch* sketch = currentSketch();
    bool anyMarker = false;
    for (GObj* obj = sketch != nullptr ? sketch->firstSelected : nullptr; obj != nullptr;
         obj = obj->nextSelected) {
        if (!isPathMarker(obj)) {
            continue;
        }
        const PathMarkerProperties& p = pathMarkerData(obj).properties;
        // The first marker sets the type and a differing one turns it into 5: styles 1, 2, 1 give
        // 1, 5, 5.
        heads.type = !anyMarker || heads.type == p.style ? p.style : 5;
        anyMarker = true;
        if (p.style != kTickMarks) {
            // Here 3 means that no head has been seen yet: sides 0, 1, 0 give 0, 4, 4. Tick marks
            // do not take part.
            heads.end = heads.end == 3 || heads.end == p.side ? p.side : 4;
        }
    }
    return heads;
}

bool nearestPathParameter(Point16 screen, double& parameter, GObj* path) {
    const PathMethods* methods = pathMethodsOf(path);
    // An object that cannot be projected onto leaves the caller's parameter untouched.
    if (methods == nullptr || methods->projectOntoPath == nullptr) {
        return false;
    }
    const PathPoint nearest = methods->projectOntoPath(path, DPoint{double(screen.x), double(screen.y)});
    parameter = nearest.parameter;
    return true;
}

void* newPathMarkerRecord(GObj* marker, std::uint16_t flags) {
    return new (std::nothrow) PathMarkerRecord{marker, pathMarkerData(marker).properties, flags, {}};
}

GObj* placePathMarker(GObj* path, Point16 screen, int flags) {
    PathMarkerProperties block = gDefaults;
    if (!nearestPathParameter(screen, block.position, path)) {
        return nullptr;
    }
    ListRef parents = 0;
    if (!listAppendPointer(&parents, path)) {
        return nullptr;
    }
    std::int16_t status = 0;
    // The creation may return a marker that already exists, so the status decides whether this
    // counts as a creation, as showing a hidden marker or as no change to record.
    GObj* marker =
        newGObjOfConstraint(kShown, parents, constraint::PathMarker, &block, 0, true, false, &status);
    if (marker == nullptr) {
        return nullptr;
    }
    // A marker found already there is not the click's to take away: undo
    // leaves a shown one alone and hides again one the click showed.
    if (status == kCreatedNew || (status & kShownByCreation) != 0) {
        const std::uint16_t recordFlags =
            status == kCreatedNew ? kPathMarkerCreated : kPathMarkerChanged | kPathMarkerShownByChange;
        auto* record = static_cast<PathMarkerRecord*>(newPathMarkerRecord(marker, recordFlags));
        if (record == nullptr ||
            pushRecords({record}, status == kCreatedNew ? kCreateMarkerName : kChangeMarkerName) != 0) {
            return marker;
        }
    }
    if ((flags & kKeepSelection) == 0) {
        deselectAll();
    }
    selectGObj(marker);
    invalidateGObj(marker);
    recomputeDependents(marker);
    // Invalidated a second time because the recompute can change the area the marker covers.
    invalidateGObj(marker);
    return marker;
}

void dragPathMarker(int phase, GObj* marker, Point16 screen) {
    PathMarkerData& data = pathMarkerData(marker);
    if (phase == 1) {
        // The one record of a drag is made here, before anything moves. Phase 2 adds none, so a
        // single undo returns the marker to where the drag began.
        if (auto* record = static_cast<PathMarkerRecord*>(
                newPathMarkerRecord(marker, kPathMarkerChanged))) {
            pushRecords({record}, kChangeMarkerName);
        }
        return;
    }
    if (phase != 2) {
        return;
    }
    double parameter = 0;
    GObj* path =
        listPointers<GObj>(marker->parents).size() > 0 ? listPointer<GObj>(marker->parents, 0) : nullptr;
    // A pointer move that leaves the parameter unchanged ends here and spares the recompute of all
    // dependents.
    if (path == nullptr || !nearestPathParameter(screen, parameter, path) ||
        parameter == data.properties.position) {
        return;
    }
    invalidateGObj(marker);
    data.properties.position = parameter;
    recomputeDependents(marker);
}

int cyclePathMarkerTicks(GObj* marker, int modifiers) {
    PathMarkerProperties block = pathMarkerData(marker).properties;
    // Steps 1 to 2 and so on; the maximum has remainder 0 and wraps to 1.
    block.ticks = block.ticks % kMaxPathMarkerTicks + 1;
    if (modifiers == 0) {
        gDefaults.ticks = block.ticks;
    }
    return pushPathMarkerUndo(marker, &block, kPathMarkerChanged);
}

int setPathMarkerStyle(int value) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 0;
    }
    // The low byte is the choice and the higher bits are flags: 0x104 means choice 4 with the
    // defaults kept.
    const int v = value & 0xFF;
    std::vector<PathMarkerRecord*> records;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        if (!isPathMarker(obj)) {
            continue;
        }
        PathMarkerProperties block = pathMarkerData(obj).properties;
        if (v < 4) {
            block.style = v;
        } else if (block.style != kTickMarks) {
            block.side = v == 4 ? 1 : 0;
        }
        // Unchanged markers get no record, and when none changes no undo step is made.
        if (samePathMarkerProperties(block, obj)) {
            continue;
        }
        if (PathMarkerRecord* record = changeBlock(obj, block, kPathMarkerChanged)) {
            records.push_back(record);
        }
    }
    if ((value & kKeepPathMarkerDefaults) == 0) {
        if (v < 4) {
            gDefaults.style = std::min(v, kMaxPathMarkerStyle);
        } else {
            gDefaults.side = v == 4 ? 1 : 0;
        }
    }
    // All changed markers share one step, so one undo restores the whole selection.
    return records.empty() ? 0 : pushRecords(records, kChangeMarkerName);
}

int pushPathMarkerUndo(GObj* marker, const PathMarkerProperties* block, std::uint16_t flags) {
    // With a block, the old properties are recorded and the new ones set; without one, the
    // marker's present properties are recorded and nothing is changed.
    PathMarkerRecord* record =
        block != nullptr ? changeBlock(marker, *block, flags)
                         : static_cast<PathMarkerRecord*>(newPathMarkerRecord(marker, flags));
    if (record == nullptr) {
        return 100;
    }
    return pushRecords({record}, flags == kPathMarkerCreated ? kCreateMarkerName
                                                             : kChangeMarkerName);
}

int pathMarkerUndo(void* data, int operation, UndoCallbackName* name) {
    auto* record = static_cast<PathMarkerRecord*>(data);
    switch (operation) {
        // Both freeing operations delete the record, but only operation 0 may also destroy a
        // marker whose creation is undone.
        case 0:
            freeRecord(record, true);
            return 0;
        case 1:
            freeRecord(record, false);
            return 0;
        case 2:
        case 3: {
            const bool undo = operation == 2;
            if (record->flags == kPathMarkerCreated) {
                return undoCreation(*record, undo);
            }
            GObj* marker = record->marker;
            invalidateGObj(marker);
            // The swap serves both directions: after a change from 1 tick to 3 the record holds 1,
            // undo leaves 1 in the marker and 3 in the record, and redo swaps them back.
            std::swap(record->saved, pathMarkerData(marker).properties);
            if ((record->flags & kPathMarkerShownByChange) != 0) {
                // Undo hides the marker only if it is still shown, and deselects it first so that
                // no hidden object stays selected.
                if (undo && marker->hidden == kShown) {
                    deselectGObj(marker);
                    setGObjHidden(marker, kHiddenByUser, false);
                } else if (!undo) {
                    setGObjHidden(marker, kShown, false);
                }
            }
            showChangeResult(marker);
            return 0;
        }
        case 4:
            if (name != nullptr) {
                name->action =
                    record->flags == kPathMarkerCreated ? kCreateMarkerName : kChangeMarkerName;
                name->noun = kNoNoun;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace trellion
