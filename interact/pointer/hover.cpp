/*
 * Decides what the pointer's shape and the status text say for the position held in the shared
 * pointer state, which must be set before updatePointerHover runs. With no tracker armed, the
 * current tool or open text edit picks the feedback, and armClickTracker may hand the pointer to a
 * tracker. From then on each update goes to that tracker's callback until it returns 0 or another
 * object lies above its own. The right button and Alt come before both paths and end an armed
 * tracker. The text naming a hovered object is not built at once: setHoverPrompt records the
 * object under a key, and a provider callback builds the words from that record.
 */
#include "interact/pointer/hover.h"

#include <cstring>

#include "core/alerts/status_prompt.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "core/text/text_utilities.h"
#include "interact/interact_state.h"
#include "interact/pointer/hit_test.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/trackers/kind_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
// Shape numbers and hint numbers agree only below kFirstShapeWithoutHint (34). From there on they
// diverge: 35 is the horizontal axis as a shape but StopEditing as a hint, so shapes 34 to 36 are
// shown with an explicit hint.
constexpr int kIdleShape = 0;
constexpr int kDraggableShape = 1;
constexpr int kButtonShape = 3;
constexpr int kRightNothingShape = 4;
constexpr int kRightObjectShape = 5;
constexpr int kLabelShape = 11;
constexpr int kEditTextShape = 12;
constexpr int kAltShape = 14;
constexpr int kInsertLinkShape = 34;
constexpr int kRightBalloonShape = 22;
constexpr int kHorizontalAxisShape = 35;
constexpr int kVerticalAxisShape = 36;

// Shape and the hint of its own number (shapes below 34).
void showShape(int shape) {
    setPointerShape(shape);
    if (shape < kFirstShapeWithoutHint) {
        showStatusHint(shape);
    }
}

void showShapeAndHint(int shape, int hint) {
    setPointerShape(shape);
    showStatusHint(hint);
}

void showToolHint() {
    if (const auto hint = interactServices().showToolHint) {
        hint();
    } else {
        showStatusHint(kIdleShape);
    }
}

// Ends tracking only in the armed mode, so tracking in another mode is left untouched.
void endArmedTracker() {
    if (pointerState().trackingMode == kTrackArmed) {
        endPointerTracking(0, pointerState().lastPoint, false);
    }
}

struct ArmedFilterData {
    GObj* armed = nullptr;
    bool met = false;
};

// Relies on objects being offered from the top down. Everything up to and including the armed
// object is accepted, and once that has been met the rest are refused. With A above armed B above
// C, a point on B and C yields B, and a point on A yields A.
int acceptUntilArmed(GObj* obj, Point16 /*point*/, void* data) {
    auto* filter = static_cast<ArmedFilterData*>(data);
    if (filter->met) {
        return 0;
    }
    if (obj == filter->armed) {
        filter->met = true;
    }
    return 1;
}

// An object hit above the armed one takes the hover from it. The Marker
// tool's own hover watches what lies under the pointer by its pick rules,
// which pass over pictures and texts: the test here would take the hover
// from it over them at every move, and a press there would arm and drop it
// without end.
bool objectAboveArmed() {
    const PointerTrackState& state = pointerState();
    if (currentToolId() == tool::Marker) {
        return false;
    }
    ArmedFilterData data{state.trackedObject, false};
    PickFilter filter;
    filter.accept = acceptUntilArmed;
    filter.data = &data;
    GObj* hit = hitTestSketch(state.lastPoint, nullptr, true, nullptr, &filter);
    // Getting the armed object itself back means nothing covers it, and no hit at all doesn't
    // count as something above it either. If the tracker was armed with a null object, whatever is
    // hit counts as above.
    return hit != nullptr && hit != state.trackedObject;
}

// True when the armed tracker let the pointer go.
bool hoverArmed(int flags) {
    PointerTrackState& state = pointerState();
    int shape = pointerShape();
    const bool above = objectAboveArmed();
    int result = 0;
    if (state.trackCallback != nullptr) {
        result = state.trackCallback(state.lastPoint, flags, above ? kTrackerEnd : kTrackerHover,
                                     &state.trackData, &shape);
    }
    if (above || result == 0) {
        dropTracker(state);
        state.trackedObject = nullptr;
        return true;
    }
    // The shape the callback chose is applied only while the tracker stays armed; after a drop,
    // hoverUnarmed chooses afresh.
    setPointerShape(shape);
    return false;
}

