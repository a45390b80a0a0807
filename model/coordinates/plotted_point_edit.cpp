/*
 * Edits a plotted point by building an undo sub-record that holds the new values and then
 * performing it. undoPlottedPointEdit swaps the payload with the point, so afterwards the same
 * bytes hold the old values and are what finishUndoRecord receives. Doing, undoing and redoing
 * thus share one path.
 */
#include "model/coordinates/plotted_point_edit.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/result_codes.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/order/undo_dispatch.h"
#include "model/transform/transform_extra.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// Copied byte by byte into and out of the record, so it has to stay trivially copyable.
struct PlottedPointEdit {
    GObj* point;
    double values[2];
    std::int32_t construction;
};

}  // namespace

bool isEditablePlottedPoint(const GObj* point) {
    return point != nullptr && (point->constraint == constraint::PlotFixedXFixedY ||
                                point->constraint == constraint::PlotFixedRhoFixedTheta);
}

int editPlottedPointWithUndo(GObj* point, bool polar, double first, double second) {
    if (!isEditablePlottedPoint(point)) {
        return -1;
    }
    const PlottedPointEdit edit{
        point,
        {first, second},
        polar ? constraint::PlotFixedRhoFixedTheta : constraint::PlotFixedXFixedY};
    std::byte bytes[sizeof(std::uint32_t) + sizeof edit];
    const std::uint32_t word = undoSubrecordWord(undo_type::PlottedPointEdit, sizeof edit);
    std::memcpy(bytes, &word, sizeof word);
    std::memcpy(bytes + sizeof word, &edit, sizeof edit);
    RecordReservation reservation;
    const UndoRecordHeader header{kPlottedPointEditUndoName, 2 * point->genus - 2};
    // Space is reserved before the point is touched, so a failure here changes nothing.
    if (!reserveUndoRecord(header, bytes, sizeof bytes, reservation)) {
        return kResultOutOfMemory;
    }
    undoPlottedPointEdit(bytes + sizeof word, sizeof edit);
    finishUndoRecord(reservation, bytes);
    return 0;
}

int undoPlottedPointEdit(std::byte* payload, std::size_t length) {
    PlottedPointEdit edit;
    if (length < sizeof edit) {
        return 0;
    }
    std::memcpy(&edit, payload, sizeof edit);
    GObj* point = edit.point;
    if (!isEditablePlottedPoint(point)) {
        return 0;
    }
    // Editing a rectangular point at (3, 4) to polar (2, 0.5) leaves 3, 4 and the rectangular
    // construction in the payload, ready for the way back.
    for (int i = 0; i < 2; ++i) {
        const double live = transformExtraValue(point->constructionData, i);
        setTransformExtraValue(point->constructionData, i, edit.values[i]);
        edit.values[i] = live;
    }
    std::swap(edit.construction, point->constraint);
    std::memcpy(payload, &edit, sizeof edit);
    // Invalidated on both sides of the recompute, so that the old place and the new one are both
    // redrawn. Values and construction are already swapped, as the recompute needs them to match.
    invalidateGObj(point);
    recomputeGObj(point, nullptr, false);
    invalidateGObj(point);
    recomputeDependents(point);
    return 0;
}

}  // namespace trellion
