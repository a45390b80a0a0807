/*
 * Keeps the chain of cells that records which sketch objects stand for a tool's givens, together
 * with the steps built from them and the points or edges placed on the way. beginCopyMap sizes the
 * cells and orderMatchChain links them; after that, recordGivenMatch fills a given and builds the
 * steps that became possible, and undoGivenMatch takes this back. Temporary matches build steps as
 * previews, which are replaced at the next match. The functions share the construction in
 * progress, whose hover, target and preview pointers must not outlive their objects, so
 * construction objects are destroyed through destroyConstructionObject.
 */
#include "interact/construction/given_match.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "interact/copy/copy_context.h"
#include "interact/interact_state.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/object_labels.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/kinds/geometric_kinds.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {
ConstructionInProgress& construction() {
    return interactState().construction;
}

// Cells lie in three ranges: givens, then steps up to objectCount, then extras. With 2 givens and
// 5 objects, cells 0 and 1 are givens, 2 to 4 are steps, and extras start at 5.
bool isGivenCell(const GivenMatchArray& array, int cell) {
    return cell < array.givenCount;
}

bool isExtraCell(const GivenMatchArray& array, int cell) {
    return cell >= array.objectCount;
}

// The cell whose link leads to `cell`, or -1 when the head does.
int predecessorOf(const GivenMatchArray& array, int cell) {
    int previous = -1;
    for (int at = array.chainHead; at != kMatchChainEnd; at = array.cells[at].next) {
        if (at == cell) {
            return previous;
        }
        previous = at;
    }
    // A cell that is not in the chain also gives -1, and relink would then replace the head.
    // Callers pass a cell that is linked.
    return -1;
}

void relink(GivenMatchArray& array, int predecessor, std::uint16_t to) {
    if (predecessor < 0) {
        array.chainHead = to;
    } else {
        array.cells[predecessor].next = to;
    }
}

// A step is ready once its parents among the tool's objects are chained. Parents outside that
// array do not hold it back.
bool parentsChained(const GivenMatchArray& array, const std::vector<bool>& chained, int step) {
    GObj* const* objects = array.source->toolObjects;
    for (GObj* parent : listPointers<GObj>(objects[step]->parents)) {
        const auto found = std::find(objects, objects + array.objectCount, parent);
        const auto index = static_cast<std::size_t>(found - objects);
        if (found != objects + array.objectCount && !chained[index]) {
            return false;
        }
    }
    return true;
}

void chainSteps(const GivenMatchArray& array, std::vector<bool>& chained, std::vector<int>& order) {
    if (array.source == nullptr || array.source->toolObjects == nullptr) {
        return;
    }
    // One forward pass is enough when steps stand after their parents in the array, because a step
    // chained here makes later ones ready in the same pass. A step that is not ready stays out
    // until a later call.
    for (int step = array.givenCount; step < array.objectCount; ++step) {
        if (!chained[static_cast<std::size_t>(step)] && parentsChained(array, chained, step)) {
            chained[static_cast<std::size_t>(step)] = true;
            order.push_back(step);
        }
    }
}

// Takes back what a cell's object was made or shown for.
void disposeCellObject(GivenMatchCell& cell) {
    GObj* obj = cell.object;
    if (obj == nullptr) {
        return;
    }
    obj->preview = static_cast<std::int16_t>(obj->preview & ~kTemporaryMark);
    // The flags decide what is undone. An existing object is never destroyed, and is hidden again
    // only if the match had shown it; an object made for the cell is destroyed.
    if ((cell.flags & kCellMatchedExisting) != 0) {
        if ((cell.flags & kCellShown) != 0) {
            setGObjHidden(obj, kHiddenByUser, false);
        }
    } else {
        destroyConstructionObject(obj);
    }
    cell.object = nullptr;
    cell.flags = 0;
}

bool isStepCell(const GivenMatchArray& array, int cell) {
    return cell >= array.givenCount && cell < array.objectCount;
}

