// Handlers whose work is an operation of another part: marks, Split and
// Merge, the Graph menu's coordinate-system commands, Plot Value, Plot
// Parametric Curve, Erase
// Traces, derivatives, the arc interiors and parameter steps.
#include "commands/rows/command_entries.h"
#include "commands/commands_state.h"
#include "commands/constructions/construction_programs.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "commands/handlers/command_handler_list.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "compute/coordinates/graph_commands.h"
#include "compute/coordinates/parametric_curve_plot.h"
#include "compute/coordinates/plot_points_command.h"
#include "compute/coordinates/plot_value_command.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/parameters/parameters.h"
#include "mathtext/captions/caption_creation.h"
#include "model/objects/object_kind.h"
#include "model/objects/hidden_state.h"
#include "model/marks/mark_command.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/order/merge_command.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/draw_pass.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr int kHighestMarkSlot = kMarkSlotCount - 1;
// The angle of two rays or segments: their three points, marked as a
// three-point angle.
constexpr std::int32_t kMarkTwoStraights = 10;
constexpr std::int32_t kMarkThreePoints = 6;
constexpr std::int32_t kArcSectorProgram = 130;
constexpr std::int32_t kArcSegmentProgram = 133;

}  // namespace

std::int32_t markCommandHandler(std::int32_t argument) {
    std::int32_t slot = argument & 0x1F;
    if (slot > kHighestMarkSlot) {
        return 1;
    }
    if (slot == kMarkTwoStraights) {
        if (!selectVertexPoints()) {
            return 1;
        }
        slot = kMarkThreePoints;
    }
    markCommand(slot);
    return 0;
}

// Every split but that of a shared point detaches the point from its
// definition.
std::int32_t splitCommandHandler(std::int32_t argument) {
    return splitMergeCommand((argument & 0xF) != kMergeSplitPoints);
}

std::int32_t mergeCommandHandler(std::int32_t argument) {
    return mergeCommand(argument & 0xF);
}

// The selected caption moves onto the selected point: a pegged text at the
// point shows it, and the caption itself is hidden until the user returns
// to it (a second Text tool press on the pegged text). One undo step.
std::int32_t mergeTextToPointHandler(std::int32_t) {
    Sketch* sketch = currentSketch();
    GObj* first = sketch != nullptr ? sketch->firstSelected : nullptr;
    GObj* second = first != nullptr ? first->nextSelected : nullptr;
    if (second == nullptr || second->nextSelected != nullptr) {
        return 1;
    }
    GObj* caption = first->kind == kind::Point ? second : first;
    GObj* point = caption == first ? second : first;
    if (point->kind != kind::Point || caption->kind != kind::Text) {
        return 1;
    }
    UndoRecord* const before = currentUndoRecord(sketch);
    setGObjHidden(caption, kHiddenByUser, true);
    if (createPeggedText(caption, point) == nullptr) {
        takeBackUndoRecordsSince(sketch, before);
        return 1;
    }
    joinUndoRecordsSince(sketch, before);
    return 0;
}

// Bit 0 hide, bit 1 the whole system (axes and points too).
std::int32_t gridCommandHandler(std::int32_t argument) {
    return gridShowCommand(argument & (kGridHide | kGridWithAxes));
}

std::int32_t snapPointsHandler(std::int32_t) {
    if (currentSketch() == nullptr) {
        return 1;
    }
    snapPointsCommand();
    return 0;
}

// The argument (0 to 8) says which selected objects the system is built on.
std::int32_t defineCoordSysHandler(std::int32_t argument) {
    return defineCoordSysCommand(argument & 0xF) != nullptr ? 0 : 1;
}

std::int32_t plotValueHandler(std::int32_t) {
    return plotValueCommand() != nullptr ? 0 : 1;
}

std::int32_t plotPointsHandler(std::int32_t) {
    return plotPointsCommand() != nullptr ? 0 : 1;
}

std::int32_t plotParametricCurveHandler(std::int32_t) {
    PlotCurveRecord curve;
    if (!prepareParametricCurve(&curve)) return 1;
    return plotParametricCurve(curve) != nullptr ? 0 : 1;
}

std::int32_t eraseTracesHandler(std::int32_t) {
    if (Sketch* sketch = frontSketch()) {
        eraseSketchTraces(sketch);
    }
    invalidateCommandGroups(kTraceCommandGroup);
    return 0;
}

std::int32_t derivativeHandler(std::int32_t) {
    Sketch* sketch = currentSketch();
    UndoRecord* before = sketch != nullptr ? currentUndoRecord(sketch) : nullptr;
    if (newDerivative() == nullptr) {
        return 1;
    }
    // The step is recorded while the new derivatives are still approximate;
    // those derived exactly afterwards are plain derivatives, and the Undo
    // item names them so.
    if (UndoRecord* made = sketch != nullptr ? currentUndoRecord(sketch) : nullptr;
        made != nullptr && made != before) {
        nameUndoRecordAfterSelection(made);
    }
    return 0;
}

// The menu layer notes which item of the arc interior submenu was chosen.
std::int32_t arcInteriorHandler(std::int32_t) {
    const bool segment = commandHandlerState().arcInteriorItem == 1;
    return runConstructionProgram(nullptr, segment ? kArcSegmentProgram : kArcSectorProgram) != nullptr
               ? 0
               : 1;
}

// 0 up, 1 down.
std::int32_t stepValueHandler(std::int32_t argument) {
    return stepSelectedParameters((argument & 1) == 0 ? 1 : 0);
}

}  // namespace trellion
