/*
 * Flattens a tool into a single list of rows, then answers for one row at a time how it is marked,
 * what it says and whether it may be dragged. A row carries an index whose meaning depends on its
 * kind, so the row functions need rows built from the same tool in its present order. Row states
 * come from the shared script tool state and not from the row itself. Moving a given edits the
 * tool's given list in place, so rows built before a move no longer match it and must be built
 * again.
 */
#include "interact/tools/script_rows.h"

#include <span>
#include <string>
#include <utility>

#include "core/text/string_groups.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_playback.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/object_text/object_descriptions.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_description.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kToolTextGroup = 13;
constexpr int kAssumingItem = 152;
constexpr int kGivenItem = 153;
constexpr int kStepsItem = 154;
constexpr int kGivenRowItem = 155;
constexpr int kMarkedGivenRowItem = 156;
constexpr std::size_t kRowUnits = 256;

ScriptRow header(int item) {
    return {ScriptRowKind::Header, item, 0, nullptr};
}

}  // namespace

// Two assumed givens, one plain given and two steps make ten rows: the assuming header, givens 1
// and 2, a dotted line, the given header, given 1, a solid line, the steps header, and steps 1 and
// 2.
std::vector<ScriptRow> scriptRows(const Sketch& tool) {
    const std::span<const ToolGivenGenus> givens = toolGivenList(tool);
    const std::span<GObj* const> objects = toolObjectArray(tool);
    const int g = static_cast<int>(givens.size());
    std::vector<ScriptRow> rows;
    // The 5 covers the rows that are neither given nor step when both sorts occur: three headers,
    // the dotted line and the solid line.
    rows.reserve(static_cast<std::size_t>(g + 5) + objects.size());
    int number = 0;
    for (int i = 0; i < g; ++i) {
        const bool assumed = isAssumedGiven(givens[static_cast<std::size_t>(i)].given);
        // The first given alone decides the opening header. After that a separator appears
        // wherever the assumed flag differs from the given before, and the header below it is the
        // plain one, which relies on assumed givens standing first.
        if (i == 0) {
            rows.push_back(header(assumed ? kAssumingItem : kGivenItem));
        } else if (assumed != isAssumedGiven(givens[static_cast<std::size_t>(i - 1)].given)) {
            rows.push_back({ScriptRowKind::DottedLine, 0, 0, nullptr});
            rows.push_back(header(kGivenItem));
            // Numbers restart at 1 in the second group, while the row's index keeps counting
            // through the whole given list.
            number = 0;
        }
        rows.push_back({ScriptRowKind::Given, i, ++number, givens[static_cast<std::size_t>(i)].given});
    }
    // A tool without givens still shows the given header, with nothing between it and the solid
    // line.
    if (g == 0) {
        rows.push_back(header(kGivenItem));
    }
    rows.push_back({ScriptRowKind::SolidLine, 0, 0, nullptr});
    rows.push_back(header(kStepsItem));
    // Steps begin in the object array right after the givens: with three givens, array index 3 is
    // shown as step 1.
    for (std::size_t j = static_cast<std::size_t>(tool.toolGivenCount); j < objects.size(); ++j) {
        rows.push_back({ScriptRowKind::Step, static_cast<int>(j),
                        static_cast<int>(j) - tool.toolGivenCount + 1, objects[j]});
    }
    return rows;
}

// Givens and steps are judged by different rules in each tool state, and headers and separators
// stay plain. Without a current tool every row is plain.
int scriptRowState(const ScriptRow& row) {
    const ScriptToolState& state = scriptToolState();
    const Sketch* tool = state.currentTool;
    if (tool == nullptr) {
        return kScriptRowPlain;
    }
    const int marker = state.toolViewMarker;
    if (row.kind == ScriptRowKind::Given) {
        switch (state.toolViewState) {
            case kToolStepping: return kScriptRowDone;
            // The marker is the given now asked for: with marker 1, given 0 is done, given 1 is
            // next and given 2 is plain.
            case kToolMatchingByClicks:
                return row.index == marker ? kScriptRowNext
                                           : (row.index < marker ? kScriptRowDone : kScriptRowPlain);
            default:
                // The marker is the first given the selection leaves unsatisfied, so those before
                // it are done. A marker of -1 leaves every given plain.
                return marker > row.index || marker == tool->toolGivenCount ? kScriptRowDone : kScriptRowPlain;
        }
    }
    if (row.kind != ScriptRowKind::Step) {
        return kScriptRowPlain;
    }
    if (state.toolViewState == kToolStepping) {
        // While stepping, the givens are already bound and progress is read from the playback:
        // steps before its next one are done, later ones plain.
        const int next = toolPlaybackNextStep();
        return row.index < next ? kScriptRowDone : (row.index == next ? kScriptRowNext : kScriptRowPlain);
    }
    // With the tool idle and the selection satisfying every given, the first step is what comes
    // next. Its array index equals the given count, which is why both comparisons use the same
    // number.
    if (state.toolViewState == kToolIdle && marker == tool->toolGivenCount &&
        row.index == tool->toolGivenCount) {
        return kScriptRowNext;
    }
    return kScriptRowPlain;
}

