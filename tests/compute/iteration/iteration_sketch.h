// A sketch for the iteration tests: free points, midpoints of the segments
// between them, and iterations made through makeIteration and computed as a
// command computes them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/sampling/sampler_data.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

class IterationSketchTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }

    // The midpoint of the segment from a to b.
    static GObj* midpoint(GObj* a, GObj* b) {
        return constructInSketch(constraint::Midpoint, {constructInSketch(constraint::Segment, {a, b})});
    }

    // `pairs`: the pre-images, then each map's images.
    static GObj* iterate(std::int32_t maps, std::vector<GObj*> pairs, std::int32_t depth,
                         IterationOptions options = {}, GObj* depthParameter = nullptr) {
        const auto n = static_cast<std::int32_t>(pairs.size()) / (maps + 1);
        GObj* map = makeIteration(maps, n, pairs.data(), depthParameter, depth, options);
        EXPECT_NE(map, nullptr);
        if (map != nullptr) {
            recomputeDependents(map);
        }
        return map;
    }

    // The image object of `traced` under the map.
    static GObj* imageOf(GObj* map, const GObj* traced) {
        for (GObj* child : listPointers<GObj>(map->children)) {
            if (isIterateImage(child) && listPointer<GObj>(child->parents, 0) == traced) {
                return child;
            }
        }
        return nullptr;
    }

    // The x coordinates of a point image's records, in array order.
    static std::vector<double> recordXs(const GObj* image) {
        std::vector<double> xs;
        const IterateImageRecord& record = iterateImageRecord(image);
        for (std::int32_t i = 0; i < record.written; ++i) {
            SampleRec s;
            std::memcpy(&s, record.images + std::ptrdiff_t{i} * record.stride, sizeof s);
            xs.push_back(s.x);
        }
        return xs;
    }
    // Those forEachIterateRecord shows.
    static std::vector<double> shownXs(const GObj* image) {
        std::vector<double> xs;
        forEachIterateRecord(
            image,
            [](const std::byte* at, void* data) {
                SampleRec s;
                std::memcpy(&s, at, sizeof s);
                static_cast<std::vector<double>*>(data)->push_back(s.x);
            },
            &xs);
        return xs;
    }

    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