// The step cells after `from` in the chain, up to the next given still
// unmatched (its steps cannot be built yet) or the end.
std::vector<int> stepsAfter(const GivenMatchArray& array, int from) {
    std::vector<int> steps;
    for (int at = array.cells[static_cast<std::size_t>(from)].next; at != kMatchChainEnd;
         at = array.cells[static_cast<std::size_t>(at)].next) {
        const GivenMatchCell& cell = array.cells[static_cast<std::size_t>(at)];
        // Matched givens and extra cells are passed over without ending the walk. In the chain
        // given 0, step 3, matched given 1, step 4, unmatched given 2, the steps after 0 are 3 and
        // 4.
        if (isGivenCell(array, at) && cell.object == nullptr) {
            break;
        }
        if (isStepCell(array, at)) {
            steps.push_back(at);
        }
    }
    return steps;
}

// An assumed given made by a click takes the given's label; "." names a
// given whose label stays hidden.
void labelAssumedGiven(const GivenMatchArray& array, int given, GObj* obj) {
    constexpr std::size_t kAssumedLabelLimit = 80;
    GObj* toolGiven = array.copy->sourceObjects[static_cast<std::size_t>(given)];
    if (!isAssumedGiven(toolGiven)) {
        return;
    }
    std::u16string_view text = labelText(toolGiven->label);
    // The label is cut to 80 UTF-16 units. If it is empty or cannot be set, the object is left
    // without being shown a label.
    text = text.substr(0, std::min(text.size(), kAssumedLabelLimit));
    if (text.empty() || setUserLabel(obj, text, true) != 0) {
        return;
    }
    if (text != u".") {
        showObjectLabel(obj, true, nullptr, false);
    }
}

// Builds the steps that follow `from` in the chain and are not built yet;
// with `temporary` the new ones are previews taken back with the given.
int buildChainSteps(GivenMatchArray& array, int from, bool temporary) {
    Sketch* sketch = currentSketch();
    CopyContext& copy = *array.copy;
    // The copier finds its parents through this map, so it is refreshed from the cells before any
    // step is copied; objects matched or built since the last run would otherwise be missed.
    for (int i = 0; i < array.objectCount; ++i) {
        const GivenMatchCell& cell = array.cells[static_cast<std::size_t>(i)];
        copy.map[static_cast<std::size_t>(i)].object = cell.object;
        copy.map[static_cast<std::size_t>(i)].flags =
            (cell.flags & kCellMatchedExisting) != 0 ? kCopyMatched : 0;
    }
    const std::int32_t modeWas = sketch->mode;
    sketch->mode = kSketchApplyingTool;
    int code = 0;
    for (const int step : stepsAfter(array, from)) {
        GivenMatchCell& cell = array.cells[static_cast<std::size_t>(step)];
        if (cell.object != nullptr) {
            // Steps built earlier stay as they are. A caller that wants them rebuilt on a new
            // given disposes of them first.
            continue;
        }
        GObj* made = nullptr;
        code = copyGObjToSketch(copy, copy.sourceObjects[static_cast<std::size_t>(step)], &made,
                                false);
        if (code != 0 || made == nullptr) {
            // A copy that reports success but yields no object counts as error 100. Leaving by
            // break rather than return lets the sketch mode be restored; steps built before the
            // failure stay in their cells.
            code = code != 0 ? code : 100;
            break;
        }
        cell.object = made;
        // The copier may have found an identical existing object instead of making one. The flag
        // keeps disposal from destroying it and the preview mark from being set on it.
        cell.flags = (copy.map[static_cast<std::size_t>(step)].flags & kCopyMatched) != 0
                         ? kCellMatchedExisting
                         : 0;
        recomputeGObj(made, &sketch->invalidRect, true);
        if (temporary && cell.flags == 0) {
            // A preview of the steps follows the pointer but is never picked.
            made->preview = static_cast<std::int16_t>(made->preview | kPreviewMark | kTemporaryMark);
        }
        invalidateGObj(made);
    }
    sketch->mode = modeWas;
    return code;
}

