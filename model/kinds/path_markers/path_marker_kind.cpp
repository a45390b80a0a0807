/*
 * Connects path markers to the model: table functions that initialise, hit-test, stream and style
 * a marker, and the compute that lays it out. Properties enter through the initialiser or a stored
 * record; computePathMarker then evaluates the parent path at the stored position and fills the
 * geometry and screen box. The hit and marquee tests read that geometry, so a marker has to be
 * computed again after its properties or its path change. installPathMarkerKind puts these
 * functions in the tables and must run before markers are used.
 */
#include "model/kinds/path_markers/path_marker_kind.h"

#include <cmath>

#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/kinds/position_record.h"
#include "model/model_services.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/paths/path_methods.h"

namespace trellion {

namespace {

constexpr int kPathMarkerColourClass = 15;

bool initPathMarker(GObj* marker, void* argument) {
    if (marker == nullptr) {
        return true;
    }
    // The whole block is reset before the argument is applied, so no geometry from earlier use
    // survives, and a null argument leaves one tick mark at position 0.
    PathMarkerData& data = pathMarkerData(marker);
    data = PathMarkerData{};
    if (argument != nullptr) {
        data.properties =
            clampedPathMarkerProperties(*static_cast<const PathMarkerProperties*>(argument));
    }
    return true;
}

bool pathMarkerHitTest(Point16 press, GObj* marker) {
    return pathMarkerHit(pathMarkerData(marker), press);
}

bool pathMarkerMeets(const Rect16& rect, GObj* marker) {
    return pathMarkerMeetsRect(pathMarkerData(marker), rect);
}

int streamPathMarkerData(RecordTransfer& transfer, GObj* marker) {
    PathMarkerData& data = pathMarkerData(marker);
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        writePathMarkerRecord(data.properties, out);
        return 0;
    };
    // A true result means a measuring or writing pass is finished, with its outcome in code; what
    // falls through is a read.
    if (measureOrWriteRecord(transfer, kPathMarkerRecordSize, write, code)) {
        return code;
    }
    return readPathMarkerRecord(data.properties, transfer.input, transfer.length);
}

int pathMarkerStyleFlags(const GObj*) {
    return kStyleHasColour | kStyleHasLineWidth;
}

int pathMarkerColourClass(const GObj*) {
    return kPathMarkerColourClass;
}

}  // namespace

void computePathMarker(GObj* marker, GObj* const* parents) {
    GObj* path = parents[0];
    PathMarkerData& data = pathMarkerData(marker);
    const PathMethods* methods = pathMethodsOf(path);
    const PathEvaluator* evaluator =
        methods != nullptr && methods->pathEvaluator != nullptr ? methods->pathEvaluator(path)
                                                                : nullptr;
    // These checks stand before acquire, so the early return has nothing to release.
    if (evaluator == nullptr || evaluator->evaluate == nullptr ||
        !std::isfinite(data.properties.position)) {
        marker->defined = 0;
        return;
    }
    if (evaluator->acquire != nullptr) {
        evaluator->acquire(path);
    }
    DPoint point;
    DPoint derivative;
    const bool onPath = evaluator->evaluate(path, data.properties.position, point, derivative);
    if (evaluator->release != nullptr) {
        evaluator->release(path);
    }
    // Off the path, the previous layout and screen box stay in place, so defined has to be checked
    // before they are used.
    marker->defined = onPath ? 1 : 0;
    if (onPath) {
        marker->screenBox = layOutPathMarker(data, point, derivative, penWidthOf(marker));
    }
}

void installPathMarkerKind() {
    KindClass& c = kindClassForSetup(kind::PathMarker);
    c.recordSize = sizeof(GObj) + sizeof(PathMarkerData);
    c.initData = initPathMarker;
    c.hitTest = pathMarkerHitTest;
    c.meetsRect = pathMarkerMeets;
    c.streamData = streamPathMarkerData;
    c.styleFlags = pathMarkerStyleFlags;
    c.colourClass = pathMarkerColourClass;
    setConstraintCompute(constraint::PathMarker, computePathMarker);
    resetPathMarkerDefaults();
    // A marker placed again with the same properties on the same path is the
    // one already there. The block is compared as the initialiser would store it.
    modelServices().sameMarkerProperties = [](const GObj* marker, void* argument) {
        // A null block matches nothing. Clamping matters: a request for 9 ticks is stored as 4, so
        // it must match a marker that already holds 4.
        return argument != nullptr &&
               samePathMarkerProperties(
                   clampedPathMarkerProperties(*static_cast<const PathMarkerProperties*>(argument)),
                   marker);
    };
}

}  // namespace trellion
