/*
 * Moves and presses the pointer on a tick label of a horizontal axis and checks what the press
 * starts. The fixture builds a coordinate system, finds its horizontal axis and keeps the centre
 * of one tick label as the place to press. With a unit point, the press begins a tracked drag that
 * rescales. With a fixed unit there is no drag, and two presses in a row bring up an alert.
 */
#include <gtest/gtest.h>

#include "core/alerts/status_prompt.h"
#include "interact/pointer/hit_test.h"
#include "interact/interact_services.h"
#include "../interact_fixture.h"
#include "support/fake_metrics_port.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/drag/tracked_drag.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/model_services.h"

namespace trellion::testing {
namespace {

// A press on the tick labels of an axis rescales it, when its unit is a
// point that can be dragged.
class AxisPressTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        sketch->window = Rect16{0, 0, 800, 600};
        ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, false, nullptr), nullptr);
        // The list may end in kUnlinked as well as in null, so both stop the walk.
        for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
            if (obj->kind == kind::Axis && gobjKindData<AxisData>(obj)->horizontal) {
                axis = obj;
            }
        }
        ASSERT_NE(axis, nullptr);
        ASSERT_NE(axisUnitPoint(axis), nullptr);
        // The label of the first tick to the right, where a press rescales.
        Rect16 label{};
        ASSERT_TRUE(modelServices().axisTickLabelRect(axis, 1, &label));
        band = rectCenter(label);
    }
    void TearDown() override {
        // The fixed-unit test overwrites the constraint directly without rebuilding the axis, so
        // it is set back before the base fixture takes the sketch down.
        axis->constraint = constraint::AxisInternalDist;
        InteractTest::TearDown();
    }
    std::u16string statusText() {
        const char16_t* text = nullptr;
        getStatusPrompt(&text);
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    GObj* axis = nullptr;
    FakeMetricsPort port;
    Point16 band;
};

TEST_F(AxisPressTest, BandOfAnAxisWithAUnitPointRescales) {
    int flags = 0;
    // If the label were not hit as the axis band, the pointer checks below would be testing some
    // other object.
    ASSERT_EQ(hitTestSketch(band, nullptr, false, &flags, nullptr), axis);
    ASSERT_EQ(flags, kHitAxisBand);
    move(band.x, band.y);
    EXPECT_EQ(pointerShape(), 35);
    EXPECT_EQ(statusText(), u"Drag to rescale coordinate system");
    press(band.x, band.y);
    move(band.x + 20, band.y);
    // The drag becomes active with the move after the press, and is checked before the release
    // ends it.
    EXPECT_TRUE(isTrackedDragActive());
    release(band.x + 20, band.y);
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(AxisPressTest, SecondPressInARowOnAFixedUnitAxisShowsTheAlert) {
    // Built on a distance, the unit is no point to drag.
    axis->constraint = constraint::AxisExternalDist;
    move(band.x, band.y);
    // The axis offers no rescale pointer now: the shape is 0 where the other test sees 35.
    EXPECT_EQ(pointerShape(), 0);
    click(band.x, band.y);
    EXPECT_TRUE(alerts->alerts.empty());
    // A press elsewhere in between resets the warning.
    click(band.x, band.y + 200);
    // This press counts as a first one again, since the click 200 below broke the row. The next
    // click is the second in a row and raises the single alert.
    click(band.x, band.y);
    EXPECT_TRUE(alerts->alerts.empty());
    click(band.x, band.y);
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, u"Fixed Unit Length");
    EXPECT_EQ(alerts->alerts[0].message,
              u"This axis is defined by a specific unit length and cannot be rescaled by "
              u"dragging. Change objects defining the coordinate system to change the unit "
              u"length of the axis.");
    EXPECT_FALSE(isTrackedDragActive());
}

}  // namespace
}  // namespace trellion::testing
