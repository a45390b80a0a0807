/*
 * Replays a tool's construction on a target sketch, one object at a time or in one run.
 * runToolPlayback binds the tool's givens, mostly to selected objects, then copies the steps in
 * index order, with an undo record for each new object. The copy's map ties tool indexes to target
 * objects, and next is the first index not yet in place; the script tool state tells whether
 * stepping is under way. Undo, redo and destruction arrive through onToolPlaybackEvent, which
 * moves next or drops pointers. endToolPlayback hides intermediates if asked, clears the marks and
 * resets the shared state.
 */
#include "interact/tools/tool_playback.h"

#include <algorithm>
#include <vector>

#include "actions/buttons/button_services.h"
#include "compute/derivatives/derivative_objects.h"
#include "core/alerts/alert_presenter.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "interact/copy/copy_context.h"
#include "interact/construction/duplicate_constructions.h"
#include "interact/interact_state.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/script_rows.h"
#include "interact/tools/script_view_port.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
// The last mark set carries every object a playback made or bound.
constexpr std::uint32_t kPlaybackMark = 1U << (kLastMarkSet - kFirstMarkSet);
constexpr std::int32_t kEndPauseMs = 300;
// The intermediate objects blink from the middle up before they are hidden.
constexpr int kEndBlinkStyle = 1;
// Serves as two thresholds: running all steps of a tool with more than 99 objects, givens
// included, leaves the steps unselected as they are made, and once next passes 99 the redraws
// become less frequent.
constexpr int kMaxSelectedSteps = 99;
constexpr std::size_t kWorkBufferBytes = 40960;
constexpr std::int32_t kConstructAction = 1;
constexpr int kStepAlertGroup = 9;
constexpr int kStepWarningTitle = 144;
constexpr int kStopStepsQuestion = 145;
constexpr int kMissingObjectWarning = 146;

// Map indexes below copy.givenCount are givens and the rest are steps. next runs from givenCount
// up to objectCount; entries at or past it are steps not made yet or undone, and an undone step's
// object stays in the map so that redo can recognise it.
struct Playback {
    Sketch* target = nullptr;
    CopyContext copy;
    int next = 0;
    bool warned = false;
    // Intermediate objects the tool keeps hidden, shown while stepping.
    std::vector<GObj*> shownWhileStepping;
};

Playback& playback() {
    static Playback state;
    return state;
}

// The sketch counts the carriers of each mark set.
void setPlaybackMark(Sketch* sketch, GObj* obj) {
    if ((obj->markBits & kPlaybackMark) == 0) {
        obj->markBits |= kPlaybackMark;
        // The count rises only when the bit was clear, so an object bound as a given and matched
        // again by a step still counts once.
        ++sketch->markSets[kLastMarkSet - kFirstMarkSet].count;
    }
}

void clearPlaybackMark(Sketch* sketch, GObj* obj) {
    if ((obj->markBits & kPlaybackMark) != 0) {
        obj->markBits &= ~kPlaybackMark;
        --sketch->markSets[kLastMarkSet - kFirstMarkSet].count;
    }
}

