// A started engine with a front sketch, objects built the way commands build
// them, a fixed random seed and a clock the tests move.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>

#include "actions/actions_state.h"
#include "actions/buttons/button_kind.h"
#include "actions/motions/motion_list.h"
#include "core/memory/list_arena.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

// The clock lives at namespace scope because the time source is a lambda without captures, which
// could not reach a fixture member. Being inline, it is one variable however many sources include
// this header.
inline TimeValue gMotionClock = 0;

class MotionTest : public EngineTest {
  protected:
    // The clock goes back to zero before it is installed, so each test starts at time 0, and the
    // fixed seed makes random motions repeat from run to run. The sketch must be current before it
    // is made the front one.
    void SetUp() override {
        EngineTest::SetUp();
        gMotionClock = 0;
        setTimeSource([] { return gMotionClock; }, 0);
        setRandomSeed(12345);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        activateFrontSketch();
    }
    // Motions stop while their sketch still exists and is current. The heartbeat task is a member
    // of the sketch, so it has to leave the task list before freeSketch releases its memory.
    void TearDown() override {
        stopMotions(0);
        unlinkTask(&sketch->heartbeat);
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch);
        setTimeSource(nullptr, 0);
        EngineTest::TearDown();
    }
    // One heartbeat: 33 ms pass, then the motion tick.
    int tick() {
        // The clock moves first, so the motion step sees the 33 ms as already passed.
        gMotionClock += 33;
        return modelServices().runMotionTick(sketch);
    }
    static DPoint at(GObj* p) { return pointData(p).location; }
    GObj* circleThrough(DPoint centre, DPoint on) {
        GObj* c = freePointInSketch(centre.x, centre.y);
        GObj* p = freePointInSketch(on.x, on.y);
        return constructInSketch(constraint::CircleFromTwoPoints, {c, p});
    }
    // Replaces the selection rather than adding to it; an empty list just clears it.
    void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) {
            selectGObj(obj);
        }
    }

    // A button of the type over the targets, with default entries.
    GObj* button(std::int32_t type, std::span<GObj* const> targets) {
        ListRef parents = 0;
        for (GObj* target : targets) {
            listAppendPointer(&parents, target);
        }
        // A failed creation is recorded but does not end the test, so the caller can still receive
        // null.
        GObj* made = createActionButton(type, parents, 0, nullptr, false);
        EXPECT_NE(made, nullptr);
        return made;
    }
    // A braced list cannot be deduced as a span, hence this overload. The list's array lives until
    // the full call expression ends, long enough for the span made from it.
    GObj* button(std::int32_t type, std::initializer_list<GObj*> targets) {
        return button(type, std::span<GObj* const>(targets.begin(), targets.size()));
    }

    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
