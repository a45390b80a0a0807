// The stored forms of labels and label counters, moved field by field
// between memory and a document's records through a RecordTransfer: Measure
// gives the size, Read and Write copy; any other mode is refused with 31.
//
// Current layout: a 48-byte record, then the UTF-16 text and a terminator
// (2n + 50 bytes). Its first eight bytes are written as zeros (readers never
// look at them) and its tree field as 0. Older layout: byte text in a
// document encoding after a 24-byte head, (n + 26) rounded down to even.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/objects/object_label.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

struct Sketch;

inline constexpr std::size_t kLabelRecordBytes = 48;
inline constexpr std::size_t kOldLabelRecordHeadBytes = 24;
inline constexpr std::int32_t kHighestOriginLevel = 8;

enum class LabelLayout : std::int32_t { Current, Older };

struct LabelRecordOptions {
    LabelLayout layout = LabelLayout::Current;
    // The older layout's text encoding.
    int encoding = 0;
    // Writing the older layout: refuse an origin level above 8 with 13.
    bool checkLevel = false;
    // Reading into a standalone record: the text always goes to the heap.
    bool standalone = false;
};

// Reading: 40 for a record too short for its head or its text, 12 for an
// older record with an origin level above 8, 100 out of memory, 9 when
// characters were lost in conversion (the rest stand). Writing: 40 when the
// output is too small, 13 as above, 9 as above.
int convertStoredLabelText(RecordTransfer& transfer, ObjectLabel* label,
                           const LabelRecordOptions& options);

// Label counter records.
inline constexpr std::uint32_t kLabelCountersTag = 1200;
inline constexpr std::uint32_t kFirstLabelCounterTag = 2400;  // plus the kind
inline constexpr std::size_t kLabelCountersRecordBytes = 78;
inline constexpr std::size_t kLabelCounterRecordBytes = 6;
inline constexpr int kLabelCountersSlots = 13;
// Beyond these a stored counter is not taken.
inline constexpr std::int32_t kMaxStoredCounterPosition = 512;
inline constexpr std::int32_t kMaxStoredCounterRound = 32768;

// Record 1200: 13 slots of (position, round, 0), slot j holding sequence j
// but slot 11 sequence 20. Short: 40; long: 4; a slot out of range ends the
// read with 0 before any slot is taken. The numbered counters become 1.
int transferLabelCountersRecord(RecordTransfer& transfer, Sketch* sketch);
// Whether record 1200 has a slot for the sequence: 11 and 13 to 19 have none.
bool labelCountersRecordHolds(int sequence);
// Record 2400 + kind: the counter of the kind's sequence, 6 bytes.
int transferLabelCounterRecord(RecordTransfer& transfer, Sketch* sketch, int kind);

}  // namespace trellion
