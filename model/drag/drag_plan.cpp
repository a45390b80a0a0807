/*
 * Turns a set of dragged objects into the two lists a drag works from. The planner settles each
 * object's state, the planned objects are sorted so that parents come first, and the move list is
 * built by reading that order backwards. All steps share the one planner state, and objects point
 * into its records, so only one plan can be in progress and its records are released before
 * planDrag returns. Separately, the objects affected by a change can be collected without the
 * planner.
 */
#include "model/drag/drag_plan.h"

#include <unordered_map>

#include "core/memory/list_arena.h"
#include "core/memory/paged_table.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/drag/drag_planner.h"
#include "model/sketch/sketch.h"

namespace trellion {

using namespace drag_planner;

namespace {

constexpr int kRecordsPerBlock = 64;

// Goes round a ring of the planned objects and takes out each one whose planned parents are
// already out. With B before its parent A, B is passed over, A is taken, then B on the next turn.
// An empty chain gives an empty list and succeeds.
bool buildOrderedList(std::vector<DragOrderedEntry>& ordered) {
    GObj* first = planner().chainFirst;
    if (first == nullptr)
        return true;
    std::size_t ringSize = 0;
    for (GObj* obj = first; obj != nullptr; obj = rec(obj)->chainNext) {
        DragPlanRec* r = rec(obj);
        r->workNext = r->chainNext != nullptr ? r->chainNext : first;
        rec(r->workNext)->workPrevious = obj;
        ++ringSize;
    }
    ordered.reserve(ringSize);
    GObj* at = first;
    std::size_t sinceEmitted = 0;
    while (ringSize > 0) {
        // A whole turn without taking an object means the rest wait on each other, so no order
        // exists.
        if (sinceEmitted >= ringSize)
            return false;
        DragPlanRec* r = rec(at);
        bool ready = true;
        for (const GObj* parent : listPointers<const GObj>(at->parents)) {
            if (isPlanned(parent) && !(rec(parent)->walk & kEmitted)) {
                ready = false;
                break;
            }
        }
        if (!ready) {
            at = r->workNext;
            ++sinceEmitted;
            continue;
        }
        ordered.push_back({at, r->flags});
        r->walk |= kEmitted;
        rec(r->workPrevious)->workNext = r->workNext;
        rec(r->workNext)->workPrevious = r->workPrevious;
        at = r->workNext;
        --ringSize;
        sinceEmitted = 0;
    }
    return true;
}

// Reads the ordered list from its end, so children get their entries before their parents and a
// base always has a smaller index than the entry that uses it. Fails when an entry that is not a
// root finds no moving child to follow.
bool buildMoveList(std::vector<DragOrderedEntry>& ordered, std::vector<DragMoveEntry>& moves) {
    constexpr std::int16_t kMoving = kPlanMoves | kPlanRepositioned | kPlanRoot;
    constexpr std::size_t kMostEntries = 32767;  // bases are 16-bit
    // Runs parallel to moves: item k is the group of entry k.
    std::vector<std::int16_t> groups;
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        if (it->flags & kPlanValueObject) {
            // Replaces all the flags, in the ordered list too, so a value object becomes a root
            // with an entry of its own. The search below never takes it as a base.
            it->flags = kPlanRepositioned | kPlanRoot | kPlanValueObject;
        }
        if ((it->flags & kMoving) == 0)
            continue;
        if (moves.size() >= kMostEntries)
            return false;
        DragMoveEntry entry{it->object, -1, 0, it->flags, 0, DragStep{}};
        DragPlanRec* r = rec(it->object);
        if ((entry.flags & kPlanRoot) == 0) {
            // The nearest moving child that can carry this entry's motion.
            for (const GObj* child : listPointers<const GObj>(it->object->children)) {
                const DragPlanRec* c = rec(child);
                // The largest index wins, so among several moving children the one entered last
                // becomes the base.
                if (c != nullptr && c->moveIndex > entry.base &&
                    !(moves[static_cast<std::size_t>(c->moveIndex)].flags & kPlanValueObject)) {
                    entry.base = static_cast<std::int16_t>(c->moveIndex);
                }
            }
            if (entry.base < 0)
                return false;
            ++moves[static_cast<std::size_t>(entry.base)].dependants;
            entry.differentGroup = r->group != groups[static_cast<std::size_t>(entry.base)] ? 1 : 0;
        }
        r->moveIndex = static_cast<std::int32_t>(moves.size());
        moves.push_back(entry);
        groups.push_back(r->group);
    }
    // Drop entries that neither move themselves nor carry another's motion.
    // A base always precedes its entries, so one backward pass sees every
    // count final before it tests it.
    std::vector<std::int16_t> renumbered(moves.size(), -1);
    std::vector<bool> kept(moves.size(), true);
    // Dropping an entry can free its base in turn. If entry 2 follows 1, 1 follows 0 and none is
    // repositioned, 2 goes first, then 1, then 0.
    for (std::size_t k = moves.size(); k-- > 0;) {
        if (moves[k].dependants == 0 && !(moves[k].flags & kPlanRepositioned)) {
            kept[k] = false;
            if (moves[k].base >= 0)
                --moves[static_cast<std::size_t>(moves[k].base)].dependants;
        }
    }
    // Closes the gaps in place. A kept entry still counts as a dependant of its base, so the base
    // was kept and already has its new number: with entry 1 of 0 to 2 dropped, entry 2 becomes 1.
    std::size_t next = 0;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        if (!kept[k])
            continue;
        renumbered[k] = static_cast<std::int16_t>(next);
        DragMoveEntry entry = moves[k];
        if (entry.base >= 0)
            entry.base = renumbered[static_cast<std::size_t>(entry.base)];
        moves[next++] = entry;
    }
    moves.resize(next);
    return true;
}

