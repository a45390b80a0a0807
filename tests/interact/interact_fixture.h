// A front page with the real engine, an injected clock, recorded alerts and
// a counted beep, and a headless pointer: press, move, release and double
// click as sketch points at zoom 1 with the view's flag words.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/mathtext_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/engine_fixture.h"
#include "support/manual_clock.h"
#include "support/recording_alert_presenter.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

inline int gBeeps = 0;

class InteractTest : public EngineTest {
  protected:
    static constexpr int kShift = pointer_flag::Shift;
    static constexpr int kAlt = pointer_flag::Alt;
    static constexpr int kRight = pointer_flag::Right;
    static constexpr int kDouble = pointer_flag::DoubleClick;

    void SetUp() override {
        EngineTest::SetUp();
        clock = std::make_unique<ManualClock>();
        alerts = std::make_unique<RecordingAlertPresenter>();
        gBeeps = 0;
        mathTextState().beep = [] { ++gBeeps; };
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        activateFrontSketch();
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch);
        alerts.reset();
        clock.reset();
        EngineTest::TearDown();
    }

    static Point16 at(int x, int y) {
        return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    }
    static void press(int x, int y, int flags = 0) { onSketchMouseDown(flags, at(x, y)); }
    static void move(int x, int y, int flags = 0) { onSketchMouseMove(flags, at(x, y)); }
    static void release(int x, int y, int flags = 0) { onSketchMouseUp(flags, at(x, y)); }
    static void click(int x, int y, int flags = 0) {
        press(x, y, flags);
        release(x, y, flags);
    }
    // A double click: a click, then the second press and its release.
    static void doubleClick(int x, int y, int flags = 0) {
        click(x, y, flags);
        onSketchDoubleClick(flags, at(x, y));
        release(x, y, flags);
    }
    static int mode() { return pointerState().trackingMode; }
    static bool selected(const GObj* obj) { return isSelectedGObj(*obj); }

    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<RecordingAlertPresenter> alerts;
    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
