#include "model/update/draw_order.h"

#include <algorithm>
#include <array>

#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_class.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::array<int, kLayerCount> kLayerMarksMode{2, 1, 1, 2, 0, 0, 0, 2, 1, 1, 0, 0};

// The trace layers are composited before the objects of layers 1 and 2.
bool startsWithTraces(int layer) {
    return layer == 1 || layer == 2;
}

class StretchBuilder {
  public:
    void add(std::int32_t rank, bool moving) {
        if (moving) {
            stretch_.first = std::min(stretch_.first, rank);
            stretch_.last = std::max(stretch_.last, rank);
        }
    }
    DrawStretch stretch() const { return stretch_; }

  private:
    DrawStretch stretch_{INT32_MAX, -1};
};

}  // namespace

int layerMarksMode(int layer) {
    return layer >= 0 && layer < kLayerCount ? kLayerMarksMode[static_cast<std::size_t>(layer)]
                                             : kMarksAfter;
}

DragDrawOrder measureDragDrawOrder(const Sketch* sketch) {
    const bool traces = !rectIsEmpty(sketch->traceBounds);
    StretchBuilder moving;
    bool anyMoves = false;
    std::int32_t rank = 0;
    for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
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
                moving.add(rank++, moves || held);
                obj = obj->ringNext;
            } while (obj != entry);
        }
        const bool marksFirst = layerMarksMode(layer) == kMarksFirst;
        moving.add(start, (traces && startsWithTraces(layer)) || (marksFirst && selectedMoves));
        moving.add(rank++, holdsBack || (!marksFirst && selectedMoves));
    }
    // The closing step composites the trace layers a pass has not reached.
    moving.add(rank++, traces);
    // Without a moving object, nothing changes from tick to tick.
    return {anyMoves ? moving.stretch() : DrawStretch{}, rank};
}

}  // namespace trellion
