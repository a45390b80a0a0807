// The state machine of drag planning: each object on the worklist is worked
// through the state asked of it (move, group move, parent moved, recompute),
// by the drag rules its constraint gives its parents.
#include <algorithm>

#include "model/constraints/constraint.h"
#include "model/drag/drag_planner.h"
#include "model/objects/queries/gobj_relations.h"

namespace trellion {

namespace drag_planner {

namespace {

// Indexed by state: states 1 to 4 each get a bit of their own, and 0 and 5 add nothing.
// requestState ORs the masks of the pending and the asked state, so the pair can be tested in
// either order.
constexpr std::array<int, 6> kStateMask{0, 8, 2, 1, 16, 0};

// Turns rule codes into the bit set askParents tests: codes({1, 3}) is 2 | 8 = 10.
constexpr int codes(std::initializer_list<int> list) {
    int mask = 0;
    for (int c : list)
        mask |= 1 << c;
    return mask;
}

// One state for the whole module, so only one plan can be under way at a time.
Planner gPlanner;

// Returns the object's record, or adds one at the end of the table. Null means the table gave no
// slot; the count is raised only after that check, so a failure leaves the planner as it was.
DragPlanRec* makeRecord(GObj* obj) {
    if (DragPlanRec* existing = dragPlanOf(*obj)) {
        return existing;
    }
    auto* record = pagedTableAt<DragPlanRec>(gPlanner.records, gPlanner.recordCount);
    if (record == nullptr) {
        return nullptr;
    }
    ++gPlanner.recordCount;
    *record = DragPlanRec{};
    record->object = obj;
    // The object keeps this raw pointer, so a record must stay where it is while the table grows.
    gobjSide(obj).dragPlan = record;
    return record;
}

// The object must already have a record, since the links live there. requestState calls this only
// when nothing is pending, which keeps an object from being linked twice.
void appendToWorklist(GObj* obj) {
    DragPlanRec* r = rec(obj);
    r->workNext = nullptr;
    r->workPrevious = gPlanner.workTail;
    if (gPlanner.workTail != nullptr) {
        rec(gPlanner.workTail)->workNext = obj;
    } else {
        gPlanner.workHead = obj;
    }
    gPlanner.workTail = obj;
}

// Needs a non-empty list. The links of the popped object are left stale; appendToWorklist sets
// both again if the object comes back.
GObj* popWorklist() {
    GObj* obj = gPlanner.workHead;
    gPlanner.workHead = rec(obj)->workNext;
    if (gPlanner.workHead == nullptr) {
        gPlanner.workTail = nullptr;
    } else {
        rec(gPlanner.workHead)->workPrevious = nullptr;
    }
    return obj;
}

// The chain holds objects in the order they were first worked. inChain stays set, so an object
// that returns to the worklist is not linked again.
void appendToChain(GObj* obj) {
    DragPlanRec* r = rec(obj);
    r->inChain = true;
    r->chainNext = nullptr;
    if (gPlanner.chainLast != nullptr) {
        rec(gPlanner.chainLast)->chainNext = obj;
    } else {
        gPlanner.chainFirst = obj;
    }
    gPlanner.chainLast = obj;
}

}  // namespace

Planner& planner() {
    return gPlanner;
}

namespace {}  // namespace

// Asks for a state by queueing it, or by merging it with the one still pending. A group below 0
// leaves the object's group alone. False means only that no record could be made.
bool requestState(int state, GObj* obj, GObj* asker, int group) {
    const bool isNew = rec(obj) == nullptr;
    DragPlanRec* r = makeRecord(obj);
    if (r == nullptr) {
        return false;
    }
    // State 5 on a fresh object marks a value object when its first parent is a value parent or
    // never asked. Otherwise the request becomes an ordinary move.
    if (isNew && state == 5) {
        const std::int32_t own = ruleOf(obj, 0);
        if (own == kDragValueParent || own == kDragNeverAsked) {
            r->flags = kPlanValueObject;
        } else {
            state = 1;
        }
    }
    const int b = r->pending;
    // A pending 5 gives way to whatever is asked next. The object is already on the worklist, so
    // it is not appended again.
    if (b == 5) {
        r->pending = state;
        if (group >= 0)
            r->group = static_cast<std::int16_t>(group);
        return true;
    }
    // Nothing new is asked, or the object is already the root of a move and needs no second move
    // request.
    if ((state == b && group == r->group) || (state == 1 && (r->flags & kPlanRoot))) {
        return true;
    }
    if (b != 0) {
        // A moved parent in the same group tells an object that already moves nothing new. If that
        // parent does not move itself, the notice counts as a group move, except for a root.
        if (state == 3 && (r->flags & kPlanMoves) && asker != nullptr &&
            r->group == rec(asker)->group) {
            if (rec(asker)->flags & kPlanMoves)
                return true;
            if ((r->flags & kPlanRoot) == 0)
                state = 2;
        }
        const int c =
            kStateMask[static_cast<std::size_t>(b)] | kStateMask[static_cast<std::size_t>(state)];
        // States 2 and 3 for one group merge into a group move. State 3 with a move, or with a
        // group move of another group, cannot be met by moving and becomes a recompute: pending 2
        // in group 5 and asked 3 for group 7 give state 4, group 0.
        if (c == 3 && (group == -1 || group == r->group)) {
            state = 2;
        } else if ((c & 1) && (c & 10)) {
            state = 4;
            group = 0;
        }
        // Otherwise the higher state wins: a pending recompute (4) outlasts a later move (1),
        // while a group move (2) replaces a pending move.
        if (state < b)
            return true;
    } else {
        appendToWorklist(obj);
    }
    r->pending = state;
    if (group >= 0)
        r->group = static_cast<std::int16_t>(group);
    return true;
}

namespace {

// For these constraints the last parent is left out of the tally, though askParents still walks
// it.
bool omitsLastParent(const GObj* obj) {
    return obj->constraint == constraint::GeomLocus || obj->constraint == 108 ||
           obj->constraint == constraint::CustomTransformedPath;
}

// Sums up, per rule code, how many of the object's parents are planned so far. The state handlers
// choose by this summary, which is not refreshed by the requests they make.
void tallyParents(GObj* obj) {
    gPlanner.tally.fill(0);
    gPlanner.conflict = false;
    const DragPlanRec* self = rec(obj);
    int last = parentCount(obj) - 1;
    if (omitsLastParent(obj))
        --last;
    for (int position = last; position >= 0; --position) {
        const std::int32_t code = ruleOf(obj, position);
        // Codes above this have no slot in the tally.
        if (code > kDragMeasuredValue)
            continue;
        const GObj* parent = parentAt(obj, position);
        const bool planned = isPlanned(parent);
        if (planned) {
            const DragPlanRec* p = rec(parent);
            // A source driven by another object, or a planned parent in another group, cannot
            // share this object's motion. Measured values are exempt.
            if ((code == kDragSource && p->driver != obj) ||
                (code != kDragSource && code != kDragMeasuredValue && p->group != self->group)) {
                gPlanner.conflict = true;
            }
        }
        int& t = gPlanner.tally[static_cast<std::size_t>(code)];
        // The first parent of a code sets 3 or 1, and a later one that differs turns it into 2 for
        // good: planned then unplanned goes 3, 2.
        if (t == 0) {
            t = planned ? 3 : 1;
        } else if ((t == 1 && planned) || (t == 3 && !planned)) {
            t = 2;
        }
    }
}

// Requests the state of each parent whose rule code is in the mask. With key set, value and
// measured parents without a record may be brought into the plan too; without it they are passed
// over.
bool askParents(GObj* obj, int mask, int state, int group, bool key) {
    for (int position = parentCount(obj) - 1; position >= 0; --position) {
        const std::int32_t code = ruleOf(obj, position);
        if ((mask & (1 << code)) == 0)
            continue;
        GObj* parent = parentAt(obj, position);
        if (code == kDragValueParent) {
            if (parent->kind == kind::Expression &&
                (rec(parent) == nullptr || parent->constraint == constraint::Free)) {
                continue;
            }
            if (rec(parent) == nullptr && (!key || obj->kind == kind::Expression))
                continue;
        }
        if (code == kDragMeasuredValue && !key && rec(parent) == nullptr)
            continue;
        if (state == 2) {
            DragPlanRec* p = makeRecord(parent);
            if (p == nullptr)
                return false;
            // The driver is the object that makes this parent move. If the parent later falls back
            // to a recompute, the driver is told through this link.
            p->driver = obj;
        }
        if (!requestState(state, parent, nullptr, group))
            return false;
    }
    return true;
}

// Adds to the mask the codes of parents that must move too, and returns whether codes 2 and 3 are
// each absent or at least partly planned and code 4 absent or fully planned. With t[4] at 2 the
// mask gains 1, 3 and 4, but the result is false.
bool tallyMask(int& mask) {
    const auto& t = gPlanner.tally;
    if (t[2] > 1)
        mask |= codes({1, 2, 3});
    if ((t[1] > 1 && gPlanner.conflict) || t[3] > 1)
        mask |= codes({1, 3});
    if (t[4] > 1)
        mask |= codes({1, 3, 4});
    return t[2] != 1 && t[4] != 1 && t[4] != 2 && t[3] != 1;
}

bool tally4Settled() {
    return gPlanner.tally[4] == 0 || gPlanner.tally[4] == 3;
}

// Gives up moving the object as a body and has it computed from its parents, which are asked to
// move instead.
bool recomputeRequest(GObj* obj) {
    DragPlanRec* r = rec(obj);
    // The driver planned on this object moving with it, so it must be recomputed as well. This has
    // to come before the driver link is cleared.
    if ((r->flags & kPlanMoves) && r->driver != nullptr) {
        if (!requestState(4, r->driver, obj, 0))
            return false;
    }
    r->group = 0;
    r->driver = nullptr;
    // Assigned, not added: the move and root flags of an earlier state must go, and only the value
    // object mark survives.
    r->flags = static_cast<std::int16_t>(kPlanRecomputed | (r->flags & kPlanValueObject));
    if (!askParents(obj, codes({0, 5}), 1, 0, false))
        return false;
    // Codes 0 and 5 are asked again because a true key now reaches value parents the first pass
    // skipped. Group -1 keeps the groups already given.
    int mask = codes({0, 5});
    const bool key = tallyMask(mask);
    if (key && tally4Settled())
        r->flags |= kPlanNoOwnRecompute;
    return askParents(obj, mask, 1, -1, key);
}

// The group number of the sources of images under the same transformation.
int findOrMakeGroup(GObj* obj) {
    const DragPlanRec* self = rec(obj);
    for (int g = 1; g < gPlanner.nextGroup; ++g) {
        GObj* rep = *pagedTableAt<GObj*>(gPlanner.groups, g);
        const DragPlanRec* r = rep != nullptr ? rec(rep) : nullptr;
        // The representative's current record is checked, so one that has since changed group or
        // stopped moving no longer matches.
        if (r != nullptr && r->group == self->group && (r->flags & kPlanMoves) &&
            sameConstruction(rep, obj)) {
            return g;
        }
    }
    GObj** slot = pagedTableAt<GObj*>(gPlanner.groups, gPlanner.nextGroup);
    if (slot == nullptr)
        return 0;
    *slot = obj;
    // Numbers start at 1, which leaves 0 free to mean failure here and the ungrouped motion
    // elsewhere.
    return gPlanner.nextGroup++;
}

bool groupSource(GObj* obj, int group) {
    GObj* first = parentAt(obj, 0);
    DragPlanRec* p = makeRecord(first);
    if (p == nullptr)
        return false;
    // The group is written before the request so that a pending state 3 on the source merges into
    // a group move; with a differing group it would turn into a recompute.
    p->group = static_cast<std::int16_t>(group);
    p->driver = obj;
    return askParents(obj, codes({1}), 2, group, false);
}

// Moves the object itself if no parent stands in the way; otherwise falls back to a recompute,
// asking the parents that carry it to move first.
bool moveRequest(GObj* obj) {
    DragPlanRec* r = rec(obj);
    const auto& t = gPlanner.tally;
    if (ruleOf(obj, 0) == kDragValueParent) {
        return askParents(obj, codes({5}), 1, 0, false) && recomputeRequest(obj);
    }
    if (t[2] > 1 || t[3] > 1 || t[4] > 1)
        return recomputeRequest(obj);
    if (t[0] != 0) {
        return askParents(obj, codes({0}), 1, 0, false) && recomputeRequest(obj);
    }
    GObj* first = t[1] != 0 ? parentAt(obj, 0) : nullptr;
    // Planned sources rule out a direct move unless all of them are planned and the first is
    // already driven by this object.
    if (t[1] >= 2 && (t[1] != 3 || rec(first) == nullptr || rec(first)->driver != obj)) {
        return recomputeRequest(obj);
    }
    // The object now moves on its own account, so whatever drove it can no longer rely on it.
    if (r->driver != nullptr) {
        if (!requestState(4, r->driver, obj, 0))
            return false;
        r->driver = nullptr;
    }
    r->flags = kPlanMoves | kPlanRoot | kPlanRecomputed;
    if (t[2] == 0 && t[3] == 0 && t[4] == 0)
        r->flags |= kPlanNoOwnRecompute;
    r->group = 0;
    if (t[1] == 0) {
        r->flags |= kPlanRepositioned;
        return true;
    }
    const int group = findOrMakeGroup(obj);
    if (group == 0)
        return false;
    if (t[1] != 1 && rec(first) != nullptr && rec(first)->group == group)
        return true;
    return groupSource(obj, group);
}

// Moves the object along with its group. Parents that must come along are asked for the same
// group, while unplanned sources get a group found through findOrMakeGroup.
bool groupMove(GObj* obj) {
    DragPlanRec* r = rec(obj);
    const auto& t = gPlanner.tally;
    const int group = r->group;
    if (gPlanner.conflict || t[0] != 0 || t[1] != 0 || t[2] > 1 || t[3] > 1 || t[4] > 1) {
        // Here the planned parents already fix the object in a way that a shared motion cannot
        // keep.
        if (t[3] > 1 || (t[2] > 1 && t[1] != 0) || gPlanner.conflict) {
            return recomputeRequest(obj);
        }
        r->flags = static_cast<std::int16_t>(kPlanMoves | (group == 0 ? kPlanRecomputed : 0));
        if (!askParents(obj, codes({0}), 2, group, false))
            return false;
        if (t[1] == 1) {
            const int sourceGroup = findOrMakeGroup(obj);
            if (sourceGroup == 0 || !askParents(obj, codes({1}), 2, sourceGroup, false)) {
                return false;
            }
            r->walk = kSourceJoined;
        }
        if (t[2] < 2) {
            if (t[2] == 0 && t[3] == 0 && tally4Settled() && group == 0) {
                r->flags |= kPlanNoOwnRecompute;
            }
        } else {
            if (!askParents(obj, codes({2, 3}), 2, group, false))
                return false;
            if (group == 0 && tally4Settled())
                r->flags |= kPlanNoOwnRecompute;
        }
        if (t[4] >= 2)
            return askParents(obj, codes({4}), 2, group, false);
        return true;
    }
    r->flags |= kPlanMoves;
    if (ruleOf(obj, 0) == kDragValueParent) {
        return askParents(obj, codes({5}), 2, group, false);
    }
    r->flags |= kPlanMoves | kPlanRepositioned;
    return true;
}

// Checks whether what was planned for the object still holds now that a parent has changed, and
// falls back to a recompute where it does not.
bool parentMoved(GObj* obj) {
    DragPlanRec* r = rec(obj);
    const auto& t = gPlanner.tally;
    const auto some = [](int v) { return v == 2 || v == 3; };
    if (r->flags & kPlanMoves) {
        if (some(t[2]) || some(t[4]) || some(t[3])) {
            if (!recomputeRequest(obj))
                return false;
        } else if (t[0] != 0) {
            // Every parent that goes with the object must itself move in the same group; one that
            // is unplanned or in another group breaks this.
            bool follows = true;
            for (int position = parentCount(obj) - 1; position >= 0; --position) {
                if (ruleOf(obj, position) != kDragWithObject)
                    continue;
                const DragPlanRec* p = rec(parentAt(obj, position));
                follows =
                    follows && p != nullptr && p->group == r->group && (p->flags & kPlanMoves);
            }
            if (!follows && !recomputeRequest(obj))
                return false;
        } else if (t[1] != 0) {
            const int group = findOrMakeGroup(obj);
            if (group == 0)
                return false;
            const DragPlanRec* first = rec(parentAt(obj, 0));
            if ((first == nullptr || first->group != group) && !recomputeRequest(obj)) {
                return false;
            }
        }
    } else if ((r->flags & kPlanRecomputed) && !(r->flags & kPlanNoOwnRecompute)) {
        int mask = codes({0, 5});
        const bool key = tallyMask(mask);
        if (key && tally4Settled())
            r->flags |= kPlanNoOwnRecompute;
        if (!askParents(obj, mask, 1, -1, key))
            return false;
    }
    // A value object reached for the first time by a change must pass it on, so its children are
    // opened to another visit. The processed flag set next also makes isPlanned count it.
    if ((r->flags & kPlanValueObject) && !(r->flags & kPlanProcessed)) {
        r->walk &= ~kChildrenVisited;
    }
    r->flags |= kPlanProcessed;
    return true;
}

bool visitChildren(GObj* obj) {
    DragPlanRec* r = rec(obj);
    int count = 0;
    listCount(obj->children, &count);
    for (int i = count - 1; i >= 0; --i) {
        GObj* child = listPointer<GObj>(obj->children, i);
        const std::int32_t c = childRule(obj, child, gPlanner.mode);
        if (c == kDragNeverAsked)
            continue;
        // Only a child that goes with the object inherits its group; for others -1 leaves the
        // group unchanged.
        if (!requestState(3, child, obj, c == kDragWithObject ? r->group : -1))
            return false;
    }
    r->walk |= kChildrenVisited;
    return true;
}

}  // namespace

// Runs until no request is left. Handlers only queue requests and never work another object
// directly, so the shared tally stays that of the object in hand. A false result leaves the rest
// of the worklist unworked.
bool runWorklist() {
    while (gPlanner.workHead != nullptr) {
        GObj* obj = popWorklist();
        DragPlanRec* r = rec(obj);
        const int a = r->pending;
        // Cleared before the handler runs, so a request that comes back to this object queues it
        // again.
        r->pending = 0;
        if (!r->inChain) {
            appendToChain(obj);
            if (a != 5)
                r->flags |= kPlanProcessed;
        }
        tallyParents(obj);
        bool ok = true;
        switch (a) {
            case 0:
                continue;
            case 1:
                ok = moveRequest(obj);
                break;
            case 2:
                ok = groupMove(obj);
                break;
            case 3:
                ok = parentMoved(obj);
                break;
            case 4:
                ok = recomputeRequest(obj);
                break;
            default:
                break;
        }
        if (!ok)
            return false;
        const bool freeExpression =
            obj->kind == kind::Expression && obj->constraint == constraint::Free;
        // Children are told once, and not at all for an object that is still a bare value object
        // or for a free expression.
        if (r->flags != kPlanValueObject && !(r->walk & kChildrenVisited) && !freeExpression &&
            !visitChildren(obj)) {
            return false;
        }
    }
    return true;
}

// Parents before children, from a ring of the planned objects. A full turn
// of the ring that emits nothing means a cycle among them: the plan fails
// instead of spinning.
}  // namespace drag_planner

using namespace drag_planner;

std::int32_t ruleOf(const GObj* obj, int position) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record != nullptr ? dragRule(*record, planner().mode, position) : kDragNeverAsked;
}

// The rule by which the child depends on this parent. A parent may fill several positions; the
// first one whose code is not never-asked decides.
std::int32_t childRule(const GObj* parent, const GObj* child, int mode) {
    const Constraint* record = constraintRecord(child->constraint);
    if (record == nullptr)
        return kDragNeverAsked;
    const int count = parentCount(child);
    for (int position = 0; position < count; ++position) {
        if (parentAt(child, position) != parent)
            continue;
        std::int32_t code = dragRule(*record, mode, position);
        // For these two constraints the second parent goes with the child, unless the third parent
        // is a point on that very parent; then the table's code stands.
        if (position == 1 && (child->constraint == constraint::GeomLocus ||
                              child->constraint == constraint::CustomTransformedPath)) {
            const GObj* third = parentAt(child, 2);
            if (third != nullptr &&
                (third->constraint != constraint::PointOnPath || parentAt(third, 0) != parent)) {
                code = kDragWithObject;
            }
        }
        if (code != kDragNeverAsked)
            return code;
    }
    return kDragNeverAsked;
}

}  // namespace trellion
