#include "model/objects/queries/gobj_queries.h"

#include <cmath>

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/sketch/preferences.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr std::int32_t kPointImageLayer = 10;
// Until the sampler's module says otherwise: the layer of plotted curves.
constexpr std::int32_t kSamplerFallbackLayer = 5;

std::int32_t iterateImageLayer(const GObj* obj) {
    const GObj* parent = listPointer<GObj>(obj->parents, 0);
    if (!parent) {
        return 0;
    }
    if (parent->kind == kind::Point) {
        return kPointImageLayer;
    }
    return gobjLayer(parent);
}
}  // namespace

std::int32_t gobjLayer(const GObj* obj) {
    const std::int32_t layer = kindClass(obj->kind).layer;
    if (layer != kLayerByObject) {
        return layer;
    }
    if (obj->kind == kind::IterateImage) {
        return iterateImageLayer(obj);
    }
    if (auto samplerLayer = modelServices().samplerLayer) {
        return samplerLayer(obj);
    }
    return kSamplerFallbackLayer;
}

bool isOrderedLayerGObj(const GObj* obj) {
    return gobjLayer(obj) == kOrderedLayer;
}

bool isPathGObj(const GObj* obj) {
    const PathAnswer& answer = kindClass(obj->kind).isPath;
    return answer.test ? answer.test(obj) : answer.constant != 0;
}

const Rect16& gobjBoundsBox(const GObj* obj) {
    return kindClass(obj->kind).usesExtentBox ? obj->extentBox : obj->screenBox;
}

std::size_t positionRecordSize(GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    if (!kc.transferPosition) {
        return 0;
    }
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    kc.transferPosition(measure, obj);
    return measure.length;
}

bool dependsOn(const GObj* obj, const GObj* ancestor) {
    for (const GObj* parent : listPointers<const GObj>(obj->parents)) {
        if (parent == ancestor) {
            return true;
        }
        if (parent->constraint != constraint::Free && dependsOn(parent, ancestor)) {
            return true;
        }
    }
    return false;
}

bool gobjHitAt(Point16 point, GObj* obj) {
    if (!obj->defined || obj->hidden != kShown) {
        return false;
    }
    const Sketch* sketch = currentSketch();
    const double zoom = sketch && sketch->zoom > 0 ? sketch->zoom : 1.0;
    double tolerance = globalPreferences().magnetism / zoom;
    if (auto allowance = modelServices().lineWidthAllowance) {
        tolerance += allowance(obj);
    }
    if (!pointInRect16(grownRect(gobjBoundsBox(obj), static_cast<int>(tolerance)), point)) {
        return false;
    }
    const KindClass& kc = kindClass(obj->kind);
    return kc.hitTest && kc.hitTest(point, obj);
}

double pseudoAngle(const DPoint& a, const DPoint& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    if (ax == 0.0 && ay == 0.0) {
        return 0.0;
    }
    const double r = ay < ax ? ay / ax : 2.0 - ax / ay;
    if (dx >= 0 && dy >= 0) {
        return r;
    }
    if (dx >= 0) {
        return 8.0 - r;
    }
    if (dy > 0) {
        return 4.0 - r;
    }
    return 4.0 + r;
}

}  // namespace trellion