// Takes back the built steps after the given, the latest first so that no
// child outlives its parent.
void disposeStepsAfter(GivenMatchArray& array, int given) {
    const std::vector<int> steps = stepsAfter(array, given);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        disposeCellObject(array.cells[static_cast<std::size_t>(*it)]);
    }
}
}  // namespace

// Hides or shows the preview steps along with their given. Only objects carrying the temporary
// mark are touched, so existing objects matched by a step stay visible.
void showPreviewSteps(GivenMatchArray& array, int given, bool drawn) {
    if (array.copy == nullptr || given < 0 || given >= array.givenCount) {
        return;
    }
    for (const int step : stepsAfter(array, given)) {
        GivenMatchCell& cell = array.cells[static_cast<std::size_t>(step)];
        GObj* obj = cell.object;
        if (obj == nullptr || (obj->preview & kTemporaryMark) == 0) {
            continue;
        }
        if (!drawn && obj->hidden == kShown) {
            invalidateGObj(obj);
            setGObjHidden(obj, kHiddenByUser, false);
            // Remembers that the step was hidden here. Showing the steps again reveals just these,
            // and not a step that was hidden for another reason.
            cell.flags |= kCellHeldHidden;
        } else if (drawn && (cell.flags & kCellHeldHidden) != 0) {
            setGObjHidden(obj, kShown, false);
            cell.flags &= static_cast<std::uint16_t>(~kCellHeldHidden);
            invalidateGObj(obj);
        }
    }
}

int buildMatchedSteps(GivenMatchArray& array) {
    if (array.copy == nullptr || array.chainHead == kMatchChainEnd) {
        return 0;
    }
    // The steps of givens matched before any click come first in the chain.
    const int head = array.chainHead;
    if (!isGivenCell(array, head) || array.cells[static_cast<std::size_t>(head)].object == nullptr) {
        return 0;
    }
    return buildChainSteps(array, head, false);
}

int beginCopyMap(GivenMatchArray& array, int capacity, int givens, int objects, int mode) {
    array = GivenMatchArray{};
    try {
        // There is a cell for each object even when the capacity asked for is smaller: capacity 4
        // with 6 objects gives 6 cells. If memory runs out, the array stays in its reset state and
        // 100 is returned.
        array.cells.resize(static_cast<std::size_t>(std::max(capacity, objects)));
    } catch (const std::bad_alloc&) {
        return 100;
    }
    array.givenCount = givens;
    array.objectCount = objects;
    array.mode = mode;
    return 0;
}

void freeMatchArray(GivenMatchArray& array) {
    array = GivenMatchArray{};
}

std::uint16_t orderMatchChain(GivenMatchArray& array) {
    // The steps' parent lists live in the tool sketch's list arena.
    const bool ownArena = array.source != nullptr && array.source != currentSketch() &&
                          array.source->listArena != nullptr;
    CurrentSketchScope scope(ownArena ? array.source : currentSketch());
    // All links are rebuilt from nothing, and extra cells are not linked again, so the order must
    // be settled before extras are added.
    for (GivenMatchCell& cell : array.cells) {
        cell.next = kCellFree;
    }
    std::vector<bool> chained(array.cells.size(), false);
    std::vector<int> order;
    // A custom tool's givens are asked for in the order of its given list,
    // which its object array need not share.
    const std::vector<int> givens = toolGivenIndexes(array.source, array.givenCount);
    bool anyMatched = false;
    for (const int given : givens) {
        if (array.cells[static_cast<std::size_t>(given)].object != nullptr) {
            chained[static_cast<std::size_t>(given)] = true;
            order.push_back(given);
            anyMatched = true;
        }
    }
    // With nothing matched, steps that need no given would be chained ahead of the first given.
    // They wait until that given has been placed.
    if (anyMatched) {
        chainSteps(array, chained, order);
    }
    for (const int given : givens) {
        if (!chained[static_cast<std::size_t>(given)]) {
            chained[static_cast<std::size_t>(given)] = true;
            order.push_back(given);
            // Each unmatched given is followed by the steps it completes. Take givens 0 and 1,
            // step 2 on given 0 and step 3 on both: the chain is 0, 2, 1, 3. If given 1 was
            // matched beforehand, it is 1, 0, 2, 3.
            chainSteps(array, chained, order);
        }
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        array.cells[static_cast<std::size_t>(order[k])].next =
            k + 1 < order.size() ? static_cast<std::uint16_t>(order[k + 1]) : kMatchChainEnd;
    }
    array.chainHead = order.empty() ? kMatchChainEnd : static_cast<std::uint16_t>(order.front());
    return array.chainHead;
}

