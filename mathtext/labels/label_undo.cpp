#include "mathtext/labels/label_undo.h"

#include <cstring>
#include <unordered_map>

#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

LabelState stateOf(GObj* obj) {
    return {obj, std::u16string(labelText(obj->label)), obj->label.originLevel};
}

LabelStates* statesOf(const std::byte* payload, std::size_t length) {
    LabelStates* states = nullptr;
    if (length >= sizeof states) {
        std::memcpy(&states, payload, sizeof states);
    }
    return states;
}

}  // namespace

LabelStates takeLabelStates(const Sketch* sketch) {
    LabelStates states;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        states.labels.push_back(stateOf(obj));
    }
    states.counters = sketch->labelCounters;
    return states;
}

bool labelChangesSince(const LabelStates& before, const Sketch* sketch, LabelStates& was,
                       LabelStates& now) {
    std::unordered_map<const GObj*, std::size_t> found;
    found.reserve(before.labels.size());
    for (std::size_t i = 0; i < before.labels.size(); ++i) {
        found.emplace(before.labels[i].obj, i);
    }
    was.labels.clear();
    now.labels.clear();
    bool changed = false;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        const auto at = found.find(obj);
        if (at == found.end()) {
            // Made by the step: a redo that puts it back may derive its label
            // again from parents not yet renamed.
            now.labels.push_back(stateOf(obj));
            continue;
        }
        const LabelState& old = before.labels[at->second];
        if (old.originLevel != obj->label.originLevel || old.text != labelText(obj->label)) {
            was.labels.push_back(old);
            now.labels.push_back(stateOf(obj));
            changed = true;
        }
    }
    was.counters = before.counters;
    now.counters = sketch->labelCounters;
    for (std::size_t i = 0; i < was.counters.size() && !changed; ++i) {
        const LabelCounter& a = was.counters[i];
        const LabelCounter& b = now.counters[i];
        changed = a.position != b.position || a.round != b.round || a.numbered != b.numbered;
    }
    return changed;
}

void putBackLabelStates(const LabelStates& states) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    for (const LabelState& state : states.labels) {
        state.obj->label.originLevel = state.originLevel;
        setObjectLabel(state.text, state.obj, true);
    }
    // Last: a dependent label made again on the way may have drawn from them.
    sketch->labelCounters = states.counters;
}

void applyLabelStatesSubrecord(std::byte* payload, std::size_t length) {
    if (const LabelStates* states = statesOf(payload, length)) {
        putBackLabelStates(*states);
    }
}

void freeLabelStatesSubrecord(std::byte* payload, std::size_t length) {
    delete statesOf(payload, length);
}

}  // namespace trellion
