// Planning a drag: which objects the dragged ones move, and how. From the
// constraints' drag rules (one code per mode and parent position) each object
// is worked out by a small state machine over a worklist. The result is the
// ordered list of planned objects (parents before children) and the move list
// that the drag applies at every step.
#pragma once

#include <cstdint>
#include <vector>

#include "model/transform/transform_compute.h"

namespace trellion {

struct GObj;

enum DragMode : int { kDragTranslate = 0, kDragRotate = 1, kDragDilate = 2 };

// Plan flags.
enum DragPlanFlag : std::int16_t {
    kPlanProcessed = 1 << 0,
    kPlanMoves = 1 << 1,
    kPlanRepositioned = 1 << 2,
    kPlanRoot = 1 << 3,
    kPlanRecomputed = 1 << 4,
    kPlanNoOwnRecompute = 1 << 5,
    kPlanValueObject = 1 << 6,  // alone: an object that cannot be dragged itself
};

struct DragPlanRec {
    GObj* object = nullptr;
    GObj* chainNext = nullptr;
    bool inChain = false;
    GObj* workNext = nullptr;
    GObj* workPrevious = nullptr;
    GObj* driver = nullptr;
    std::int16_t group = 0;
    std::int32_t pending = 0;
    std::int16_t flags = 0;
    std::uint32_t walk = 0;
    std::int32_t moveIndex = -1;  // while the move list is built
};

struct DragOrderedEntry {
    GObj* object;
    std::int16_t flags;
};

struct DragMoveEntry {
    GObj* object;
    std::int16_t base;  // the entry whose motion this one takes; -1 for a root
    std::int16_t dependants;
    std::int16_t flags;
    std::int32_t differentGroup;
    DragStep step;  // filled at every step of the drag
};

struct DragPlan {
    std::vector<DragOrderedEntry> ordered;
    std::vector<DragMoveEntry> moves;
};

// False, with both lists empty, when the plan cannot be made.
bool planDrag(int mode, GObj* const* objects, int count, DragPlan& out);

// What a change of the chained objects (through their chain links, without a
// drag) affects: the objects themselves (mark bits 2 and 3) and every object
// that depends on them through a parent that is asked in a translation (mark
// bit 0), in construction order. Undo recomputes these after restoring moves.
std::vector<DragOrderedEntry> collectDragAffected(GObj* chain);

// The code of the object's constraint for the current mode and parent position.
std::int32_t ruleOf(const GObj* obj, int position);
// The code that the child's constraint gives the parent (7 when the parent is
// not one of its parents).
std::int32_t childRule(const GObj* parent, const GObj* child, int mode);

}  // namespace trellion
