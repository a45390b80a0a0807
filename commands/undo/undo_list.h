// The undo list of each sketch: its current record (the last action done),
// its redo record (the next to redo) and the count of records done, which
// the sketch's saved count compares with (Sketch::changeCount), with pushing,
// discarding, freeing and replaying records.
#pragma once

#include <cstdint>

#include "commands/undo/undo_record.h"
#include "core/result_codes.h"
#include "model/creation/undo_records.h"

namespace trellion {

struct GObj;
struct Sketch;

// Command groups the list marks dirty.
inline constexpr std::uint32_t kModifiedStateGroup = 1u << 4;
inline constexpr std::uint32_t kUndoRedoGroup = 1u << 6;

UndoRecord* currentUndoRecord(const Sketch* sketch);
UndoRecord* redoUndoRecord(const Sketch* sketch);

// Pushes onto the current sketch's list, dropping what was undone. With
// perform the record is redone at once and becomes current only when that
// succeeds; else it is dropped (as a record never done) and the code is
// returned. 0 on success.
int pushUndoRecord(UndoRecord* record, bool perform);
// Frees every record newer than the current one, newest first.
void discardRedoRecords(Sketch* sketch);
// Frees the whole list (the sketch must be current).
void freeUndoHistory(Sketch* sketch);

// 1 undo, 0 redo, on the current sketch. 0, kErrNotSupported, or the first
// failing sub-record's code; after a failure the sketch is as before the
// replay, or, when that could not be restored, the history is freed.
int replayUndoRecord(int direction);

// One command, one record: the records pushed after `since` (the current
// record before the command, null for none) become one, named as the newest
// and replayed as its parts were. 0, or 100 when memory runs out (the records
// then stay as they were).
int joinUndoRecordsSince(Sketch* sketch, UndoRecord* since);
// Takes back and frees the records pushed after `since`, for a command that
// fails after a first step that recorded itself (the sketch must be current).
void takeBackUndoRecordsSince(Sketch* sketch, UndoRecord* since);
// The end of a road of input on `page` that began with `since` current:
// when the road recorded steps and the work they started was stopped, they
// are taken back (what they touched computing again in full) and freed.
void takeBackStoppedChange(Sketch* page, UndoRecord* since);
// Runs a command handler whose steps may record themselves apart (a
// coordinate system made on the way, then what is built on it) as one undo
// step: joined when it answers 0, taken back otherwise.
std::int32_t runAsOneUndoStep(std::int32_t (*handler)(std::int32_t), std::int32_t argument);

// Records pushed onto any list so far: a step that finds the count grown
// pushed a record of its own.
std::uint64_t undoRecordsPushed();
// Makes the current record of the sketch one that begins with `head` and
// ends with `tail` (whole sub-records, headers included) around its own
// sub-records. 0, or 100 when memory runs out (the record stays as it was).
int surroundCurrentUndoRecord(Sketch* sketch, const std::byte* head, std::size_t headLength,
                              const std::byte* tail, std::size_t tailLength);

// Records of one object-list sub-record (types 1, 2, 7, 8): named by the
// action (which is also the sub-record's type) with the objects' noun when
// the name asks for it. 0, or 100 when memory runs out.
int pushObjectListUndo(const UndoName& name, GObj* const* objects, int count, bool perform);

// A record whose one sub-record is a callback; when it cannot be made, the
// procedure is called at once with 0 (perform) or 1 to free its data and 0 is
// returned, else 1.
int pushCallbackUndo(UndoCallbackProc procedure, bool perform, void* data);

// Fills the undo entries of ModelServices (new and push record, freeing a
// sketch's history, the record of a motion).
void installUndoServices();

}  // namespace trellion
