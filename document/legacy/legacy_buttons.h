// Action buttons of older documents: what the reader hands the actions layer,
// which makes the buttons (it fills these services at engine start-up).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/memory/list_arena.h"
#include "core/rect16.h"

namespace trellion {

struct GObj;

// How an animated point moves: a packed speed in multiples of the base speed,
// a direction (0 forward, 2 back and forth) and whether it runs once only.
struct LegacyMotion {
    std::uint32_t speed = 0;
    int direction = 0;
    bool once = false;
};

struct LegacyButtonServices {
    // A button of the current type on the parents (which pass to it), one
    // motion per parent for an Animate button, at `at`, labelled `label` (or
    // by its type's default label when empty). Null when it cannot be made.
    GObj* (*makeButton)(std::int32_t type, ListRef parents, std::span<const LegacyMotion> motions,
                        Point16 at, std::u16string_view label) = nullptr;
    // Sets a Move button's speed index (0 slow, 1 medium, 2 fast, 3 instant).
    void (*setMoveSpeed)(GObj* button, std::int32_t speed) = nullptr;
    // Puts the button just below the other one, its left edge on the other's.
    void (*placeBelow)(GObj* button, const GObj* above) = nullptr;
};
void setLegacyButtonServices(const LegacyButtonServices& services);
const LegacyButtonServices& legacyButtonServices();

// The packed speed of an old speed code 0..3 (1, 3, 5 and 400 times the base
// speed); a code off the table takes the middle speed, 3.
std::uint32_t legacyAnimationSpeed(int code);
// An old direction code: 0 forward, 1 back and forth, 2 forward once only;
// a code off the table runs forward.
LegacyMotion legacyMotion(int speedCode, int directionCode);
// A Move button's speed index from the old one: 0 to 3 as they are, any
// other the medium speed, 1.
std::int32_t legacyMoveSpeed(int code);

}  // namespace trellion
