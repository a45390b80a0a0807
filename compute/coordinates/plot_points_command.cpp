/*
 * Runs the Plot Points dialog and turns each press of Plot into a new point or an edit of the
 * selected one. plotPointsCommand fills the record, and its callback hands a copy to
 * plotRecordedPoint, which either edits or creates through makePlottedPoint. A typed θ is in the
 * display unit within the record and in radians within the object, so it must be converted exactly
 * once each way.
 */
#include "compute/coordinates/plot_points_command.h"

#include "compute/coordinates/graph_commands.h"
#include "compute/coordinates/graph_dialogs.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/genus.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/plotted_point_edit.h"
#include "model/creation/make_batch.h"
#include "model/creation/new_gobj.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

// The undo name of a new object made by a command (named by its construction).
constexpr std::int32_t kConstructUndoName = -1;

struct NewPlottedPoint {
    const PlotPointsRecord* record;
    GObj* system;
};

// Measured entries become parents and typed ones go to the data list, both in entry order, with
// the system as the last parent; computePlottedPoint reads them back by that layout. With x
// measured and y typed as 3, the parents are x's object and the system, and data slot 0 holds 3.
GObj* makePlottedPoint(int, void* context, std::int16_t* status) {
    const auto& made = *static_cast<const NewPlottedPoint*>(context);
    const PlotPointsRecord& record = *made.record;
    const PlotPointEntry* entries[2] = {&record.first, &record.second};
    ListRef parents = 0;
    ListRef data = 0;
    int stored = 0;
    for (const PlotPointEntry* entry : entries) {
        stored += entry->measured == nullptr ? 1 : 0;
    }
    // With both entries measured no data list is made, and data stays 0.
    bool ok = stored == 0 || newListWithCount(stored, &data, stored) != 0;
    int slot = 0;
    for (const PlotPointEntry* entry : entries) {
        if (!ok) {
            break;
        }
        if (entry->measured != nullptr) {
            ok = listAppendPointer(&parents, entry->measured) != 0;
        } else {
            setTransformExtraValue(data, slot++, entry->fixed);
        }
    }
    // An earlier failure skips this append, and either way both partly built lists are freed here,
    // as no object has taken them.
    if (!ok || listAppendPointer(&parents, made.system) == 0) {
        freeList(&parents);
        freeList(&data);
        *status = kResultOutOfMemory;
        return nullptr;
    }
    const ConstraintId construction = plottedPointConstraint(
        record.polar, record.first.measured != nullptr, record.second.measured != nullptr);
    return newGObjOfConstraint(kShown, parents, construction, nullptr, data, true, false, status);
}

// The only selected object, when it is a plotted point of two typed values.
GObj* pointToEdit(const Sketch* sketch) {
    GObj* selected = sketch->firstSelected;
    return selected != nullptr && selected->nextSelected == nullptr &&
                   isEditablePlottedPoint(selected)
               ? selected
               : nullptr;
}

// Plots a new point, or edits the point being edited, from a copy of the
// dialog's record (whose θ stays in the sketch's angle unit).
GObj* plotRecordedPoint(PlotPointsRecord record) {
    // A typed θ is in the sketch's angle unit; the point stores radians.
    if (record.polar && record.second.measured == nullptr) {
        // Changing the dialog's own record would turn a typed 45 into about 0.785 on screen and
        // convert it again at the next Plot.
        record.second.fixed = angleFromDisplayUnit(displayUnits().angleUnit, record.second.fixed);
    }
    // An edit can only replace two typed values. Once either entry holds a picked object, the
    // press makes a new point instead and leaves the selected one as it is.
    if (record.editing != nullptr && record.first.measured == nullptr &&
        record.second.measured == nullptr) {
        // The edit reports success as 0; anything else comes back as null, like a failed creation.
        return editPlottedPointWithUndo(record.editing, record.polar, record.first.fixed,
                                        record.second.fixed) == 0
                   ? record.editing
                   : nullptr;
    }
    bool made = false;
    GObj* system = chooseCoordSys({}, true, &made, false);
    if (system == nullptr) {
        return nullptr;
    }
    NewPlottedPoint context{&record, system};
    GObj* point = makeGObjsWithUndo(1, true, false, makePlottedPoint, unmakeGObj, &context,
                                    kConstructUndoName);
    if (point != nullptr) {
        autoShowPointLabel(point);
    }
    return point;
}

}  // namespace

bool plotPointsPickable(const PlotPointsRecord& record, const GObj* obj, int entry) {
    const GObj* other = entry == 0 ? record.second.measured : record.first.measured;
    return obj != nullptr && obj != other && genusIsA(obj->genus, genus::UniMeasure);
}

GObj* plotPointsCommand() {
    Sketch* sketch = currentSketch();
    GraphDialogs* dialogs = graphDialogs();
    if (sketch == nullptr || dialogs == nullptr) {
        return nullptr;
    }
    const int angleUnit = displayUnits().angleUnit;
    PlotPointsRecord record;
    if (GObj* point = pointToEdit(sketch)) {
        record.editing = point;
        // An editable point has two typed values, so its constraint is one of two and this single
        // test tells the form.
        record.polar = point->constraint == constraint::PlotFixedRhoFixedTheta;
        record.first.fixed = transformExtraValue(point->constructionData, 0);
        record.second.fixed = transformExtraValue(point->constructionData, 1);
        if (record.polar) {
            // The stored θ is in radians: π/2 shows as 90 when the unit is degrees.
            record.second.fixed = angleToDisplayUnit(record.second.fixed, true);
        }
    } else {
        initPlotPointsRecord(record, false, angleUnit);
    }
    record.previousPolar = record.polar;
    // Each successful press overwrites this and a failed one leaves it, so the command returns the
    // last point plotted or edited.
    GObj* plotted = nullptr;
    dialogs->plotPoints(record, [&plotted](PlotPointsRecord& shown) {
        if (!shown.pendingCreate) {
            return 0;
        }
        // Cleared before plotting, so one press plots at most once even when the attempt fails.
        shown.pendingCreate = false;
        if (GObj* point = plotRecordedPoint(shown)) {
            plotted = point;
        }
        // Success and failure both ask the dialog to show the record again, which keeps it open
        // for the next point.
        return 1;
    });
    return plotted;
}

}  // namespace trellion
