/*
 * Keeps the script tool that is current, with its comment, title, row counts and marker, in one
 * shared state and passes them to the Script View's port if there is one. setCurrentTool stores
 * the old tool's comment, ends a playback and sets everything up for the new tool. While the state
 * is idle the selection moves the marker; during click matching onToolGivenMatched does.
 * toolStatusText turns state and marker into the prompt. A marker equal to the number of givens
 * means none is lacking, and after a sync -1 means too many objects are selected.
 */
#include "interact/tools/current_script_tool.h"

#include <vector>

#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "document/open_document/document_record.h"
#include "interact/interact_state.h"
#include "interact/tools/script_rows.h"
#include "interact/tools/script_view_port.h"
#include "interact/tools/tool_playback.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kToolTextGroup = 13;
constexpr int kDocumentCommentItem = 160;
constexpr int kFolderCommentItem = 161;
constexpr int kUntitledScriptItem = 162;
constexpr int kNamedScriptItem = 163;
constexpr int kClickItem = 164;
constexpr int kClickOrConstructItem = 165;
constexpr int kFirstSelectItem = 166;
constexpr int kTooManySelectedItem = 167;
constexpr int kNextSelectItem = 168;
constexpr int kGivenWordItem = 169;
constexpr int kAssumedWordItem = 170;
constexpr std::size_t kStatusUnits = 256;
// The command-state group that follows the front document's tools.
constexpr int kToolCommandGroup = 4;

// The steps start after the givens and 3 more rows, or 5 more when both sorts of given occur. A
// tool of 6 objects with 2 givens of one sort gets firstStepRow 5 and 9 rows; with mixed sorts it
// gets 7 and 11.
void countRows(ScriptToolState& state) {
    Sketch* tool = state.currentTool;
    if (tool == nullptr) {
        state.firstStepRow = 0;
        state.scriptRowCount = 0;
        state.rowWidth = 0;
        return;
    }
    const std::span<const ToolGivenGenus> givens = toolGivenList(*tool);
    const int g = static_cast<int>(givens.size());
    // Comparing the two ends finds a mix provided that givens of one sort stand together. The size
    // is tested first because front() and back() need an element.
    const bool bothSorts = g > 0 && isAssumedGiven(givens.front().given) !=
                                        isAssumedGiven(givens.back().given);
    state.firstStepRow = g + (bothSorts ? 5 : 3);
    state.scriptRowCount = state.firstStepRow + (tool->toolObjectCount - tool->toolGivenCount);
    state.rowWidth = 0;
}

// Collects the chain from firstSelected and returns it reversed, so the far end of the chain comes
// first. kUnlinked ends the walk as null does and must not be followed.
std::vector<GObj*> selectionOldestFirst(const Sketch& sketch) {
    std::vector<GObj*> selected;
    for (GObj* obj = sketch.firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        selected.push_back(obj);
    }
    return {selected.rbegin(), selected.rend()};
}

void showTitle(const ScriptToolState& state) {
    if (ScriptViewPort* port = scriptViewPort()) {
        port->setTitle(state.title);
    }
}

// The bar takes the tool's rows and comment, or its no-tool layout.
void showToolLayout(const ScriptToolState& state) {
    if (ScriptViewPort* port = scriptViewPort()) {
        port->showToolState(state.currentTool != nullptr ? state.scriptRowCount : 0, state.comment);
    }
}

}  // namespace

ScriptToolState& scriptToolState() {
    return interactState().scriptTool;
}

Sketch* currentScriptTool() {
    return scriptToolState().currentTool;
}

std::u16string defaultToolComment(const DocumentRecord* document) {
    return std::u16string(
        groupStringView(kToolTextGroup, document != nullptr ? kDocumentCommentItem : kFolderCommentItem));
}

void updateScriptViewTitle(const char16_t* name, Sketch* tool) {
    ScriptToolState& state = scriptToolState();
    // A call for a tool that is not current changes nothing. With a null tool this passes just
    // when no tool is current, so setCurrentTool updates currentTool before it calls here.
    if (tool != state.currentTool) {
        return;
    }
    std::u16string shown = name != nullptr ? std::u16string(name)
                                           : (tool != nullptr ? toolNameText(*tool) : u"");
    if (tool == nullptr || shown.empty()) {
        state.title = std::u16string(groupStringView(kToolTextGroup, kUntitledScriptItem));
        showTitle(state);
        return;
    }
    // The argument carries a raw pointer into shown, which therefore has to stay unchanged until
    // the expansion is done.
    const CaretArg arg{.type = 6, .value = reinterpret_cast<std::intptr_t>(shown.c_str()), .extra = 0};
    const std::u16string templ(groupStringView(kToolTextGroup, kNamedScriptItem));
    std::u16string text(kStatusUnits, u'\0');
    text.resize(expandCaretMarkers(text.data(), &arg, templ.c_str(), 1, kStatusUnits));
    state.title = std::move(text);
    showTitle(state);
}

