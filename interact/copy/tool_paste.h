// Applying a tool sketch to the current sketch: its givens matched by label,
// its steps copied with their placement re-derived, the results grouped
// into one undo record.
#pragma once

#include <cstdint>
#include <vector>

#include "model/creation/undo_records.h"

namespace trellion {

struct CopyContext;
struct GObj;
struct Sketch;

struct PastedObject {
    GObj* object;
    std::uint16_t flags;  // the map flags of CopyMapEntry
};

// Applies the tool once: 0, 206 when givens stay unmatched by label (105
// when the user was shown which ones), or 202 or 100 from the copy (nothing
// of the application then stays behind). The
// record is named by `name` (the tool's menu text is for the tool mode).
int pasteGObjs(Sketch* tool, const UndoRecordHeader& name);
// The same with givens bound beforehand: `bound` holds, in given-list
// order, the object that stands for each given (null: matched by label).
int pasteGObjs(Sketch* tool, const UndoRecordHeader& name, const std::vector<GObj*>& bound);

// Applies the tool once per application to the current sketch's selection
// (as the selection matcher binds it), each application undoable: the
// number of applications made, or the failing application's code negated.
int applyToolToSelection(Sketch* tool, const UndoRecordHeader& name);

// Gathers the new objects in construction order into sub-records 1 (plain),
// 8 (grouped) and 26 (matched) of one undo record, drops what was undone and
// seeks duplicate constructions among the plain ones. 1, or 0 when the
// record could not be made.
int finishPaste(const PastedObject* objects, int count, const UndoRecordHeader& name);

// Selects the copies that are defined, shown and selectable.
void selectCopiedGObjs(const CopyContext& context);

}  // namespace trellion