// The reserve the construction code works in; made on first use.
bool workBufferReady() {
    static std::vector<char> buffer;
    if (buffer.empty()) {
        try {
            buffer.resize(kWorkBufferBytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return true;
}

bool isMatched(const Playback& state, int index) {
    return (state.copy.map[static_cast<std::size_t>(index)].flags & kCopyMatched) != 0;
}

GObj* objectAt(const Playback& state, int index) {
    return state.copy.map[static_cast<std::size_t>(index)].object;
}

void redraw(Sketch* sketch) {
    if (const auto request = modelServices().requestViewRedraw; request && sketch != nullptr) {
        request(sketch, false);
    }
}

void dropPlayback() {
    Playback& state = playback();
    endGObjCopy(state.copy);
    state = Playback{};
}

// The genus the tool asks of a given.
GenusId requiredGenus(const Sketch& tool, const GObj* given) {
    for (const ToolGivenGenus& pair : toolGivenList(tool)) {
        if (pair.given == given) {
            return pair.genus;
        }
    }
    return given->genus;
}

// Binds the givens from the last of the given list to the first: a
// coordinate system takes the marked one, else the best other (shown and
// marked), else a new one; any other given the next selected object, most
// recent first.
bool bindGivens(Playback& state) {
    // With givens 0 and 1 and A selected before B, B goes to given 1 and A to given 0. A
    // coordinate system takes nothing from the selection, so the next given still gets the next
    // selected object.
    GObj* selected = state.target->firstSelected;
    const std::vector<int> order = toolGivenIndexes(state.copy.source, state.copy.givenCount);
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        const int i = *at;
        GObj* given = state.copy.sourceObjects[static_cast<std::size_t>(i)];
        GObj* bound = nullptr;
        if (requiredGenus(*state.copy.source, given) == genus::CoordSys) {
            bool made = false;
            bound = chooseCoordSys({}, true, &made, false);
        } else if (selected != nullptr) {
            bound = selected;
            selected = selected->nextSelected;
        }
        // Fails when the selection runs out or no coordinate system results. Nothing has been
        // marked by then, since the marks are set only after every given is bound.
        if (bound == nullptr) {
            return false;
        }
        state.copy.map[static_cast<std::size_t>(i)] = {bound, kCopyMatched, -2};
    }
    for (int i = 0; i < state.copy.givenCount; ++i) {
        setPlaybackMark(state.target, objectAt(state, i));
    }
    return true;
}

bool beginPlayback(Sketch* tool, Sketch* target) {
    Playback& state = playback();
    dropPlayback();
    if (!workBufferReady()) {
        return false;
    }
    state.target = target;
    CurrentSketchScope scope(target);
    if (beginGObjCopy(tool, state.copy, true, true) == 0 || !bindGivens(state)) {
        for (int i = 0; i < state.copy.givenCount; ++i) {
            if (GObj* bound = objectAt(state, i)) {
                clearPlaybackMark(target, bound);
            }
        }
        dropPlayback();
        deselectAll();
        return false;
    }
    state.next = state.copy.givenCount;
    return true;
}

bool isIterationResult(const GObj* obj) {
    return obj->constraint == constraint::IterateImage ||
           obj->constraint == constraint::IteratedValuesTable;
}

// A new step is computed and drawn; a map has nothing of its own to show. An
// iterated image or table is computed through what it iterates: that parent
// and each of its iterated results, this one among them.
void recomputeStep(Sketch* sketch, GObj* made) {
    if (isIterationResult(made)) {
        const int parentIndex = made->constraint == constraint::IterateImage ? 1 : 0;
        GObj* iterated = listPointer<GObj>(made->parents, parentIndex);
        if (iterated == nullptr) {
            return;
        }
        recomputeGObj(iterated, &sketch->invalidRect, true);
        invalidateGObj(iterated);
        for (GObj* child : listPointers<GObj>(iterated->children)) {
            if (isIterationResult(child)) {
                recomputeGObj(child, &sketch->invalidRect, true);
                invalidateGObj(child);
            }
        }
    } else if (made->kind != kind::Map) {
        recomputeGObj(made, &sketch->invalidRect, true);
        invalidateGObj(made);
    }
}

// Copies the next step into the target as one undoable creation.
int copyNextStep(Playback& state, GObj** made) {
    Sketch* sketch = currentSketch();
    GObj* source = state.copy.sourceObjects[static_cast<std::size_t>(state.next)];
    const std::int32_t hiddenWas = source->hidden;
    const std::int32_t modeWas = sketch->mode;
    // The source is shown and the mode changed only for the length of the copy; both go back
    // before any return. runToolPlayback later reads source->hidden to recognise an intermediate,
    // so a value left at kShown would keep the object from being hidden at the end.
    source->hidden = kShown;
    sketch->mode = kSketchApplyingTool;
    const int code = copyGObjToSketch(state.copy, source, made, false);
    sketch->mode = modeWas;
    source->hidden = hiddenWas;
    // A missing object without an error code is reported as 100, so that the caller may use *made
    // whenever the result is 0.
    if (code != 0 || *made == nullptr) {
        return code != 0 ? code : 100;
    }
    // A matched step stands for an object already in the target, so it gets no undo record, no
    // search for duplicates and no recomputation.
    if (isMatched(state, state.next)) {
        return 0;
    }
    const std::vector<GObj*> dotted = findDuplicateConstructions(made, 1);
    const ObjectListPart parts[] = {
        {undo_type::Created, made, 1},
        {undo_type::DashedDuplicates, dotted.data(), static_cast<int>(dotted.size())}};
    // One record holds both the new object and the duplicates to be dashed, so a single undo takes
    // back both. It is pushed before the dashes are changed.
    pushObjectListRecord({kConstructAction, undoNounCode((*made)->genus, 1)}, parts, 2);
    setDuplicatesDashed(dotted.data(), static_cast<int>(dotted.size()), true);
    recomputeStep(sketch, *made);
    return 0;
}

// The derivatives the copy derived anew from their new functions are derived
// again, exactly where they can be, and the list starts afresh. Only those
// that still stand as steps in the target are touched: an undone step is out
// of the sketch and a destroyed one is gone.
void rederiveMadeDerivatives(Playback& state) {
    std::vector<GObj*> standing;
    for (GObj* derivative : state.copy.createdGivens) {
        // Only indexes from givenCount up to next count as standing. After step 5 is undone, next
        // is 5 and that step's derivative is left out.
        for (int i = state.copy.givenCount; i < state.next; ++i) {
            if (objectAt(state, i) == derivative && !isMatched(state, i)) {
                standing.push_back(derivative);
                break;
            }
        }
    }
    state.copy.createdGivens.clear();
    if (!standing.empty()) {
        CurrentSketchScope scope(state.target);
        rederiveDerivativeObjects(standing);
    }
}

void warnMissingObject() {
    AlertPresenter* presenter = alertPresenter();
    if (presenter != nullptr) {
        presenter->showPlainMessageBox({groupStringView(kStepAlertGroup, kStepWarningTitle),
                                        groupStringView(kStepAlertGroup, kMissingObjectWarning),
                                        kAlertButtonOk, false});
    }
}

// The Script View's marker row follows the next step.
void showNextStepRow(const Playback& state) {
    refreshScriptView();
    ScriptViewPort* port = scriptViewPort();
    if (port == nullptr || state.copy.source == nullptr) {
        return;
    }
    const std::vector<ScriptRow> rows = scriptRows(*state.copy.source);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The rows hold more than steps, so the step is looked up by kind and index. If nothing
        // matches, as after the last step, the view is not scrolled.
        if (rows[r].kind == ScriptRowKind::Step && rows[r].index == state.next) {
            port->scrollToRow(static_cast<int>(r));
            return;
        }
    }
}

// The genus that every object of the list is: plain genera meet where their
// parent columns do.
GenusId sharedGenus(const std::vector<GObj*>& objects) {
    GenusId shared = objects.front()->genus;
    for (const GObj* obj : objects) {
        shared = commonGenus(shared, obj->genus);
    }
    return shared;
}
}  // namespace

