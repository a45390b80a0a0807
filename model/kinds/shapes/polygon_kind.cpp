// The polygon kind's table entries, its genus rule and the compute of
// polygons made from points.
#include <algorithm>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/sketch/current_sketch.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/position_record.h"
#include "model/sketch/preferences.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

constexpr std::uint16_t kNotATransformation = 27;

// An object whose constraint has no record counts as no image, which ends the walk in genusCount.
bool isTransformedImage(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record != nullptr && record->transformationLayout != kNotATransformation;
}

// The count that decides the genus: follow transformed images back to their
// source; a polygon made from points counts its points that differ from the
// one before them, any other its own vertices.
int genusCount(GObj* polygon) {
    GObj* source = polygon;
    // An image of an image of a polygon leads back through both steps to that polygon. A missing
    // first parent ends the walk at the object reached so far.
    while (isTransformedImage(source)) {
        GObj* first = listPointer<GObj>(source->parents, 0);
        if (first == nullptr) {
            break;
        }
        source = first;
    }
    if (source->constraint == constraint::PolygonFromPoints) {
        // Repeated neighbours count once: the points A, B, B, C give 3, so the polygon is a
        // triangle by genus although it holds four vertices.
        return listCyclicRunCount(source->parents);
    }
    return polygonData(polygon).count;
}

void applyPolygonGenus(GObj* polygon) {
    polygon->genus = polygonGenusForCount(genusCount(polygon));
}

// Called with no object only to release the kind argument, which polygons
// do not use.
bool initPolygon(GObj* obj, void*) {
    if (obj == nullptr) {
        return true;
    }
    // A polygon made from points gets one vertex per parent, repeats included, and one whose first
    // parent is a polygon gets that parent's count. In any other case the count stays 0, the
    // allocation refuses it and the init fails.
    int count = 0;
    if (obj->constraint == constraint::PolygonFromPoints) {
        listCount(obj->parents, &count);
    } else if (GObj* first = listPointer<GObj>(obj->parents, 0);
               first != nullptr && first->kind == kind::Polygon) {
        count = polygonData(first).count;
    }
    if (!allocPolygonGeometry(polygonData(obj), count, obj->computeCount)) {
        return false;
    }
    // This has to follow the allocation, because genusCount may read the polygon's own vertex
    // count.
    applyPolygonGenus(obj);
    const Sketch* sketch = currentSketch();
    // The perimeter frame is switched on at creation, and just when there is a current sketch in
    // page mode and the preference asks for it.
    if (sketch != nullptr && sketch->mode == kSketchPage &&
        globalPreferences().frameNewInteriors != 0) {
        obj->frameFlags |= kFramePerimeter;
    }
    return true;
}

void freePolygon(GObj* obj) {
    freePolygonGeometry(polygonData(obj));
}

bool polygonHitTest(Point16 press, GObj* obj) {
    return polygonHit(polygonData(obj), press);
}

bool polygonMeets(const Rect16& rect, GObj* obj) {
    return polygonMeetsRect(polygonData(obj), rect);
}

int transferPolygonPosition(RecordTransfer& transfer, GObj* obj) {
    PolygonGeometry& polygon = polygonData(obj);
    // The size follows from the count set at init, so the polygon must be allocated before a
    // record is read. A record with another count is refused by the reader.
    return transferPositionRecord(
        transfer, polygonPositionRecordSize(polygon.count),
        [&](std::uint8_t* out) { return writePolygonPositionRecord(polygon, out); },
        [&](const std::uint8_t* in, std::size_t length) {
            return readPolygonPositionRecord(polygon, in, length);
        },
        [&] { obj->defined = refreshPolygon(obj) ? 1 : 0; });
}

void transformPolygon(GObj* obj, GObj* image, const void* params, TransformMath math) {
    const PolygonGeometry& from = polygonData(obj);
    PolygonGeometry& to = polygonData(image);
    // The smaller count keeps both arrays within bounds; any further vertices of the image keep
    // their values.
    const int count = std::min(from.count, to.count);
    for (int i = 0; i < count; ++i) {
        to.vertices[i] = mapPoint(math, params, from.vertices[i]);
    }
    // The image's defined flag comes from its own mapped vertices and is not copied from the
    // source.
    image->defined = refreshPolygon(image) ? 1 : 0;
}

void computePolygonFromPoints(GObj* polygon, GObj* const* parents) {
    PolygonGeometry& geometry = polygonData(polygon);
    int count = 0;
    listCount(polygon->parents, &count);
    // The parent list may differ in length from the array allocated at init, so the loop stops at
    // the shorter. Vertex i is always the location of parent i, which makes the order of the
    // parents the order of the outline.
    count = std::min(count, geometry.count);
    for (int i = 0; i < count; ++i) {
        geometry.vertices[i] = pointData(parents[i]).location;
    }
    polygon->defined = refreshPolygon(polygon) ? 1 : 0;
}

}  // namespace

void installPolygonKind() {
    KindClass& c = kindClassForSetup(kind::Polygon);
    // The record holds the pointers and not the arrays, which live in a separate heap block. That
    // is why polygons need a freeData entry to match initData.
    c.recordSize = sizeof(GObj) + sizeof(PolygonGeometry);
    c.initData = initPolygon;
    c.freeData = freePolygon;
    c.hitTest = polygonHitTest;
    c.meetsRect = polygonMeets;
    c.labelAnchor = pathLabelAnchor;
    c.transferPosition = transferPolygonPosition;
    c.transformImage = transformPolygon;
    setConstraintCompute(constraint::PolygonFromPoints, computePolygonFromPoints);
}

}  // namespace trellion
