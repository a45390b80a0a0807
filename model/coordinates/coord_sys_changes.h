// Changing a coordinate system with undo: its grid form and its axes'
// trigonometric flags (sub-records 10 to 13), which may turn its second unit
// point into the square or the rectangular kind.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct GObj;

struct TrigFlags {
    bool first;
    bool second;
};

// The flags a command gives the two axes, from their old ones.
enum class TrigCommand {
    ToPolar,         // a square or rectangular grid becomes polar
    FromPolar,       // a polar grid becomes square or rectangular
    TogglePolar,     // trigonometric axes on or off on a polar grid
    ToggleCartesian  // on or off on a square or rectangular grid
};
TrigFlags trigFlagsAfter(TrigCommand command, TrigFlags old);

// What changeCoordSysWithUndo answers when the change does not apply.
inline constexpr int kCoordSysChangeNotPossible = -1;

// Gives the system a grid form and its axes their flags, with one undo
// step. In test-only mode nothing changes and the answer is 1 when the
// change applies, else 0. Otherwise 0 when done, 100 when the undo record
// cannot be made, or kCoordSysChangeNotPossible (a system on a unit circle
// never becomes rectangular).
int changeCoordSysWithUndo(GObj* system, bool testOnly, bool secondTrig, int gridForm,
                           bool firstTrig);

// Performs a change sub-record in either direction: it swaps the values it
// holds with the live ones.
int undoCoordSysChange(std::byte* payload, std::size_t length);
// Frees what a dropped change sub-record holds (the construction data that
// is not in use on either side).
void releaseCoordSysChange(std::byte* payload, std::size_t length);

// Makes an axis trigonometric or plain, through its coordinate system's
// change when it has one; 0 when nothing changed.
int setAxisTrigScale(GObj* axis, bool trigonometric);

}  // namespace trellion
