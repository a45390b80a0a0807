/*
 * Turns pointer moves and presses into finished constructions, for the toolbox tools as well as
 * for a custom tool, by asking for one given after another. All of it works on the one
 * construction record in the interaction state. A move finds what lies under the pointer and
 * stores it there as the hover target; a press uses that stored target instead of searching again,
 * so a hover has to come before each click. A click that completes a given leads to the next one,
 * and code 203, for no given left, ends the session with its results selected and one undo record
 * pushed. A session that is abandoned runs through the same ending, which first takes back the
 * partial match.
 */
#include "interact/construction/tool_construction.h"
#include "interact/toolbox/tool_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "compute/derivatives/derivative_objects.h"
#include "core/alerts/alerts.h"
#include "core/text/string_groups.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "interact/copy/copy_context.h"
#include "interact/copy/given_labels.h"
#include "interact/construction/duplicate_constructions.h"
#include "interact/construction/given_match.h"
#include "interact/pointer/hit_test.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/current_tool.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_sketch.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/creation/undo_records.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/object_kind.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
// The undo header's action when at least one object was made; a record that only shows hidden
// objects carries undo_type::Shown instead.
constexpr std::int32_t kConstructAction = 1;
constexpr std::int32_t kPolygonEdgesNoun = 27;
// Put in the header's nameId when the record's name comes from its inline text, as for a custom
// tool.
constexpr std::int32_t kNoUndoNoun = -2;
constexpr int kConstructionNameGroup = 3;
constexpr int kConstructionNameItem = 1;
constexpr std::size_t kToolUndoNameLength = 255;
// Well inside the 16 bits of a Point16, so rounded and clamped coordinates fit when toPoint16
// narrows them.
constexpr double kToolCoordinateLimit = 30000.0;

// The functions here hold references to this same record, so a call that ends the session also
// resets the fields its caller still sees.
ConstructionInProgress& construction() {
    return interactState().construction;
}

// The copy from the custom tool in use into the sketch it is applied to.
CopyContext& customToolCopy() {
    // Static because state.array.copy keeps its address from one pointer event to the next. That
    // pointer being set is also the test for a custom tool's session.
    static CopyContext copy;
    return copy;
}

bool appliesCustomTool(const ConstructionInProgress& state) {
    return state.array.copy != nullptr;
}

// The derivatives that the tool's copy derived anew from their new functions
// are derived again, exactly where they can be; only those that stayed in the
// array (tentative steps taken back on the way are gone).
void rederiveAppliedDerivatives(const GivenMatchArray& array, std::vector<GObj*>& derivatives) {
    std::vector<GObj*> standing;
    for (GObj* derivative : derivatives) {
        for (const GivenMatchCell& cell : array.cells) {
            // An object the cell was merely matched to stood in the sketch before, so it is not
            // one the copy derived.
            if (cell.object == derivative && (cell.flags & kCellMatchedExisting) == 0) {
                standing.push_back(derivative);
                break;
            }
        }
    }
    // Emptied whether or not a derivative still stands, so a second call finds nothing to derive
    // again.
    derivatives.clear();
    if (!standing.empty()) {
        rederiveDerivativeObjects(standing);
    }
}

// The genus a custom tool's given at a tool index requires.
GenusId customGivenGenus(const GivenMatchArray& array, int index) {
    // The index counts the tool's objects, while the given list holds pairs in its own order, so
    // the pair is looked up by object. A given without a pair requires its own genus.
    GObj* given = array.copy->sourceObjects[static_cast<std::size_t>(index)];
    for (const ToolGivenGenus& pair : toolGivenList(*array.source)) {
        if (pair.given == given) {
            return pair.genus;
        }
    }
    return given->genus;
}

// The next given of a custom tool in matching order, or -1 when all are.
int nextUnmatchedGiven(const GivenMatchArray& array) {
    // Follows the chain, not the indices: with two empty givens and the chain 1, 0, 2 the answer
    // is 1. Links to steps and extra cells, whose indices start at givenCount, are passed over.
    // orderMatchChain has to have built the chain first.
    for (int at = array.chainHead; at != kMatchChainEnd; at = array.cells[at].next) {
        if (at < array.givenCount && array.cells[static_cast<std::size_t>(at)].object == nullptr) {
            return at;
        }
    }
    return -1;
}

// The Script View follows the given a click-matching run of its tool asks for.
void reportGivenAsked(const ConstructionInProgress& state, int given, bool canConstruct) {
    // Nothing is reported unless the tool being applied is also the one whose script is shown.
    if (appliesCustomTool(state) && state.array.source == currentScriptTool()) {
        // The Script View lists the givens in the tool's given list.
        const int place = given < 0 ? -1 : toolGivenListPlace(*state.array.source, given);
        // A given that has no place in the list is reported by its tool index; -1 says that no
        // given is being asked for.
        onToolGivenMatched(given < 0 ? -1 : (place >= 0 ? place : given), canConstruct);
    }
}

bool isToolboxTool(int tool) {
    return tool >= tool::Point && tool <= tool::Polygon;
}

bool isPolygonEdgesTool(int tool) {
    return tool == tool::PolygonEdges || tool == tool::PolygonEdges + 1;
}

DPoint toPoint(Point16 point) {
    return DPoint{static_cast<double>(point.x), static_cast<double>(point.y)};
}

// To the nearest whole unit, held within the sketch's coordinate range.
DPoint wholeAndClamped(DPoint point) {
    const auto hold = [](double v) {
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The limit is applied
        // after rounding: 30012.7 becomes 30013 and is then held at 30000.
        return std::clamp(std::round(v), -kToolCoordinateLimit, kToolCoordinateLimit);
    };
    return DPoint{hold(point.x), hold(point.y)};
}

