/*
 * Makes a new custom tool from the selection of the front page. Objects are first classified with
 * visit stamps, then listed as numbered records, narrowed to the genera their constructions need,
 * and copied into a new sketch that becomes the current tool. The stamps are shared scratch space:
 * classification leaves role marks in them, and building the records replaces these with record
 * numbers, so the steps must run in that order. A failed or cancelled build frees the new sketch.
 */
#include "interact/tools/tool_building.h"

#include <vector>

#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "interact/copy/tool_arrays.h"
#include "interact/tools/current_script_tool.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr int kToolMenuGroup = 3;
constexpr int kNewToolNameItem = 21;
// Hidden values of an intermediate step inside a tool.
constexpr std::int32_t kStepShownInTool = 2;
constexpr std::int32_t kStepHiddenInTool = 3;
constexpr int kYesNoButtons = 0;

// Optional: without a namer the tool keeps its default name and the build cannot be cancelled.
NameNewToolFn gNamer = nullptr;

struct Counts {
    int givens = 0;
    int steps = 0;
};

// A chain of derived objects can be long: walked with a stack of its own.
void propagateRoles(GObj* from, const ToolStamps& stamps, Counts& counts) {
    // Walks back from a result to what it was made from. Chosen parents become givens and end the
    // walk, while derived ones become steps and are walked further. Changing the stamp on the
    // first visit keeps an object shared by several results from being counted twice.
    std::vector<GObj*> pending{from};
    while (!pending.empty()) {
        GObj* obj = pending.back();
        pending.pop_back();
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            if (parent->visitStamp == stamps.chosen) {
                parent->visitStamp = stamps.given;
                ++counts.givens;
            } else if (parent->visitStamp == stamps.derived) {
                parent->visitStamp = stamps.step;
                ++counts.steps;
                pending.push_back(parent);
            }
        }
    }
}

void makeResult(GObj* obj, const ToolStamps& stamps, Counts& counts) {
    obj->visitStamp = stamps.result;
    ++counts.steps;
    propagateRoles(obj, stamps, counts);
}

// Whether every parent is marked; an unmarked parent at the construction's
// coordinate-system position is taken in (and marked chosen).
bool followsFromChosen(GObj* obj, const ToolStamps& stamps) {
    if (obj->parents == 0) {
        return false;
    }
    const Constraint* type = constraintRecord(obj->constraint);
    // The stored position counts from 1, so a value of 0 gives -1, which no parent position
    // equals.
    const int implicitPosition = type != nullptr ? static_cast<int>(type->coordSysPosition) - 1 : -1;
    GObj* implicit = nullptr;
    int position = 0;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        // The five role stamps are the newest and rise from chosen, so anything below chosen has
        // no role in this pass.
        if (parent->visitStamp < stamps.chosen) {
            if (position != implicitPosition) {
                return false;
            }
            implicit = parent;
        }
        ++position;
    }
    // Marking waits until all parents have passed, so an object rejected at a later parent leaves
    // its coordinate system unmarked.
    if (implicit != nullptr) {
        implicit->visitStamp = stamps.chosen;
    }
    return true;
}

bool isIterationMap(const GObj* obj) {
    return obj->constraint == constraint::IterateMap ||
           obj->constraint == constraint::IterateMapByParametricDepth;
}

bool isShownAndDefined(const GObj* obj) {
    return obj->hidden == kShown && obj->defined != 0;
}

}  // namespace

void setNewToolNamer(NameNewToolFn namer) {
    gNamer = namer;
}

// Select points A and B and the midpoint M of their segment s. The pass marks s derived, then M a
// result, and walking back from M turns s into a step and A and B into givens: two givens and two
// steps. A selected object that no result depends on stays merely chosen and is not counted.
ToolClassification classifyToolObjects() {
    ToolClassification result;
    Sketch* sketch = currentSketch();
    ToolStamps& stamps = result.stamps;
    // Raising the sketch's counter makes marks from earlier passes older than these, so nothing
    // needs clearing first. The rising order is relied on when parents are tested.
    stamps.chosen = ++sketch->visitStamp;
    stamps.derived = ++sketch->visitStamp;
    stamps.given = ++sketch->visitStamp;
    stamps.step = ++sketch->visitStamp;
    stamps.result = ++sketch->visitStamp;
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        obj->visitStamp = stamps.chosen;
    }
    Counts counts;
    int includeMissing = -1;  // not asked yet
    // A single pass in list order: an object is judged by the marks its parents hold at that
    // moment.
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (!followsFromChosen(obj, stamps)) {
            continue;
        }
        if (isSelectedGObj(*obj)) {
            makeResult(obj, stamps, counts);
        } else if (obj->hidden != kShown || obj->defined != 0 || isIterationMap(obj)) {
            obj->visitStamp = stamps.derived;
        } else {
            // A shown but undefined object needs the user's consent to become a result. The
            // question is put once and the answer serves for the rest of the pass; unless it is
            // yes, such objects stay unmarked.
            if (includeMissing < 0) {
                includeMissing = confirmError(kYesNoButtons, kResultIncludeMissingObjects, 0);
            }
            if (includeMissing == 1) {
                makeResult(obj, stamps, counts);
            }
        }
    }
    result.givenCount = counts.givens;
    result.stepCount = counts.steps;
    return result;
}

