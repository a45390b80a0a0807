// The 21 label sequences (string group 10) and the counters each sketch
// keeps for them, so every page and custom tool letters its objects on its
// own: A to Z, then A[1] to Z[1], and so on.
#pragma once

#include <string>
#include <string_view>

namespace trellion {

struct GObj;
struct Sketch;

inline constexpr int kParameterLabelSequence = 0;
inline constexpr int kFunctionLabelSequence = 11;
inline constexpr int kNumberedSequence = 20;  // "#%d": origin 0 and numbered labels
inline constexpr std::size_t kSequenceTextLimit = 39;

// Sequence n's characters, at most 39.
std::u16string_view labelSequenceText(int sequence);
// The object's kind, except that calculations take 7, functions 11 and
// parameters 0.
int labelSequenceOf(const GObj* obj);

// Position 0, round 1 for a sequence of fewer than two characters (so its
// first label carries a subscript) else 0, numbered 1.
void resetLabelCounters(Sketch* sketch);
void copyLabelCounters(Sketch* to, const Sketch* from);

// The next label of the sequence; advances the current sketch's counter
// (without a current sketch, the first label of a fresh counter).
std::u16string nextAutoLabel(int sequence);
// The label nextAutoLabel would give now, leaving the counter as it is.
std::u16string peekAutoLabel(int sequence);
// An object that goes before it was ever kept (a point that stood in for the
// pointer while a construction waited for its click) gives its sequence
// label back when it was the last one handed out, so that the point made in
// its place takes that letter and none is skipped. True when it did.
bool giveBackAutoLabel(const GObj* obj);
// "#" and the sequence's numbered counter, which advances.
std::u16string nextNumberedLabel(int sequence);
// "#" and the count of labels the sequence has handed out, one more each
// call: the sequence advances as nextAutoLabel advances it, so the count
// goes on after the counters are stored and read back.
std::u16string nextCountedLabel(int sequence);

}  // namespace trellion
