/*
 * One memory stream, opened once and rewound for each object, is the channel between two sketches.
 * Parents cross it as numbers: the table used for writing gives each source parent a number, and
 * the table used for reading holds that parent's copy under the same number.
 */
#include "interact/copy/copy_record_transfer.h"

#include <cstdio>

#include "document/files/document_file.h"
#include "document/records/object_records.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

int openRecordCopier(RecordCopier& copier) {
    copier.info = documentFormatInfo(kSaveFormatCurrent);
    copier.info.entryKind = kToolEntry;
    copier.info.entryVersion = documentFormatVersion(kSaveFormatCurrent, kToolEntry, false);
    return newMemoryStream(0, &copier.stream, 0) == 0 ? 0 : kResultOutOfMemory;
}

void closeRecordCopier(RecordCopier& copier) {
    if (copier.stream != 0) {
        freeStream(copier.stream);
        copier.stream = 0;
    }
}

VqdErrTag copyObjectRecords(RecordCopier& copier, Sketch* sourceSketch, GObj* source,
                            const std::vector<GObj*>& parents, GObj** made) {
    *made = nullptr;
    ObjectTable written;
    ObjectTable read;
    // Slot 0 stays null because number 0 means that a parent has no number yet.
    read.entries.push_back(nullptr);
    std::size_t next = 0;
    {
        // This scope must end before the read, or the copy would land in the source sketch.
        CurrentSketchScope scope(sourceSketch);
        for (GObj* parent : listPointers<GObj>(source->parents)) {
            if (written.numberOf(parent) == 0 && next < parents.size()) {
                written.numbers[parent] = static_cast<std::uint32_t>(read.entries.size());
                read.entries.push_back(parents[next]);
            }
            // Counts a repeated parent too, so the copies stay lined up with the source list:
            // parents A, B, A get numbers 1, 2, 1 and storedCount is 2.
            ++next;
        }
        // Records from earlier objects are overwritten; the reader stops at
        // this object's end record.
        streamSeek(copier.stream, 0, SEEK_SET);
        const VqdErrTag code = writeObjectRecords(copier.stream, copier.info, source, written);
        if (code != 0) {
            return code == kResultNotWritable ? kResultNotWritable : code;
        }
    }
    read.storedCount = static_cast<std::uint32_t>(read.entries.size() - 1);
    streamSeek(copier.stream, 0, SEEK_SET);
    return readObject(copier.stream, copier.info, read, made);
}

}  // namespace trellion
