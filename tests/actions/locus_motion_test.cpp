// Motions and loci: a point animated along a locus follows the curve, and a
// locus whose driver is animated stays out of the per-tick chain while its
// samples cannot change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "actions/marks/drag_marks.h"
#include "actions/motions/motion_record.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sampler_data.h"
#include "core/math_constants.h"
#include "model/constraints/constraint.h"
#include "model/paths/path_methods.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::MotionTest;
using testing::constructInSketch;
using testing::freePointInSketch;

class LocusMotionTest : public MotionTest {
  protected:
    // The midpoint of a point driven along `path` and (100, 120), traced.
    GObj* midpointLocus(GObj* path) {
        driver = constructInSketch(constraint::PointOnPath, {path});
        GObj* segment = constructInSketch(constraint::Segment, {driver, freePointInSketch(100, 120)});
        traced = constructInSketch(constraint::Midpoint, {segment});
        return constructInSketch(constraint::GeomLocus, {traced, path, driver, segment, traced});
    }
    bool chained(const GObj* obj) const {
        for (GObj* at = sketchMotions(sketch).markChain; at != nullptr; at = motionLinkOf(*at)) {
            if (at == obj) {
                return true;
            }
        }
        return false;
    }

    GObj* driver = nullptr;
    GObj* traced = nullptr;
};

TEST_F(LocusMotionTest, APointAnimatedAlongALocusMovesAlongTheCurve) {
    // The locus is the circle of radius 50 about (150, 160).
    GObj* locus = midpointLocus(circleThrough({200, 200}, {300, 200}));
    ASSERT_NE(locus, nullptr);
    ASSERT_TRUE(setSamplerSampleCount(locus, 200));
    ASSERT_TRUE(locus->defined);
    GObj* p = constructInSketch(constraint::PointOnPath, {locus});
    ASSERT_TRUE(p->defined);
    const PathMethods* methods = pathMethodsOf(locus);
    ASSERT_NE(methods->lengthBetween, nullptr);
    ASSERT_NE(methods->orderedSpan, nullptr);
    // The samples' polygon is a little shorter than the circle.
    const double around = methods->lengthBetween(locus, ParameterRange{0, 1});
    EXPECT_LT(around, kTwoPi * 50);
    EXPECT_GT(around, kTwoPi * 50 * 0.999);

    const DPoint driverAt = at(driver);
    MotionRec* m = newMotion(motion_kind::AlongPath, p, locus, kMotionAround, 5);
    ASSERT_EQ(startMotion(nullptr, m, nullptr), 0);
    DPoint previous = at(p);
    for (int i = 0; i < 10; ++i) {
        tick();
        const DPoint now = at(p);
        EXPECT_NEAR(std::hypot(now.x - 150, now.y - 160), 50, 1e-6) << "tick " << i;
        // Five pixels of the samples' length each tick.
        EXPECT_NEAR(std::hypot(now.x - previous.x, now.y - previous.y), 5, 0.05) << "tick " << i;
        previous = now;
    }
    // The locus's own driver is where it was.
    EXPECT_EQ(at(driver).x, driverAt.x);
    EXPECT_EQ(at(driver).y, driverAt.y);
}

TEST_F(LocusMotionTest, ALocusStaysOutOfTheTickWhileItsDriverCannotChangeItsSamples) {
    struct Case {
        const char* path;
        bool resampled;
    } cases[] = {
        {"circle", false},  // closed: the samples stay
        {"ray", true},      // a free end follows the driver
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GObj* path = std::strcmp(c.path, "circle") == 0
                         ? circleThrough({200, 200}, {300, 200})
                         : constructInSketch(constraint::Ray, {freePointInSketch(150, 300),
                                                              freePointInSketch(250, 300)});
        GObj* locus = midpointLocus(path);
        ASSERT_NE(locus, nullptr);
        EXPECT_EQ(samplerData(locus).settings.endKind, c.resampled ? 2 : 0);
        select({driver});
        ASSERT_TRUE(animateSelection());
        ASSERT_NE(updateDraggedObjects(false), nullptr);
        EXPECT_EQ(driver->motionState, drag_mark::Moved);
        EXPECT_NE(traced->motionState, drag_mark::None);
        EXPECT_EQ(chained(locus), c.resampled);
        EXPECT_EQ(locus->motionState != drag_mark::None, c.resampled);
        const std::int32_t sampled = locus->computeCount;
        tick();
        EXPECT_EQ(locus->computeCount != sampled, c.resampled);
        stopMotions(0);
    }
}

}  // namespace
}  // namespace trellion
