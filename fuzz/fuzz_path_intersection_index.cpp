// Feeds arbitrary bytes to the construction data of an intersection point
// on a sampled path (its candidate index) and computes the point: whatever
// index a document holds, the point takes one of the crossings or none.
//
// Input: a steering byte (bit 0 makes the second path's crossings stale,
// bits 1 to 3 move the line), then the record.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/memory/list_arena.h"
#include "fuzz_engine.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/construction_data_streams.h"
#include "model/constraints/genus.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"

using namespace trellion;

namespace {

// Parents are appended before the kind's initData runs, so a kind that looks at them finds the
// full list. The result is not computed yet.
GObj* made(KindId kind, ConstraintId construction, GenusId genus,
           std::initializer_list<GObj*> parents) {
    GObj* obj = newFuzzObject(kind, construction);
    obj->genus = genus;
    for (GObj* parent : parents) {
        listAppendPointer(&obj->parents, parent);
    }
    if (kindClass(kind).initData != nullptr) {
        kindClass(kind).initData(obj, nullptr);
    }
    return obj;
}

// The count goes up before the constraint's function runs, and also when the constraint has none.
void compute(GObj* obj) {
    ++obj->computeCount;
    if (ConstraintCompute function = constraintCompute(obj->constraint)) {
        function(obj, reinterpret_cast<GObj* const*>(listItems(obj->parents, nullptr)));
    }
}

// The location is written directly, without a compute, so the box has to be refreshed by hand.
GObj* freePoint(double x, double y) {
    GObj* point = made(kind::Point, constraint::Free, genus::Point, {});
    pointData(point).location = DPoint{x, y};
    refreshPointBox(point);
    return point;
}

struct Paths {
    GObj* from;
    GObj* line;
    GObj* polygon;
};

const Paths& paths() {
    // Built on the first input and kept for the whole process. The kinds must be installed first,
    // because made() looks up the kind's class.
    static const Paths built = [] {
        installGeometricKinds();
        installConstructionDataStreams();
        Paths p;
        p.from = freePoint(0, 100);
        p.line = made(kind::Straight, constraint::Line, genus::Line, {p.from, freePoint(400, 120)});
        compute(p.line);
        p.polygon = made(kind::Polygon, constraint::PolygonFromPoints, genus::Polygon,
                         {freePoint(50, 20), freePoint(350, 60), freePoint(200, 300)});
        compute(p.polygon);
        return p;
    }();
    return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    const Paths& p = paths();
    FuzzInput input(data, size);
    const std::uint8_t steering = input.take();
    // Raising the count without recomputing leaves the polygon's shape alone but makes crossings
    // kept under the earlier count out of date.
    if (steering & 1) {
        ++p.polygon->computeCount;
    }
    // Bits 1 to 3 give 0 to 7, so the line's first end has y from 100 to 380; a steering byte of 6
    // gives 3 and y = 220. The other end stays at (400, 120).
    pointData(p.from).location = DPoint{0, 100.0 + 40 * ((steering >> 1) & 7)};
    // The line outlives each run, so it is recomputed every time to drop the position the previous
    // input gave it.
    compute(p.line);
    const std::vector<std::uint8_t> record = input.rest();
    GObj* point = made(kind::Point, constraint::InterApproxPathStitchedPath_C,
                       genus::Intersection, {p.line, p.polygon});
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = record.data();
    transfer.length = record.size();
    // The point is computed only when the reader returns 0 for the record.
    if (constructionDataStream(constraint::InterApproxPathStitchedPath_C)(transfer, point) == 0) {
        compute(point);
        // The volatile read keeps the compiler from dropping the access; an undefined point's
        // location is not read.
        volatile double x = point->defined ? pointData(point).location.x : 0;
        (void)x;
    }
    // Only the point and its own lists go; the line and polygon are shared with later runs.
    freeList(&point->constructionData);
    freeList(&point->parents);
    freeGObjRecord(point);
    return 0;
}