// Puts an object in an extra cell and links it directly before the given, so extras keep the order
// in which they were added. If given 0 is the head, adding cells 5 and 6 gives 5, 6, 0, and
// firstExtra stays at 5. The given must already be in the chain. Returns the cell, or -1 when none
// can be had.
int addConstructableGivenParentToMatchArray(GivenMatchArray& array, GObj* obj, std::uint16_t flags,
                                            int given, int* firstExtra) {
    std::printf("addConstructableGivenParentToMatchArray(SObj#%i with FirstCGSO %i)\n", given,
                firstExtra != nullptr ? *firstExtra : -1);
    int cell = -1;
    if (array.objectCount + array.extraCount >= static_cast<int>(array.cells.size())) {
        std::printf("Growing by 8\n");
        cell = static_cast<int>(array.cells.size());
        try {
            // Growing can move the cells, so a reference to a cell taken before this call must not
            // be used after it.
            array.cells.resize(array.cells.size() + kMatchArrayGrowth);
        } catch (const std::bad_alloc&) {
            return -1;
        }
    } else {
        for (int at = array.objectCount; at < static_cast<int>(array.cells.size()); ++at) {
            // Cells released by undoGivenMatch are used again. Both tests are needed, since a cell
            // still in the chain may hold no object.
            if (array.cells[static_cast<std::size_t>(at)].next == kCellFree &&
                array.cells[static_cast<std::size_t>(at)].object == nullptr) {
                cell = at;
                break;
            }
        }
    }
    if (cell < 0) {
        return -1;
    }
    const int predecessor = predecessorOf(array, given);
    GivenMatchCell& slot = array.cells[static_cast<std::size_t>(cell)];
    slot.object = obj;
    slot.flags = flags;
    slot.next = static_cast<std::uint16_t>(given);
    relink(array, predecessor, static_cast<std::uint16_t>(cell));
    if (firstExtra != nullptr && *firstExtra < 0) {
        *firstExtra = cell;
    }
    ++array.extraCount;
    std::printf(" Occupying cell#%i\n", cell);
    return cell;
}

// Saves the random seed and component colours from before the match, so that undoGivenMatch can
// return to them and a new attempt starts from the same values.
void beginGivenMatch(GivenMatchRecord& record) {
    record.seed = randomSeed();
    if (Sketch* sketch = currentSketch()) {
        record.colours = sketch->prefs.componentColors;
    }
}

int recordGivenMatch(GivenMatchRecord& record, GObj* obj, GivenMatchArray& array, bool matched,
                     bool shown, bool temporary) {
    if (record.currentGiven < 0 || record.currentGiven >= array.givenCount) {
        return 202;
    }
    GivenMatchCell& cell = array.cells[static_cast<std::size_t>(record.currentGiven)];
    // The former object is not disposed of here. A caller that replaces a temporary shape has to
    // clear the cell first, or that shape would stay in the sketch with no cell leading to it.
    cell.object = obj;
    cell.flags =
        static_cast<std::uint16_t>((matched ? kCellMatchedExisting : 0) | (shown ? kCellShown : 0));
    // Zero flags mean the object was made for this match. An existing object does not get the
    // mark, even during a temporary match.
    if (temporary && cell.flags == 0) {
        obj->preview = static_cast<std::int16_t>(obj->preview | kTemporaryMark);
    }
    if (array.copy != nullptr && !matched && !temporary) {
        labelAssumedGiven(array, record.currentGiven, obj);
    }
    if (Sketch* sketch = currentSketch()) {
        sketch->prefs.componentColors = record.colours;
    }
    if (array.copy == nullptr) {
        return 0;
    }
    // The steps built so far hang on the given's former object, so they go before new ones are
    // built on obj. This is also how preview steps give way to the final ones.
    disposeStepsAfter(array, record.currentGiven);
    const int code = buildChainSteps(array, record.currentGiven, temporary);
    if (temporary) {
        // New steps are made shown; if the given's object is hidden at the moment, they are hidden
        // with it.
        showPreviewSteps(array, record.currentGiven, obj->hidden == kShown);
    }
    return code;
}

