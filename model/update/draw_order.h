// The screen pass's drawing order as ranks, and the stretch of it that a
// drag changes.
//
// Layer by layer, a screen pass draws a start step (the trace layers due
// before the layer and the selection marks drawn before its objects), every
// object of the layer's ring, and an end step (the highlighted objects held
// back to the end and the marks drawn after the objects). Numbered in that
// order, every step and ring member keeps its rank while the sketch's
// structure stays. What a drag moves (the objects with a motion state) and
// the steps that draw for them lie within one stretch of ranks; what is
// drawn before and after it stays the same for the whole drag.
#pragma once

#include <cstdint>
#include <vector>

namespace trellion {

struct Sketch;

// Ranks first to last, both included; empty when first > last.
struct DrawStretch {
    std::int32_t first = 0;
    std::int32_t last = -1;
    bool holds(std::int32_t rank) const { return rank >= first && rank <= last; }
    bool empty() const { return first > last; }
    bool operator==(const DrawStretch&) const = default;
};

// The last rank there can be: {0, kWholeDrawOrder} holds a whole pass.
inline constexpr std::int32_t kWholeDrawOrder = 0x7FFFFFFF;

// When a layer's selection marks are drawn: before its objects, after them,
// or after them with a selected object drawn only through its mark.
enum LayerMarksMode : int { kMarksFirst = 0, kMarksAfter = 1, kMarkReplacesObject = 2 };
int layerMarksMode(int layer);

// The ranks a layer's steps start at: its start step, then one per ring
// member, then its end step. `ringSize` counts the ring's members.
inline constexpr int kFirstDrawnLayer = 1;

struct DragDrawOrder {
    DrawStretch moving;  // the stretch a drag changes; empty when nothing moves
    std::int32_t count;  // ranks in all; the pass's closing step is count - 1
};

// The order of the sketch as a drag sees it. While an object moves,
// highlighted objects (held back to their layer's end) count as moving too,
// and so do the trace steps while the sketch shows traces, which fade and
// grow while it is dragged; without a moving object the stretch is empty.
DragDrawOrder measureDragDrawOrder(const Sketch* sketch);

// The same order as the runs of moving ranks, in order and apart from each
// other: what lies between them stands still for the whole drag too.
struct DragDrawRuns {
    std::vector<DrawStretch> moving;  // empty when nothing moves
    std::int32_t count = 0;
};
DragDrawRuns measureDragDrawRuns(const Sketch* sketch);

}  // namespace trellion
