// The evaluators of the row kinds: each computes an entry's menu text, state
// code, handler and argument, and whether it is enabled.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "commands/rows/command_rows.h"

namespace trellion {

// Menu state codes: how the text is completed and the item marked.
namespace menu_state {
inline constexpr int Plain = 0;
inline constexpr int CommonNoun = 1;
inline constexpr int AnimatableNoun = 2;
inline constexpr int CommonNounChecked = 3;
inline constexpr int CommonNounMixed = 4;
inline constexpr int UndoRedo = 5;
inline constexpr int ParentNouns = 6;
inline constexpr int PointAndOthers = 7;
inline constexpr int PictureAndOthers = 8;
inline constexpr int PolygonNoun = 9;
inline constexpr int Checked = 10;
inline constexpr int Unchecked = 11;
inline constexpr int TextStyle = 12;
inline constexpr int ArcInteriorSubmenu = 13;
inline constexpr int UnmeasuredNoun = 14;
inline constexpr int CustomTransformItems = 15;
inline constexpr int AxisNoun = 16;
}  // namespace menu_state

struct EvaluatedState {
    std::uint16_t text = 0;
    std::uint16_t state = 0;
    std::uint16_t handler = 0;
    std::int32_t argument = 0;
};

// (entry, row parameter, out state) → enabled.
using RowEvaluator = bool (*)(int entry, std::uint16_t parameter, EvaluatedState* out);

const std::array<RowEvaluator, kCommandKindCount>& rowEvaluators();

// Runs the row's evaluator for the entry; false for a row without one.
bool evaluateRow(int entry, int row, EvaluatedState* out);

// Stores an evaluated state in the entry and writes its menu item.
void evaluateCommandEntry(int entry);
void setCommandEntryState(int entry, bool enabled, const EvaluatedState& state);

// The complete menu text of an evaluated state (nouns filled in).
std::u16string evaluatedMenuText(const EvaluatedState& state);

}  // namespace trellion
