// The records of the Animate page: a copy of the button's animation entries
// that the page edits (OK puts it in place of the button's own, Cancel
// drops it), the targets, the selected target and its settings, and which
// of the page's controls the selected target's settings show.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory/list_arena.h"
#include "dialogs/framework/control_record.h"

namespace trellion {

struct GObj;

namespace animation_record {
inline constexpr int Entries = 0;
inline constexpr int Loaded = 1;
inline constexpr int Targets = 2;
inline constexpr int Controls = 3;
inline constexpr int Selected = 4;
inline constexpr int Direction = 5;
inline constexpr int SpeedChoice = 6;
inline constexpr int CustomSpeed = 7;
inline constexpr int Once = 8;
inline constexpr int ChangeMode = 9;
inline constexpr int ChangeBy = 10;
inline constexpr int Seconds = 11;
inline constexpr int DomainLow = 12;
inline constexpr int DomainHigh = 13;
inline constexpr int Count = 14;
}  // namespace animation_record

// A record that holds a list of the current sketch.
inline constexpr std::int32_t kListRecordType = 13;

std::vector<ControlRecord> animationPageDefaults();
void runAnimationRow(int mode, GObj* button, ControlRecord* records);

// The live step: a newly selected target's entry fills the records (1), or
// the records go into the selected entry of the copy (1 when the controls
// that apply changed). The records' flags then follow the controls.
int applyAnimationRecords(ControlRecord* records);

ListRef recordList(const ControlRecord& record);
std::uint32_t animationControls(const ControlRecord* records);
// The selected target, or null.
GObj* selectedAnimationTarget(const ControlRecord* records);

// Whether a control of the page that no record shows is shown for the
// selected target's controls.
bool animationControlShown(int controlId, const ControlRecord* records);

}  // namespace trellion
