/*
 * Keeps the sketch's doubly linked chain of objects in an order where parents stand before the
 * objects built on them. Moves are decided by comparing chainPosition, so the numbers must match
 * the chain before a reordering starts; renumberGObjs sets them, and moveGObjAfter corrects just
 * the stretch it disturbs. Walks that mark objects share one visit stamp in the sketch, and
 * raising it makes older marks void. chainOrder and restoreChainOrder save and put back a whole
 * order, and the last function rearranges the separate selection list.
 */
#include "model/order/object_order.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
// Leaves the object's own links as they were, still pointing into the chain. Callers link it in
// again at once, which overwrites them.
void unlinkFromChain(Sketch* sketch, GObj* obj) {
    ++sketch->chainEdits;
    (obj->previous ? obj->previous->next : sketch->firstObject) = obj->next;
    (obj->next ? obj->next->previous : sketch->lastObject) = obj->previous;
}

// A null `after` links the object in at the front. Positions are not touched, so the caller has to
// number the chain again.
void linkAfter(Sketch* sketch, GObj* obj, GObj* after) {
    ++sketch->chainEdits;
    GObj* next = after ? after->next : sketch->firstObject;
    obj->previous = after;
    obj->next = next;
    (after ? after->next : sketch->firstObject) = obj;
    (next ? next->previous : sketch->lastObject) = obj;
}

// The parent in the sketch that comes last in the chain, by position.
GObj* latestParent(const GObj* obj) {
    GObj* latest = nullptr;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (isInSketchChain(*parent) &&
            (!latest || parent->chainPosition > latest->chainPosition)) {
            latest = parent;
        }
    }
    return latest;
}
}  // namespace

// True when `other` is found among the ancestors of `obj`, in that order of arguments. An object
// does not count as its own ancestor. The stamp keeps a parent that is reached along several paths
// from being searched more than once.
bool isAncestor(GObj* obj, GObj* other) {
    const std::int32_t stamp = ++currentSketch()->visitStamp;
    std::vector<GObj*> pending{obj};
    while (!pending.empty()) {
        GObj* at = pending.back();
        pending.pop_back();
        for (GObj* parent : listPointers<GObj>(at->parents)) {
            if (parent == other) {
                return true;
            }
            if (parent->visitStamp != stamp) {
                parent->visitStamp = stamp;
                pending.push_back(parent);
            }
        }
    }
    return false;
}

// Numbers the chain 0, 1, 2 and so on from the front. Objects outside it keep whatever number they
// had, which is why callers test isInSketchChain before comparing.
void renumberGObjs() {
    std::int32_t position = 0;
    for (GObj* obj = currentSketch()->firstObject; obj; obj = obj->next) {
        obj->chainPosition = position++;
    }
}

std::vector<GObj*> chainOrder() {
    std::vector<GObj*> order;
    for (GObj* at = currentSketch()->firstObject; at != nullptr; at = at->next) {
        order.push_back(at);
    }
    return order;
}

// Objects found in the chain come first, in chain order, and the rest follow in the order given;
// repeats are dropped. With the chain A B C, the list C X A C becomes A C X.
std::vector<GObj*> inConstructionOrder(const std::vector<GObj*>& objects) {
    if (objects.size() < 2) {
        return objects;
    }
    std::unordered_map<const GObj*, bool> placed;
    for (GObj* obj : objects) {
        placed.emplace(obj, false);
    }
    std::vector<GObj*> ordered;
    ordered.reserve(placed.size());
    const Sketch* sketch = currentSketch();
    // The walk ends as soon as all the objects wanted are placed, or at the marker of an unlinked
    // object.
    for (GObj* at = sketch != nullptr ? sketch->firstObject : nullptr;
         at != nullptr && at != kUnlinked && ordered.size() < placed.size(); at = at->next) {
        if (const auto found = placed.find(at); found != placed.end() && !found->second) {
            found->second = true;
            ordered.push_back(at);
        }
    }
    for (GObj* obj : objects) {
        if (bool& done = placed[obj]; !done) {
            done = true;
            ordered.push_back(obj);
        }
    }
    return ordered;
}

