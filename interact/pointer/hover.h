// Hover feedback: between gestures the pointer's shape and the status text
// say what a press would do where the pointer rests. A kind's or a tool's
// tracker may take the pointer here before any press (tracking mode 3).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interact/interact_services.h"

namespace trellion {

struct GObj;

// Shapes from this one on have no hint of their own number.
inline constexpr int kFirstShapeWithoutHint = 34;
// The hover prompt is built in a block of this many UTF-16 units.
inline constexpr std::size_t kHoverPromptUnits = 512;

namespace hover_hint {
inline constexpr int LabelGrip = 32;
inline constexpr int StopEditing = 35;
inline constexpr int InsertLink = 36;
inline constexpr int ButtonRunning = 47;
inline constexpr int RescaleAxis = 62;
inline constexpr int Intersection = 46;
inline constexpr int Select = 38;
inline constexpr int Deselect = 40;
inline constexpr int SelectNext = 42;
inline constexpr int DeselectOfSelection = 44;
}  // namespace hover_hint

// Chooses shape and hint or prompt for the pointer at rest at the last point.
void updatePointerHover(int flags);
// Offers the pointer to a tracker factory; 1 when it took it (mode 3).
int armClickTracker(TrackerFactory factory, int flags, GObj* obj);
// Makes the hover prompt current; nothing changes while its key stays.
void setHoverPrompt(bool intersection, bool otherSelected, GObj* obj);
// The hover prompt in the status bar made again for the selection as it now
// is, when it is the prompt shown: a selection a command or a key changed
// with the pointer at rest must not leave it telling of the old one.
void refreshShownHoverPrompt();
// The prompt text for the current hover object, empty when there is none.
std::u16string hoverPromptText();
// Hands a built prompt to the status bar as its heap text (nothing for an
// empty prompt or when memory is short).
void storeStatusPromptText(char16_t** text, const std::u16string& prompt);
// How often the hover prompt text was built (the status bar's rebuilds).
std::uint32_t hoverPromptBuildCount();

}  // namespace trellion
