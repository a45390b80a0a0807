// Carrying out the undo sub-records of the object model in either direction
// (1 undo, 0 redo), and releasing what a record holds when it is dropped.
// The undo list of the command layer calls these; until it exists, the
// object model performs and releases its own records through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct UndoRecordHeader;

// One sub-record: the object model's own types (1 to 21, 25 to 29; 9, 14,
// 15, 18, 19 and 20 through ModelServices). A type 3 sub-record
// takes the pairs of a type 25 one that directly follows it, a type 17 or 21
// the values of a type 24 one (`next`, may be null). Types 22 to 25 are read
// by the one before them.
// Returns a result code; unknown types answer 0 and change nothing.
int applyUndoSubrecord(int direction, std::uint32_t type, std::size_t length, std::byte* payload,
                       const std::byte* next = nullptr);

// Every sub-record of a payload: forwards on redo, backwards on undo. When
// one fails, those already applied are taken back (newest first) and its
// code is returned; *intact (when given) turns false when taking back failed
// too, so the record no longer matches the sketch.
int applyUndoPayload(int direction, std::byte* payload, std::size_t length, bool* intact = nullptr);

// Frees the objects and lists a record holds. `applied` says whether the
// record's changes are in force (the record is on the undo side).
void releaseUndoPayload(std::byte* payload, std::size_t length, bool applied);

// A record is reserved before anything changes, so that a step whose record
// cannot be made changes nothing; it is linked once the step is carried out.
struct UndoRecord;
struct RecordReservation {
    UndoRecord* record = nullptr;
    std::byte* first = nullptr;
    std::size_t bytes = 0;
};
// Room for the payload's sub-records. False when there is an undo list and
// it cannot make the record.
bool reserveUndoRecord(const UndoRecordHeader& header, const std::byte* payload, std::size_t length,
                       RecordReservation& out);
// Copies the carried-out payload (of the reserved size) into the record and
// links it as the newest step; without an undo list the payload is released.
void finishUndoRecord(const RecordReservation& reservation, std::byte* payload);

// The number of sub-records in a payload.
int countUndoSubrecords(const std::byte* payload, std::size_t length);

}  // namespace trellion
