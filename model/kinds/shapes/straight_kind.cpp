// The straight kind's table entries and the computes of segments, rays,
// lines, perpendiculars, parallels and angle bisectors.
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {
namespace {

// Connects straights to the tables through which the program handles its kinds, and computes them
// from their parents. Each compute works out two defining points and passes them to placeStraight,
// which stores them, refreshes the derived geometry and sets the defined flag; a bisector that
// cannot be built clears the flag itself. Hit and marquee tests only read what that refresh left
// behind. installStraightKind has to run before the table entries and computes are available.
bool straightHitTest(Point16 press, GObj* obj) {
    return straightHit(straightData(obj), obj->screenBox, press, penWidthOf(obj),
                       pickToleranceInSketch());
}

bool straightMeets(const Rect16& rect, GObj* obj) {
    return straightMeetsRect(straightData(obj), rect);
}

// Carries only P1 and P2 in either direction. Everything else in the geometry follows from them,
// so the last callback refreshes the straight once they have been replaced.
int transferStraightPosition(RecordTransfer& transfer, GObj* obj) {
    StraightLine& line = straightData(obj).line;
    return transferPositionRecord(
        transfer, kStraightPositionRecordSize,
        [&](std::uint8_t* out) {
            writeStraightPositionRecord(line, out);
            return kStraightPositionRecordSize;
        },
        [&](const std::uint8_t* in, std::size_t length) {
            return readStraightPositionRecord(line, in, length);
        },
        [&] { refreshStraight(obj); });
}

// Sets P1 and P2 and refreshes; the straight is defined when they differ.
void placeStraight(GObj* straight, DPoint p1, DPoint p2) {
    StraightLine& line = straightData(straight).line;
    line.p1 = p1;
    line.p2 = p2;
    straight->defined = refreshStraight(straight) ? 1 : 0;
}

// Mapping the two defining points is enough, because placeStraight derives the image's slope,
// drawn ends and boxes anew. The source is only read, and an image whose points fall together
// becomes undefined.
void transformStraight(GObj* obj, GObj* image, const void* params, TransformMath math) {
    const StraightLine& line = straightData(obj).line;
    placeStraight(image, mapPoint(math, params, line.p1), mapPoint(math, params, line.p2));
}

// Serves segments, rays and lines alike, since they differ only in how the refresh draws their
// ends. Parent order matters: the first parent becomes P1, from which a ray starts.
void computeThroughPoints(GObj* straight, GObj* const* parents) {
    placeStraight(straight, pointData(parents[0]).location, pointData(parents[1]).location);
}

// Expects the point as the first parent and the straight as the second. The point ends up midway
// between P1 and P2.
void computePerpendicular(GObj* straight, GObj* const* parents) {
    DPoint p1;
    DPoint p2;
    perpendicularThrough(pointData(parents[0]).location, straightData(parents[1]).line, p1, p2);
    placeStraight(straight, p1, p2);
}

void computeParallel(GObj* straight, GObj* const* parents) {
    DPoint p1;
    DPoint p2;
    parallelThrough(pointData(parents[0]).location, straightData(parents[1]).line, p1, p2);
    placeStraight(straight, p1, p2);
}

// The vertex is the second parent, between the two arm points. On failure only the flag changes
// and the earlier P1 and P2 stay in place, so they must not be read while the straight is
// undefined.
void computeAngleBisector(GObj* straight, GObj* const* parents) {
    DPoint p1;
    DPoint p2;
    if (!angleBisector(pointData(parents[0]).location, pointData(parents[1]).location,
                       pointData(parents[2]).location, p1, p2)) {
        straight->defined = 0;
        return;
    }
    placeStraight(straight, p1, p2);
}

// Straights take the sketch's colour of class 1.
int straightColourClass(const GObj*) {
    return 1;
}

}  // namespace

void installStraightKind() {
    KindClass& c = kindClassForSetup(kind::Straight);
    // The geometry is counted on top of the object's own record, so a straight needs room for
    // both.
    c.recordSize = sizeof(GObj) + sizeof(StraightGeometry);
    c.hitTest = straightHitTest;
    c.meetsRect = straightMeets;
    c.labelAnchor = pathLabelAnchor;
    c.transferPosition = transferStraightPosition;
    c.transformImage = transformStraight;
    c.colourClass = straightColourClass;
    setConstraintCompute(constraint::Segment, computeThroughPoints);
    setConstraintCompute(constraint::Ray, computeThroughPoints);
    setConstraintCompute(constraint::Line, computeThroughPoints);
    setConstraintCompute(constraint::Perpendicular, computePerpendicular);
    setConstraintCompute(constraint::Parallel, computeParallel);
    setConstraintCompute(constraint::AngleBisector, computeAngleBisector);
}

}  // namespace trellion