bool toolPlaybackRunning() {
    return scriptToolState().toolViewState == kToolStepping;
}

Sketch* toolPlaybackTarget() {
    return playback().target;
}

int toolPlaybackNextStep() {
    return toolPlaybackRunning() ? playback().next : -1;
}

// With allSteps false one call makes one step; with true it goes on to the end or to an interrupt.
// The first call also begins the playback, and later calls go on from next in the target chosen
// then, whichever sketch is in front.
void runToolPlayback(bool allSteps) {
    ScriptToolState& view = scriptToolState();
    Sketch* tool = view.currentTool;
    Sketch* front = frontSketch() != nullptr ? frontSketch() : currentSketch();
    if (tool == nullptr || front == nullptr) {
        return;
    }
    if (view.toolViewState == kToolIdle) {
        syncScriptViewWithSelection();
        // Playback begins only when the view's marker equals the tool's number of givens. The
        // marker is read after the sync, so the order of these two lines matters.
        if (view.toolViewMarker != tool->toolGivenCount || !beginPlayback(tool, front)) {
            return;
        }
        view.toolViewState = kToolStepping;
    }
    if (view.toolViewState != kToolStepping) {
        return;
    }
    Playback& state = playback();
    CurrentSketchScope scope(state.target);
    const int objects = state.copy.objectCount;
    int interval = 1;
    int sinceRefresh = 0;
    bool last = false;
    while (!last) {
        deselectAll();
        if (allSteps) {
            const auto interrupted = modelServices().checkUserInterrupt;
            // An interrupt does not skip the step at hand: this pass is completed and the loop
            // then ends. Unless that was the tool's last step, the playback stays in the stepping
            // state and a later call resumes at next.
            last = interrupted != nullptr && interrupted();
        }
        // Looks back one step: an intermediate joins the list when the following step is about to
        // be made. The search prevents a second entry when that following step is undone and made
        // anew.
        if (state.next > state.copy.givenCount && !isMatched(state, state.next - 1)) {
            GObj* previous = objectAt(state, state.next - 1);
            GObj* source = state.copy.sourceObjects[static_cast<std::size_t>(state.next - 1)];
            if (previous != nullptr && source->hidden != kShown &&
                std::find(state.shownWhileStepping.begin(), state.shownWhileStepping.end(),
                          previous) == state.shownWhileStepping.end()) {
                state.shownWhileStepping.push_back(previous);
            }
        }
        GObj* made = nullptr;
        const int code = copyNextStep(state, &made);
        if (code != 0) {
            showNextStepRow(state);
            redraw(state.target);
            alertError(code, 0);
            // The steps made before the failure are kept: the end hides their intermediates and
            // selects the rest, as after a full run.
            endToolPlayback(true, true, true);
            return;
        }
        if (made->defined == 0) {
            if (!allSteps && !state.warned && made->kind != kind::Map) {
                state.warned = true;
                redraw(state.target);
                warnMissingObject();
            }
        } else if (!(allSteps && objects > kMaxSelectedSteps) && !isSelectedGObj(*made)) {
            selectGObj(made);
        }
        setPlaybackMark(state.target, made);
        ++state.next;
        if (state.next >= objects) {
            // The finished construction stays in view for 300 ms, with tasks and redraws still
            // running, before the intermediates are hidden.
            const TimeValue deadline = deadlineAfter(kEndPauseMs);
            while (!deadlinePassed(deadline)) {
                runDueTasks();
                if (const Rect16& dirty = state.target->invalidRect;
                    dirty.left < dirty.right && dirty.top < dirty.bottom) {
                    redraw(state.target);
                }
            }
            endToolPlayback(true, true, true);
            return;
        }
        // Long runs refresh less and less often.
        if (++sinceRefresh >= interval) {
            sinceRefresh = 0;
            redraw(state.target);
            if (allSteps && state.next > kMaxSelectedSteps) {
                // After a redraw at every step up to 100, interval becomes 2, then 3, then 4, so
                // the next redraws fall at 102, 105 and 109.
                ++interval;
            }
        }
        // A run of all steps leaves its derivatives to the end, where endToolPlayback derives them
        // in one go.
        if (!allSteps) {
            rederiveMadeDerivatives(state);
        }
        showNextStepRow(state);
        runDueTasks();
        last = last || !allSteps;
    }
}