void releasePlanner() {
    for (int i = 0; i < planner().recordCount; ++i) {
        DragPlanRec* r = pagedTableAt<DragPlanRec>(planner().records, i);
        // The records are about to be freed, so the objects must stop pointing at them.
        if (r->object != nullptr)
            r->object->side->dragPlan = nullptr;
    }
    freePagedTable(planner().records);
    freePagedTable(planner().groups);
    planner() = Planner{};
}
}  // namespace

// Walks from the chained objects down through their children. A chained object that also depends
// on another one ends with both marks, 0xD.
std::vector<DragOrderedEntry> collectDragAffected(GObj* chain) {
    constexpr std::int16_t kChained = 0xC;
    constexpr std::int16_t kAffected = 0x1;
    std::unordered_map<const GObj*, std::int16_t> marks;
    std::vector<GObj*> pending;
    for (GObj* obj = chain; obj != nullptr; obj = obj->chainLink) {
        marks[obj] |= kChained;
        pending.push_back(obj);
    }
    while (!pending.empty()) {
        GObj* parent = pending.back();
        pending.pop_back();
        for (GObj* child : listPointers<GObj>(parent->children)) {
            if (childRule(parent, child, kDragTranslate) == kDragNeverAsked)
                continue;
            std::int16_t& mark = marks[child];
            // A zero mark means the object was not reached before, so each object is queued once
            // even when several parents lead to it.
            if (mark == 0)
                pending.push_back(child);
            mark |= kAffected;
        }
    }
    std::vector<DragOrderedEntry> affected;
    affected.reserve(marks.size());
    Sketch* sketch = currentSketch();
    // The map has no useful order, so the result follows the sketch's own list. Objects outside
    // the current sketch are left out, and without a sketch the result is empty.
    for (GObj* obj = sketch != nullptr ? sketch->firstObject : nullptr; obj != nullptr;
         obj = obj->next) {
        const auto it = marks.find(obj);
        if (it != marks.end())
            affected.push_back({obj, it->second});
    }
    return affected;
}

// Requests a state for each dragged object, runs the worklist and builds both lists, stopping at
// the first step that fails.
bool planDrag(int mode, GObj* const* objects, int count, DragPlan& out) {
    out.ordered.clear();
    out.moves.clear();
    planner() = Planner{};
    planner().mode = mode;
    planner().records = newPagedTable(kRecordsPerBlock, sizeof(DragPlanRec), 0, kAllocZero);
    planner().groups = newPagedTable(kRecordsPerBlock, sizeof(GObj*), 0, kAllocZero);
    bool ok = planner().records != nullptr && planner().groups != nullptr;
    for (int i = 0; i < count && ok; ++i) {
        ok = requestState(5, objects[i], nullptr, 0);
    }
    ok = ok && runWorklist() && buildOrderedList(out.ordered) &&
         buildMoveList(out.ordered, out.moves);
    // Runs on success and failure alike, and only after both lists are built, since building them
    // reads the records.
    releasePlanner();
    if (!ok) {
        out.ordered.clear();
        out.moves.clear();
    }
    return ok;
}
}  // namespace trellion
