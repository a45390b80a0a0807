// Moves one object between sketches through its stored records: written
// with the source sketch current (its lists live in the source's arena),
// read back into the current sketch with its parents taken from the copy
// map. The stored form already carries every kind's data, label and
// construction data, and its reader checks what it makes.
#pragma once

#include <vector>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/records/stream_format_info.h"

namespace trellion {

struct GObj;
struct Sketch;

struct RecordCopier {
    StreamRef stream = 0;
    StreamFormatInfo info;
};

// 0, or 100 when no stream can be made.
int openRecordCopier(RecordCopier& copier);
void closeRecordCopier(RecordCopier& copier);

// Copies `source` (of `sourceSketch`) into the current sketch; `parents`
// are the copies of its parents in the order of its parent list. *made is
// the copy; 0, or the reader's code.
VqdErrTag copyObjectRecords(RecordCopier& copier, Sketch* sourceSketch, GObj* source,
                            const std::vector<GObj*>& parents, GObj** made);

}  // namespace trellion