namespace {
// Off while a deletion waits on the end of the playback: what it deletes
// may be among the intermediates, so they are hidden at once.
bool blinkIntermediates = true;
}  // namespace

// finish hides the intermediates shown while stepping, reselect selects the made steps that remain
// visible, and rederive derives the made derivatives again. Undoing back to the start and the
// kPlaybackEnds event ask for none of these.
void endToolPlayback(bool finish, bool reselect, bool rederive) {
    ScriptToolState& view = scriptToolState();
    Playback& state = playback();
    if (view.toolViewState != kToolStepping || state.target == nullptr) {
        if (view.toolViewState == kToolStepping) {
            view.toolViewState = kToolIdle;
        }
        return;
    }
    // Events of the objects being taken back below no longer move the steps.
    view.toolViewState = kToolIdle;
    Sketch* target = state.target;
    {
        CurrentSketchScope scope(target);
        if (reselect) {
            deselectAll();
        }
        std::vector<GObj*> intermediates;
        if (finish) {
            for (GObj* obj : state.shownWhileStepping) {
                // An object whose mark is gone, or that has been hidden in the meantime, needs no
                // hiding and no place in the undo record.
                if ((obj->markBits & kPlaybackMark) != 0 && obj->hidden == kShown) {
                    intermediates.push_back(obj);
                }
            }
            if (!intermediates.empty()) {
                for (GObj* obj : intermediates) {
                    if (isSelectedGObj(*obj)) {
                        deselectGObj(obj);
                    }
                }
                // They blink before they go; the hiding and its undo step
                // come when the blink ends (at once with no view to show it).
                auto hide = [intermediates, target] {
                    // The callback holds its own copies and enters the target sketch itself, since
                    // a blink can call it after this function has returned and the playback state
                    // has been reset.
                    CurrentSketchScope hideScope(target);
                    const int count = static_cast<int>(intermediates.size());
                    const ObjectListPart part{undo_type::Hidden, intermediates.data(), count};
                    pushObjectListRecord({static_cast<std::int32_t>(undo_type::Hidden),
                                          undoNounCode(sharedGenus(intermediates), count)},
                                         &part, 1);
                    for (GObj* obj : intermediates) {
                        invalidateGObj(obj);
                        setGObjHidden(obj, kHiddenByUser, false);
                    }
                    redraw(target);
                };
                if (const auto blink = blinkIntermediates ? buttonServices().blinkObjects : nullptr) {
                    blink(intermediates.data(), static_cast<int>(intermediates.size()), kEndBlinkStyle,
                          false, hide);
                } else {
                    hide();
                }
            }
        }
        // Runs past next as well, because an undone step may still be in the map and carry its
        // mark.
        for (int i = 0; i < state.copy.objectCount; ++i) {
            GObj* obj = objectAt(state, i);
            if (obj == nullptr) {
                continue;
            }
            clearPlaybackMark(target, obj);
            // Intermediates are looked up explicitly because during a blink they still read as
            // shown.
            if (reselect && i >= state.copy.givenCount && i < state.next && obj->defined != 0 &&
                obj->hidden == kShown && obj->selectable != 0 && !isSelectedGObj(*obj) &&
                std::find(intermediates.begin(), intermediates.end(), obj) == intermediates.end()) {
                selectGObj(obj);
            }
        }
        // Must come before dropPlayback, which clears the map and the derivative list that this
        // reads.
        if (rederive) {
            rederiveMadeDerivatives(state);
        }
        redraw(target);
    }
    dropPlayback();
    if (ScriptViewPort* port = scriptViewPort()) {
        port->scrollToRow(0);
    }
    refreshScriptView();
    if (frontSketch() == target) {
        syncScriptViewWithSelection();
    }
}

