// A sketch for the locus tests: a point on a circle drives a midpoint, which
// drives the traced midpoint.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

inline std::vector<GObj*> listed(ListRef list) {
    std::vector<GObj*> out;
    for (GObj* obj : listPointers<GObj>(list)) {
        out.push_back(obj);
    }
    return out;
}

class LocusSketchTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        circle = constructInSketch(constraint::CircleFromTwoPoints,
                                   {freePointInSketch(200, 200), freePointInSketch(250, 200)});
        driver = constructInSketch(constraint::PointOnPath, {circle});
        other = freePointInSketch(100, 100);
        middle = constructInSketch(constraint::Midpoint, {driver, other});
        traced = constructInSketch(constraint::Midpoint, {middle, other});
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        EngineTest::TearDown();
    }

    Sketch* sketch = nullptr;
    GObj* circle = nullptr;
    GObj* driver = nullptr;
    GObj* other = nullptr;
    GObj* middle = nullptr;
    GObj* traced = nullptr;
};

}  // namespace trellion::testing
