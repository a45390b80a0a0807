// The labels of a page and its label counters as a step found and left
// them. A step names objects on the way (a point first named when a
// construction needs its name, a derived label made again) and advances the
// counters; its undo record keeps both sides, so that Undo gives back the
// names from before the step and Redo those after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/sketch/sketch.h"

namespace trellion {

struct GObj;

struct LabelState {
    GObj* obj = nullptr;
    std::u16string text;
    std::int32_t originLevel = 0;
};

struct LabelStates {
    std::vector<LabelState> labels;  // in chain order
    std::array<LabelCounter, kLabelSequenceCount> counters{};
};

// Every label of the page's chain and its counters.
LabelStates takeLabelStates(const Sketch* sketch);
// What the step changed since `before`: the changed labels as they were and
// as they are, and the labels of objects the step made; false when no label
// and no counter changed.
bool labelChangesSince(const LabelStates& before, const Sketch* sketch, LabelStates& was,
                       LabelStates& now);
// Puts the labels and the counters back on the current sketch; labels shown
// in texts and labels derived from them follow.
void putBackLabelStates(const LabelStates& states);

// The sub-records' body is one pointer to a LabelStates on the heap, which
// the record owns.
void applyLabelStatesSubrecord(std::byte* payload, std::size_t length);
void freeLabelStatesSubrecord(std::byte* payload, std::size_t length);

}  // namespace trellion