// Held within the sketch's coordinate range, not rounded.
DPoint clampedToSketch(DPoint point) {
    return DPoint{std::clamp(point.x, -kToolCoordinateLimit, kToolCoordinateLimit),
                  std::clamp(point.y, -kToolCoordinateLimit, kToolCoordinateLimit)};
}

Point16 toPoint16(DPoint point) {
    const DPoint held = wholeAndClamped(point);
    return Point16{static_cast<std::int16_t>(held.x), static_cast<std::int16_t>(held.y)};
}

bool withinOnBothAxes(Point16 a, Point16 b, int distance) {
    // The region is a square with its border left out: for a distance of 3 an offset of (2, 2) is
    // within, (3, 0) is not.
    return std::abs(a.x - b.x) < distance && std::abs(a.y - b.y) < distance;
}

void clearConstructionRecord() {
    ConstructionInProgress& state = construction();
    // These three outlast a session. The hover point has to, because toolPointerMove sets it just
    // before it starts a construction, and chooseNextGiven then places the first preview there.
    const StatusPromptProvider provider = state.promptProvider;
    const std::uint32_t changes = state.promptChanges;
    const Point16 hoverPoint = state.hoverPoint;
    state = ConstructionInProgress{};
    state.promptProvider = provider;
    state.promptChanges = changes;
    state.hoverPoint = hoverPoint;
}

// The preview point shown where the pointer stands (or hidden).
void showPreviewAt(DPoint position, bool drawn) {
    ConstructionInProgress& state = construction();
    GObj* preview = state.preview;
    if (preview == nullptr) {
        return;
    }
    // Has to come before the move, while the point still has its old place, so that this place is
    // redrawn as well.
    invalidateGObj(preview);
    setPointLocation(nullptr, preview, true, position.x, position.y);
    const std::int32_t hidden = drawn ? kShown : kHiddenByUser;
    if (preview->hidden != hidden) {
        setGObjHidden(preview, hidden, false);
    }
    recomputeDependents(preview);
    const int given = state.given.currentGiven;
    // True for a point given, whose preview chooseNextGiven records in the given's own cell. The
    // steps built on that point have to appear and vanish together with it.
    if (given >= 0 && given < state.array.givenCount &&
        state.array.cells[static_cast<std::size_t>(given)].object == preview) {
        showPreviewSteps(state.array, given, drawn);
    }
}

void destroyPreview() {
    ConstructionInProgress& state = construction();
    if (state.preview != nullptr) {
        destroyConstructionObject(state.preview);
    }
}

// The object becomes its layer's pick start: the next search in that layer
// starts just above it.
void markPickStart(GObj* obj) {
    Sketch* sketch = currentSketch();
    const std::int32_t layer = gobjLayer(obj);
    // The layer is used as an array index just below, so an object without a usable layer is left
    // out.
    if (sketch != nullptr && layer >= 0 && layer < kLayerCount) {
        sketch->lastSelectedInLayer[static_cast<std::size_t>(layer)] = obj;
    }
}

// The construction's filter: what the hover may use in each step mode.
int confirmForStep(GObj* obj, Point16 /*point*/, void* /*data*/) {
    const ConstructionInProgress& state = construction();
    // A step that takes a whole object accepts just the genus asked for; points and paths of
    // another genus are passed over by the search.
    if (state.stepMode == kStepObject) {
        return genusIsA(obj->genus, state.given.neededGenus) ? 1 : 0;
    }
    if (obj->kind == kind::Point) {
        return 1;
    }
    // Either an object that can be intersected or a path that can carry a point is accepted, since
    // a click may construct a new point on it.
    if (intersectionFamilyOf(obj->genus) != kNoIntersection || pathMethodsOf(obj) != nullptr) {
        return 1;
    }
    return state.stepMode == kStepFirstPoint && genusIsA(obj->genus, state.given.neededGenus) ? 1
                                                                                              : 0;
}

// The point on the path nearest the position, with the path's parameter.
bool projectOntoPath(GObj* path, DPoint position, DPoint* out, double* parameter) {
    const PathMethods* methods = pathMethodsOf(path);
    // Fails for an object that is no path, a path that cannot project, or one undefined at the
    // moment. Both results are then left as they were, which findPointTarget needs because it
    // passes the pointer position it falls back on.
    if (methods == nullptr || methods->projectOntoPath == nullptr || !path->defined) {
        return false;
    }
    const PathPoint projected = methods->projectOntoPath(path, position);
    *out = projected.point;
    *parameter = projected.parameter;
    return true;
}

// The result of one search. As it starts out it means a free point at the pointer; second is
// filled for an intersection only, and position is where the point would stand, which can differ
// from where the pointer is.
struct HoverFind {
    int kind = kTargetFreePoint;
    GObj* target = nullptr;
    GObj* second = nullptr;
    DPoint position;
};

// What lies under the point for a step that asks for a point.
HoverFind findPointTarget(Point16 point, DPoint position) {
    ConstructionInProgress& state = construction();
    PickFilter filter;
    filter.confirm = confirmForStep;
    int flags = 0;
    GObj* hit = hitTestSketch(point, nullptr, true, &flags, &filter);
    HoverFind find;
    find.position = position;
    // A hit on a label or an axis band does not count as a hit on the object, so a click there
    // places a free point.
    if (hit == nullptr || (flags & (kHitLabel | kHitAxisBand)) != 0) {
        return find;
    }
    // Tested before crossings and paths, so that a click on a point that lies on a path uses that
    // point again and does not construct a second one in the same place.
    if (hit->kind == kind::Point) {
        find.kind = kTargetExisting;
        find.target = hit;
        find.position = pointData(hit).location;
        return find;
    }
    if ((flags & kHitIntersection) != 0) {
        const LastIntersection& crossing = lastIntersection();
        find.kind = kTargetIntersection;
        find.target = crossing.first;
        find.second = crossing.second;
        find.position = crossing.point;
        // Kept in the record because the find does not carry it: toolClick passes it to
        // makeTargetObject as the type of the point to construct.
        state.targetConstraint = crossing.constraint;
        return find;
    }
    // The projection replaces the pointer position in the find and leaves the path's parameter in
    // the record. If it fails, the hit counts as unusable.
    if ((flags & kHitPath) != 0 &&
        projectOntoPath(hit, position, &find.position, &state.pathParameter)) {
        find.kind = kTargetOnPath;
        find.target = hit;
        return find;
    }
    // Nothing usable: the next search in this layer starts above the hit.
    markPickStart(hit);
    return find;
}

