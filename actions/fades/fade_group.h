// Pulse groups: while the pointer holds a live reference, the objects it
// names fade out and in through a fixed cycle of steps, and the one object
// of a single-object group is highlighted at the peak. A group sits in its
// sketch's fade list, the heartbeat steps it, and freeing it gives every
// object back the hidden state, label and highlight it had.
#pragma once

#include <cstdint>
#include <span>

#include "core/tasks/time_base.h"

namespace trellion {

struct GObj;
struct Sketch;

inline constexpr std::int32_t kPulseGroup = 1;

enum FadeEntryState : std::int32_t { kFadeNew = 0, kFadeFinished = 1, kFadePulsing = 2 };

struct FadeEntry {
    GObj* object = nullptr;
    std::int32_t state = kFadeNew;
    std::int32_t savedHidden = 0;
    bool labelShownByPulse = false;
    bool savedHighlight = false;  // as it was when the group was made
    std::int32_t row = 0;
    TimeValue nextRowDue = 0;  // 0: now
};

struct FadeGroup {
    FadeGroup* next = nullptr;
    std::int32_t kind = kPulseGroup;
    TimeValue due = 0;  // 0: always due
    std::int32_t count = 0;
    FadeEntry* entries = nullptr;
    // The sketch whose fade list holds the group, which may not be the
    // current one when the group is freed.
    Sketch* owner = nullptr;
};

// One row of the pulse cycle.
struct PulseRow {
    float opacity;
    float holdSeconds;
    bool highlight;
};
inline constexpr int kPulseRowCount = 9;
const PulseRow& pulseRow(int row);

// A group over the objects, in order, at the head of the current sketch's
// fade list, with its heartbeat armed; null (nothing kept) when memory runs
// out or there is no current sketch.
FadeGroup* newFadeGroup(std::span<GObj* const> objects, std::int32_t kind);
// Steps every due group of a fade list; whether any is still pulsing or
// waiting to.
bool runFadeGroups(FadeGroup* first);
// Unlinks the group from its sketch, restores what it pulsed and frees it.
void freeFadeGroup(FadeGroup* group);

// Fills the heartbeat's fade step (actions start-up).
void installFadeGroups();

}  // namespace trellion
