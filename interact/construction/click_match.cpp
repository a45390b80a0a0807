// One click for the given being matched: the clicked object (an existing
// point, the preview point itself, or a new point on a path or at a
// crossing) joins the given's extra cells; a path is built once it has its
// points, a polygon when a placed vertex is clicked again. Between clicks a
// temporary shape ends at the preview point under the pointer.
#include <algorithm>
#include <vector>

#include "core/result_codes.h"
#include "interact/construction/given_match.h"
#include "interact/construction/tool_construction.h"
#include "interact/interact_state.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/creation/object_chain.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {
ConstructionInProgress& construction() {
    return interactState().construction;
}

// The points placed for the given so far, in chain order.
std::vector<GObj*> placedVertices() {
    const ConstructionInProgress& state = construction();
    const GivenMatchArray& array = state.array;
    std::vector<GObj*> vertices;
    const int given = state.given.currentGiven;
    for (int at = state.given.polygonStart; at >= 0 && at != given && at != kMatchChainEnd;
         at = array.cells[static_cast<std::size_t>(at)].next) {
        GObj* obj = array.cells[static_cast<std::size_t>(at)].object;
        if (obj != nullptr && obj->kind == kind::Point) {
            vertices.push_back(obj);
        }
    }
    return vertices;
}

bool distinct(std::vector<GObj*> objects) {
    std::sort(objects.begin(), objects.end());
    return std::adjacent_find(objects.begin(), objects.end()) == objects.end();
}

// An object of the construction type on the parents; flags say whether an
// identical existing one was found (and shown).
GObj* buildShape(std::int32_t type, const std::vector<GObj*>& parents, std::uint16_t* flags) {
    ListRef list = 0;
    for (GObj* parent : parents) {
        if (!listAppendPointer(&list, parent)) {
            freeList(&list);
            return nullptr;
        }
    }
    std::int16_t status = kCreatedNew;
    GObj* obj = newGObjOfConstraint(kShown, list, type, nullptr, 0, true, false, &status);
    if (obj == nullptr) {
        return nullptr;
    }
    *flags = status == kCreatedNew
                 ? 0
                 : static_cast<std::uint16_t>(kCellMatchedExisting |
                                              ((status & kShownByCreation) ? kCellShown : 0));
    if (status == kCreatedNew) {
        recomputeGObj(obj, &currentSketch()->invalidRect, true);
    }
    return obj;
}

std::int32_t shapeConstraint() {
    return pathFamilyRow(intersectionFamilyOf(construction().given.neededGenus)).constraint;
}

// Takes back the temporary shape that ends at the preview point.
void dropTemporaryShape() {
    ConstructionInProgress& state = construction();
    const int given = state.given.currentGiven;
    if (given < 0) {
        return;
    }
    GivenMatchCell& cell = state.array.cells[static_cast<std::size_t>(given)];
    if (cell.object == nullptr) {
        return;
    }
    GObj* shape = cell.object;
    const bool made = cell.flags == 0;
    cell.object = nullptr;
    cell.flags = 0;
    if (made) {
        destroyConstructionObject(shape);
    }
}

// A temporary shape through the placed points and the preview point.
void buildTemporaryShape() {
    ConstructionInProgress& state = construction();
    std::vector<GObj*> parents = placedVertices();
    if (state.preview == nullptr || parents.empty()) {
        return;
    }
    parents.push_back(state.preview);
    const std::uint32_t seed = randomSeed();
    std::uint16_t flags = 0;
    GObj* shape = buildShape(shapeConstraint(), parents, &flags);
    if (shape == nullptr) {
        return;
    }
    if (flags != 0) {
        // A shape that exists already is not shown as a preview of itself.
        if ((flags & kCellShown) != 0) {
            setGObjHidden(shape, kHiddenByUser, false);
        }
        return;
    }
    shape->preview = static_cast<std::int16_t>(kPreviewMark | kTemporaryMark);
    GivenMatchCell& cell = state.array.cells[static_cast<std::size_t>(state.given.currentGiven)];
    cell.object = shape;
    cell.flags = 0;
    // The preview draws with the colour the finished shape will get.
    setRandomSeed(seed);
}

