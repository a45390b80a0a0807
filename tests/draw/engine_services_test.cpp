// The engine as start-up installs it (no hook injected by the test): the
// duplicate search recognises a rotation back by a whole turn and an existing
// intersection point.
#include "draw/engine_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/geometry/display_units.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/model_test_support.h"
#include "model/transform/transform_extra.h"
#include "model/update/propagation.h"

namespace trellion {
namespace {

// Builds objects through newGObjOfConstraint, which either creates one or hands back an equal one.
// Tests tell the two apart by the status and by comparing pointers.
class EngineServicesTest : public testing::SketchTest {
  protected:
    // Parents go into the list in the order given, and data 0 means no extra data. The result can
    // be null, so callers that depend on it must check.
    GObj* make(ConstraintId constraint, std::initializer_list<GObj*> parents, std::int16_t* status,
               ListRef data = 0) {
        ListRef list = 0;
        for (GObj* parent : parents) {
            listAppendPointer(&list, parent);
        }
        GObj* obj =
            newGObjOfConstraint(kShown, list, constraint, nullptr, data, true, false, status);
        // Only a new object needs its geometry computed; recomputing a found one is left out.
        if (obj != nullptr && *status == kCreatedNew) {
            recomputeGObj(obj, nullptr, true);
        }
        return obj;
    }
    // A free point has no parents to derive its place from, so the location is written directly,
    // and the box is refreshed afterwards to match it.
    GObj* freePoint(DPoint at) {
        std::int16_t status = -1;
        GObj* p = make(constraint::Free, {}, &status);
        pointData(p).location = at;
        refreshPointBox(p);
        return p;
    }
    // A rotation by a fixed number of degrees, its extra data as the
    // transformation keeps it.
    GObj* rotate(GObj* source, GObj* centre, double degrees, std::int16_t* status) {
        const double radians = degrees * kRadiansPerDegree;
        // For 90 degrees this is about {-1, 0, 90, 1}. The angle is kept beside its sine and
        // cosine.
        const double extra[] = {-std::sin(radians), std::cos(radians), degrees, 1};
        ListRef data = 0;
        EXPECT_EQ(newListWithCount(4, &data, 4), 1);
        for (int i = 0; i < 4; ++i) {
            setTransformExtraValue(data, i, extra[i]);
        }
        return make(constraint::Rotate, {source, centre}, status, data);
    }
};

// Checks only that the entries are set, without calling them.
TEST_F(EngineServicesTest, TheInstallerFillsTheDuplicateSearchAndDragEntries) {
    const ModelServices& services = modelServices();
    EXPECT_NE(services.intersectionMatches, nullptr);
    EXPECT_NE(services.sameTransformationData, nullptr);
    EXPECT_NE(services.fixedRotationAngle, nullptr);
    EXPECT_NE(services.runMotionTick, nullptr);
    EXPECT_NE(services.penWidth, nullptr);
}

TEST_F(EngineServicesTest, RotatingBackByAWholeTurnGivesTheOriginal) {
    GObj* p = freePoint({100, 0});
    GObj* centre = freePoint({0, 0});
    std::int16_t status = -1;
    GObj* quarter = rotate(p, centre, 90, &status);
    ASSERT_EQ(status, kCreatedNew);
    EXPECT_NEAR(pointData(quarter).location.x, 0, 1e-9);
    // y grows downwards, so a positive quarter turn takes (100, 0) up to (0, -100).
    EXPECT_NEAR(pointData(quarter).location.y, -100, 1e-9);

    // 90 + 270 = 360, so the search must return p itself rather than a new point in the same
    // place.
    EXPECT_EQ(rotate(quarter, centre, 270, &status), p);
    EXPECT_EQ(status, kFoundExisting);
    EXPECT_EQ(rotate(p, centre, 90, &status), quarter);  // the same data: the same image
    EXPECT_EQ(status, kFoundExisting);

    GObj* third = rotate(p, centre, 120, &status);
    GObj* twoThirds = rotate(third, centre, 120, &status);
    ASSERT_EQ(status, kCreatedNew);
    // Here the whole turn is spread over three rotations, 120 + 120 + 120, so the search has to
    // look back further than one parent.
    EXPECT_EQ(rotate(twoThirds, centre, 120, &status), p);
    // Half a turn is no whole turn; other data make another image.
    EXPECT_EQ(rotate(quarter, centre, 90, &status)->constraint, constraint::Rotate);
    EXPECT_EQ(status, kCreatedNew);
    EXPECT_NE(rotate(p, centre, 91, &status), quarter);
}

// The line runs along y = 0 and the circle has radius 100 around the origin, so they meet at (100,
// 0), which is a, and at (-100, 0). b sits at -50, off the circle, and so is no candidate.
TEST_F(EngineServicesTest, AnExistingIntersectionPointIsReusedOnlyWhereItIsTheOne) {
    GObj* a = freePoint({100, 0});
    GObj* b = freePoint({-50, 0});
    GObj* centre = freePoint({0, 0});
    std::int16_t status = -1;
    GObj* line = make(constraint::Line, {a, b}, &status);
    GObj* circle = make(constraint::CircleFromTwoPoints, {centre, a}, &status);
    int reused = 0;
    GObj* other = nullptr;
    // Trying both constraints keeps the test independent of which of them yields a.
    for (const ConstraintId which : {constraint::Intersection1, constraint::Intersection2}) {
        GObj* found = make(which, {line, circle}, &status);
        ASSERT_NE(found, nullptr);
        if (found == a) {
            ++reused;
            EXPECT_EQ(status, kFoundExisting);
        } else {
            other = found;
            EXPECT_EQ(status, kCreatedNew);
            EXPECT_NEAR(pointData(found).location.x, -100, 1e-9);
        }
    }
    // Exactly one may be reused: 0 would mean a was missed, 2 that the far point was mistaken for
    // it.
    EXPECT_EQ(reused, 1);
    ASSERT_NE(other, nullptr);
}

}  // namespace
}  // namespace trellion
