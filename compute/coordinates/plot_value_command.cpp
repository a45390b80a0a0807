/*
 * Puts one value on a path as a point, in a single undo step. plotValueCommand fills a record from
 * the selection, falls back on a path in view, and asks before having axes made. The domain check
 * and makePlottedValue both read the record after the dialog has closed, so they use the value the
 * user accepted.
 */
#include "compute/coordinates/plot_value_command.h"

#include <cmath>

#include "compute/calculations/expression_object.h"
#include "compute/compute_state.h"
#include "compute/coordinates/graph_commands.h"
#include "core/alerts/alert_presenter.h"
#include "core/alerts/alerts.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

constexpr int kMessageGroup = 9;
constexpr int kMissingAxisTitle = 186;
constexpr int kMissingAxisText = 187;

bool isPath(const GObj* obj) {
    return genusIsA(obj->genus, genus::Path);
}

bool isValue(const GObj* obj) {
    return genusIsA(obj->genus, genus::UniMeasure);
}

// A shown, defined path on screen, when none is selected.
GObj* pathInView(Sketch* sketch, bool create) {
    // The finder's axis comes before any other path; without a finder, or when it finds nothing,
    // the first suitable path in the sketch's object order is taken.
    if (PlotValueAxisFinder finder = computeState().plotValueAxisFinder) {
        if (GObj* axis = finder(create)) {
            return axis;
        }
    }
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (isPath(obj) && obj->hidden == kShown && obj->defined &&
            rectsIntersect(obj->screenBox, sketch->window)) {
            return obj;
        }
    }
    return nullptr;
}

bool askForAxes() {
    AlertPresenter* presenter = alertPresenter();
    // With nobody to ask, the answer counts as No and no axes are made.
    if (presenter == nullptr) {
        return false;
    }
    const MessageBoxRequest request{groupStringView(kMessageGroup, kMissingAxisTitle),
                                    groupStringView(kMessageGroup, kMissingAxisText),
                                    kAlertButtonYes | kAlertButtonNo, false};
    return presenter->showPlainMessageBox(request) == kAlertButtonYes;
}

bool outsideDomain(const PlotValueRecord& record) {
    double value = record.typed;
    // A picked object replaces the typed value with its own, and one that yields no value counts
    // as unusable. With no object picked, the typed value stands and is usable.
    const bool usable = record.value == nullptr || valueObjectValue(record.value, &value);
    const PathMethods* methods = pathMethodsOf(record.path);
    if (methods == nullptr || methods->pathShape == nullptr) {
        // A path that cannot tell its shape has no domain to test against, so the user is asked.
        return true;
    }
    ParameterRange range;
    DPoint ignored{};
    if (methods->pointAtFraction != nullptr) {
        // Passing no value asks only for the range; the point is not used.
        methods->pointAtFraction(record.path, nullptr, ignored, &range);
    }
    return plotValueOutsideDomain(usable, value, methods->pathShape(record.path), range);
}

GObj* makePlottedValue(int, void* context, std::int16_t* status) {
    const auto& record = *static_cast<const PlotValueRecord*>(context);
    ListRef parents = 0;
    ListRef data = 0;
    // The constraint decides where the number lives: a typed value goes into data slot 0 with the
    // path as parent 0, while a value object is parent 0 and the path parent 1. The two path
    // computes rely on these positions.
    ConstraintId construction = constraint::PlotFixedValueOnPath;
    if (record.value != nullptr) {
        construction = constraint::PlotValueOnPath;
        listAppendPointer(&parents, record.value);
    } else if (newListWithCount(1, &data, 1) != 0) {
        setTransformExtraValue(data, 0, record.typed);
    } else {
        *status = kResultOutOfMemory;
        return nullptr;
    }
    if (listAppendPointer(&parents, record.path) == 0) {
        freeList(&parents);
        freeList(&data);
        *status = kResultOutOfMemory;
        return nullptr;
    }
    return newGObjOfConstraint(kShown, parents, construction, nullptr, data, true, false, status);
}

}  // namespace

void setPlotValueAxisFinder(PlotValueAxisFinder finder) {
    computeState().plotValueAxisFinder = finder;
}

GObj* plotValueCommand() {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    PlotValueRecord record;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        // The first value and the first path met on the selection chain are kept; further ones are
        // passed over.
        if (record.value == nullptr && isValue(obj)) {
            record.value = obj;
        } else if (record.path == nullptr && isPath(obj)) {
            record.path = obj;
        }
    }
    if (record.path == nullptr) {
        // The search without creating comes first, so the question about axes appears only when no
        // path can be found.
        record.path = pathInView(sketch, false);
    }
    if (record.path == nullptr) {
        if (!askForAxes()) {
            return nullptr;
        }
        record.path = pathInView(sketch, true);
        if (record.path == nullptr) {
            return nullptr;
        }
    }
    GraphDialogs* dialogs = graphDialogs();
    const bool texts = plotValueDomainTexts(record.path, &record.lowEnd, &record.highEnd);
    // If the texts cannot be made the dialog is not shown, and the command ends as if cancelled.
    const bool accepted = texts && dialogs != nullptr && dialogs->plotValue(record);
    freeMfsTree(record.lowEnd);
    freeMfsTree(record.highEnd);
    // The record is still read below, so it must not keep pointers to the freed trees.
    record.lowEnd = nullptr;
    record.highEnd = nullptr;
    if (!accepted) {
        return nullptr;
    }
    // The question comes up only for a value outside the domain, and any answer but 1 ends the
    // command before anything is made.
    if (outsideDomain(record) && confirmError(0, kResultValueOutsideDomain, 0) != 1) {
        return nullptr;
    }
    GObj* point = makeGObjsWithUndo(1, true, false, makePlottedValue, unmakeGObj, &record,
                                    kPlotValueUndoName);
    if (point != nullptr) {
        autoShowPointLabel(point);
    }
    return point;
}

}  // namespace trellion
