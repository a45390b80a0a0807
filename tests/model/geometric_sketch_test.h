// A sketch with the geometric kinds and the transformations installed, and
// objects computed in it as the engine computes them.
#pragma once

#include <initializer_list>
#include <vector>

#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transformed_image.h"
#include "model_test_support.h"

namespace trellion::testing {

// The kinds and transformations are installed before a test makes its objects, because build looks
// up the kind's class and the constraint's compute function.
class GeometricSketchTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        installGeometricKinds();
        installTransformations();
    }
    GObj* point(DPoint at) {
        GObj* p = make(kind::Point, constraint::Free, genus::Point);
        pointData(p).location = at;
        // The box is derived from the location, so it has to be refreshed after the location is
        // written directly.
        refreshPointBox(p);
        return p;
    }
    // With `extra`, the values of a transformed image's extra data.
    GObj* build(KindId kind, ConstraintId constraint, GenusId genus,
                std::initializer_list<GObj*> parents, const std::vector<double>& extra = {}) {
        GObj* obj = make(kind, constraint, genus, parents);
        // The order matters: the kind's data and the extra values must be in place before the
        // compute function runs. Kinds without an initData function skip this step.
        if (auto init = kindClass(kind).initData) {
            EXPECT_TRUE(init(obj, nullptr));
        }
        if (!extra.empty()) {
            const int n = static_cast<int>(extra.size());
            EXPECT_EQ(newListWithCount(n, &obj->constructionData, n), 1);
            for (int i = 0; i < n; ++i) {
                setTransformExtraValue(obj->constructionData, i,
                                       extra[static_cast<std::size_t>(i)]);
            }
        }
        // Runs once, on the parents' present data, so the parents must be computed already. Moving
        // one later does not update this object.
        constraintCompute(constraint)(
            obj, reinterpret_cast<GObj* const*>(listItems(obj->parents, nullptr)));
        return obj;
    }
    static DPoint at(GObj* p) { return pointData(p).location; }
};

}  // namespace trellion::testing
