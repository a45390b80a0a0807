// The rows of the Script View: the headers, the givens (assumed ones first),
// the separators and the steps of the current tool, each row's state (plain,
// next, done) from what the tool is doing, its formatted text, and moving a
// given by dragging its row.
#pragma once

#include <cstdint>
#include <vector>

namespace trellion {

struct GObj;
struct MfsNode;
struct Sketch;

enum class ScriptRowKind : std::uint8_t { Header, Given, DottedLine, SolidLine, Step };

inline constexpr int kScriptRowPlain = 0;
inline constexpr int kScriptRowNext = 1;
inline constexpr int kScriptRowDone = 2;

struct ScriptRow {
    ScriptRowKind kind = ScriptRowKind::Header;
    // A header: its item of the tool texts. A given: its index in the given
    // list. A step: its index in the tool's object array.
    int index = 0;
    // The number shown: within the given's group, or the step's.
    int number = 0;
    GObj* object = nullptr;
};

// The rows of the tool, from the first (row 1 is element 0).
std::vector<ScriptRow> scriptRows(const Sketch& tool);

// The state of a row of the current tool, from its playback, click matching
// or the selection.
int scriptRowState(const ScriptRow& row);

// The row's formatted text, laid out with the tool current (the caller
// frees it); null for a separator or when it cannot be made.
MfsNode* scriptRowMfs(Sketch* tool, const ScriptRow& row);
// Naming an object may first give it a name of its own (a side named "AB"
// once its ends are lettered), and a later row may name an object an earlier
// row has named already: every row's text is made once before the rows are
// laid out, so that each row reads the names the others settled.
void settleScriptRowNames(Sketch* tool, const std::vector<ScriptRow>& rows);

// The given of row `from` moves towards row `to` one place at a time: next
// to a given of its own sort the two swap; across the boundary it takes the
// neighbour's assumed flag. True when anything moved (the tool is then
// marked changed and its rows counted again).
bool moveScriptGiven(Sketch* tool, int from, int to);
// Whether the row's given can be dragged: a tool of more than one given,
// outside click matching.
bool scriptGivenDraggable(const Sketch& tool, const ScriptRow& row);

}  // namespace trellion
