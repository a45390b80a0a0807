/*
 * Tracks which reference node the pointer is on and moves the highlight, the link cursor and the
 * click report along with it. setHotReferenceTarget works out the new record first and then
 * compares it with a copy of the old one, so the caller must pass the same record from event to
 * event. clearHotReferenceTarget acts as a move to no node at all.
 */
#include "model/objects/hot_reference.h"

#include "model/sketch/current_sketch.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
void highlightNode(MfsNode* node, std::int32_t state, bool on) {
    const ModelServices& services = modelServices();
    if (services.drawReferenceNode) {
        services.drawReferenceNode(node, on ? (state == kHotPressedOnTarget ? 2 : 1) : 0);
    }
    const Sketch* sketch = currentSketch();
    // In a custom tool sketch only the node is marked, not the object it stands for.
    if (sketch && isCustomToolSketch(*sketch)) {
        return;
    }
    if (services.referenceNodeObject && services.setHighlightedObject) {
        if (GObj* obj = services.referenceNodeObject(node)) {
            services.setHighlightedObject(obj, on);
        }
    }
}
}  // namespace

bool setHotReferenceTarget(MfsNode* node, MfsNode** clicked, HotReferenceTarget& record,
                           bool pressed) {
    const HotReferenceTarget old = record;
    if (pressed) {
        if (!record.node) {
            record.node = node;
        }
        record.state = node == record.node ? kHotPressedOnTarget : kHotPressedElsewhere;
    } else {
        record.node = node;
        record.state = node ? kHotHovered : kHotNone;
    }
    if (record.node == old.node) {
        const bool wasPressed =
            old.state == kHotPressedOnTarget || old.state == kHotPressedElsewhere;
        // Press on a node, drag off, come back and release: the state goes 2, 3, 2, 1 with the
        // node unchanged, which counts as a click. Otherwise *clicked is left untouched.
        if (clicked && record.node && record.state == kHotHovered && wasPressed) {
            *clicked = record.node;
        }
    } else {
        if (old.node) {
            highlightNode(old.node, old.state, false);
        }
        if (record.node) {
            highlightNode(record.node, record.state, true);
        }
    }
    if (auto setLinkCursor = modelServices().setLinkCursor) {
        setLinkCursor(record.node != nullptr);
    }
    return record.node != old.node || record.state != old.state;
}

void clearHotReferenceTarget(HotReferenceTarget& record) {
    setHotReferenceTarget(nullptr, nullptr, record, false);
    record = HotReferenceTarget{};
}

}  // namespace trellion
