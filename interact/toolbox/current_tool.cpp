/*
 * Changes the current tool of the process and keeps the state that goes with it: the custom tool
 * in use, a change counter and the pointer shape. Both entry points, chooseTool and
 * activateCustomTool, first end what runs under the old tool, then store the new one, and last let
 * a construction or custom tool prepare itself in the front sketch. If that preparation fails, the
 * default tool is selected instead and false is returned. Services that are not set are skipped.
 */
#include "interact/toolbox/current_tool.h"

#include "core/alerts/status_prompt.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/tool_palette.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {

constexpr int kToolCommandGroup = 10;
constexpr int kArrowShape = 0;
constexpr int kConstructionShape = 8;
constexpr int kTextShape = 9;
constexpr int kInformationShape = 18;

void endMode(int mode) {
    if (auto end = interactServices().endActiveMode) {
        end(mode);
    }
}

// Balloons, a pending tool action, the text edit and the Marker's stroke,
// each with the front sketch current; then the pointer's tracking.
void endModesForToolChange() {
    CurrentSketchScope scope(frontSketch());
    endMode(active_mode::Balloons);
    endMode(active_mode::ToolAction);
    if (isTextEditActive()) {
        commitInPlaceEdit();
    }
    endMode(active_mode::MarkerStroke);
}

void markToolGroupDirty() {
    if (auto mark = modelServices().markCommandGroupsDirty) {
        mark(commandGroupBit(kToolCommandGroup));
    }
}

void noteToolChanged() {
    ++interactState().tools.changeCount;
    clearStatusPrompt(0);
}

// Relies on the construction tool ids being consecutive from Point to Polygon.
bool isConstructionTool(int id) {
    return id >= tool::Point && id <= tool::Polygon;
}

// Ends a pending tool action and has the construction prepared in the front
// sketch; when it cannot begin, the default tool.
template <typename Prepare>
bool prepareOrChooseDefault(Prepare prepare) {
    // With no front sketch there is nothing to prepare in, so the tool stays chosen and the result
    // is true. After false the current tool is no longer the one asked for, so a caller must not
    // go on as if it were.
    endMode(active_mode::ToolAction);
    Sketch* front = frontSketch();
    if (front == nullptr) {
        return true;
    }
    CurrentSketchScope scope(front);
    if (!prepare()) {
        selectDefaultTool();
        return false;
    }
    return true;
}

bool continueToolChoice(int id) {
    return prepareOrChooseDefault([id] {
        auto prepare = interactServices().prepareToolConstruction;
        // An unset service counts as prepared.
        return prepare == nullptr || prepare(id);
    });
}

}  // namespace

bool chooseTool(int id) {
    endModesForToolChange();
    // Has to run before setCurrentToolId, so that the tracking ends while its own tool is still
    // current.
    cancelMouseTracking();
    ToolState& tools = interactState().tools;
    setCurrentToolId(id);
    // A built-in tool leaves no custom tool in use; activateCustomTool sets the field again.
    tools.customTool = nullptr;
    markToolGroupDirty();
    switch (id) {
        case tool::TranslateArrow:
        case tool::RotateArrow:
        case tool::DilateArrow:
            // The arrows return here, before noteToolChanged, so they neither raise the change
            // count nor clear the status prompt.
            if (auto hint = interactServices().showToolHint) {
                hint();
            }
            setPointerShape(kArrowShape);
            return true;
        case tool::Information: setPointerShape(kInformationShape); break;
        case tool::Text: setPointerShape(kTextShape); break;
        case tool::Marker:
            if (auto reset = interactServices().resetMarkerTicks) {
                reset();
            }
            setPointerShape(kArrowShape);
            break;
        default: setPointerShape(kConstructionShape); break;
    }
    noteToolChanged();
    return isConstructionTool(id) ? continueToolChoice(id) : true;
}

bool activateCustomTool(Sketch* toolSketch) {
    noteToolChanged();
    markToolGroupDirty();
    {
        // The tool action is not ended in this block; prepareOrChooseDefault does that below, even
        // without a front sketch.
        CurrentSketchScope scope(frontSketch());
        if (isTextEditActive()) {
            commitInPlaceEdit();
        }
        endMode(active_mode::Balloons);
        endMode(active_mode::MarkerStroke);
    }
    cancelMouseTracking();
    setCurrentToolId(tool::CustomInUse);
    interactState().tools.customTool = toolSketch;
    setPointerShape(kConstructionShape);
    return prepareOrChooseDefault([toolSketch] {
        auto prepare = interactServices().prepareCustomTool;
        return prepare == nullptr || prepare(toolSketch);
    });
}

Sketch* currentCustomTool() {
    return interactState().tools.customTool;
}

std::int32_t toolChangeCount() {
    return interactState().tools.changeCount;
}

int arrowToolTransform() {
    switch (currentToolId()) {
        case tool::RotateArrow: return 1;
        case tool::DilateArrow: return 2;
        default: return 0;
    }
}

SelectAllForm selectAllForTool(int id) {
    // Items of string group 1, in the order of the forms below.
    constexpr int kFirstText = 278;
    // Ids 9, 10 and Polygon share one form. Text, for example, gives genus 17 and item 278 + 7 =
    // 285; the arrows, Information and a custom tool take the default, genus 1 and item 278.
    switch (id) {
        case tool::Point: return {4, kFirstText + 1};
        case 5: return {22, kFirstText + 2};
        case 6: return {14, kFirstText + 3};
        case 7: return {13, kFirstText + 4};
        case 8: return {12, kFirstText + 5};
        case 9:
        case 10:
        case tool::Polygon: return {15, kFirstText + 6};
        case tool::Text: return {17, kFirstText + 7};
        case tool::Marker: return {73, kFirstText + 8};
        default: return {1, kFirstText};
    }
}

// Kept apart from customTool, so the choice survives when chooseTool clears that field.
void setLastCustomTool(LastCustomTool last) {
    interactState().tools.lastCustomTool = last;
}

LastCustomTool lastCustomTool() {
    return interactState().tools.lastCustomTool;
}

}  // namespace trellion
