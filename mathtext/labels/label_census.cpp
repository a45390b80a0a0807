#include "mathtext/labels/label_census.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/label_text.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr char16_t kCensusPrime = u'\'';
// The sequences that hand out letters (the last one is a format).
constexpr int kLetterSequences = kNumberedSequence;

struct NameCensus {
    // The sketch and its state when the census was last known to be whole.
    std::uint32_t serial = 0;
    std::uint32_t edits = 0;
    std::uint64_t changes = 0;
    const GObj* last = nullptr;
    bool known = false;
    // Names of the sequences' shape the sketch holds that were not found
    // free when given: a typed "B", a name read from a file, a name found
    // free only by the table. One is enough to ask the table from then on.
    std::size_t unvouched = 0;
    // The sequences whose labels were given unasked, and the furthest each
    // counter stood after one: a counter below it may hand out such a name
    // again.
    std::uint32_t issued = 0;
    std::array<LabelCounter, kLetterSequences> reached{};
    // A name found free without a look-up: offered when made, expected
    // once confirmed just before it is stored.
    struct Unheld {
        const GObj* obj = nullptr;
        std::uint64_t at = 0;
        int sequence = -1;
        LabelCounter after{};
    };
    Unheld offered;
    Unheld expected;
};

NameCensus gNameCensus;

NameCensus& nameCensus() {
    return gNameCensus;
}

bool censusIsCurrent(const NameCensus& state, const Sketch* sketch) {
    return state.known && sketch != nullptr && state.serial == sketch->serial &&
           state.edits == sketch->chainEdits && state.changes == labelTextChanges() &&
           state.last == sketch->lastObject;
}

bool isDecimalUnit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

bool counterStandsBefore(const LabelCounter& a, const LabelCounter& b) {
    return a.round != b.round ? a.round < b.round : a.position < b.position;
}

// Whether two sequences can hand out the same label: they share a letter,
// or both are empty and number their labels alike.
bool sequencesMeet(int a, int b) {
    static std::array<std::array<signed char, kLetterSequences>, kLetterSequences> meet{};
    signed char& answer = meet[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    if (answer == 0) {
        const std::u16string_view first = labelSequenceText(a);
        const std::u16string_view second = labelSequenceText(b);
        bool shared = first.empty() && second.empty();
        for (const char16_t unit : first) {
            shared = shared || second.find(unit) != std::u16string_view::npos;
        }
        answer = shared ? 1 : -1;
    }
    return answer > 0;
}

// Counts the sketch's names anew: none of them is known to have been found
// free, so each of the sequences' shape counts against the census.
void recountNames(NameCensus& state, const Sketch* sketch) {
    state = NameCensus{};
    for (const GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (hasSequenceNameShape(labelText(obj->label))) {
            ++state.unvouched;
        }
    }
    state.serial = sketch->serial;
    state.edits = sketch->chainEdits;
    state.changes = labelTextChanges();
    state.last = sketch->lastObject;
    state.known = true;
}

// The census of the current sketch when it is whole; null when it is not.
// A sketch of one object is counted at once; a larger one is left to the
// names table.
NameCensus* currentNameCensus() {
    NameCensus& state = nameCensus();
    const Sketch* sketch = currentSketch();
    if (censusIsCurrent(state, sketch)) {
        return &state;
    }
    if (sketch != nullptr && sketch->firstObject != nullptr &&
        sketch->firstObject == sketch->lastObject) {
        recountNames(state, sketch);
        return &state;
    }
    state.known = false;
    return nullptr;
}

}  // namespace

bool hasSequenceNameShape(std::u16string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == kCensusPrime) {
        --end;
    }
    text = text.substr(0, end);
    if (text.empty()) {
        return false;
    }
    const std::size_t open = text[0] == u'[' ? 0 : 1;
    if (text.size() == 1) {
        return open == 1;
    }
    if (open >= text.size() || text[open] != u'[' || text.back() != u']' ||
        text.size() < open + 3) {
        return false;
    }
    for (std::size_t at = open + 1; at + 1 < text.size(); ++at) {
        if (!isDecimalUnit(text[at])) {
            return false;
        }
    }
    return true;
}

void noteNameStored(const GObj* obj, std::u16string_view text, std::uint64_t before) {
    NameCensus& state = nameCensus();
    const bool expected = state.expected.obj == obj && state.expected.at == before;
    state.expected.obj = nullptr;
    // Storing a text leaves the chain as it was: the census was whole just
    // before when it is now, but for the one change the store made.
    if (!state.known || state.changes != before) {
        return;
    }
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr || state.serial != sketch->serial || state.edits != sketch->chainEdits ||
        state.last != sketch->lastObject) {
        return;
    }
    state.changes = labelTextChanges();
    if (!expected) {
        // One out of the chain is counted when it is added to it.
        if (isInSketchChain(*obj) && hasSequenceNameShape(text)) {
            ++state.unvouched;
        }
        return;
    }
    if (state.expected.sequence >= 0) {
        const auto sequence = static_cast<std::size_t>(state.expected.sequence);
        if ((state.issued & (1u << sequence)) == 0 ||
            counterStandsBefore(state.reached[sequence], state.expected.after)) {
            state.reached[sequence] = state.expected.after;
        }
        state.issued |= 1u << sequence;
    }
}

void countAppendedName(const GObj* obj) {
    NameCensus& state = nameCensus();
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    if (state.known && state.serial == sketch->serial && state.edits == sketch->chainEdits &&
        state.changes == labelTextChanges() && state.last == obj->previous &&
        sketch->lastObject == obj) {
        state.last = obj;
        if (hasSequenceNameShape(labelText(obj->label))) {
            ++state.unvouched;
        }
        return;
    }
    currentNameCensus();
}

bool nextSequenceLabelUnheld(int sequence) {
    const NameCensus* state = currentNameCensus();
    if (state == nullptr || state->unvouched != 0 || sequence < 0 || sequence >= kLetterSequences) {
        return false;
    }
    const auto index = static_cast<std::size_t>(sequence);
    for (std::uint32_t others = state->issued & ~(1u << index); others != 0; others &= others - 1) {
        if (sequencesMeet(sequence, __builtin_ctz(others))) {
            return false;
        }
    }
    return (state->issued & (1u << index)) == 0 ||
           !counterStandsBefore(currentSketch()->labelCounters[index], state->reached[index]);
}

void offerUnheldName(const GObj* obj, int sequence) {
    NameCensus::Unheld& offered = nameCensus().offered;
    offered = NameCensus::Unheld{obj, labelTextChanges(), -1, {}};
    const Sketch* sketch = currentSketch();
    if (sequence >= 0 && sequence < kLetterSequences && sketch != nullptr) {
        offered.sequence = sequence;
        offered.after = sketch->labelCounters[static_cast<std::size_t>(sequence)];
    }
}

void confirmUnheldName(const GObj* obj) {
    NameCensus& state = nameCensus();
    state.expected = state.offered.obj == obj && state.offered.at == labelTextChanges()
                         ? state.offered
                         : NameCensus::Unheld{};
    state.offered.obj = nullptr;
}

void forgetUnheldName() {
    nameCensus().expected.obj = nullptr;
}

bool imageNamesMeetOnlyRootImages(const GObj* root) {
    const NameCensus* state = currentNameCensus();
    if (state == nullptr || state->unvouched != 0 || !isInSketchChain(*root)) {
        return false;
    }
    const std::u16string_view name = labelText(root->label);
    return hasSequenceNameShape(name) && name.back() != kCensusPrime;
}

}  // namespace trellion
