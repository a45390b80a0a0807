#include "model/order/point_glide.h"

#include "core/task_list.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/order/merge_points.h"
#include "model/order/replacement_undo.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr int kGlideSteps = 25;
constexpr std::int32_t kGlideStepMs = 20;

struct PointGlide : TaskRecord {
    Sketch* sketch = nullptr;
    GObj* point = nullptr;
    GObj* target = nullptr;
    DPoint start{};
    int step = 0;
};

PointGlide& glide() {
    static PointGlide state;
    return state;
}

void moveTo(PointGlide& g, DPoint at) {
    setPointLocation(nullptr, g.point, true, at.x, at.y);
    recomputeObjectsAndDependents({g.point});
    if (auto redraw = modelServices().requestViewRedraw) {
        redraw(g.sketch, true);
    }
}

int mergeNow(PointGlide& g) {
    unlinkTask(&g);
    Sketch* sketch = g.sketch;
    g.sketch = nullptr;
    if (!sketch) {
        return 0;
    }
    CurrentSketchScope scope(sketch);
    return mergePoints(g.point, g.target, &g.start.x, &g.start.y);
}

std::int32_t glideTick(TaskRecord* task, std::int32_t) {
    auto& g = static_cast<PointGlide&>(*task);
    auto interrupted = modelServices().checkUserInterrupt;
    if (++g.step >= kGlideSteps || (interrupted && interrupted())) {
        mergeNow(g);
        return 0;
    }
    CurrentSketchScope scope(g.sketch);
    const DPoint end = pointData(g.target).location;
    const double f = static_cast<double>(g.step) / kGlideSteps;
    moveTo(g, DPoint{g.start.x + f * (end.x - g.start.x), g.start.y + f * (end.y - g.start.y)});
    return 1;
}
}  // namespace

int startPointGlide(GObj* point, GObj* target) {
    finishPointGlide();
    PointGlide& g = glide();
    g.sketch = currentSketch();
    g.point = point;
    g.target = target;
    g.start = pointData(point).location;
    g.step = 0;
    addTimedTask(&g, glideTick, kGlideStepMs, kGlideStepMs);
    return 0;
}

int finishPointGlide() {
    PointGlide& g = glide();
    return g.sketch ? mergeNow(g) : 0;
}

void stopPointGlide(Sketch* sketch) {
    PointGlide& g = glide();
    if (g.sketch == sketch) {
        unlinkTask(&g);
        g.sketch = nullptr;
    }
}

bool pointGlideActive() {
    return glide().sketch != nullptr;
}

void resetPointGlide() {
    glide() = PointGlide{};
}

}  // namespace trellion
