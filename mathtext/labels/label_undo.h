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
#include <utility>
#include <vector>

#include "mathtext/labels/text_value_places.h"
#include "model/sketch/sketch.h"

namespace trellion {

struct GObj;
struct MfsNode;

struct LabelState {
    GObj* obj = nullptr;
    std::u16string text;
    std::int32_t originLevel = 0;
};

// A coordinate or equation text's tree, copied: building the text names
// the objects it shows, so the tree follows the labels, and a text left
// undefined keeps whatever tree it last had.
struct TextTreeState {
    TextTreeState(GObj* owner, MfsNode* copy, std::vector<ValuePlaceWord> valuePlaces);
    ~TextTreeState();
    TextTreeState(TextTreeState&& other) noexcept;
    TextTreeState& operator=(TextTreeState&& other) noexcept;
    TextTreeState(const TextTreeState&) = delete;
    TextTreeState& operator=(const TextTreeState&) = delete;

    GObj* obj = nullptr;
    MfsNode* tree = nullptr;             // owned
    std::vector<ValuePlaceWord> places;  // the text's slots, read against `tree`
    // The labels of the objects the text names, as `tree` shows them.
    std::vector<LabelState> shown;
};

struct LabelStates {
    std::vector<LabelState> labels;  // in chain order
    std::vector<TextTreeState> texts;
    std::array<LabelCounter, kLabelSequenceCount> counters{};
    // The other side of the same step (its record owns both): what a label
    // must read for this side to be put back over it.
    LabelStates* other = nullptr;
    // The labels that did not read as the other side left them when the
    // replay that puts this side back began, before its other parts named
    // anything; judged is false until such a replay notes them.
    std::vector<const GObj*> changedBeforeReplay;
    bool judged = false;
};

// Every label of the page's chain, the trees of its coordinate and equation
// texts and its counters.
LabelStates takeLabelStates(const Sketch* sketch);
// The object's label as it reads now replaces the one `states` took: a
// change stored on it since stays when the rest is put back.
void keepLabelAsItReads(LabelStates& states, const GObj* obj);
// What the step changed since `before`: the changed labels and text trees as
// they were and as they are, and the labels of objects the step made; false
// when no label, no such tree and no counter changed. Takes the trees out of
// `before`.
bool labelChangesSince(LabelStates& before, const Sketch* sketch, LabelStates& was,
                       LabelStates& now);
// Puts the labels, the text trees and the counters back on the current
// sketch; texts showing the labels are refreshed, but whatever a refresh
// names on the way is put back too: a restore names nothing. A label that
// no longer reads as the other side left it was changed since by a step
// that records none (showing a label names it): it stays, and the texts
// that show it show it as it reads (one the step puts back on the page was
// away when it changed).
void putBackLabelStates(const LabelStates& states);
// Puts the page's labels, texts and counters back as `before` took them,
// when any changed since (the current sketch must be `sketch`). A name given
// only because something asked for it is no change of the document: a
// dialog that names the objects it shows, then is cancelled, takes its
// names back with this. Takes the trees out of `before`.
void takeBackLabelChanges(LabelStates& before, const Sketch* sketch);

// The sub-records' body is one pointer to a LabelStates on the heap, which
// the record owns. A replay meets the side it leaves first (the labels are
// put back last, once the objects are): noting it then keeps which labels
// were changed since by a step that records none, for the side put back.
void applyLabelStatesSubrecord(std::byte* payload, std::size_t length);
void noteLabelStatesSubrecord(std::byte* payload, std::size_t length);
void freeLabelStatesSubrecord(std::byte* payload, std::size_t length);

}  // namespace trellion
