// Hide, Show All Hidden, Trace, Show/Hide Labels and the style items: the
// commands that change how the selected objects show rather than what they
// are. Hide and Show record undo steps; tracing, labels and style mark the
// document changed instead.
#include <vector>

#include "commands/commands_state.h"
#include "commands/edit/blink_objects.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/rows/command_entries.h"
#include "commands/state_programs/selection_census.h"
#include "commands/state_programs/selection_predicates.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "mathtext/labels/object_labels.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/order/object_order.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Passed with the object list when a hide or a show is recorded as an undo step.
constexpr std::int32_t kHideAction = 7;
constexpr std::int32_t kShowAction = 8;
// markDocumentChanged adds this group to whatever groups its caller names.
constexpr std::uint32_t kModifiedGroup = commandGroupBit(4);

// Style argument: bits 0 to 5 the value, bits 6 and 7 the attribute, bit 8
// the Shift variant that leaves the defaults alone.
constexpr std::int32_t kStyleValueBits = 0x3F;
constexpr std::int32_t kStyleSelectorBits = 0xC0;
constexpr std::int32_t kStylePointSize = 0x00;
constexpr std::int32_t kStyleLinePattern = 0x80;
constexpr std::int32_t kStyleLineWidth = 0xC0;
constexpr std::int32_t kStyleKeepsDefaults = 0x100;

// A kind without a styleFlags hook yields 0, so its objects fail each capability test below and
// the trace and style commands pass over them.
int styleFlagsOf(GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.styleFlags != nullptr ? kc.styleFlags(obj) : 0;
}

}  // namespace

// The modified service runs only when it is installed and a sketch is current; the command groups
// are invalidated either way.
void markDocumentChanged(std::uint32_t groups) {
    if (const auto modified = modelServices().markDocumentModified; modified && currentSketch()) {
        modified(currentSketch());
    }
    invalidateCommandGroups(groups | kModifiedGroup);
}

std::int32_t hideCommand(std::int32_t) {
    const std::vector<GObj*> chain = selectedObjects();
    if (chain.empty()) {
        return 0;
    }
    deselectAll();
    // The objects fade out first; the hide and its undo step come at the end.
    Sketch* sketch = currentSketch();
    // The callback holds its own copies of the list and the sketch, so it does not depend on this
    // function's locals or on the selection, which is already cleared. It makes that sketch
    // current again while the step is pushed. Nothing here sets the hidden state; the final true
    // leaves that to the push.
    blinkObjects(blink_style::FadeOut, chain, false, [chain, sketch] {
        CurrentSketchScope scope(sketch);
        pushObjectListUndo({.action = kHideAction, .noun = kDeriveNoun}, chain.data(),
                           static_cast<int>(chain.size()), true);
    });
    return 0;
}

std::int32_t showAllHiddenCommand(std::int32_t) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 1;
    }
    std::vector<GObj*> chain;
    // The walk runs backwards from the last object and ends at null or at the kUnlinked mark.
    // Objects hidden for a reason other than the user's are left alone.
    for (GObj* obj = sketch->lastObject; obj != nullptr && obj != kUnlinked; obj = obj->previous) {
        if (obj->hidden == kHiddenByUser) {
            chain.push_back(obj);
        }
    }
    // With nothing to show, the command ends before it touches the selection or the undo list.
    if (chain.empty()) {
        return 0;
    }
    deselectAll();
    for (GObj* obj : chain) {
        setGObjHidden(obj, kShown, false);
    }
    // Selecting waits until the whole list is shown, and an object that is already selected is not
    // selected again.
    for (GObj* obj : chain) {
        if (!isSelectedGObj(*obj)) {
            selectGObj(obj);
        }
    }
    // The objects are shown by now, so the final false only records the step, where hideCommand
    // passes true.
    const std::int32_t result = pushObjectListUndo({.action = kShowAction, .noun = kDeriveNoun}, chain.data(),
                                                   static_cast<int>(chain.size()), false);
    if (result == 0) {
        blinkObjects(blink_style::FadeIn, chain, false);
    }
    return result;
}

