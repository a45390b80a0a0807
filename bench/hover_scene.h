// A sketch of 10,000 objects for the hover benchmarks: a grid of points, two
// crossing segments, a stack of 50 points at one spot and a chain of
// segments filling up the count; made with the engine started and freed
// with it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_engine.h"
#include "core/alerts/status_prompt.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/object_model_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace trellion::bench {

// Where a hover benchmark rests: the benchmark's argument.
enum HoverSpot { kHoverEmptySpace = 0, kHoverLowInStack = 1, kHoverCrossing = 2 };

inline Point16 hoverSpotPoint(std::int64_t spot) {
    switch (spot) {
        case kHoverLowInStack:
            return Point16{2500, 500};
        case kHoverCrossing:
            return Point16{3100, 200};
        default:
            return Point16{2500, 1500};
    }
}

// Moves to and fro one unit at the spot, once per iteration.
template <typename Move>
void hoverToAndFro(benchmark::State& state, Move move) {
    const Point16 spot = hoverSpotPoint(state.range(0));
    int step = 0;
    for (auto _ : state) {
        move(Point16{static_cast<std::int16_t>(spot.x + (step & 1)), spot.y});
        ++step;
    }
}

class HoverScene {
  public:
    HoverScene() {
        startBenchEngine();
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        activateFrontSketch();
        for (int row = 0; row < kGridRows; ++row) {
            for (int column = 0; column < kGridColumns; ++column) {
                testing::freePointInSketch(20 + 20 * column, 20 + 20 * row);
                ++objects_;
            }
        }
        GObj* a = testing::freePointInSketch(3000, 100);
        GObj* b = testing::freePointInSketch(3200, 300);
        GObj* c = testing::freePointInSketch(3000, 300);
        GObj* d = testing::freePointInSketch(3200, 100);
        testing::buildInSketch(constraint::Segment, {a, b});
        testing::buildInSketch(constraint::Segment, {c, d});
        objects_ += 6;
        for (int i = 0; i < kStack; ++i) {
            const Point16 stack = hoverSpotPoint(kHoverLowInStack);
            GObj* p = testing::freePointInSketch(stack.x, stack.y);
            stackBottom_ = stackBottom_ != nullptr ? stackBottom_ : p;
            ++objects_;
        }
        // Segments along the grid's first rows fill up the count.
        GObj* left = testing::freePointInSketch(20, 2100);
        ++objects_;
        for (int i = 1; objects_ < kObjects; ++i) {
            GObj* right = testing::freePointInSketch(20 + 4 * i, 2100 + (i % 2) * 3);
            testing::buildInSketch(constraint::Segment, {left, right});
            objects_ += 2;
            left = right;
        }
    }
    ~HoverScene() {
        invalidateStatusPrompt();
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch_);
        stopBenchEngine();
    }
    HoverScene(const HoverScene&) = delete;
    HoverScene& operator=(const HoverScene&) = delete;

    Sketch* sketch() const { return sketch_; }
    GObj* stackBottom() const { return stackBottom_; }
    int objects() const { return objects_; }

  private:
    static constexpr int kObjects = 10000;
    static constexpr int kGridColumns = 95;
    static constexpr int kGridRows = 100;
    static constexpr int kStack = 50;

    Sketch* sketch_ = nullptr;
    GObj* stackBottom_ = nullptr;
    int objects_ = 0;
};

}  // namespace trellion::bench
