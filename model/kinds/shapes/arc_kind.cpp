// The arc and arc-interior kinds' table entries and the computes of arcs,
// sectors and segments.
#include <cmath>

#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_params.h"

namespace trellion {
namespace {

// Called with no object only to release the kind argument, which arcs do
// not use.
bool initArc(GObj* obj, void*) {
    if (obj == nullptr) {
        return true;
    }
    // The stamp starts one below the compute count, so the two differ from the outset: with a
    // compute count of 5 the stamp is 4, and nothing cached passes for current.
    arcData(obj).cacheStamp = obj->computeCount - 1;
    return true;
}

bool arcHitTest(Point16 press, GObj* obj) {
    return arcHit(arcData(obj), arcFormOf(obj), press, penWidthOf(obj), pickToleranceInSketch());
}

bool arcMeets(const Rect16& rect, GObj* obj) {
    return arcMeetsRect(arcData(obj), arcFormOf(obj), rect);
}

int transferArcPosition(RecordTransfer& transfer, GObj* obj) {
    ArcGeometry& arc = arcData(obj);
    // The reader is handed just the ArcGeometry, so the object's defined flag is set in the last
    // callback, from what refreshArc answers.
    return transferPositionRecord(
        transfer, kArcPositionRecordSize,
        [&](std::uint8_t* out) { return writeArcPositionRecord(arc, out, false); },
        [&](const std::uint8_t* in, std::size_t length) {
            return readArcPositionRecord(arc, in, length, false);
        },
        [&] { obj->defined = refreshArc(obj, true) ? 1 : 0; });
}

void finish(GObj* arc, bool defined) {
    arc->defined = defined ? 1 : 0;
}

DPoint centreOf(GObj* obj) {
    // A circle lends its centre; a parent of any other kind is read as a point without a check, so
    // callers must pass one or the other.
    return obj->kind == kind::Circle ? circleData(obj).centre : pointData(obj).location;
}

// Parent 0 gives the centre and parents 1 and 2 must be points. The construction's answer becomes
// the defined flag.
void computeArcOnCircle(GObj* arc, GObj* const* parents) {
    finish(arc, arcOnCircle(arcData(arc), centreOf(parents[0]), pointData(parents[1]).location,
                            pointData(parents[2]).location, arc->screenBox));
}

void computeArcThroughPoints(GObj* arc, GObj* const* parents) {
    finish(arc, arcThroughPoints(arcData(arc), pointData(parents[0]).location,
                                 pointData(parents[1]).location, pointData(parents[2]).location,
                                 arc->screenBox));
}

void computeArcInterior(GObj* interior, GObj* const* parents) {
    // The && stops at an undefined parent arc, so the interior becomes undefined and its geometry
    // is not recomputed. The form is taken from the interior, not from the parent, which lets
    // sectors and segments share this compute.
    finish(interior,
           parents[0]->defined && arcInteriorOfArc(arcData(interior), arcData(parents[0]),
                                                   arcFormOf(interior), interior->screenBox));
}

// A reflection reverses the arc's orientation.
void transformArcObject(GObj* obj, GObj* image, const void* params, TransformMath math) {
    // Reflection is recognised by comparing the function pointer, so the flag is true just for
    // reflectPoints itself and false for a mapping passed through another function.
    finish(image, transformArc(arcData(image), arcData(obj), arcFormOf(image), math, params,
                               math == reflectPoints, image->screenBox));
}

void installOne(KindId kind) {
    KindClass& c = kindClassForSetup(kind);
    // The geometry is part of the object's record, so the size must cover both structs. Arcs and
    // interiors get the same entries; the callbacks tell them apart through arcFormOf.
    c.recordSize = sizeof(GObj) + sizeof(ArcGeometry);
    c.initData = initArc;
    c.hitTest = arcHitTest;
    c.meetsRect = arcMeets;
    c.labelAnchor = pathLabelAnchor;
    c.transferPosition = transferArcPosition;
    c.transformImage = transformArcObject;
}

}  // namespace

void installArcKinds() {
    installOne(kind::Arc);
    installOne(kind::ArcInterior);
    setConstraintCompute(constraint::ArcOnCircle, computeArcOnCircle);
    // The same compute serves both constraints because centreOf accepts a circle or a point as
    // parent 0.
    setConstraintCompute(constraint::ArcAroundPoint, computeArcOnCircle);
    setConstraintCompute(constraint::Arc3Points, computeArcThroughPoints);
    setConstraintCompute(constraint::ArcSector, computeArcInterior);
    setConstraintCompute(constraint::ArcSegment, computeArcInterior);
}

}  // namespace trellion