void undoGivenMatch(GivenMatchArray& array, GivenMatchRecord& record) {
    const int given = record.currentGiven;
    if (given < 0 || given >= static_cast<int>(array.cells.size())) {
        return;
    }
    if (array.copy != nullptr && given < array.givenCount) {
        // Steps are taken back before the given's own object, since they may be its children.
        disposeStepsAfter(array, given);
    }
    // The walk begins at the first extra of the given, if there is one, passes the given itself
    // and ends at the next given or the end of the chain.
    int at = record.polygonStart >= 0 ? record.polygonStart : given;
    int previous = predecessorOf(array, at);
    bool pastGiven = false;
    while (at != kMatchChainEnd) {
        const int next = array.cells[static_cast<std::size_t>(at)].next;
        if (isGivenCell(array, at)) {
            if (pastGiven || at != given) {
                break;
            }
            pastGiven = true;
        }
        GivenMatchCell& cell = array.cells[static_cast<std::size_t>(at)];
        if (isExtraCell(array, at)) {
            // Placed points survive the undo and stay linked, so the shape alone is taken back.
            // Other extras, such as polygon edges, are disposed of and unlinked: point 5, edge 6,
            // given 0 becomes 5, 0.
            if (cell.object != nullptr && cell.object->kind == kind::Point) {
                previous = at;
                at = next;
                continue;
            }
            disposeCellObject(cell);
            cell.next = kCellFree;
            relink(array, previous, static_cast<std::uint16_t>(next));
            --array.extraCount;
            // Without this reset the record would name a free cell, and the next extra would not
            // be noted as the first.
            if (record.polygonStart == at) {
                record.polygonStart = -1;
            }
        } else {
            disposeCellObject(cell);
            previous = at;
        }
        at = next;
    }
    setRandomSeed(record.seed);
    if (Sketch* sketch = currentSketch()) {
        sketch->prefs.componentColors = record.colours;
    }
}

// Makes or finds the object for a click. The type sets the parents used: none for Free, the path
// alone for PointOnPath, both paths otherwise. The path arguments may therefore be null when the
// type does not use them. Returns null on failure, and flags are written only on success.
GObj* makeTargetObject(GObj* path, GObj* second, std::int32_t type, DPoint position,
                       std::uint16_t* flags) {
    ListRef parents = 0;
    if ((type != constraint::Free && !listAppendPointer(&parents, path)) ||
        (type != constraint::Free && type != constraint::PointOnPath &&
         !listAppendPointer(&parents, second))) {
        // Until newGObjOfConstraint is called the lists belong to this function, so each early
        // exit frees the parents. After that call they are not freed here, even when it returns
        // null.
        freeList(&parents);
        return nullptr;
    }
    ListRef data = 0;
    if (type == constraint::InterApproxPathStitchedPath_C &&
        !makeIntersectionIndexData(&data, path, second, position)) {
        freeList(&parents);
        return nullptr;
    }
    std::int16_t status = kCreatedNew;
    GObj* obj = newGObjOfConstraint(kShown, parents, type, nullptr, data, true, false, &status);
    if (obj == nullptr) {
        return nullptr;
    }
    if (flags != nullptr) {
        *flags = status == kCreatedNew
                     ? 0
                     : static_cast<std::uint16_t>(kCellMatchedExisting |
                                                  ((status & kShownByCreation) ? kCellShown : 0));
    }
    if (status == kCreatedNew) {
        // Only these two types take the clicked position. It is set before recomputeGObj, so the
        // point is computed at its new place; a crossing gets its place from its parents.
        if (type == constraint::Free || type == constraint::PointOnPath) {
            setPointLocation(nullptr, obj, true, position.x, position.y);
        }
        recomputeGObj(obj, &currentSketch()->invalidRect, true);
        autoShowPointLabel(obj);
    }
    return obj;
}