// The scope makes the tool current while names and descriptions are looked up.
MfsNode* scriptRowMfs(Sketch* tool, const ScriptRow& row) {
    CurrentSketchScope scope(tool);
    switch (row.kind) {
        case ScriptRowKind::Header: return newMfsText(groupStringView(kToolTextGroup, row.index));
        case ScriptRowKind::Step: {
            if (row.object == nullptr) {
                return nullptr;
            }
            // The index that marks a construction without a description
            // of its own names a text of the step group too (the "Let ... ="
            // head every step shares): it is no step text.
            const std::int32_t index = gobjDescriptionIndex(row.object, false);
            // Both tests must pass before a step text is tried, and even then a null result falls
            // through to the general description below.
            if (index != kNoDescription && !groupStringView(kFormattedDescriptionGroup, index).empty()) {
                if (MfsNode* step = constructionStepMfs(row.object, index, row.number)) {
                    return step;
                }
            }
            // A construction without a step text of its own says what its
            // Object page says, after the number: the same names (a noun
            // and the name, subscripts set as subscripts) and a calculation's
            // expression; else what its balloon says.
            MfsNode* described = buildDescriptionMfs(row.object, nullptr, false, false);
            if (described == nullptr) {
                described = describeBalloonObject(row.object, nullptr, false, false);
            }
            const std::string number = std::to_string(row.number) + ". ";
            MfsNode* head = newMfsText(std::u16string(number.begin(), number.end()));
            if (described == nullptr) {
                return head;
            }
            // After a successful join both pieces hang under a common row, so the tree to return
            // is reached through the parent of the description. If the join fails the number is
            // given up and the description is returned alone, so the caller still receives one
            // tree to free.
            if (head != nullptr && joinIntoMfsRow(head, described, true) != 0) {
                return normalizeMfsTree(described->parent, nullptr);
            }
            freeMfsTree(head);
            return described;
        }
        case ScriptRowKind::Given: {
            // The flag is tested before the given list is indexed, so the genus is looked up just
            // for assumed givens. An assumed given of another genus gets the ordinary row text.
            const bool marked = isAssumedGiven(row.object) &&
                                toolGivenList(*tool)[static_cast<std::size_t>(row.index)].genus == genus::CoordSys;
            const CaretArg args[2] = {{.type = 0, .value = row.number, .extra = 0},
                                      {.type = 4, .value = reinterpret_cast<std::intptr_t>(row.object), .extra = 0}};
            const std::u16string templ(groupStringView(kToolTextGroup, marked ? kMarkedGivenRowItem : kGivenRowItem));
            std::u16string text(kRowUnits, u'\0');
            // The buffer starts at its full size for the expansion and is then cut to the length
            // written, so no trailing zeros reach the text node.
            text.resize(expandCaretMarkers(text.data(), args, templ.c_str(), 2, kRowUnits));
            return newMfsText(text);
        }
        default: return nullptr;
    }
}

void settleScriptRowNames(Sketch* tool, const std::vector<ScriptRow>& rows) {
    for (const ScriptRow& row : rows) {
        if (row.kind == ScriptRowKind::Step || row.kind == ScriptRowKind::Given) {
            // The tree is thrown away at once; what counts is the naming that happens while it is
            // made. Headers and separators name no object and are skipped.
            freeMfsTree(scriptRowMfs(tool, row));
        }
    }
}

bool scriptGivenDraggable(const Sketch& tool, const ScriptRow& row) {
    return row.kind == ScriptRowKind::Given && toolGivenList(tool).size() > 1 &&
           scriptToolState().toolViewState != kToolMatchingByClicks;
}

// With a header in row 0 and plain givens A, B, C in rows 1 to 3, dragging row 1 to 4 swaps A with
// B and then with C, giving B, C, A. The loop stops there because 4 is no longer greater than 3 +
// 1. A target equal to the dragged row or the one after it moves nothing.
bool moveScriptGiven(Sketch* tool, int from, int to) {
    std::vector<ScriptRow> rows = scriptRows(*tool);
    if (from < 0 || from >= static_cast<int>(rows.size()) || !scriptGivenDraggable(*tool, rows[static_cast<std::size_t>(from)])) {
        return false;
    }
    const std::span<ToolGivenGenus> givens = toolGivenList(*tool);
    const int count = static_cast<int>(givens.size());
    int given = rows[static_cast<std::size_t>(from)].index;
    int at = from;
    bool moved = false;
    // `to` is the row before whose top edge the given is dropped.
    while (to < at || to > at + 1) {
        const bool up = to < at;
        const int neighbour = up ? given - 1 : given + 1;
        // A drop beyond either end of the givens, such as among the steps, stops at the last place
        // reached, and the swaps made so far are kept.
        if (neighbour < 0 || neighbour >= count) {
            break;
        }
        auto& mine = givens[static_cast<std::size_t>(given)];
        auto& theirs = givens[static_cast<std::size_t>(neighbour)];
        const bool assumed = isAssumedGiven(mine.given);
        moved = true;
        if (isAssumedGiven(theirs.given) == assumed) {
            std::swap(mine, theirs);
            given = neighbour;
            at += up ? -1 : 1;
            continue;
        }
        // Across the boundary the given changes sort and stays in place; the
        // rows around it change, so the move ends there.
        setAssumedGiven(mine.given, !assumed);
        break;
    }
    if (!moved) {
        return false;
    }
    // This runs after the list has its final order, since the rows are counted from it. When idle,
    // the marker depends on which given comes first unsatisfied, so the selection is matched again
    // too.
    refreshScriptStepCounts(true);
    if (scriptToolState().toolViewState == kToolIdle) {
        syncScriptViewWithSelection();
    }
    return true;
}

}  // namespace trellion