// Relinks the whole chain to a saved order. All checks come before the first write, so false
// leaves the chain as it was.
bool restoreChainOrder(const std::vector<GObj*>& order) {
    Sketch* sketch = currentSketch();
    std::unordered_map<const GObj*, std::size_t> place;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!place.emplace(order[i], i).second) {
            return false;
        }
    }
    std::size_t length = 0;
    for (GObj* at = sketch->firstObject; at != nullptr; at = at->next, ++length) {
        if (place.count(at) == 0) {
            return false;
        }
    }
    // The order has no repeats and holds all objects of the chain, so equal lengths prove that
    // both hold the same objects.
    if (length != order.size()) {
        return false;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (GObj* parent : listPointers<GObj>(order[i]->parents)) {
            const auto found = place.find(parent);
            // Refuses an order that puts an object ahead of one of its parents, or one with a
            // parent that is not in the order at all.
            if (found == place.end() || found->second >= i) {
                return false;
            }
        }
    }
    GObj* previous = nullptr;
    for (GObj* obj : order) {
        obj->previous = previous;
        obj->next = nullptr;
        (previous ? previous->next : sketch->firstObject) = obj;
        previous = obj;
    }
    sketch->lastObject = previous;
    ++sketch->structureCounter;
    ++sketch->chainEdits;
    renumberGObjs();
    return true;
}

void moveGObjAfter(GObj* obj, GObj* other) {
    Sketch* sketch = currentSketch();
    if (obj == other || obj->previous == other) {
        return;
    }
    const bool forward = !other || obj->chainPosition < other->chainPosition;
    // Read before the move, because linkAfter overwrites obj->next.
    GObj* oldNext = obj->next;
    // The first number to give out again. In A0 B1 C2 D3, moving B behind D starts at 1 from the
    // old neighbour C and gives A0 C1 D2 B3; moving D behind A starts at 0 + 1 from D itself and
    // gives A0 D1 B2 C3.
    const std::int32_t low = forward ? obj->chainPosition : (other ? other->chainPosition + 1 : 0);
    unlinkFromChain(sketch, obj);
    linkAfter(sketch, obj, other);
    ++sketch->structureCounter;
    // Only the objects between the two places change position.
    std::int32_t position = low;
    if (forward) {
        for (GObj* at = oldNext; at; at = at->next) {
            at->chainPosition = position++;
            if (at == obj) {
                break;
            }
        }
    } else {
        for (GObj* at = obj; at && at != oldNext; at = at->next) {
            at->chainPosition = position++;
        }
    }
}

namespace {
// The children in chain order. The order of a children list is no part of a
// document and Undo does not always give it back, so reordering goes by the
// chain alone: a step redone from the same chain reorders as it did at first.
std::vector<GObj*> childrenInChainOrder(const GObj* obj) {
    std::vector<GObj*> children;
    for (GObj* child : listPointers<GObj>(obj->children)) {
        children.push_back(child);
    }
    std::stable_sort(children.begin(), children.end(), [](const GObj* a, const GObj* b) {
        return a->chainPosition < b->chainPosition;
    });
    return children;
}
}  // namespace

// Moves an object only when one of its parents stands behind it, and returns whether it did, which
// tells reorderDescendants whether to go on below it.
bool moveBehindLatestParent(GObj* obj) {
    GObj* latest = latestParent(obj);
    if (!latest || latest->chainPosition < obj->chainPosition) {
        return false;
    }
    moveGObjAfter(obj, latest);
    return true;
}

// Follows only children that moved, as a child left in place has not overtaken anything below it.
// In S0 M1 T2, with S now built on T and M on S, S moves first, giving M T S, and then M, giving T
// S M. The object passed in is not moved. The loop ends only if no object depends on itself.
void reorderDescendants(GObj* obj) {
    std::vector<GObj*> pending{obj};
    while (!pending.empty()) {
        GObj* at = pending.back();
        pending.pop_back();
        for (GObj* child : childrenInChainOrder(at)) {
            if (isInSketchChain(*child) && moveBehindLatestParent(child)) {
                pending.push_back(child);
            }
        }
    }
}

void reorderAfterParents(GObj* obj) {
    renumberGObjs();
    if (isInSketchChain(*obj)) {
        moveBehindLatestParent(obj);
    }
    reorderDescendants(obj);
    // The call above stops at children that were already in place. This pass also goes below
    // those, so a grandchild out of order under an unmoved child is put right too.
    for (GObj* child : childrenInChainOrder(obj)) {
        if (isInSketchChain(*child)) {
            moveBehindLatestParent(child);
            reorderDescendants(child);
        }
    }
}

