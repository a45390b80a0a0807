// A sketch for the locus tests: a point on a circle drives a midpoint (a
// dilation by one half about a free point), which drives the traced midpoint.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"
#include "model/update/propagation.h"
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
        // other is the centre of both dilations, so traced lies a quarter of the way from other to
        // driver and follows driver only through middle.
        middle = halfway(driver, other);
        traced = halfway(middle, other);
    }
    // Makes the point halfway between point and centre by dilating with a fixed factor held in a
    // one-item list: (250, 200) about (100, 100) goes to (175, 150). The dilated point must be the
    // first parent and the centre the second.
    static GObj* halfway(GObj* point, GObj* centre) {
        ListRef parents = 0;
        listAppendPointer(&parents, point);
        listAppendPointer(&parents, centre);
        ListRef factor = 0;
        // The list has to exist before the factor is written into its item 0.
        EXPECT_NE(newListWithCount(1, &factor, 1), 0);
        setTransformExtraValue(factor, 0, 0.5);
        std::int16_t status = 0;
        GObj* made = newGObjOfConstraint(kShown, parents, constraint::DilateFixFactor, nullptr,
                                         factor, true, false, &status);
        EXPECT_NE(made, nullptr);
        // EXPECT_NE records a failure but does not return, hence the test for null before
        // recomputing.
        if (made != nullptr) {
            recomputeGObj(made, nullptr, true);
        }
        return made;
    }
    void TearDown() override {
        // Cleared first so that the current sketch does not point at a freed one.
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
