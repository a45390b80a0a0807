/*
 * Runs one timed glide at a time and ends it in a merge. startPointGlide fills the single shared
 * PointGlide and puts it on the task list; glideTick then moves the object towards its target
 * until the last step or an interrupt, and mergeNow carries out the merge. The sketch pointer
 * doubles as the pending mark: it is set while a glide is under way and cleared before the merge
 * or when the glide is dropped.
 */
#include "model/order/point_glide.h"

#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/order/merge_onto.h"
#include "model/order/merge_points.h"
#include "model/order/picture_hooks.h"
#include "model/order/replacement_undo.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {
constexpr int kGlideSteps = 25;
constexpr std::int32_t kGlideStepMs = 20;

struct PointGlide : TaskRecord {
    Sketch* sketch = nullptr;
    GObj* point = nullptr;  // or a picture
    GObj* target = nullptr;
    // The point's place, or the top-left of the picture's bounds.
    DPoint start{};
    // A picture's: its placement and the centre of its bounds from their
    // top-left, as the glide began.
    double placement[6] = {};
    // Stays zero for a point, so one formula in glideTick serves both kinds.
    DPoint centreOffset{};
    int step = 0;
};

PointGlide& glide() {
    static PointGlide state;
    return state;
}

bool isPicture(const PointGlide& g) {
    return g.point->kind == kind::Picture;
}

// A picture starts each step from its first placement, so the bounds it
// keeps rounded put no drift into the steps.
void putPictureBack(PointGlide& g) {
    if (auto setPlacement = pictureHooks().setPlacement) {
        setPlacement(g.point, g.placement);
    }
}

void moveTo(PointGlide& g, DPoint at) {
    if (isPicture(g)) {
        invalidateGObj(g.point);
        putPictureBack(g);
        if (auto move = pictureHooks().moveTo) {
            move(g.point, at.x, at.y);
        }
        invalidateGObj(g.point);
    } else {
        setPointLocation(nullptr, g.point, true, at.x, at.y);
    }
    recomputeObjectsAndDependents({g.point});
    if (auto redraw = modelServices().requestViewRedraw) {
        redraw(g.sketch, true);
    }
}

// Clears the sketch before merging, so a finishPointGlide reached from within the merge finds
// nothing pending and cannot merge a second time.
int mergeNow(PointGlide& g) {
    unlinkTask(&g);
    Sketch* sketch = g.sketch;
    g.sketch = nullptr;
    if (!sketch) {
        return 0;
    }
    CurrentSketchScope scope(sketch);
    if (isPicture(g)) {
        // The merge records where the picture was before the glide.
        invalidateGObj(g.point);
        putPictureBack(g);
        return mergeOntoObject(g.point, g.target, constraint::PictureCenteredOnOnePoint);
    }
    return mergePoints(g.point, g.target, &g.start.x, &g.start.y);
}

std::int32_t glideTick(TaskRecord* task, std::int32_t) {
    auto& g = static_cast<PointGlide&>(*task);
    auto interrupted = modelServices().checkUserInterrupt;
    // Steps 1 to 24 move the object and the 25th merges instead, so the final place comes from the
    // merge.
    if (++g.step >= kGlideSteps || (interrupted && interrupted())) {
        mergeNow(g);
        return 0;
    }
    CurrentSketchScope scope(g.sketch);
    // The target is read anew at each step, so the glide follows it if it moves. At step 5 the
    // fraction is 0.2: from x 100 towards 200 the object stands at 120, counted from the start and
    // not from the last step.
    const DPoint target = pointData(g.target).location;
    const DPoint end{target.x - g.centreOffset.x, target.y - g.centreOffset.y};
    const double f = static_cast<double>(g.step) / kGlideSteps;
    moveTo(g, DPoint{g.start.x + f * (end.x - g.start.x), g.start.y + f * (end.y - g.start.y)});
    return 1;
}
}  // namespace

int startPointGlide(GObj* point, GObj* target) {
    // The state is shared, so a pending glide has to merge before its fields are overwritten.
    finishPointGlide();
    PointGlide& g = glide();
    g.sketch = currentSketch();
    g.point = point;
    g.target = target;
    g.step = 0;
    g.centreOffset = {};
    if (isPicture(g)) {
        const Rect16& box = point->screenBox;
        g.start = {double(box.left), double(box.top)};
        // Dividing by 2.0 keeps half units: a box from 10 to 51 has its centre 20.5 in.
        g.centreOffset = {(box.right - box.left) / 2.0, (box.bottom - box.top) / 2.0};
        if (auto placement = pictureHooks().placement) {
            placement(point, g.placement);
        }
    } else {
        g.start = pointData(point).location;
    }
    addTimedTask(&g, glideTick, kGlideStepMs, kGlideStepMs);
    return 0;
}

int finishPointGlide() {
    PointGlide& g = glide();
    return g.sketch ? mergeNow(g) : 0;
}

void stopPointGlide(Sketch* sketch) {
    PointGlide& g = glide();
    // A glide that belongs to another sketch goes on.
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
