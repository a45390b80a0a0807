// The one copier that moves objects from a source sketch into the current
// sketch: clipboard copies and pastes, stored documents inserted, and custom
// tools made or applied. The source lists its objects in construction order,
// its givens first; the copy map takes each source position to its copy.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/result_codes.h"
#include "interact/copy/copy_record_transfer.h"
#include "model/objects/gobj.h"

namespace trellion {

struct Sketch;

// Map flags: a matched given, or an intersection whose side was swapped; a
// grouping flag that finishPaste honours; the copy's orientation reversed.
inline constexpr std::uint16_t kCopyMatched = 0x1;
inline constexpr std::uint16_t kCopyGrouped = 0x2;
inline constexpr std::uint16_t kCopyReversed = 0x4;

struct CopyMapEntry {
    GObj* object = nullptr;
    std::uint16_t flags = 0;
    std::int16_t value = -2;
};

struct CopyContext {
    Sketch* source = nullptr;
    int givenCount = 0;
    int objectCount = 0;
    // Map slots after the source positions for the points that path givens
    // are built from when a tool is applied step by step (asked for at the start).
    int givenSlotCount = 0;
    // The source's objects in construction order, givens first; the copy
    // map has one entry per source position, then the given slots.
    std::vector<GObj*> sourceObjects;
    std::vector<CopyMapEntry> map;
    std::unordered_map<const GObj*, int> index;  // source object to position
    // Objects the copy made that stand as givens (derivatives re-derived).
    std::vector<GObj*> createdGivens;
    bool withGivenList = false;
    // Carries each object's records; opened on first use.
    RecordCopier copier;
};

// Starts a copy from `source` (its tool arrays when it has them, else its
// chain with the free objects as givens). 1, or 0 when memory runs out (the
// context is then cleared).
int beginGObjCopy(Sketch* source, CopyContext& context, bool withGivenSlots, bool withGivenList);
// The same over an explicit list of the source's objects, givens first.
int beginGObjCopyOf(Sketch* source, std::span<GObj* const> objects, int givenCount,
                    CopyContext& context);
// Releases what the copy held (the copies stay in their sketch).
void endGObjCopy(CopyContext& context);

// The source position of an object, or -1.
int copyIndexOf(const CopyContext& context, const GObj* source);

// Copies one source object into the current sketch with its parents
// replaced by their copies; with `replace` a point on a path lands at a
// random place of its path inside the window. Where the copy depends on
// its new placement (a tool made or applied) a derivative is derived anew
// from its new function and noted in `createdGivens`. 0, 100 out of
// memory, or 202 when the new parents break the construction's parent rule.
int copyGObjToSketch(CopyContext& context, GObj* source, GObj** made, bool replace);

// With `asCopy` the source object at `index` is copied as a free object;
// without it a new, undefined free object stands in the given's place (an
// empty calculation for a measured or calculated value), keeping a label
// the user or the program gave the given. 0, 100 or 202.
int copyGObjByIndex(CopyContext& context, GObj** made, int index, bool asCopy);

}  // namespace trellion