void storeToolComment() {
    ScriptToolState& state = scriptToolState();
    if (state.currentTool == nullptr) {
        return;
    }
    // The default comment is stored as empty text, which setCurrentTool reads as a sign to show
    // the default. The default thus follows the tool's document instead of being fixed in the
    // tool.
    const bool isDefault = state.comment == defaultToolComment(state.currentToolDocument);
    storeToolCommentText(state.currentTool, isDefault ? std::u16string_view() : state.comment);
}

void setCurrentTool(DocumentRecord* document, Sketch* tool) {
    ScriptToolState& state = scriptToolState();
    // Choosing the current tool again keeps its title, comment and rows, and the document argument
    // is ignored. A playback goes on unless its target is no longer the front sketch.
    if (tool != nullptr && tool == state.currentTool) {
        if (state.toolViewState == kToolStepping && frontSketch() != toolPlaybackTarget()) {
            endToolPlayback(false, false, false);
        }
        return;
    }
    // This has to come before currentTool changes, since storeToolComment reads the old tool, its
    // document and the shown comment from the state. The old tool must still exist at this point.
    if (state.currentTool != nullptr) {
        storeToolComment();
    }
    if (state.toolViewState == kToolStepping) {
        endToolPlayback(false, false, false);
    }
    state.currentTool = tool;
    state.currentToolDocument = tool != nullptr ? document : nullptr;
    state.toolFolderWarned = false;
    countRows(state);
    // The state has to be idle before the sync below, which otherwise returns without moving the
    // marker.
    state.toolViewState = kToolIdle;
    state.toolViewMarker = -1;
    if (tool != nullptr) {
        const std::u16string own = toolCommentText(*tool);
        state.comment = own.empty() ? defaultToolComment(document) : own;
        updateScriptViewTitle(nullptr, tool);
        showToolLayout(state);
        syncScriptViewWithSelection();
        // The sync redraws just when the marker moves. With too many objects selected it stays at
        // -1, so the new tool needs this redraw of its own.
        refreshScriptView();
    } else {
        state.comment.clear();
        updateScriptViewTitle(nullptr, nullptr);
        showToolLayout(state);
    }
}

void refreshScriptStepCounts(bool changed) {
    ScriptToolState& state = scriptToolState();
    if (state.currentTool == nullptr) {
        return;
    }
    if (changed) {
        markCurrentToolChanged();
    }
    // The givens are put in order before the count because countRows looks at the first and last
    // of them alone.
    orderToolGivens(state.currentTool);
    countRows(state);
    showToolLayout(state);
    refreshScriptView();
}

void markCurrentToolChanged() {
    ScriptToolState& state = scriptToolState();
    if (state.currentTool == nullptr) {
        return;
    }
    // A tool with a document marks that document and its own entry there. Without one there is
    // nothing to mark, so an alert comes instead, once until the next change of tool clears
    // toolFolderWarned.
    if (state.currentToolDocument != nullptr) {
        setDocumentModified(state.currentToolDocument, true);
        for (ToolElement& entry : state.currentToolDocument->tools) {
            if (entry.sketch == state.currentTool) {
                entry.flags |= 0x02;
            }
        }
        if (state.currentToolDocument == frontDocument() &&
            documentShellServices().invalidateCommandGroup != nullptr) {
            documentShellServices().invalidateCommandGroup(kToolCommandGroup);
        }
    } else if (!state.toolFolderWarned) {
        state.toolFolderWarned = true;
        alertError(kResultToolFolderChanges, 0);
    }
}

