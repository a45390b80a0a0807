/*
 * Moves the selected objects of a layer in front of or behind its unselected ones by giving them
 * new order numbers. spanOf measures the lowest and highest numbers of both groups, and canArrange
 * decides from that whether a move would change anything. The row evaluator and the command share
 * this test, so the menu item is enabled exactly when the command would act. The command then
 * takes the selected objects out of the layer's ring, renumbers them and puts them back.
 */
#include "commands/handlers/arrange_command.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "commands/handlers/command_handler_list.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_handlers.h"
#include "commands/rows/row_evaluators.h"
#include "model/creation/object_chain.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr std::uint16_t kBringToFrontText = 238;

// The lows start at the largest value and the highs at the smallest, so the first object counted
// replaces both. A group's numbers mean something only when its `any` flag is set.
struct LayerSpan {
    std::int32_t lowSelected = std::numeric_limits<std::int32_t>::max();
    std::int32_t highSelected = std::numeric_limits<std::int32_t>::min();
    std::int32_t lowUnselected = std::numeric_limits<std::int32_t>::max();
    std::int32_t highUnselected = std::numeric_limits<std::int32_t>::min();
    bool anySelected = false;
    bool anyUnselected = false;
};

// Undefined and hidden objects stay out of the span, yet the command still moves them when they
// are selected.
bool counts(const GObj* obj) {
    return obj->defined != 0 && obj->hidden == kShown;
}

LayerSpan spanOf(GObj* head) {
    LayerSpan span;
    if (head == nullptr) {
        return span;
    }
    GObj* obj = head;
    do {
        if (counts(obj)) {
            const std::int32_t order = obj->layerOrder;
            if (isSelectedGObj(*obj)) {
                span.anySelected = true;
                span.lowSelected = std::min(span.lowSelected, order);
                span.highSelected = std::max(span.highSelected, order);
            } else {
                span.anyUnselected = true;
                span.lowUnselected = std::min(span.lowUnselected, order);
                span.highUnselected = std::max(span.highUnselected, order);
            }
        }
        obj = obj->ringNext;
    } while (obj != head);
    return span;
}

// For the front, selected 3 and 7 against unselected 5 gives 3 <= 5, so there is work to do;
// selected 6 and 7 gives 6 <= 5, so there is none. Equal numbers count as not yet arranged.
bool canArrange(const LayerSpan& span, bool back) {
    if (!span.anySelected || !span.anyUnselected) {
        return false;
    }
    return back ? span.lowUnselected <= span.highSelected : span.lowSelected <= span.highUnselected;
}

// The layers whose objects carry order numbers.
constexpr int kReorderableLayers[] = {kOrderedLayer};

}  // namespace

bool evalArrangeRow(int, std::uint16_t parameter, EvaluatedState* out) {
    const bool back = parameter != 0;
    *out = {.text = static_cast<std::uint16_t>(kBringToFrontText + (back ? 1 : 0)),
            .state = 0,
            .handler = handler_slot::Arrange,
            .argument = back ? 1 : 0};
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return false;
    }
    return std::any_of(std::begin(kReorderableLayers), std::end(kReorderableLayers), [&](int layer) {
        return canArrange(spanOf(sketch->layerRings[static_cast<std::size_t>(layer)]), back);
    });
}

std::int32_t arrangeCommand(std::int32_t argument) {
    const bool back = (argument & 1) != 0;
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 1;
    }
    bool changed = false;
    for (const int layer : kReorderableLayers) {
        GObj* head = sketch->layerRings[static_cast<std::size_t>(layer)];
        const LayerSpan span = spanOf(head);
        if (!canArrange(span, back)) {
            continue;
        }
        // Forward from the head for the front, backward from the last object
        // for the back, so the moved objects keep their order among
        // themselves.
        std::vector<GObj*> moved;
        // `head` is not null here: an empty ring leaves both flags false, and canArrange has
        // refused it.
        GObj* start = back ? head->ringPrevious : head;
        GObj* obj = start;
        do {
            if (isSelectedGObj(*obj)) {
                moved.push_back(obj);
            }
            obj = back ? obj->ringPrevious : obj->ringNext;
        } while (obj != start);
        // Removal waits until the walk is over, because the walk follows the ring's links and ends
        // on meeting `start` again.
        for (GObj* each : moved) {
            removeFromLayerRing(each);
        }
        // With the highest unselected at 5, two objects moved to the front get 6 and 7. With the
        // lowest at 2, two sent to the back get 1 and 0, the one that was last in the ring taking
        // 1.
        std::int32_t order = back ? span.lowUnselected : span.highUnselected;
        for (GObj* each : moved) {
            order += back ? -1 : 1;
            each->layerOrder = order;
            insertInLayerRing(each);
            invalidateGObj(each);
        }
        changed = true;
    }
    // The document is marked only when something moved; otherwise the result is 1.
    if (changed) {
        markDocumentChanged(commandGroupBit(1));
    }
    return changed ? 0 : 1;
}

}  // namespace trellion