// Givens come first, the selected ones in selection order and then those taken in without being
// selected, followed by results and steps in list order. The leading run of givens is what lets
// later code split the list by the given count alone.
std::vector<ToolRecord> buildToolRecords(const ToolClassification& classes) {
    Sketch* sketch = currentSketch();
    const ToolStamps& stamps = classes.stamps;
    std::vector<ToolRecord> records(1);
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        if (obj->visitStamp == stamps.given) {
            records.push_back({.object = obj, .role = kGivenRole, .hidden = obj->hidden});
        }
    }
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->visitStamp == stamps.given && !isSelectedGObj(*obj)) {
            records.push_back({.object = obj, .role = kGivenRole, .hidden = obj->hidden});
        }
    }
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->visitStamp == stamps.result) {
            records.push_back({.object = obj, .role = kResultRole, .hidden = obj->hidden});
        } else if (obj->visitStamp == stamps.step) {
            records.push_back({.object = obj,
                               .role = kStepRole,
                               .hidden = obj->hidden != kShown ? kStepHiddenInTool : kStepShownInTool});
        }
    }
    // All stamps are cleared before numbering, so an object outside the tool reads as 0, the
    // scratch record. The role stamps in the classification mean nothing after this.
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        obj->visitStamp = 0;
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        records[i].object->visitStamp = static_cast<std::int32_t>(i);
    }
    return records;
}

int buildToolFromSelection(Sketch** tool) {
    *tool = nullptr;
    Sketch* page = frontSketch();
    if (page == nullptr) {
        return kResultNothingToBuild;
    }
    CurrentSketchScope scope(page);
    const ToolClassification classes = classifyToolObjects();
    if (classes.givenCount == 0 && classes.stepCount == 0) {
        alertError(kResultNothingToBuild, 0);
        return kResultNothingToBuild;
    }
    std::vector<ToolRecord> records = buildToolRecords(classes);
    const int givenCount = classes.givenCount;
    // Has to come before the copies are listed, since they take their genus from the narrowed
    // records.
    inferGivenGenera(records, givenCount);
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (records[i].role != kStepRole && isShownAndDefined(records[i].object)) {
            selectGObj(records[i].object);
        }
    }
    std::vector<ToolArrayRecord> copies;
    copies.reserve(records.size() - 1);
    // The scratch record is left out, so record 1 becomes copy 0.
    for (std::size_t i = 1; i < records.size(); ++i) {
        copies.push_back({records[i].object, records[i].genus, records[i].hidden});
    }
    Sketch* made = newSketch(page->document);
    if (made == nullptr) {
        return kResultOutOfMemory;
    }
    setCurrentSketch(page);
    if (const int code = setToolArrays(page, made, copies, givenCount, ToolArraysMode::Tool);
        code != 0) {
        made->document = nullptr;
        freeSketch(made);
        setCurrentSketch(page);
        return code;
    }
    setCurrentSketch(page);
    std::u16string name(groupStringView(kToolMenuGroup, kNewToolNameItem));
    setSketchName(name.c_str(), made);
    // Taken by value before the tool changes, so a cancelled naming can put the former tool and
    // its document back.
    ScriptToolState previous = scriptToolState();
    setCurrentTool(page->document, made);
    // The namer runs with the new tool already current and may change the name, which is why the
    // name is set again afterwards. On cancel the former tool is restored before the new sketch is
    // freed, so the shared state does not point at freed memory.
    if (gNamer != nullptr && !gNamer(made, name)) {
        setCurrentTool(previous.currentToolDocument, previous.currentTool);
        made->document = nullptr;
        freeSketch(made);
        setCurrentSketch(page);
        return kResultCancelled;
    }
    setSketchName(name.c_str(), made);
    updateScriptViewTitle(nullptr, made);
    deselectAll();
    // Leaves the tool's givens and results selected on the page, replacing the earlier selection.
    // Intermediate steps and objects that are hidden or undefined stay out of it.
    for (std::size_t i = records.size(); i-- > 1;) {
        if (records[i].role != kStepRole && isShownAndDefined(records[i].object)) {
            selectGObj(records[i].object);
        }
    }
    *tool = made;
    return 0;
}

}  // namespace trellion