void onToolGivenMatched(int given, bool canConstruct) {
    ScriptToolState& state = scriptToolState();
    if (state.toolViewState == kToolStepping) {
        endToolPlayback(false, false, false);
    }
    // The run is over. The state goes back to idle first so that the sync can set the marker from
    // the selection again.
    if (given < 0) {
        state.toolViewState = kToolIdle;
        syncScriptViewWithSelection();
        refreshScriptView();
        return;
    }
    state.toolViewState = kToolMatchingByClicks;
    state.toolViewMarker = given;
    state.canConstructGiven = canConstruct;
    if (ScriptViewPort* port = scriptViewPort(); port != nullptr && state.currentTool != nullptr) {
        // The marker counts givens but the port scrolls by rows, among which other kinds of row
        // stand, so the given's row has to be looked up.
        const std::vector<ScriptRow> rows = scriptRows(*state.currentTool);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].kind == ScriptRowKind::Given && rows[r].index == given) {
                port->scrollToRow(static_cast<int>(r));
            }
        }
        port->refreshRows();
    }
}

void syncScriptViewWithSelection() {
    ScriptToolState& state = scriptToolState();
    if (state.toolViewState == kToolStepping && frontSketch() != toolPlaybackTarget()) {
        endToolPlayback(false, false, false);
    }
    Sketch* front = frontSketch();
    if (state.toolViewState != kToolIdle || state.currentTool == nullptr || front == nullptr) {
        return;
    }
    // Pairs selected objects with givens strictly in order. With givens Point, Point, Straight and
    // a point and a straight selected, the second given meets the straight and the marker becomes
    // 1, although the straight would fit the third.
    const std::span<const ToolGivenGenus> givens = toolGivenList(*state.currentTool);
    const std::vector<GObj*> selected = selectionOldestFirst(*front);
    std::size_t next = 0;
    int marker = static_cast<int>(givens.size());
    for (std::size_t i = 0; i < givens.size(); ++i) {
        // An assumed coordinate system needs no selected object: it is passed over without using
        // one up, and the marker does not stop at it.
        if (isAssumedGiven(givens[i].given) && givens[i].genus == genus::CoordSys) {
            continue;
        }
        if (next < selected.size() && genusIsA(selected[next]->genus, givens[i].genus)) {
            ++next;
            continue;
        }
        marker = static_cast<int>(i);
        break;
    }
    // Every given is satisfied but objects are left over. With 2 givens and 3 fitting objects,
    // next ends at 2 and the marker turns from 2 into -1.
    if (marker == static_cast<int>(givens.size()) && next < selected.size()) {
        marker = -1;
    }
    if (marker != state.toolViewMarker) {
        state.toolViewMarker = marker;
        refreshScriptView();
    }
}

std::u16string toolStatusText(bool* buttons) {
    ScriptToolState& state = scriptToolState();
    *buttons = false;
    Sketch* tool = state.currentTool;
    if (frontSketch() == nullptr || tool == nullptr) {
        return {};
    }
    if (state.toolViewState == kToolStepping) {
        *buttons = true;
        return {};
    }
    const std::span<const ToolGivenGenus> givens = toolGivenList(*tool);
    // Nothing is left to ask for, so the line stays empty, and the buttons show if the tool has
    // objects beyond its givens.
    if (state.toolViewState == kToolIdle && state.toolViewMarker == static_cast<int>(givens.size())) {
        *buttons = tool->toolObjectCount > tool->toolGivenCount;
        return {};
    }
    if (givens.empty()) {
        return {};
    }
    // A marker outside the givens, such as -1, falls back to given 0 so that the lookup below
    // stays in range.
    const int at = state.toolViewMarker >= 0 && state.toolViewMarker < static_cast<int>(givens.size()) ? state.toolViewMarker : 0;
    int item = kFirstSelectItem;
    if (state.toolViewState == kToolMatchingByClicks) {
        item = state.canConstructGiven ? kClickOrConstructItem : kClickItem;
    } else if (state.toolViewMarker == -1) {
        item = kTooManySelectedItem;
    } else if (at > 0) {
        item = kNextSelectItem;
    }
    const ToolGivenGenus& given = givens[static_cast<std::size_t>(at)];
    // The tool's sketch is made current for describing its given; the scope lasts to the end of
    // the function and so covers the expansion.
    CurrentSketchScope scope(tool);
    const CaretArg args[3] = {
        {.type = 2, .value = given.genus, .extra = 0},
        {.type = 1, .value = kToolTextGroup,
         .extra = isAssumedGiven(given.given) ? kAssumedWordItem : kGivenWordItem},
        {.type = 4, .value = reinterpret_cast<std::intptr_t>(given.given), .extra = 0}};
    const std::u16string templ(groupStringView(kToolTextGroup, item));
    std::u16string text(kStatusUnits, u'\0');
    text.resize(expandCaretMarkers(text.data(), args, templ.c_str(), 3, kStatusUnits));
    return text;
}

}  // namespace trellion
