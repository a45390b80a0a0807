// The planner's own state, shared by the state machine and the list builders
// of drag planning. Module-wide; every plan starts it afresh.
#pragma once

#include <array>
#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/memory/paged_table.h"
#include "model/drag/drag_plan.h"
#include "model/objects/gobj.h"

namespace trellion::drag_planner {

// Walk flags of a plan record.
enum : std::uint32_t { kChildrenVisited = 1, kEmitted = 2, kSourceJoined = 4 };

struct Planner {
    int mode = 0;
    std::array<int, 5> tally{};  // per code: 0 none, 1 none planned, 2 some, 3 all
    bool conflict = false;
    GObj* workHead = nullptr;
    GObj* workTail = nullptr;
    GObj* chainFirst = nullptr;
    GObj* chainLast = nullptr;
    int recordCount = 0;
    PagedTable* records = nullptr;  // the plan records, 64 to a page
    PagedTable* groups = nullptr;   // one representative per group number
    int nextGroup = 1;
};

Planner& planner();

inline DragPlanRec* rec(const GObj* obj) {
    return dragPlanOf(*obj);
}
inline int parentCount(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count;
}
inline GObj* parentAt(const GObj* obj, int position) {
    return listPointer<GObj>(obj->parents, position);
}
// Has a plan record and is not a value object.
inline bool isPlanned(const GObj* obj) {
    return rec(obj) != nullptr && rec(obj)->flags != kPlanValueObject;
}

bool requestState(int state, GObj* obj, GObj* asker, int group);
// Works every object of the worklist through its pending state.
bool runWorklist();

}  // namespace trellion::drag_planner
