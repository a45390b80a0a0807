/*
 * Numbers the steps of a screen pass and finds which of those ranks a drag changes. One walk over
 * the layer rings feeds a builder that keeps both the overall stretch and the separate runs; the
 * two public functions each return one of these. The numbering has to match the steps the drawing
 * pass takes, or a limited pass would draw the wrong objects.
 */
#include "model/update/draw_order.h"

#include <algorithm>
#include <array>

#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Indexed by layer number; the entry for layer 0 is not reached by the walk, which starts at
// kFirstDrawnLayer.
constexpr std::array<int, kLayerCount> kLayerMarksMode{2, 1, 1, 2, 0, 0, 0, 2, 1, 1, 0, 0};

// The trace layers are composited before the objects of layers 1 and 2.
bool startsWithTraces(int layer) {
    return layer == 1 || layer == 2;
}

// Ranks come in order but for a layer's start step, weighed after its ring:
// runs are merged as they are added.
class StretchBuilder {
  public:
    void add(std::int32_t rank, bool moving) {
        if (!moving) {
            return;
        }
        stretch_.first = std::min(stretch_.first, rank);
        stretch_.last = std::max(stretch_.last, rank);
        // A gap starts a new run and the next rank extends the last one. A rank already inside the
        // last run needs nothing.
        if (runs_.empty() || rank > runs_.back().last + 1) {
            runs_.push_back({rank, rank});
        } else if (rank == runs_.back().last + 1) {
            runs_.back().last = rank;
        } else if (rank < runs_.back().first) {
            insertEarlier(rank);
        }
    }
    DrawStretch stretch() const { return stretch_; }
    const std::vector<DrawStretch>& runs() const { return runs_; }

  private:
    // Keeps the runs sorted and apart by joining neighbours on both sides: with {1, 1} and {3, 4},
    // adding 2 first makes {2, 4}, then {1, 4}.
    void insertEarlier(std::int32_t rank) {
        auto at = std::lower_bound(runs_.begin(), runs_.end(), rank,
                                   [](const DrawStretch& run, std::int32_t r) { return run.last < r; });
        if (at != runs_.end() && at->holds(rank)) {
            return;
        }
        at = runs_.insert(at, {rank, rank});
        if (at + 1 != runs_.end() && (at + 1)->first == rank + 1) {
            at->last = (at + 1)->last;
            // Erasing invalidates iterators from the erased run on, so `at` is taken again from
            // the result.
            at = runs_.erase(at + 1) - 1;
        }
        if (at != runs_.begin() && (at - 1)->last + 1 == rank) {
            (at - 1)->last = at->last;
            runs_.erase(at);
        }
    }

    // Starts inverted so that the first rank sets both ends.
    DrawStretch stretch_{INT32_MAX, -1};
    std::vector<DrawStretch> runs_;
};

}  // namespace

int layerMarksMode(int layer) {
    return layer >= 0 && layer < kLayerCount ? kLayerMarksMode[static_cast<std::size_t>(layer)]
                                             : kMarksAfter;
}

namespace {

// Returns the number of ranks. If layer 1 has three members, its start step is 0, the members 1 to
// 3 and its end step 4. Should only the second member move, selected and not highlighted, in a
// sketch without traces, that layer adds the runs {2, 2} and {4, 4}, the latter for its marks.
std::int32_t walkDrawOrder(const Sketch* sketch, StretchBuilder& moving, bool& anyMoves) {
    const bool traces = !rectIsEmpty(sketch->traceBounds);
    anyMoves = false;
    std::int32_t rank = 0;
    for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
        // Reserved now but weighed after the ring, since only then is it known whether a selected
        // member moves. An empty layer still takes its start and end ranks.
        const std::int32_t start = rank++;
        bool selectedMoves = false;
        bool holdsBack = false;
        if (GObj* entry = sketch->layerRings[static_cast<std::size_t>(layer)]) {
            GObj* obj = entry;
            do {
                const bool moves = obj->motionState != 0;
                anyMoves = anyMoves || moves;
                const bool held = (obj->highlightBits & kHighlighted) != 0;
                selectedMoves = selectedMoves || (moves && isSelectedGObj(*obj));
                holdsBack = holdsBack || held;
                // Held objects are added even if nothing moves; the callers then discard the
                // result by `anyMoves`.
                moving.add(rank++, moves || held);
                obj = obj->ringNext;
            } while (obj != entry);
        }
        const bool marksFirst = layerMarksMode(layer) == kMarksFirst;
        moving.add(start, (traces && startsWithTraces(layer)) || (marksFirst && selectedMoves));
        // The end step changes when it draws held-back objects, or marks of a moving selection
        // that this layer draws after its objects.
        moving.add(rank++, holdsBack || (!marksFirst && selectedMoves));
    }
    // The closing step composites the trace layers a pass has not reached.
    moving.add(rank++, traces);
    return rank;
}

}  // namespace

DragDrawOrder measureDragDrawOrder(const Sketch* sketch) {
    StretchBuilder moving;
    bool anyMoves = false;
    const std::int32_t count = walkDrawOrder(sketch, moving, anyMoves);
    // Without a moving object, nothing changes from tick to tick.
    return {anyMoves ? moving.stretch() : DrawStretch{}, count};
}

DragDrawRuns measureDragDrawRuns(const Sketch* sketch) {
    StretchBuilder moving;
    bool anyMoves = false;
    DragDrawRuns runs;
    runs.count = walkDrawOrder(sketch, moving, anyMoves);
    // The count stays valid without motion; only the runs are left empty.
    if (anyMoves) {
        runs.moving = moving.runs();
    }
    return runs;
}

}  // namespace trellion