// The polygon tools' edges: one segment per pair of neighbouring vertices
// and one back to the first (a single one for two vertices).
int addPolygonEdges(const std::vector<GObj*>& vertices) {
    ConstructionInProgress& state = construction();
    const std::size_t count = vertices.size();
    const std::size_t edges = count == 2 ? 1 : count;
    for (std::size_t i = 0; i < edges; ++i) {
        std::uint16_t flags = 0;
        GObj* edge =
            buildShape(constraint::Segment, {vertices[i], vertices[(i + 1) % count]}, &flags);
        if (edge == nullptr) {
            return 100;
        }
        if (addConstructableGivenParentToMatchArray(state.array, edge, flags,
                                                    state.given.currentGiven,
                                                    &state.given.polygonStart) < 0) {
            if (flags == 0) {
                destroyConstructionObject(edge);
            }
            return 100;
        }
    }
    return 0;
}

// Builds the given's shape from its placed points and records it.
int completeShape(bool* completed) {
    ConstructionInProgress& state = construction();
    GivenMatchRecord& given = state.given;
    const std::vector<GObj*> vertices = placedVertices();
    if (!distinct(vertices)) {
        return kResultObjectsNotDistinct;
    }
    const bool polygon = given.neededGenus == genus::Polygon;
    if (polygon && (state.tool == tool::PolygonEdges || state.tool == tool::PolygonEdges + 1)) {
        if (const int code = addPolygonEdges(vertices); code != 0) {
            return code;
        }
    }
    if (!polygon || state.tool != tool::PolygonEdges) {
        setRandomSeed(given.seed);
        std::uint16_t flags = 0;
        takeChildListFull();
        GObj* shape = buildShape(shapeConstraint(), vertices, &flags);
        if (shape == nullptr) {
            // A vertex whose children list is full takes no further child:
            // that is the reason given, not the vertices' distinctness.
            return takeChildListFull() ? kResultOutOfMemory : kResultObjectsNotDistinct;
        }
        if (const int code =
                recordGivenMatch(given, shape, state.array, (flags & kCellMatchedExisting) != 0,
                                 (flags & kCellShown) != 0, false);
            code != 0) {
            return code;
        }
        state.previewRect = previewBounds();
    }
    *completed = true;
    return 0;
}

bool isPlacedVertex(GObj* obj) {
    const std::vector<GObj*> vertices = placedVertices();
    return std::find(vertices.begin(), vertices.end(), obj) != vertices.end();
}
}  // namespace

int matchClickToGiven(bool* completed) {
    *completed = false;
    ConstructionInProgress& state = construction();
    GivenMatchRecord& given = state.given;
    const bool polygon = given.neededGenus == genus::Polygon;
    dropTemporaryShape();
    if (polygon && given.vertexCount > 1 && state.targetKind == kTargetExisting &&
        isPlacedVertex(state.target)) {
        if (state.preview != nullptr) {
            destroyConstructionObject(state.preview);
        }
        return completeShape(completed);
    }
    GObj* obj = nullptr;
    std::uint16_t flags = 0;
    const DPoint position = state.targetPoint;
    switch (state.targetKind) {
        case kTargetExisting:
            obj = state.target;
            flags = kCellMatchedExisting;
            if (state.preview != nullptr) {
                destroyConstructionObject(state.preview);
            }
            break;
        case kTargetFreePoint:
            obj = state.preview;
            state.preview = nullptr;
            if (obj != nullptr && obj->hidden != kShown) {
                setGObjHidden(obj, kShown, false);
            }
            break;
        case kTargetOnPath:
        case kTargetIntersection: {
            const std::int32_t type = state.targetKind == kTargetOnPath ? constraint::PointOnPath
                                                                        : state.targetConstraint;
            if (state.preview != nullptr) {
                destroyConstructionObject(state.preview);
            }
            obj = makeTargetObject(state.target, state.secondPath, type, position, &flags);
            if (obj == nullptr) {
                return 100;
            }
            break;
        }
        default:
            return 0;
    }
    if (obj == nullptr) {
        return 100;
    }
    obj->preview = 0;
    if (addConstructableGivenParentToMatchArray(state.array, obj, flags, given.currentGiven,
                                                &given.polygonStart) < 0) {
        if (flags == 0) {
            destroyConstructionObject(obj);
        }
        return 100;
    }
    ++given.vertexCount;
    if (!polygon && given.vertexCount >= given.pointsNeeded) {
        return completeShape(completed);
    }
    state.preview = makePreviewPoint(position);
    if (state.preview == nullptr) {
        return 100;
    }
    buildTemporaryShape();
    return 0;
}

}  // namespace trellion
