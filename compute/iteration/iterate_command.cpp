#include "compute/iteration/iterate_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compute/compute_state.h"
#include "compute/iteration/iterate_setup.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/label_undo.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/genus.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr std::int32_t kStartIterations = 3;

// The alert when the kinds of images the prompt needs are missing, or 0.
VqdErrTag missingCandidatesAlert(int promptKind, IterationCandidates kinds) {
    if (promptKind != kIteratePointsPrompt && !kinds.value)
        return kinds.point || promptKind == kIterateValuesPrompt ? kResultMissingImageValues : kResultMissingImages;
    if (promptKind != kIterateValuesPrompt && !kinds.point) return kResultMissingImagePoints;
    return 0;
}

void initialRecords(IterateSetup& setup) {
    IterateOptionRecord& iterations = setup.records[iterate_record::Iterations];
    iterations.value = kStartIterations;
    iterations.minimum = 1;
    iterations.maximum = globalPreferences().maxIterationSamples;
    setup.records[iterate_record::Tabulate].value = computeState().iterateValuesTable ? 1 : 0;
}

// The labels the sketch has not settled yet: the dialog's table names the
// objects it shows, which settles theirs; when the command ends they go back
// with the label sequences, so that it leaves them as they were.
struct KeptLabel {
    GObj* obj;
    std::int32_t origin;
    std::u16string text;
};

std::vector<KeptLabel> unsettledLabels(Sketch* sketch) {
    std::vector<KeptLabel> kept;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (obj->label.originLevel < label_origin::Derived) {
            kept.push_back({obj, obj->label.originLevel, std::u16string(labelText(obj->label))});
        }
    }
    return kept;
}

void restoreLabels(const std::vector<KeptLabel>& kept) {
    for (const KeptLabel& label : kept) {
        if (label.obj->label.originLevel == label.origin && labelText(label.obj->label) == label.text) continue;
        setObjectLabel(label.text, label.obj, false);
        label.obj->label.originLevel = label.origin;
    }
}

void restoreSelection(const std::vector<GObj*>& oldestFirst) {
    deselectAll();
    for (GObj* obj : oldestFirst) selectGObj(obj);
}

void selectShownImages(GObj* map) {
    deselectAll();
    for (GObj* child : listPointers<GObj>(map->children))
        if (child->kind == kind::IterateImage && child->hidden == kShown && child->defined != 0) selectGObj(child);
}

}  // namespace

void setIterateDialogs(IterateDialogs* dialogs) {
    computeState().iterateDialogs = dialogs;
}

IterateDialogs* iterateDialogs() {
    return computeState().iterateDialogs;
}

std::int32_t iterateCommand(std::int32_t argument) {
    IterateDialogs* dialogs = iterateDialogs();
    if (dialogs == nullptr || currentSketch() == nullptr) return 0;
    Sketch* sketch = currentSketch();
    const std::vector<GObj*> selection = selectedOldestFirst();
    // Previews take automatic labels; the sketch's sequences go back to where
    // they stood, so that a cancelled command leaves no trace and the kept
    // iteration numbers its labels as if made at once.
    const auto labelCounters = sketch->labelCounters;
    const std::vector<KeptLabel> labels = unsettledLabels(sketch);
    // A cancelled command also gives back the texts that show the names
    // (a button's caption), as they read before.
    LabelStates namesBefore = takeLabelStates(sketch);
    IterateSetup setup;
    if (!beginIterateSetup(setup, (argument & kIterateToDepth) != 0)) return 0;
    initialRecords(setup);
    setIterateMessage(setup, setup.promptKind);
    if (const VqdErrTag alert = missingCandidatesAlert(setup.promptKind, markIterationCandidates(setup))) {
        clearMark(kIterateCandidateMarkSet);
        alertError(alert, 0);
        return 0;
    }
    iterateControlStates(setup);
    const int answer = dialogs->runIterate(setup, 0);
    clearMark(kIterateCandidateMarkSet);
    if (answer == 1) {
        destroyIteration(setup.preview);
        setup.preview = nullptr;
        restoreLabels(labels);
        sketch->labelCounters = labelCounters;
        UndoRecord* const since = sketch->undoList[0];
        rebuildIteratePreview(setup, true);
        // Escape during the kept iteration's work: its undo step is taken
        // back, and the sketch left as before the command, selection and
        // labels too (the step's undo gives the dialog's selection).
        if (sketch->undoList[0] != since && samplingWorkStoppedAtLastLook() &&
            modelServices().takeBackStoppedChange != nullptr) {
            modelServices().takeBackStoppedChange(sketch, since);
            restoreLabels(labels);
            sketch->labelCounters = labelCounters;
            restoreSelection(selection);
        } else if (setup.preview != nullptr) {
            selectShownImages(setup.preview);
        }
        computeState().iterateValuesTable = setup.records[iterate_record::Tabulate].value == 1;
        setup.preview = nullptr;
        endIterateSetup(setup);
        return 0;
    }
    endIterateSetup(setup);
    restoreLabels(labels);
    sketch->labelCounters = labelCounters;
    takeBackLabelChanges(namesBefore, sketch);
    restoreSelection(selection);
    return 0;
}

}  // namespace trellion