void hoverTextEdit(int flags) {
    const Point16 point = pointerState().lastPoint;
    // The edit's own area is tested before the objects, so an object lying beneath it is not
    // offered as a link.
    if (hitActiveTextEdit(point, nullptr)) {
        // Only the band right of the text drags the margin; a press anywhere
        // else in the frame places the caret.
        if (onTextEditMarginGrip(point)) {
            showShapeAndHint(kIdleShape, hover_hint::LabelGrip);
        } else {
            setPointerShape(kEditTextShape);
            clearStatusPrompt(0);
        }
        return;
    }
    // Over an object the caption may refer to, a press puts a link to it in.
    const auto pick = interactServices().pickTextObject;
    if (pick != nullptr && pick(pointerState().lastPoint, flags) != nullptr) {
        showShapeAndHint(kInsertLinkShape, hover_hint::InsertLink);
        return;
    }
    showShapeAndHint(kIdleShape, hover_hint::StopEditing);
}

// Reads the kind data as AxisData, so it must be called only with an axis. hoverArrow does so only
// for a band hit whose axis has a unit point.
bool isHorizontalAxis(GObj* axis) {
    return gobjKindData<AxisData>(axis)->horizontal != 0;
}

void hoverArrow(int flags) {
    const InteractServices& services = interactServices();
    const Point16 point = pointerState().lastPoint;
    GObj* other = nullptr;
    int hitFlags = 0;
    // `other` receives the first selected object hit in the same layer. It may be `hit` itself,
    // which is why the prompt below compares the two.
    GObj* hit = hitTestSketch(point, &other, false, &hitFlags, nullptr);
    if (hit == nullptr) {
        setPointerShape(kIdleShape);
        showToolHint();
        return;
    }
    // The kind's own tracker is offered the pointer first, then the service's. A refused offer
    // returns before armClickTracker writes any tracking state, so the second still sees the same
    // last point. Once one arms, shape and hint are already set and nothing more may be shown
    // here.
    if (armClickTracker(kindOwnTracker, flags, hit) ||
        (services.kindTracker != nullptr && armClickTracker(services.kindTracker, flags, hit))) {
        return;
    }
    if (hit->kind == kind::Button && services.onActivePart && services.onActivePart(hit, point)) {
        const bool running = services.buttonActionRunning && services.buttonActionRunning(hit);
        // An idle button uses its shape number 3 as its hint too; a running one keeps the shape
        // but takes hint 47.
        showShapeAndHint(kButtonShape, running ? hover_hint::ButtonRunning : kButtonShape);
    } else if (hitFlags & kHitLabel) {
        showShape(kLabelShape);
    } else if (hitFlags & kHitAxisBand) {
        // A band promises rescaling only when the axis has a unit point; without one the pointer
        // looks as it does over empty space.
        if (axisUnitPoint(hit) != nullptr) {
            showShapeAndHint(isHorizontalAxis(hit) ? kHorizontalAxisShape : kVerticalAxisShape,
                             hover_hint::RescaleAxis);
        } else {
            setPointerShape(kIdleShape);
            showToolHint();
        }
    } else {
        setPointerShape(kDraggableShape);
        setHoverPrompt((hitFlags & kHitIntersection) != 0, other != nullptr && other != hit, hit);
    }
}

// Needs a current sketch, which updatePointerHover has checked before calling.
void hoverRightButton(int flags) {
    const Point16 point = pointerState().lastPoint;
    const auto balloon = interactServices().balloonAt;
    if (balloon != nullptr && balloon(point)) {
        showShape(kRightBalloonShape);
    } else {
        int hitFlags = 0;
        GObj* hit = hitTestSketch(point, nullptr, true, &hitFlags, nullptr);
        // A label or axis band hit counts as empty space here.
        const bool onObject = hit != nullptr && !(hitFlags & (kHitLabel | kHitAxisBand));
        const Sketch* sketch = currentSketch();
        const bool nothingSelected = sketch->firstSelected == nullptr;
        // Off any object, the object shape still appears when Extend is held and something is
        // selected. Without Extend, or with an empty selection, the shape is the one for nothing.
        showShape(!onObject && (nothingSelected || !(flags & pointer_flag::Extend))
                      ? kRightNothingShape
                      : kRightObjectShape);
    }
    endArmedTracker();
}

bool isToolWithOwnHover(int tool) {
    return (tool >= tool::Point && tool <= tool::Polygon) || tool == tool::CustomButton ||
           tool == tool::CustomInUse;
}

bool isOnlySelected(const Sketch& sketch, const GObj* obj) {
    // The first test must come first: nextSelected is read only once obj is known to head the
    // selection list.
    return sketch.firstSelected == obj && obj->nextSelected == nullptr;
}

// The hover object may have left the sketch since the prompt was set; the
// prompt is built only on a change, so the walk is rare.
bool inSketch(const Sketch& sketch, const GObj* obj) {
    // The list may end in null or in the kUnlinked marker, and the marker must not be followed.
    // Only addresses are compared, so obj itself is not read unless it is found in the list.
    for (const GObj* at = sketch.firstObject; at != nullptr && at != kUnlinked; at = at->next) {
        if (at == obj) {
            return true;
        }
    }
    return false;
}