GObj* makePreviewPoint(DPoint position) {
    GObj* point = makeTargetObject(nullptr, nullptr, constraint::Free, position, nullptr);
    if (point != nullptr) {
        point->preview = static_cast<std::int16_t>(kPreviewMark | kTemporaryMark);
    }
    return point;
}

void setHoverTarget(GObj* target, GObj* second) {
    ConstructionInProgress& state = construction();
    // An unchanged pair returns early and causes no redraw. The order counts: the same two objects
    // exchanged are treated as a new target.
    if (state.hoverTarget == target && state.hoverSecond == second) {
        return;
    }
    // The old pair is cleared before the new one is marked, so an object that belongs to both ends
    // up highlighted.
    clearHoverTarget();
    for (GObj* obj : {target, second}) {
        if (obj != nullptr) {
            obj->highlightBits |= kHighlighted;
            invalidateGObj(obj);
        }
    }
    state.hoverTarget = target;
    state.hoverSecond = second;
}

// Writes to both objects, so they must still exist. destroyConstructionObject calls this before it
// destroys one of them.
void clearHoverTarget() {
    ConstructionInProgress& state = construction();
    for (GObj* obj : {state.hoverTarget, state.hoverSecond}) {
        if (obj != nullptr) {
            obj->highlightBits &= static_cast<std::int16_t>(~kHighlighted);
            invalidateGObj(obj);
        }
    }
    state.hoverTarget = nullptr;
    state.hoverSecond = nullptr;
}

Rect16 previewBounds() {
    ConstructionInProgress& state = construction();
    const GivenMatchArray& array = state.array;
    const int given = state.given.currentGiven;
    Rect16 bounds = kEmptyRect16;
    if (given < 0 || given >= static_cast<int>(array.cells.size())) {
        return bounds;
    }
    bool pastGiven = false;
    // Covers the same stretch of the chain as undoGivenMatch: the given's extras, the given, and
    // the cells up to the next given. Steps built after the given thus count towards the bounds.
    for (int at = state.given.polygonStart >= 0 ? state.given.polygonStart : given;
         at != kMatchChainEnd; at = array.cells[static_cast<std::size_t>(at)].next) {
        if (isGivenCell(array, at)) {
            if (pastGiven || at != given) {
                break;
            }
            pastGiven = true;
        }
        if (GObj* obj = array.cells[static_cast<std::size_t>(at)].object) {
            unionGObjBounds(obj, bounds);
        }
    }
    return bounds;
}

// Drops the construction's references before the object goes, since clearing the highlight still
// writes to it. Callers need not reset the preview or target pointer themselves. The match cells
// are not searched, however: whoever holds the object in a cell clears that cell.
void destroyConstructionObject(GObj* obj) {
    ConstructionInProgress& state = construction();
    std::erase(state.array.extraObjects, obj);
    if (state.hoverTarget == obj || state.hoverSecond == obj) {
        clearHoverTarget();
    }
    if (state.target == obj) {
        state.target = nullptr;
    }
    if (state.preview == obj) {
        state.preview = nullptr;
    }
    // The point that followed the pointer took the next letter; the point
    // made in its place takes it now.
    giveBackAutoLabel(obj);
    invalidateGObj(obj);
    destroyGObj(obj, true, true);
}

}  // namespace trellion
