// The circle and circle-interior kinds' table entries and the computes of
// circles and their interiors.
#include <cmath>

#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_sources.h"

namespace trellion {
namespace {

bool circleHitTest(Point16 press, GObj* obj) {
    const CircleGeometry& circle = circleData(obj);
    // An interior is hit anywhere inside, an outline just near its rim, so the pen width and pick
    // tolerance matter for outlines alone.
    if (obj->kind == kind::CircleInterior) {
        return circleInteriorHit(circle, press);
    }
    // The outline test takes a whole pen width, so a fraction is rounded up: 1.5 counts as 2.
    return circleOutlineHit(circle.screenCentre, press, circle.screenRadius,
                            static_cast<int>(std::ceil(penWidthOf(obj))), pickToleranceInSketch());
}

bool circleMeets(const Rect16& rect, GObj* obj) {
    const CircleGeometry& circle = circleData(obj);
    // The last argument is true for circles, so a rectangle lying wholly inside selects a circle
    // interior but not a circle.
    return circleMeetsRect(rect, circle.screenCentre, circle.screenRadius,
                           obj->kind == kind::Circle);
}

int transferCirclePosition(RecordTransfer& transfer, GObj* obj) {
    CircleGeometry& circle = circleData(obj);
    // The record carries centre and radius and nothing derived from them, so the last callback
    // calls refreshCircle. The writer returns nothing itself, so its callback reports the fixed
    // size.
    return transferPositionRecord(
        transfer, kCirclePositionRecordSize,
        [&](std::uint8_t* out) {
            writeCirclePositionRecord(circle, out);
            return kCirclePositionRecordSize;
        },
        [&](const std::uint8_t* in, std::size_t length) {
            return readCirclePositionRecord(circle, in, length);
        },
        [&] { refreshCircle(obj); });
}

// An undefined circle is not refreshed, because its construction may have returned without new
// values. The constructions write their geometry first, as the refresh works from it.
void finish(GObj* circle, bool defined) {
    circle->defined = defined ? 1 : 0;
    if (defined) {
        refreshCircle(circle);
    }
}

void computeCircleFromTwoPoints(GObj* circle, GObj* const* parents) {
    finish(circle, circleFromTwoPoints(circleData(circle), pointData(parents[0]).location,
                                       pointData(parents[1]).location));
}

// The radius comes from a straight, or from a measured value (a measurement,
// calculation or parameter, read through the value kinds' reader) in the
// sketch's length unit, which must be finite and above 0.
void computeCircleByRadius(GObj* circle, GObj* const* parents) {
    // Parent 0 is the centre point in both cases. The kind of parent 1 decides how the radius is
    // found, and anything but a straight goes to the measured value reader.
    if (parents[1]->kind == kind::Straight) {
        finish(circle, circleByRadiusOfStraight(circleData(circle), pointData(parents[0]).location,
                                                straightData(parents[1]).line));
        return;
    }
    double value = 0;
    auto reader = transformSources().measuredValue;
    // The null test comes first so that an absent reader is never called. The circle is then
    // undefined, as it is when the reader answers false.
    const bool defined = reader != nullptr && reader(parents[1], value);
    finish(circle, circleByMeasuredRadius(circleData(circle), pointData(parents[0]).location,
                                          defined, value));
}

void computeCircleInterior(GObj* interior, GObj* const* parents) {
    const CircleGeometry& circle = circleData(parents[0]);
    // The centre and radius alone are copied. What is derived from them is left to the refresh in
    // finish, which works on the interior's own record.
    circleData(interior).centre = circle.centre;
    circleData(interior).radius = circle.radius;
    finish(interior, true);
}

void transformCircleObject(GObj* obj, GObj* image, const void* params, TransformMath math) {
    // The image is mapped from the unrounded centre and radius, so an image of an image does not
    // gather rounding errors. The refresh in finish must follow, since transformCircle leaves the
    // screen values as they were.
    transformCircle(circleData(image), circleData(obj), math, params);
    finish(image, true);
}

void installOne(KindId kind) {
    KindClass& c = kindClassForSetup(kind);
    // The record size must cover the geometry that follows the object. Both kinds share these
    // entries, and the callbacks check the object's kind where outline and interior differ.
    c.recordSize = sizeof(GObj) + sizeof(CircleGeometry);
    c.hitTest = circleHitTest;
    c.meetsRect = circleMeets;
    c.labelAnchor = pathLabelAnchor;
    c.transferPosition = transferCirclePosition;
    c.transformImage = transformCircleObject;
}

}  // namespace

void installCircleKinds() {
    installOne(kind::Circle);
    installOne(kind::CircleInterior);
    setConstraintCompute(constraint::CircleFromTwoPoints, computeCircleFromTwoPoints);
    // One compute serves both sources of a radius, a straight and a measured value, and chooses
    // between them on each call.
    setConstraintCompute(constraint::CircleByRadius, computeCircleByRadius);
    setConstraintCompute(constraint::CircleInterior, computeCircleInterior);
}

}  // namespace trellion