// The prompt item for a target: first points say "from", later points
// "to", the Point tool "at", "of" and "on".
int promptItemFor(int stepMode, int kind, bool pointTool) {
    // Over a crossing, for example, the first click of a segment gives item 3, a later click 6,
    // the Point tool 9, and a custom tool asking for a point 6.
    switch (kind) {
        case kTargetExisting:
            return stepMode == kStepFirstPoint ? 2 : pointTool ? 8 : 5;
        case kTargetIntersection:
            return stepMode == kStepFirstPoint ? 3 : pointTool ? 9 : 6;
        case kTargetOnPath:
            return stepMode == kStepFirstPoint ? 4 : pointTool ? 10 : 7;
        default:
            // Over empty ground a later point shows no prompt. The 0 of the other steps is turned
            // into 1 by trackToolMouseMove, except for custom tools.
            return stepMode == kStepFurtherPoint ? kNoToolPrompt : 0;
    }
}

// ^A names what the click would use: the path a new point goes on, the
// existing object, else the genus being made.
GenusId promptGenusFor(const HoverFind& find, GenusId needed) {
    // An intersection has two targets and no single genus to name, so like a free point it falls
    // through to the genus being made.
    if ((find.kind == kTargetOnPath || find.kind == kTargetExisting) && find.target != nullptr) {
        return find.target->genus;
    }
    return needed;
}

bool placesPolygonVertices(const ConstructionInProgress& state) {
    return state.stepMode == kStepFurtherPoint && isPolygonEdgesTool(state.tool);
}

// Chooses the next given: 203 when none is left.
int chooseNextGiven() {
    ConstructionInProgress& state = construction();
    GivenMatchRecord& given = state.given;
    if (appliesCustomTool(state)) {
        const int next = nextUnmatchedGiven(state.array);
        if (next < 0) {
            reportGivenAsked(state, -1, false);
            return kResultConstructionComplete;
        }
        given.currentGiven = next;
        given.neededGenus = customGivenGenus(state.array, next);
    } else {
        // A toolbox tool has one given. The count is 0 in a fresh record, so the first call sets
        // up given 0 and the second, made once it is complete, reports 203.
        if (++state.requests > 1) {
            return kResultConstructionComplete;
        }
        given.currentGiven = 0;
        given.neededGenus = toolTableRow(state.tool).genus;
    }
    // The start is a cell index, for which 0 is valid, so -1 stands for no first vertex yet.
    given.polygonStart = -1;
    given.vertexCount = 0;
    given.pointsNeeded = 0;
    // Saved before the preview is made, so that undoGivenMatch returns to the state before
    // anything was constructed for this given.
    beginGivenMatch(given);
    state.previewRect = kEmptyRect16;
    state.preview = nullptr;
    const DPoint start = toPoint(state.hoverPoint);
    if (genusIsA(given.neededGenus, genus::Point)) {
        state.stepMode = kStepPoint;
        state.preview = makePreviewPoint(start);
        if (state.preview == nullptr) {
            return 100;
        }
        showPreviewAt(start, false);
        // Recorded at once and not at the click, so that the steps of a custom tool that this
        // given completes already follow the pointer as previews.
        const int code = recordGivenMatch(given, state.preview, state.array, false, false, true);
        if (code != 0) {
            return code;
        }
    } else if (intersectionFamilyOf(given.neededGenus) == kNoIntersection) {
        state.stepMode = kStepObject;
    } else {
        state.stepMode = kStepFirstPoint;
        state.preview = makePreviewPoint(start);
        if (state.preview == nullptr) {
            return 100;
        }
        // Unlike the preview of a point given, this one is not recorded as the given's object: it
        // stands for the next point of the shape, not for the shape.
        showPreviewAt(start, false);
    }
    reportGivenAsked(state, given.currentGiven, state.stepMode != kStepObject);
    setToolPrompt(ToolPrompt{given.neededGenus, kNoToolPrompt, nullptr});
    return 0;
}

// The objects a complete construction selects.
void selectResults() {
    ConstructionInProgress& state = construction();
    const GivenMatchArray& array = state.array;
    if (appliesCustomTool(state)) {
        // Starts behind the givens, so what the user supplied stays unselected and the tool's
        // results are selected, as far as they are defined, shown and selectable.
        for (int i = array.givenCount; i < array.objectCount; ++i) {
            GObj* obj = array.cells[static_cast<std::size_t>(i)].object;
            if (obj != nullptr && obj->defined != 0 && obj->hidden == kShown &&
                obj->selectable != 0 && !isSelectedGObj(*obj)) {
                selectGObj(obj);
            }
        }
    } else if (state.tool == tool::PolygonEdges) {
        // The edges are extra cells spliced into the chain, not objects of the array's own, so
        // they are found by walking the chain and testing for segments between points.
        for (int at = array.chainHead; at != kMatchChainEnd; at = array.cells[at].next) {
            GObj* obj = array.cells[at].object;
            if (obj != nullptr && obj->constraint == constraint::Segment && obj->defined &&
                obj->hidden == kShown) {
                selectGObj(obj);
            }
        }
    } else if (!array.cells.empty() && array.cells[0].object != nullptr) {
        // With a single given, cell 0 holds the finished object.
        selectGObj(array.cells[0].object);
    }
}