// One decision covers the whole selection. When the freshly computed flag is set, tracing stops;
// otherwise each selected object that may trace is set to trace, those already tracing included.
std::int32_t traceCommand(std::int32_t) {
    computeSelectionCensus();
    const bool stop = selectionCensus().flag(census_flag::AllTracedOrNone);
    for (GObj* obj : selectedObjects()) {
        if ((styleFlagsOf(obj) & kStyleMayTrace) == 0) {
            continue;
        }
        obj->traced = stop ? 0 : 1;
        if (stop) {
            invalidateGObj(obj);
        }
    }
    markDocumentChanged(commandGroupBit(1));
    return 0;
}

std::int32_t showLabelsCommand(std::int32_t argument) {
    const bool show = (argument & 1) != 0;
    // Labels named here take their letters in the order the objects were
    // made, not the order they were selected in.
    for (GObj* obj : inConstructionOrder(selectedObjects())) {
        // A kind without the hasSeparateLabel hook is passed over, as is an object for which the
        // hook says no.
        const KindClass& kc = kindClass(obj->kind);
        if (kc.hasSeparateLabel != nullptr && kc.hasSeparateLabel(obj)) {
            showObjectLabel(obj, show, nullptr, true);
        }
    }
    invalidateCommandGroups(commandGroupBit(1) | commandGroupBit(14));
    return 0;
}

// Argument 0x82 gives value 2 and selector 0x80, so line pattern 2 goes to the selected objects
// and becomes the default; 0x182 does the same but leaves the default alone.
std::int32_t styleCommand(std::int32_t argument) {
    const std::int32_t value = argument & kStyleValueBits;
    const std::int32_t selector = argument & kStyleSelectorBits;
    int capability = 0;
    // The pointer to member lets one loop write whichever field the selector picks.
    std::int32_t GObjHead::*field = nullptr;
    std::int32_t limit = 0;
    std::int32_t* defaultSlot = nullptr;
    CommandHandlerState& state = commandHandlerState();
    switch (selector) {
        case kStylePointSize:
            capability = kStyleHasPointSize;
            field = &GObjHead::pointSize;
            limit = kPointSizeCount;
            defaultSlot = &state.defaultPointSize;
            break;
        case kStyleLinePattern:
            capability = kStyleHasLinePattern;
            field = &GObjHead::linePattern;
            limit = kLinePatternCount;
            defaultSlot = &state.defaultLinePattern;
            break;
        case kStyleLineWidth:
            capability = kStyleHasLineWidth;
            field = &GObjHead::lineWidth;
            limit = kLineWidthCount;
            defaultSlot = &state.defaultLineWidth;
            break;
        // Selector 0x40 names no attribute, so the command fails before any object is changed.
        default:
            return 1;
    }
    // The mask keeps the value between 0 and 63, so only the upper limit needs a test.
    if (value >= limit) {
        return 1;
    }
    for (GObj* obj : selectedObjects()) {
        if ((styleFlagsOf(obj) & capability) == 0) {
            continue;
        }
        // Invalidated with the old style and again after the recompute, since the two may cover
        // different areas.
        invalidateGObj(obj);
        obj->*field = value;
        recomputeGObj(obj, nullptr, false);
        invalidateGObj(obj);
    }
    // The default changes even when no selected object could take the style.
    if ((argument & kStyleKeepsDefaults) == 0) {
        *defaultSlot = value;
    }
    markDocumentChanged(commandGroupBit(7));
    return 0;
}

// A negative default means none is set, and the object keeps the value it has. styleCommand stores
// only values from 0 up.
void applyDefaultObjectStyle(GObjHead* head) {
    const CommandHandlerState& state = commandHandlerState();
    if (state.defaultLinePattern >= 0) {
        head->linePattern = state.defaultLinePattern;
    }
    if (state.defaultLineWidth >= 0) {
        head->lineWidth = state.defaultLineWidth;
    }
    if (state.defaultPointSize >= 0) {
        head->pointSize = state.defaultPointSize;
    }
}

}  // namespace trellion