GObj* playbackStepObject(int toolIndex) {
    const Playback& state = playback();
    // An undone step yields null although its object is still in the map, since its index is not
    // below next; givens yield the objects bound to them.
    if (!toolPlaybackRunning() || toolIndex < 0 || toolIndex >= state.next ||
        toolIndex >= static_cast<int>(state.copy.map.size())) {
        return nullptr;
    }
    return objectAt(state, toolIndex);
}

void onToolPlaybackEvent(int event, GObj* obj) {
    Playback& state = playback();
    if (!toolPlaybackRunning() || state.target == nullptr) {
        return;
    }
    switch (event) {
        case kPlaybackObjectDestroyed:
            // Undone steps keep their objects in the map for redo. Once such an object is
            // destroyed its entry is cleared, so neither redo nor the end of the playback touches
            // it.
            for (int i = state.next; i < state.copy.objectCount; ++i) {
                if (objectAt(state, i) == obj) {
                    state.copy.map[static_cast<std::size_t>(i)].object = nullptr;
                }
            }
            std::erase(state.shownWhileStepping, obj);
            std::erase(state.copy.createdGivens, obj);
            break;
        case kPlaybackEnds:
            endToolPlayback(false, false, false);
            break;
        case kPlaybackStepUndone:
            for (int i = state.copy.givenCount; i < state.next; ++i) {
                if (objectAt(state, i) == obj) {
                    // next moves back to the undone step itself: undoing step 5 sets it to 5, and
                    // later steps are made again from there.
                    state.next = i;
                    break;
                }
            }
            std::erase(state.shownWhileStepping, obj);
            // With the first step undone no steps remain, and the playback ends without selecting
            // or hiding anything.
            if (state.next <= state.copy.givenCount) {
                endToolPlayback(false, false, false);
            }
            break;
        case kPlaybackStepRedone:
            // Only the step undone last comes back by redo.
            if (state.next >= state.copy.objectCount || objectAt(state, state.next) != obj) {
                break;
            }
            setPlaybackMark(state.target, obj);
            ++state.next;
            // Matched steps made no undo record, so no redo event will come for them. If step 4 is
            // redone and 5 is matched, next goes from 4 to 6.
            while (state.next < state.copy.objectCount && isMatched(state, state.next)) {
                ++state.next;
            }
            break;
        default:
            break;
    }
}

bool confirmStopToolPlayback() {
    if (!toolPlaybackRunning()) {
        return true;
    }
    AlertPresenter* presenter = alertPresenter();
    // With no presenter the answer counts as no, and the playback goes on.
    const int answer =
        presenter != nullptr
            ? presenter->showPlainMessageBox({groupStringView(kStepAlertGroup, kStepWarningTitle),
                                              groupStringView(kStepAlertGroup, kStopStepsQuestion),
                                              kAlertButtonYes | kAlertButtonNo, false})
            : kAlertButtonNo;
    if (answer != kAlertButtonYes) {
        return false;
    }
    blinkIntermediates = false;
    endToolPlayback(true, false, false);
    blinkIntermediates = true;
    return true;
}

void installToolPlayback() {
    modelServices().playbackMarkEvent = [](GObj* obj, int markEvent) {
        // A mark event other than destroyed or inserted is taken as an undo.
        switch (markEvent) {
            case kMarkObjectDestroyed: onToolPlaybackEvent(kPlaybackObjectDestroyed, obj); break;
            case kMarkObjectInserted: onToolPlaybackEvent(kPlaybackStepRedone, obj); break;
            default: onToolPlaybackEvent(kPlaybackStepUndone, obj); break;
        }
    };
}

}  // namespace trellion