// Without renumberFirst the caller must have left the positions up to date. Without moveObject
// only the dependents are moved.
void reorderWithStamps(bool renumberFirst, bool moveObject, GObj* obj) {
    if (renumberFirst) {
        renumberGObjs();
    }
    if (moveObject && isInSketchChain(*obj)) {
        moveBehindLatestParent(obj);
    }
    reorderDescendants(obj);
}

// Moves a group in one go: the objects that now stand ahead of a parent, with all that depends on
// them in the chain, become one block behind the last parent outside the group. In A0 B1 C2 D3,
// with B now built on D and C on B, the result is A D B C. Positions must be up to date on entry.
void reorderBehindNewParents(GObj* const* objects, std::size_t count) {
    Sketch* sketch = currentSketch();
    // The chain order of each member; the visit stamps mark the group.
    std::vector<std::pair<std::int32_t, GObj*>> members;
    for (std::size_t i = 0; i < count; ++i) {
        GObj* obj = objects[i];
        GObj* latest = isInSketchChain(*obj) ? latestParent(obj) : nullptr;
        if (latest && latest->chainPosition > obj->chainPosition) {
            members.push_back({obj->chainPosition, obj});
        }
    }
    if (members.empty()) {
        return;
    }
    const std::int32_t mark = ++sketch->visitStamp;
    std::size_t kept = 0;
    // Drops objects that were passed in twice by closing up the list in place; linking a member in
    // twice would corrupt the chain.
    for (const auto& member : members) {
        if (member.second->visitStamp != mark) {
            member.second->visitStamp = mark;
            members[kept++] = member;
        }
    }
    members.resize(kept);
    // Everything that depends on a mover moves with it.
    for (std::size_t i = 0; i < members.size(); ++i) {
        for (GObj* child : listPointers<GObj>(members[i].second->children)) {
            if (isInSketchChain(*child) && child->visitStamp != mark) {
                members.push_back({child->chainPosition, child});
                child->visitStamp = mark;
            }
        }
    }
    // The old positions put parents ahead of dependents within the block, except where a new
    // parent link between members says otherwise.
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    GObj* after = nullptr;
    // Starts below 0 so that a parent at the very front of the chain can be chosen too.
    std::int32_t afterPosition = -1;
    for (const auto& member : members) {
        for (GObj* parent : listPointers<GObj>(member.second->parents)) {
            // Members are left out by their mark, since they are about to be unlinked and cannot
            // serve as the anchor. Nothing may raise the visit stamp between the marking and this
            // test.
            if (isInSketchChain(*parent) && parent->visitStamp != mark &&
                parent->chainPosition > afterPosition) {
                after = parent;
                afterPosition = parent->chainPosition;
            }
        }
    }
    // The whole group is taken out before any of it is linked in again. The anchor carries no mark
    // and so stays in the chain.
    for (const auto& member : members) {
        unlinkFromChain(sketch, member.second);
    }
    for (const auto& member : members) {
        linkAfter(sketch, member.second, after);
        after = member.second;
    }
    ++sketch->structureCounter;
    renumberGObjs();
}

// Each point that follows a non-point is moved to the head of the list, so such points end up in
// reverse order. With segments s and t, the selection s A t B becomes A s t B and then B A s t.
// The other objects keep their order among themselves.
void pointsFirstInSelection() {
    Sketch* sketch = currentSketch();
    bool seenOther = false;
    GObj* predecessor = nullptr;
    for (GObj* at = sketch->firstSelected; at;) {
        // Read first, because moving a point to the head overwrites its link.
        GObj* next = at->nextSelected;
        if (at->kind != kind::Point) {
            seenOther = true;
            predecessor = at;
        } else if (seenOther) {
            // The predecessor is set here, as seenOther becomes true only together with it. It
            // stays the same when a point is taken out, so several points in a row are unlinked
            // from behind the same object.
            predecessor->nextSelected = next;
            at->nextSelected = sketch->firstSelected;
            sketch->firstSelected = at;
        } else {
            predecessor = at;
        }
        at = next;
    }
}

}  // namespace trellion
