// The kind data of an action button (kind `Button`, construction
// `ActionButton`): what it does, the objects it acts on being its parents,
// and the state of a press that is still running.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/tasks/time_base.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace button_type {
inline constexpr std::int32_t Hide = 0;
inline constexpr std::int32_t Show = 1;
inline constexpr std::int32_t Animate = 2;
inline constexpr std::int32_t Move = 3;
inline constexpr std::int32_t Scroll = 4;
inline constexpr std::int32_t LinkToPage = 5;
inline constexpr std::int32_t LinkToAddress = 6;
inline constexpr std::int32_t Presentation = 7;
inline constexpr std::int32_t Sound = 8;
inline constexpr std::int32_t SoundOfTwo = 9;
// Types from here on are not recognised by this version.
inline constexpr std::int32_t Count = 10;
}  // namespace button_type

// Hide and Show flags.
inline constexpr std::uint16_t kButtonSelectShown = 0x1;
inline constexpr std::uint16_t kButtonFade = 0x2;
inline constexpr std::uint16_t kButtonToggle = 0x4;
// Presentation flags.
inline constexpr std::uint16_t kPresentSequentially = 0x1;
inline constexpr std::uint16_t kPresentDeselectFirst = 0x2;
inline constexpr std::uint16_t kPresentStopMotions = 0x4;
inline constexpr std::uint16_t kPresentEraseTraces = 0x8;
inline constexpr int kPresentStopAfterShift = 4;
inline constexpr std::uint16_t kPresentStopAfterMask = 0x30;
inline constexpr std::int32_t kStopAfterLast = 0;
inline constexpr std::int32_t kStopAfterFirst = 1;
inline constexpr std::int32_t kStopAfterTime = 2;
// Move: the instant speed index; parameter bit 0 moves to the destination's
// place at the press instead of following it.
inline constexpr std::uint16_t kMoveInstant = 3;
inline constexpr std::uint16_t kMoveToPressPlace = 0x1;

// The drawing-flag bit (low byte of the highlight bits) that draws the
// button pushed in.
inline constexpr std::int16_t kButtonPressedLook = 0x2;

// A button's entry on its sketch's button-timer list (Sketch::buttonTimers
// points to the first entry).
struct ButtonTimer {
    GObj* button = nullptr;
    ButtonTimer* next = nullptr;
    bool listed = false;
    // When the entry is due; 0 means now.
    TimeValue due = 0;
};

struct ButtonKindData {
    std::int32_t buttonType;
    std::int32_t linkId;
    std::uint16_t buttonFlags;
    std::uint16_t buttonParam;
    // Owned, zero-terminated; null for every type but a link to an address.
    char16_t* linkAddress;
    std::int32_t x;
    std::int32_t y;
    std::int32_t runCount;
    std::int16_t frameLeft;
    std::int16_t frameTop;
    std::int16_t frameRight;
    std::int16_t frameBottom;
    // By type: the next member of a presentation, the page id of a page
    // link, the player of a sound button.
    std::intptr_t buttonState;
    char16_t shortcutKey;
    GObj* presenter;
    ButtonTimer timer;
};

inline ButtonKindData& buttonData(GObj* button) {
    return *gobjKindData<ButtonKindData>(button);
}
inline const ButtonKindData& buttonData(const GObj* button) {
    return *gobjKindData<ButtonKindData>(button);
}
inline bool isButton(const GObj* obj) {
    return obj != nullptr && obj->kind == kind::Button;
}
inline std::int32_t presentationStopAfter(const ButtonKindData& data) {
    return (data.buttonFlags & kPresentStopAfterMask) >> kPresentStopAfterShift;
}

// What a new button is made from (the creation record), and what a stored
// record reads into.
struct ButtonSetup {
    std::int32_t buttonType = 0;
    std::int32_t linkId = 0;
    std::uint16_t buttonFlags = 0;
    std::uint16_t buttonParam = 0;
    std::u16string_view linkAddress;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::intptr_t buttonState = 0;
};

}  // namespace trellion
