/*
 * Hands out automatic labels by stepping one counter per sequence, kept in the current sketch. The
 * position picks a character of the sequence's text, and the round, once it reaches 1, follows in
 * brackets. Taking, peeking at and giving back a label run the same stepping function on the
 * counter or a copy, so they agree on what comes next. Numbered labels use a separate running
 * count, while counted ones work out their number from position and round. Without a current
 * sketch, the next-label functions step a throwaway counter and nothing is kept.
 */
#include "mathtext/labels/label_sequences.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

#include "core/text/string_groups.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kSequenceGroup = 10;
constexpr int kFunctionSequence = kFunctionLabelSequence;
constexpr int kParameterSequence = kParameterLabelSequence;
constexpr int kCalculationSequence = 7;

// A text of one character or none starts at round 1, so its first label already has a number: "P"
// gives P[1], P[2], while "AB" gives A, B, A[1], B[1].
LabelCounter freshCounter(int sequence) {
    return LabelCounter{0, labelSequenceText(sequence).size() < 2 ? 1 : 0, 1};
}

// Never null: without a sketch, or for a sequence out of range, it points to the caller's scratch,
// which must outlive its use.
LabelCounter* counterOf(int sequence, LabelCounter& scratch) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || sequence < 0 || sequence >= kLabelSequenceCount) {
        scratch = freshCounter(sequence);
        return &scratch;
    }
    return &sketch->labelCounters[static_cast<std::size_t>(sequence)];
}

void appendNumber(std::u16string& out, std::int32_t value) {
    // Enough for any 32-bit value, which takes at most 11 characters with its sign, so the
    // conversion cannot run out of room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // Widened here, so that the text grows once rather than through a
    // string made of the narrow digits.
    char16_t units[sizeof digits];
    const auto count = static_cast<std::size_t>(std::copy(digits, end, units) - units);
    out.append(units, count);
}

}  // namespace

std::u16string_view labelSequenceText(int sequence) {
    const std::u16string_view text = groupStringView(kSequenceGroup, sequence);
    return text.substr(0, std::min(text.size(), kSequenceTextLimit));
}

// For objects other than expressions the kind itself is the sequence number; expressions are split
// further by genus.
int labelSequenceOf(const GObj* obj) {
    if (obj->kind != kind::Expression) {
        return obj->kind;
    }
    if (genusIsA(obj->genus, genus::Function)) {
        return kFunctionSequence;
    }
    if (genusIsA(obj->genus, genus::ScalarParameter) ||
        genusIsA(obj->genus, genus::DistanceParameter) ||
        genusIsA(obj->genus, genus::AngleParameter)) {
        return kParameterSequence;
    }
    return kCalculationSequence;
}

void resetLabelCounters(Sketch* sketch) {
    for (int sequence = 0; sequence < kLabelSequenceCount; ++sequence) {
        sketch->labelCounters[static_cast<std::size_t>(sequence)] = freshCounter(sequence);
    }
}

void copyLabelCounters(Sketch* to, const Sketch* from) {
    to->labelCounters = from->labelCounters;
}

namespace {

// Builds the label at the counter, then moves the counter on. With "ABC", position 2 and round 1
// give C[1] and leave position 0, round 2.
std::u16string advanceAutoLabel(int sequence, LabelCounter& counter) {
    const std::u16string_view text = labelSequenceText(sequence);
    const auto length = static_cast<std::int32_t>(text.size());
    // A stored position at or beyond the end (the resources may have
    // shortened the sequence) falls back to the last character.
    if (counter.position >= length) {
        counter.position = length > 0 ? length - 1 : 0;
    }
    if (counter.position < 0) {
        counter.position = 0;
    }
    // An empty sequence has no character to stand alone: it always numbers.
    if (length == 0 && counter.round < 1) {
        counter.round = 1;
    }
    std::u16string label;
    if (length > 0) {
        label += text[static_cast<std::size_t>(counter.position)];
    }
    if (counter.round >= 1) {
        label += u'[';
        appendNumber(label, counter.round);
        label += u']';
    }
    if (++counter.position >= length) {
        ++counter.round;
        counter.position = 0;
    }
    return label;
}

}  // namespace

std::u16string nextAutoLabel(int sequence) {
    LabelCounter scratch;
    return advanceAutoLabel(sequence, *counterOf(sequence, scratch));
}

std::u16string peekAutoLabel(int sequence) {
    LabelCounter scratch;
    // Steps a copy, so the sketch's counter stays put and the next real label is the one shown
    // here.
    LabelCounter copy = *counterOf(sequence, scratch);
    return advanceAutoLabel(sequence, copy);
}

bool giveBackAutoLabel(const GObj* obj) {
    if (obj->label.originLevel != label_origin::Sequence || currentSketch() == nullptr) {
        return false;
    }
    const int sequence = labelSequenceOf(obj);
    LabelCounter scratch;
    LabelCounter& counter = *counterOf(sequence, scratch);
    const auto length = static_cast<std::int32_t>(labelSequenceText(sequence).size());
    // Steps a copy back by one label: with "ABC", position 0 in round 2 becomes position 2 in
    // round 1.
    LabelCounter before = counter;
    if (before.position > 0 && before.position < length) {
        --before.position;
    } else if (before.position == 0 && before.round > 0) {
        --before.round;
        before.position = length > 0 ? length - 1 : 0;
    } else {
        return false;
    }
    // Replaying the step proves that this label was the last one handed out: it must give the
    // object's text and land on the present counter. If a later label has been taken, the text
    // differs and the counter stays.
    LabelCounter replay = before;
    if (advanceAutoLabel(sequence, replay) != labelText(obj->label) ||
        replay.position != counter.position || replay.round != counter.round) {
        return false;
    }
    counter = before;
    return true;
}

namespace {

// "#%d" with the number in place of "%d".
std::u16string numberedText(std::int32_t number) {
    std::u16string label;
    const std::u16string_view format = labelSequenceText(kNumberedSequence);
    // Without a "%d" the search gives npos, so the whole format is kept and the number goes at the
    // end.
    const std::size_t mark = format.find(u"%d");
    label.append(format.substr(0, mark));
    appendNumber(label, number);
    if (mark != std::u16string_view::npos) {
        label.append(format.substr(mark + 2));
    }
    return label;
}

}  // namespace

std::u16string nextNumberedLabel(int sequence) {
    LabelCounter scratch;
    LabelCounter& counter = *counterOf(sequence, scratch);
    return numberedText(counter.numbered++);
}

std::u16string nextCountedLabel(int sequence) {
    LabelCounter scratch;
    LabelCounter& counter = *counterOf(sequence, scratch);
    // The labels the sequence has handed out, from its position and round
    // (which documents keep, unlike the numbered counter).
    const auto length =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(labelSequenceText(sequence).size()));
    // Rounds are counted from the sequence's starting round, which is 1 for short texts, so a
    // fresh counter gives 0 labels.
    const std::int64_t rounds = std::max(0, counter.round - freshCounter(sequence).round);
    // With "ABC", round 2 and position 1 make 2 * 3 + 1 = 7 labels handed out, so this one gets 8.
    // The 64-bit product cannot overflow.
    const std::int64_t handedOut = rounds * length + std::clamp(counter.position, 0, length - 1);
    // Called only to move the counter on; its text is dropped. It must come after the count, which
    // needs the old position and round.
    advanceAutoLabel(sequence, counter);
    return numberedText(static_cast<std::int32_t>(std::min<std::int64_t>(handedOut + 1, INT32_MAX)));
}

}  // namespace trellion