// Picks the hint number whose text serves as the template. An intersection wins over everything
// else and needs no summary. The summary is asked for only where the wording speaks of a larger
// selection.
int promptItem(const Sketch& sketch, const HoverPrompt& prompt, bool* needsSummary) {
    const GObj* obj = prompt.object;
    *needsSummary = false;
    if (prompt.intersection) {
        return hover_hint::Intersection;
    }
    // The four base numbers from 38 to 44 are two apart, leaving room for a variant at +1, used
    // when originLevel is 1 or less. An unselected object with level 1 gives 38 + 1 = 39, with
    // level 2 it gives 38.
    const int second = obj->label.originLevel > 1 ? 0 : 1;
    if (!prompt.otherSelected && !isSelectedGObj(*obj)) {
        return hover_hint::Select + second;
    }
    if (!prompt.otherSelected && isOnlySelected(sketch, obj)) {
        return hover_hint::Deselect + second;
    }
    *needsSummary = true;
    // With another selected object under the pointer the result is 42 or 43; with the object
    // itself one of several selected it is 44 or 45.
    return (prompt.otherSelected ? hover_hint::SelectNext : hover_hint::DeselectOfSelection) +
           second;
}

// Runs when the status bar wants the text. It reads the hover record as it stands at that moment,
// not a copy taken when the prompt was set.
void buildHoverPrompt(char16_t** text, const StatusPromptProvider* /*provider*/) {
    storeStatusPromptText(text, hoverPromptText());
}

// Shape and hint for the pointer at rest while no tracker is armed.
void hoverUnarmed(int flags);

}  // namespace

// The right button is tested before Alt, and both before an armed tracker, so either one ends
// arming whatever the tracker would answer. Without a current sketch nothing changes.
void updatePointerHover(int flags) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    PointerTrackState& state = pointerState();
    if (flags & pointer_flag::Right) {
        hoverRightButton(flags);
    } else if (flags & pointer_flag::Alt) {
        showShape(kAltShape);
        endArmedTracker();
    } else if (state.trackingMode == kTrackArmed) {
        // A tracker that lets the pointer go (a button's face left for empty
        // space) leaves its prompt behind: where the pointer now rests
        // speaks at once, not only at the next move.
        if (hoverArmed(flags)) {
            hoverUnarmed(flags);
            // Cleared only after hoverUnarmed, which reads the last point to find what lies there.
            state.lastPoint = kNoPointerPoint;
        }
    } else {
        hoverUnarmed(flags);
    }
}

namespace {

// An open text edit takes precedence over the current tool. Tools with a hover service leave shape
// and hint to it, and when that service is absent the display stays as it was. The arrow tools are
// matched as a range, so their ids must stay consecutive.
void hoverUnarmed(int flags) {
    const InteractServices& services = interactServices();
    PointerTrackState& state = pointerState();
    const int tool = currentToolId();
    if (isTextEditActive()) {
        hoverTextEdit(flags);
    } else if (tool >= tool::TranslateArrow && tool <= tool::DilateArrow) {
        hoverArrow(flags);
    } else if (isToolWithOwnHover(tool)) {
        if (services.toolHover) {
            services.toolHover(flags, state.lastPoint);
        }
    } else if (tool == tool::Information) {
        if (services.informationHover) {
            services.informationHover(flags, state.lastPoint);
        }
    } else if (tool == tool::Text) {
        if (services.textHover) {
            services.textHover(flags, state.lastPoint);
        }
    } else if (tool == tool::Marker) {
        // Null is passed on as well when nothing can be marked here; the factory decides whether
        // to arm without an object.
        GObj* obj = services.markerObjectAt ? services.markerObjectAt(state.lastPoint) : nullptr;
        if (services.markerTracker != nullptr) {
            armClickTracker(services.markerTracker, flags, obj);
        }
    }
}

}  // namespace

// Nothing in the tracking state is written until the factory has accepted and supplied a callback,
// so a refusal returns 0 with the earlier state intact.
int armClickTracker(TrackerFactory factory, int flags, GObj* obj) {
    PointerTrackState& state = pointerState();
    // Taken before the factory runs, so that a prompt it sets itself can be told apart and is not
    // overwritten by the shape's default hint.
    const std::uint32_t prompts = promptChangeCount();
    int shape = pointerShape();
    TrackerCallback callback = nullptr;
    void* record = nullptr;
    if (factory == nullptr || !factory(obj, state.lastPoint, flags, &callback, &record, &shape) ||
        callback == nullptr) {
        return 0;
    }
    state.trackingMode = kTrackArmed;
    state.trackCallback = callback;
    state.trackData = record;
    state.trackedObject = obj;
    setPointerShape(shape);
    if (promptChangeCount() == prompts && shape < kFirstShapeWithoutHint) {
        showStatusHint(shape);
    }
    // The factory has already had the real point. Code running after a successful arming must not
    // use lastPoint as a position until it is set again.
    state.lastPoint = kNoPointerPoint;
    return 1;
}