bool childInChain(const GivenMatchArray& array, GObj* obj) {
    for (int at = array.chainHead; at != kMatchChainEnd; at = array.cells[at].next) {
        GObj* other = array.cells[at].object;
        if (other != nullptr && other != obj) {
            // Looks at the cells as they are now. Since finishToolConstruction empties the cell of
            // each object it destroys while walking backwards, a parent counts as childless once
            // its last child in the chain is gone.
            for (GObj* parent : listPointers<GObj>(other->parents)) {
                if (parent == obj) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::int32_t undoNoun(const ConstructionInProgress& state) {
    if (state.tool == tool::PolygonEdges) {
        return kPolygonEdgesNoun;
    }
    GenusId genus = toolTableRow(state.tool).genus;
    // A finished polygon is named by its own genus, which may be a more particular one than the
    // table's.
    if (genus == genus::Polygon && !state.array.cells.empty() &&
        state.array.cells[0].object != nullptr) {
        genus = state.array.cells[0].object->genus;
    }
    // Nouns come in pairs, one pair for each genus from genus 1 on: genus 1 gives 0 and genus 5
    // gives 8. For a custom tool the result is replaced later by the tool's name.
    return (genus - 1) * 2;
}

// Settles what stays in the sketch and pushes a single undo record for it. Abandoning removes the
// current given's partial match and the extra objects nothing in the chain is built on; the
// objects of givens already completed stay and are recorded as after a normal end.
void finishToolConstruction(bool abandon) {
    ConstructionInProgress& state = construction();
    GivenMatchArray& array = state.array;
    if (abandon) {
        undoGivenMatch(array, state.given);
        if (state.stepMode != kStepObject) {
            destroyPreview();
        }
    }
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // A new stamp makes all earlier marks stale at once. It keeps an object that sits in two cells
    // from entering the created list twice.
    ++sketch->visitStamp;
    std::vector<GObj*> made;
    std::vector<GObj*> shown;
    // Walk backwards through the chain order so that children go before
    // their parents when they are taken back.
    std::vector<int> order;
    for (int at = array.chainHead; at != kMatchChainEnd; at = array.cells[at].next) {
        order.push_back(at);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GivenMatchCell& cell = array.cells[static_cast<std::size_t>(*it)];
        GObj* obj = cell.object;
        if (obj == nullptr) {
            continue;
        }
        // Cells from objectCount on were spliced in for clicks. A segment has an objectCount of 1,
        // so cell 0 is the segment and its clicked end points sit in cells from 1 on.
        const bool extra = *it >= array.objectCount;
        // An extra that still has a child in the chain has to stay, because that child is built on
        // it.
        if (abandon && extra && !childInChain(array, obj)) {
            if ((cell.flags & kCellMatchedExisting) == 0) {
                // Emptied before the object goes, so that childInChain no longer counts it as a
                // child when the walk reaches its parents.
                cell.object = nullptr;
                destroyConstructionObject(obj);
            } else if ((cell.flags & kCellShown) != 0) {
                setGObjHidden(obj, kHiddenByUser, false);
            }
            continue;
        }
        obj->preview = 0;
        if ((cell.flags & kCellShown) != 0) {
            // An object that was merely matched goes into neither list, so undoing the
            // construction leaves it alone.
            shown.push_back(obj);
        } else if ((cell.flags & kCellMatchedExisting) == 0 &&
                   obj->visitStamp != sketch->visitStamp) {
            obj->visitStamp = sketch->visitStamp;
            made.push_back(obj);
        }
    }
    if (made.empty() && shown.empty()) {
        return;
    }
    // The walk collected children first; reversing restores the chain's order, with parents ahead
    // of what is built on them.
    std::reverse(made.begin(), made.end());
    const std::vector<GObj*> dotted =
        findDuplicateConstructions(made.data(), static_cast<int>(made.size()));
    // One record holds all three parts, so a single undo takes back the new objects, the shown
    // ones and the dashes together.
    const ObjectListPart parts[] = {
        {undo_type::Created, made.data(), static_cast<int>(made.size())},
        {undo_type::Shown, shown.data(), static_cast<int>(shown.size())},
        {undo_type::DashedDuplicates, dotted.data(), static_cast<int>(dotted.size())}};
    UndoRecordHeader header{
        static_cast<std::int32_t>(made.empty() ? undo_type::Shown : kConstructAction),
        undoNoun(state)};
    // A custom tool's application is named after the tool.
    std::u16string toolName;
    if (appliesCustomTool(state)) {
        toolName = state.array.source != nullptr ? toolNameText(*state.array.source) : u"";
        if (toolName.empty()) {
            toolName = groupStringView(kConstructionNameGroup, kConstructionNameItem);
        }
        // The minimum means this can only cut a name, never pad it.
        toolName.resize(std::min<std::size_t>(toolName.size(), kToolUndoNameLength));
        header.nameId = kNoUndoNoun;
        header.inlineText = toolName;
    }
    pushObjectListRecord(header, parts, 3);
    setDuplicatesDashed(dotted.data(), static_cast<int>(dotted.size()), true);
}

// The end of a step by its code: 203 keeps the objects and the tool, 202
// and 100 take them back (with their alerts) and keep the tool, any other
// code also chooses the default tool.
void endByCode(int code) {
    if (code == kResultConstructionComplete) {
        // Has to come before the end of the session, which resets the match array the selection is
        // read from.
        selectResults();
        endToolSession(false, true, false);
    } else if (code == kResultObjectsNotDistinct || code == kResultOutOfMemory) {
        alertError(code, 0);
        endToolSession(true, true, false);
    } else {
        endToolSession(true, true, true);
    }
}

// The hover proper for steps that ask for a point.
void hoverForPoint(Point16 at, DPoint position, ToolPrompt& prompt) {
    ConstructionInProgress& state = construction();
    const HoverFind find = findPointTarget(at, position);
    // Read before the new find overwrites it; together with the old hover target it tells below
    // whether anything has changed.
    const int previousKind = state.targetKind;
    state.targetKind = find.kind;
    state.target = find.target;
    state.secondPath = find.second;
    state.targetPoint = find.position;
    const bool pointTool = state.tool == tool::Point;
    prompt.item = promptItemFor(state.stepMode, find.kind, pointTool);
    prompt.genus = promptGenusFor(find, state.given.neededGenus);
    const bool highlight = find.kind == kTargetOnPath || find.kind == kTargetIntersection ||
                           find.kind == kTargetExisting;
    const GObj* before = state.hoverTarget;
    setHoverTarget(highlight ? find.target : nullptr, highlight ? find.second : nullptr);
    GObj* preview = state.preview;
    if (preview == nullptr) {
        return;
    }
    // Before the first click the preview is drawn only on a path or a crossing, where a click
    // would construct a dependent point. An existing point is just highlighted, and over empty
    // ground the preview stays hidden.
    if (state.stepMode == kStepFirstPoint) {
        const bool drawn = find.kind == kTargetOnPath || find.kind == kTargetIntersection;
        showPreviewAt(find.position, drawn);
        return;
    }
    const DPoint location = pointData(preview).location;
    // Same target, same kind, same place and already drawn: moving the preview would only
    // recompute its dependents for nothing.
    if (before == state.hoverTarget && previousKind == find.kind && location.x == find.position.x &&
        location.y == find.position.y && preview->hidden == kShown) {
        return;
    }
    showPreviewAt(find.position, true);
    if (state.stepMode == kStepFurtherPoint && state.given.pointsNeeded > 1 &&
        !placesPolygonVertices(state)) {
        // The rectangle still holds the box of the previous hover. It has to be invalidated before
        // it is overwritten, or traces of the shape's last position would remain.
        sketchInvalidateRect(state.previewRect);
        state.previewRect = previewBounds();
    } else {
        state.previewRect = previewBounds();
    }
    unionGObjBounds(preview, state.previewRect);
}

void hoverForObject(Point16 at, ToolPrompt& prompt) {
    ConstructionInProgress& state = construction();
    PickFilter filter;
    filter.confirm = confirmForStep;
    int flags = 0;
    GObj* hit = hitTestSketch(at, nullptr, true, &flags, &filter);
    if (hit != nullptr && (flags & (kHitLabel | kHitAxisBand)) == 0 &&
        genusIsA(hit->genus, state.given.neededGenus)) {
        state.targetKind = kTargetExisting;
        state.target = hit;
        setHoverTarget(hit, nullptr);
        prompt.item = 5;
        prompt.genus = hit->genus;
    } else {
        clearHoverTarget();
        // With this kind toolClick returns 0 without doing anything, so a click that misses keeps
        // both the given and the session.
        state.targetKind = kTargetNone;
        state.target = nullptr;
        prompt.item = 0;
    }
}

// The click on the current hover target.
int toolClick(Point16 point, bool constrain) {
    ConstructionInProgress& state = construction();
    // The old selection lasts until the session's first click and survives it when that click is
    // constrained.
    if (state.firstClick) {
        state.firstClick = false;
        if (!constrain) {
            deselectAll();
        }
    }
    // A click that is used up leaves kTargetNothing behind, so a further press does nothing until
    // a hover has found a new target.
    if (state.targetKind == kTargetNothing || state.targetKind == kTargetNone) {
        return 0;
    }
    DPoint at = toPoint(point);
    if (constrain && state.anchorValid) {
        snapDirection15(at, state.anchor);
        at = wholeAndClamped(at);
    }
    // These two serve the move threshold and the next constrained direction. The point that gets
    // placed stands where the last hover found it, not at this position.
    state.lastToolPoint = toPoint16(at);
    state.anchor = at;
    GivenMatchRecord& given = state.given;
    int code = 0;
    switch (state.stepMode) {
        case kStepPoint: {
            clearHoverTarget();
            if (state.targetKind == kTargetExisting) {
                GObj* existing = state.target;
                // The cell still holds the preview recorded by chooseNextGiven, which has to be
                // taken back before the existing point can take its place.
                undoGivenMatch(state.array, given);
                code = recordGivenMatch(given, existing, state.array, true, false, false);
            } else if (state.targetKind == kTargetFreePoint) {
                GObj* placed = state.preview;
                // The preview itself becomes the placed point; the given's cell holds it already.
                // Clearing the field hands it over, so destroyPreview can no longer reach it.
                state.preview = nullptr;
                if (placed != nullptr) {
                    placed->preview = 0;
                    if (appliesCustomTool(state)) {
                        // The steps shown as previews are built for good.
                        code = recordGivenMatch(given, placed, state.array, false, false, false);
                    }
                }
            } else {
                const std::int32_t type = state.targetKind == kTargetOnPath
                                              ? constraint::PointOnPath
                                              : state.targetConstraint;
                GObj* path = state.target;
                GObj* second = state.secondPath;
                const DPoint position = state.targetPoint;
                // The preview goes first here too; the target, second path and position were read
                // out beforehand and do not depend on what the undo resets.
                undoGivenMatch(state.array, given);
                std::uint16_t flags = 0;
                GObj* made = makeTargetObject(path, second, type, position, &flags);
                if (made == nullptr) {
                    // pressInConstruction passes the code to endByCode, which shows the alert,
                    // abandons the session and keeps the tool.
                    return 100;
                }
                code = recordGivenMatch(given, made, state.array, flags & kCellMatchedExisting,
                                        flags & kCellShown, false);
            }
            if (code != 0) {
                return code;
            }
            state.previewRect = previewBounds();
            code = chooseNextGiven();
            if (code == 0) {
                state.targetKind = kTargetNothing;
                setPointerShape(kToolShape);
            }
            return code;
        }
        case kStepFirstPoint:
        case kStepFurtherPoint: {
            if (state.stepMode == kStepFirstPoint) {
                // The first click fixes how many points the shape takes, 2 for a segment and 3 for
                // a polygon, and then goes on to be matched as the first of them.
                const PathFamilyRow row = pathFamilyRow(intersectionFamilyOf(given.neededGenus));
                given.pointsNeeded = row.points;
                state.stepMode = kStepFurtherPoint;
                given.polygonStart = -1;
                given.vertexCount = 0;
                // The anchor set above is this click's position, so from the second click on a
                // direction can be constrained to steps of 15 degrees from it.
                state.anchorValid = true;
            }
            bool completed = false;
            code = matchClickToGiven(&completed);
            if (code == 0 && completed) {
                code = chooseNextGiven();
            }
            if (code == 0) {
                state.targetKind = kTargetNothing;
            }
            return code;
        }
        // The step that takes a whole object. The test for kTargetNone above has already sent away
        // clicks without a target.
        default:
            clearHoverTarget();
            code = recordGivenMatch(given, state.target, state.array, true, false, false);
            return code != 0 ? code : chooseNextGiven();
    }
}

// A construction that has its match array starts: the tool's steps ordered,
// the pointer taken over from any armed tracking.
void armToolSession(ConstructionInProgress& state, int tool, Sketch* sketch) {
    // Runs after the assumed givens have been put in their cells, because the order places matched
    // givens first.
    orderMatchChain(state.array);
    state.active = true;
    state.tool = tool;
    state.sketch = sketch;
    state.targetKind = kTargetNone;
    // Marks that nothing has been clicked yet, which switches off the threshold test in
    // trackToolMouseMove and the hold at the last click with Alt.
    state.lastToolPoint = Point16{kNoToolPoint, kNoToolPoint};
    state.firstClick = true;
    PointerTrackState& pointer = pointerState();
    if (pointer.trackingMode == kTrackArmed) {
        // An armed tracking is ended through its callback before its mode is overwritten below.
        endTrackingCallback(nullptr);
    }
    pointer.trackingMode = kTrackTool;
}

void pressInConstruction(int flags, Point16 point) {
    const int code = toolClick(point, (flags & pointer_flag::Constrain) != 0);
    if (code != 0) {
        endByCode(code);
        // The session has ended but the button may still be down. While this is set
        // toolPointerMove starts no new session, so dragging on after the last click does not
        // begin another object; the next press clears it.
        pointerState().toolClickPending = pointerState().buttonDown;
    }
}
}  // namespace

// Gives the genus a toolbox tool makes and the number of cells to begin with: a segment needs 3,
// one for itself and two for its end points, and tool::Polygon 4, one for itself and three
// vertices. A construction with more clicks grows the block.
ToolTableRow toolTableRow(int tool) {
    switch (tool) {
        case tool::Point:
            return {genus::Point, 1};
        case 5:
            return {genus::Circle, 3};
        case 6:
            return {genus::Segment, 3};
        case 7:
            return {genus::Ray, 3};
        case 8:
            return {genus::Line, 3};
        case tool::PolygonEdges:
            return {genus::Polygon, 8};
        case 10:
            return {genus::Polygon, 9};
        case tool::Polygon:
            return {genus::Polygon, 4};
        default:
            return {genus::No, 0};
    }
}

// Gives, for an intersection family, how many clicked points its shape takes and the constraint
// that builds it. Families without a row get 0 points and constraint -1.
PathFamilyRow pathFamilyRow(int intersectionFamily) {
    switch (intersectionFamily) {
        case 0:
            return {2, constraint::Segment};
        case 1:
            return {2, constraint::Ray};
        case 2:
            return {2, constraint::Line};
        case 3:
            return {2, constraint::CircleFromTwoPoints};
        case 4:
            return {3, constraint::PolygonFromPoints};
        case 5:
            return {0, constraint::Midpoint};
        default:
            return {0, -1};
    }
}

int intersectionFamilyOf(GenusId genus) {
    const GenusRec* record = genusRecord(genus);
    // A genus without a record counts as one that cannot be intersected, so chooseNextGiven asks
    // for an existing object of it.
    return record != nullptr ? record->intersectionFamily : kNoIntersection;
}

bool constructionInProgress() {
    return construction().active;
}

int startToolConstruction(int tool) {
    if (tool == tool::CustomInUse) {
        return startCustomToolConstruction();
    }
    if (!isToolboxTool(tool) || currentSketch() == nullptr) {
        return kNoCustomToolConstruction;
    }
    if (checkMemoryReserve() != 0) {
        return 100;
    }
    // Drops what is left of an earlier session; the hover point survives for the first preview.
    clearConstructionRecord();
    ConstructionInProgress& state = construction();
    const ToolTableRow row = toolTableRow(tool);
    if (beginCopyMap(state.array, row.capacity, 1, 1, tool) != 0) {
        alertError(100, 0);
        return 100;
    }
    armToolSession(state, tool, currentSketch());
    const int code = chooseNextGiven();
    if (code != 0) {
        endToolSession(code != kResultConstructionComplete, true, true);
    }
    return code;
}

int startCustomToolConstruction() {
    Sketch* tool = currentCustomTool();
    Sketch* sketch = currentSketch();
    // A tool cannot be applied to its own sketch, and it needs at least one object and one given
    // to ask for.
    if (tool == nullptr || sketch == nullptr || tool == sketch || tool->toolObjectCount <= 0 ||
        tool->toolGivenCount <= 0) {
        return kNoCustomToolConstruction;
    }
    if (checkMemoryReserve() != 0) {
        return 100;
    }
    clearConstructionRecord();
    ConstructionInProgress& state = construction();
    CopyContext& copy = customToolCopy();
    // The order matters: the counts passed to beginCopyMap are filled by beginGObjCopy, and the
    // second call is skipped when the first fails.
    if (beginGObjCopy(tool, copy, true, true) == 0 ||
        beginCopyMap(state.array, copy.objectCount, copy.givenCount, copy.objectCount,
                     tool::CustomInUse) != 0) {
        endGObjCopy(copy);
        copy = CopyContext{};
        alertError(100, 0);
        return 100;
    }
    // Both are needed before the loop, since customGivenGenus reads the tool's given list and the
    // copy's source objects.
    state.array.source = tool;
    state.array.copy = &copy;
    // Assumed givens stand for the objects of the sketch that carry their
    // labels, a coordinate system for the marked one (else the best other,
    // else a new one); those not found are asked for like the others.
    for (int i = 0; i < copy.givenCount; ++i) {
        GObj* given = copy.sourceObjects[static_cast<std::size_t>(i)];
        if (!isAssumedGiven(given)) {
            continue;
        }
        const GenusId genus = customGivenGenus(state.array, i);
        GObj* found = nullptr;
        if (genus == genus::CoordSys || given->kind == kind::CoordSys) {
            bool made = false;
            found = chooseCoordSys({}, true, &made, false);
        } else {
            found = matchGivenByLabel(given, genus);
        }
        if (found != nullptr) {
            state.array.cells[static_cast<std::size_t>(i)].object = found;
            // The flag keeps finishToolConstruction from destroying the object or listing it as
            // created.
            state.array.cells[static_cast<std::size_t>(i)].flags = kCellMatchedExisting;
        }
    }
    armToolSession(state, tool::CustomInUse, sketch);
    // Needs the chain that armToolSession has just ordered.
    int code = buildMatchedSteps(state.array);
    if (code == 0) {
        code = chooseNextGiven();
    }
    // When every given was found by label, chooseNextGiven answers 203 right away. The results are
    // then kept, since the session ends without being abandoned, and the default tool is chosen;
    // the caller still gets a nonzero code because no session is left to track.
    if (code != 0) {
        endToolSession(code != kResultConstructionComplete, true, true);
    }
    return code;
}

void toolPointerMove(int flags, Point16 point) {
    ConstructionInProgress& state = construction();
    PointerTrackState& pointer = pointerState();
    if (pointer.trackingMode != kTrackTool) {
        // The button is still down from the click that ended the last session.
        if (pointer.toolClickPending) {
            return;
        }
        // A new session starts only once the pointer has really moved away from where it last
        // hovered, so a small tremor after a finished construction does not begin the next.
        if (state.hoverPoint.x != kNoToolPoint &&
            withinOnBothAxes(point, state.hoverPoint, kToolMoveThreshold)) {
            return;
        }
        if (!state.active) {
            // Set before the start because chooseNextGiven places the first preview at this point.
            state.hoverPoint = point;
            if (startToolConstruction(currentToolId()) != 0) {
                return;
            }
        }
    }
    // With Alt and no button down the hover goes back to the last click and the hover point is
    // left alone, so the pointer can travel without the preview following it.
    if ((flags & pointer_flag::Alt) != 0 && !pointer.buttonDown) {
        if (state.lastToolPoint.x != kNoToolPoint) {
            trackToolMouseMove(state.lastToolPoint, false);
        }
        setPointerShape(kToolAltShape);
    } else {
        trackToolMouseMove(point, (flags & pointer_flag::Constrain) != 0);
        state.hoverPoint = point;
    }
    if (const auto redraw = modelServices().requestViewRedraw; redraw && currentSketch()) {
        redraw(currentSketch(), false);
    }
}

void trackToolMouseMove(Point16 point, bool constrain) {
    ConstructionInProgress& state = construction();
    if (!state.active) {
        return;
    }
    setPointerShape(kToolShape);
    ToolPrompt prompt{state.given.neededGenus, kNoToolPrompt, nullptr};
    // After a click the pointer has to leave a small square around it before a new target is
    // looked for, so a still hand cannot put a second point on the first.
    if (state.targetKind == kTargetNothing && state.lastToolPoint.x != kNoToolPoint &&
        withinOnBothAxes(point, state.lastToolPoint, kToolMoveThreshold)) {
        return;
    }
    DPoint position = toPoint(point);
    if (constrain && state.anchorValid) {
        snapDirection15(position, state.anchor);
        position = wholeAndClamped(position);
    }
    Sketch* sketch = currentSketch();
    GObj* system = markSlotObject(kMarkCoordSys);
    // Comes after the constraint, so a grid node close enough to the constrained position wins
    // over the exact direction.
    if (state.stepMode != kStepObject && sketch->snapToGrid != 0 && system != nullptr &&
        system->defined) {
        DPoint node = position;
        if (snapToGrid(system, node)) {
            // The reach is judged in whole units, but the point goes to the
            // node itself: a node rounded to the pixel reads (2.01, 0.99)
            // where the grid says (2, 1), and a drag would snap it elsewhere.
            const DPoint whole = wholeAndClamped(node);
            if (std::abs(whole.x - position.x) <= kGridSnapDistance &&
                std::abs(whole.y - position.y) <= kGridSnapDistance) {
                position = clampedToSketch(node);
            }
        }
    }
    // The hit test works in whole units, while hoverForPoint also gets the unrounded position, at
    // which a free point is placed.
    const Point16 at = toPoint16(position);
    if (state.stepMode == kStepObject) {
        hoverForObject(at, prompt);
    } else {
        hoverForPoint(at, position, prompt);
    }
    if (prompt.item == 0 && state.tool != tool::CustomButton && state.tool != tool::CustomInUse) {
        prompt.item = 1;
    }
    setToolPrompt(prompt);
}

void toolPointerPress(int flags, Point16 point) {
    ConstructionInProgress& state = construction();
    PointerTrackState& pointer = pointerState();
    if (pointer.trackingMode != kTrackTool) {
        const bool pending = pointer.toolClickPending;
        // Clearing the hover point and the pending flag gets the press past the tests in
        // toolPointerMove, which then starts a session and finds the target that the click below
        // uses.
        state.hoverPoint = Point16{kNoToolPoint, kNoToolPoint};
        pointer.toolClickPending = false;
        toolPointerMove(flags, point);
        // If the last session's click was still pending, this press only starts the new session
        // and its hover and places nothing.
        if (pending || !state.active) {
            return;
        }
    }
    pressInConstruction(flags, point);
}

int toolDoubleClick(int /*flags*/, Point16 /*point*/) {
    ConstructionInProgress& state = construction();
    if (!state.active || state.given.neededGenus != genus::Polygon) {
        return 0;
    }
    // Too few vertices for a polygon, so the session is abandoned while the tool stays chosen. A
    // result of 1 means that the session has ended.
    if (state.given.vertexCount < 2) {
        endToolSession(true, true, false);
        return 1;
    }
    const int first = state.given.polygonStart;
    if (first < 0 || state.array.cells[static_cast<std::size_t>(first)].object == nullptr) {
        return 0;
    }
    GObj* vertex = state.array.cells[static_cast<std::size_t>(first)].object;
    // The double click closes the polygon by standing in for a click on its first vertex: after A,
    // B and C the target becomes A. It has to be set here because the click on C left
    // kTargetNothing.
    state.targetKind = kTargetExisting;
    state.target = vertex;
    setHoverTarget(vertex, nullptr);
    bool completed = false;
    int code = matchClickToGiven(&completed);
    if (code == 0 && completed) {
        code = chooseNextGiven();
    }
    if (code == 0) {
        return 0;
    }
    endByCode(code);
    return 1;
}

void endToolSession(bool abandon, bool endTracking, bool chooseDefaultTool) {
    ConstructionInProgress& state = construction();
    // Without a session there is nothing to finish, but tool tracking that is still set is
    // switched off if asked.
    if (!state.active) {
        if (endTracking && pointerState().trackingMode == kTrackTool) {
            pointerState().trackingMode = kTrackIdle;
        }
        return;
    }
    // The construction's objects belong to the sketch it began in.
    CurrentSketchScope scope(state.sketch);
    if (abandon && state.targetKind != kTargetNone) {
        // Read before the highlight is cleared. As the pick start, the abandoned target lets the
        // next search in its layer begin above it.
        GObj* target = state.hoverTarget;
        clearHoverTarget();
        if (target != nullptr) {
            markPickStart(target);
        }
    }
    clearHoverTarget();
    // Needs the match array, and for a custom tool its copy, so both are released further down.
    finishToolConstruction(abandon);
    PointerTrackState& pointer = pointerState();
    if (endTracking) {
        if (pointer.trackingMode == kTrackArmed) {
            endTrackingCallback(nullptr);
        }
        pointer.trackingMode = kTrackIdle;
    }
    setToolPrompt(ToolPrompt{});
    state.active = false;
    if (appliesCustomTool(state)) {
        reportGivenAsked(state, -1, false);
        // Done only for results that are kept, and before endGObjCopy, because it reads the copy's
        // list of created derivatives.
        if (!abandon) {
            rederiveAppliedDerivatives(state.array, customToolCopy().createdGivens);
        }
        endGObjCopy(customToolCopy());
        customToolCopy() = CopyContext{};
    }
    if (chooseDefaultTool) {
        // The session is already marked inactive, so if choosing a tool stops the current one, the
        // nested call returns at the top.
        selectDefaultTool();
    }
    // Comes last: the steps above still read the array and use its copy pointer to recognise a
    // custom tool.
    clearConstructionRecord();
}

GObj* scriptStepObject(int index) {
    const ConstructionInProgress& state = construction();
    // Answers only while the tool shown in the script is the one being applied. Indices are cell
    // indices, and the object can still be null for a step not built yet.
    if (!state.active || state.array.source == nullptr || state.array.source != currentScriptTool() ||
        index < 0 || index >= static_cast<int>(state.array.cells.size())) {
        return nullptr;
    }
    return state.array.cells[static_cast<std::size_t>(index)].object;
}

void installToolConstruction() {
    InteractServices& services = interactServices();
    services.toolPress = toolPointerPress;
    services.toolMove = toolPointerMove;
    // Bound to the press handler as well, so either event places a point in the same way.
    services.toolClick = toolPointerPress;
    services.toolDoubleClick = [](int flags, Point16 point) {
        return toolDoubleClick(flags, point) != 0;
    };
    services.toolHover = toolPointerMove;
    // Stopping from outside abandons the construction and its tracking but leaves the choice of
    // tool alone.
    services.stopTool = [] { endToolSession(true, true, false); };
    // True only when a session is running afterwards; a custom tool that completes at once returns
    // 203 and so counts as not prepared.
    services.prepareToolConstruction = [](int tool) { return startToolConstruction(tool) == 0; };
    // A custom tool starts matching its givens at the pointer's next move.
    services.prepareCustomTool = [](Sketch* tool) {
        return tool != nullptr && tool->toolObjectCount > 0;
    };
}

}  // namespace trellion
