// A sketch of points and figures built through the engine, with labels
// measured on the fake-metrics port: 12-pixel text, ascent 9, descent 3,
// advance 6, so a one-letter label's box is 6 by 12.
#pragma once

#include <initializer_list>
#include <string>

#include "../mfs_layout_fixture.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

class LabelTest : public MfsLayoutTest {
  protected:
    void SetUp() override {
        MfsLayoutTest::SetUp();
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, 400, 300};
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        MfsLayoutTest::TearDown();
    }

    GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
        return constructInSketch(constraint, parents);
    }
    GObj* freePoint(double x, double y) { return freePointInSketch(x, y); }
    static std::string text(GObj* obj) { return narrow(labelText(obj->label)); }
    // The label's box in sketch pixels.
    static Rect16 box(GObj* obj) {
        Rect16 rect{};
        EXPECT_TRUE(getLabelRect(obj, &rect));
        return rect;
    }

    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