// The record is rewritten on every call, but the key moves on only when the object, either flag,
// the label's visibility or the sketch's selection counter differs. The key travels as the
// provider's context, so an unchanged hover presents the same callback and context again, and a
// change presents a new context.
void setHoverPrompt(bool intersection, bool otherSelected, GObj* obj) {
    InteractState& module = interactState();
    HoverPrompt& prompt = module.pointer.hoverPrompt;
    prompt = HoverPrompt{obj, intersection, otherSelected};
    const Sketch* sketch = currentSketch();
    const bool labelShown = obj != nullptr && isObjectLabelShown(obj);
    const std::int32_t selection = sketch != nullptr ? sketch->selectionCounter : -1;
    const HoverPrompt& was = module.keyPrompt;
    // The test for key 0 makes the first call count as a change even if its values equal the
    // initial record. The comparison must finish before keyPrompt is assigned, since `was` refers
    // to it.
    if (was.object != obj || was.intersection != intersection ||
        was.otherSelected != otherSelected || module.keyLabelShown != labelShown ||
        module.keySelection != selection || module.hoverKey == 0) {
        module.keyPrompt = prompt;
        module.keyLabelShown = labelShown;
        module.keySelection = selection;
        ++module.hoverKey;
    }
    module.hoverProvider.callback = buildHoverPrompt;
    module.hoverProvider.context = reinterpret_cast<void*>(module.hoverKey);
    setStatusPrompt(&module.hoverProvider, 0);
}

void refreshShownHoverPrompt() {
    InteractState& module = interactState();
    // Matches both callback and current key, so a prompt set by someone else is left in place.
    if (!statusPromptIs(buildHoverPrompt, reinterpret_cast<void*>(module.hoverKey))) {
        return;
    }
    const HoverPrompt prompt = module.pointer.hoverPrompt;
    // The flags are those of the last hover, not a new hit test; what changes the key here is the
    // selection counter or the label's visibility.
    setHoverPrompt(prompt.intersection, prompt.otherSelected, prompt.object);
}

// Finds the template for the current case and fills its markers with the object, its noun and the
// selection's noun. An empty string comes back without a sketch or object, or when a needed
// summary can't be had.
std::u16string hoverPromptText() {
    InteractState& module = interactState();
    // Counted before the early returns, so attempts that yield an empty text are included.
    ++module.hoverPromptBuilds;
    Sketch* sketch = currentSketch();
    const HoverPrompt& prompt = module.pointer.hoverPrompt;
    // The membership check must precede promptItem, which reads the object's label and selection
    // state.
    if (sketch == nullptr || prompt.object == nullptr || !inSketch(*sketch, prompt.object)) {
        return {};
    }
    bool needsSummary = false;
    const int item = promptItem(*sketch, prompt, &needsSummary);
    GenusId common = genus::No;
    bool plural = false;
    bool calculations = false;
    if (needsSummary) {
        const auto summary = interactServices().selectionSummary;
        if (summary == nullptr || !summary(&common, &plural, &calculations)) {
            return {};
        }
    }
    // The third argument is filled in even when no summary was needed; it then carries genus::No
    // and two false flags.
    const CaretArg args[3] = {
        {.type = 4, .value = reinterpret_cast<std::intptr_t>(prompt.object), .extra = 0},
        nounMarkerArg(namingGenus(prompt.object), false, namedAsCalculation(prompt.object)),
        nounMarkerArg(common, plural, calculations)};
    const std::u16string templ(groupStringView(kPointerPromptGroup, item));
    // The buffer is made at full capacity for the expansion to write into, then cut to the length
    // returned, so no trailing zero units remain in the result.
    std::u16string text(kHoverPromptUnits, u'\0');
    const std::size_t length =
        expandCaretMarkers(text.data(), args, templ.c_str(), 3, kHoverPromptUnits);
    text.resize(length);
    return text;
}

void storeStatusPromptText(char16_t** text, const std::u16string& prompt) {
    if (prompt.empty()) {
        return;
    }
    // One extra unit holds the terminating zero: a prompt of 10 units takes 22 bytes. On an empty
    // prompt or a failed allocation `*text` is left as the caller set it.
    const std::size_t bytes = (prompt.size() + 1) * sizeof(char16_t);
    auto* block = static_cast<char16_t*>(allocWithReserve(bytes, kAllocNoReserve));
    if (block == nullptr) {
        return;
    }
    std::memcpy(block, prompt.c_str(), bytes);
    *text = block;
}

std::uint32_t hoverPromptBuildCount() {
    return interactState().hoverPromptBuilds;
}

}  // namespace trellion
