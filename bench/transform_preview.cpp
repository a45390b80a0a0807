// One live preview update of the Rotate dialog with 1,000 points selected in
// a sketch of 10,000 objects: the previous 1,000 preview images are undone
// and the selection restored, and 1,000 new images are made (goal: under
// 10 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_engine.h"
#include "commands/transform/transform_command.h"
#include "model/constraints/constraint.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;
using testing::buildInSketch;
using testing::freePointInSketch;

// Times repeated calls of transformPreview on one sketch while the rotation angle grows by one
// each time. The sketch, the centre mark and the selection are made first, and one untimed call
// puts the first images in place, so that the first timed call already has some to replace.
// Afterwards the images are counted, the preview is switched off, and the sketch is released.
void previewUpdateOf1000Points(benchmark::State& state) {
    const bench::BenchEngine engine;
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    activateFrontSketch();
    GObj* centre = freePointInSketch(500, 500);
    setMark(kMarkCentre, centre, false);
    std::vector<GObj*> selected;
    GObj* previous = centre;
    int objects = 1;
    while (objects < 10000) {
        GObj* point = freePointInSketch(objects % 1000, objects / 10);
        ++objects;
        // The count already includes the new point. It first meets a multiple of 9 at 18, then at
        // 27, 36 and so on, so the 1,000th point is selected at 18 + 999 * 9 = 9,009, before the
        // loop ends.
        if (selected.size() < 1000 && objects % 9 == 0) {
            selected.push_back(point);
        } else {
            buildInSketch(constraint::Segment, {previous, point});
            ++objects;
        }
        // A selected point gets no segment back to its predecessor, but the next segment may still
        // start from it.
        previous = point;
    }
    deselectAll();
    for (GObj* point : selected) selectGObj(point);
    // This is a reference, so the writes below change the sketch's own options.
    TransformOptions& options = sketch->transformOptions;
    options[transform_record::Transformation].integer = 1;
    options[transform_record::Preview].integer = 1;
    transformPreviewState() = {selected, false, 0, 22};
    transformPreview(options);
    double angle = 10;
    for (auto _ : state) {
        angle += 1;
        options[transform_record::RotationAngle].real = angle;
        transformPreview(options);
    }
    // Counted before the Preview option is cleared below.
    int made = 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) made += obj->preview != 0 ? 1 : 0;
    state.counters["objects"] = objects;
    state.counters["images"] = made;
    options[transform_record::Preview].integer = 0;
    transformPreview(options);
    transformPreviewState() = {};
    setCurrentSketch(nullptr);
    dropFrontSketch();
    freeSketch(sketch);
}

}  // namespace

BENCHMARK(previewUpdateOf1000Points)->Unit(benchmark::kMillisecond);
