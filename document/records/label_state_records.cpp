/*
 * Stores and restores a sketch's label counters as tagged chunks in a document stream. Writing has
 * two layouts, chosen by the entry version: one combined record plus records for the kinds it
 * cannot hold, or one record per kind followed by the numbered sequence. Reading takes one chunk
 * per call and picks the transfer by its tag, so it serves both layouts. Result codes can be
 * nonzero without being errors; those are carried along while errors stop the writing.
 */
#include "document/records/label_state_records.h"

#include <array>

#include "core/records/chunk_record.h"
#include "mathtext/labels/label_records.h"
#include "mathtext/labels/label_sequences.h"
#include "model/objects/object_kind.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kAllSequences = -1;

// The counter transfers take a mutable sketch for both directions; writing
// only reads the counters.
VqdErrTag writeCounterRecord(StreamRef ref, std::uint32_t tag, const Sketch& sketch,
                             int sequence) {
    std::array<std::uint8_t, kLabelCountersRecordBytes> body{};
    RecordTransfer transfer;
    transfer.mode = TransferMode::Write;
    transfer.output = body.data();
    // The length goes in as the room in the buffer and is read again after the transfer as the
    // number of bytes to write.
    transfer.length = body.size();
    auto* source = const_cast<Sketch*>(&sketch);
    const int converted = sequence == kAllSequences
                              ? transferLabelCountersRecord(transfer, source)
                              : transferLabelCounterRecord(transfer, source, sequence);
    // A failed conversion returns before the stream is touched, so no partly filled record is
    // written.
    if (isErrorCode(converted)) {
        return converted;
    }
    const VqdErrTag written =
        streamWriteChunk(ref, static_cast<std::uint32_t>(transfer.length), tag, body.data());
    // A nonzero write result takes precedence; otherwise a milder result of the conversion is
    // still passed on.
    return written != 0 ? written : converted;
}

}  // namespace

VqdErrTag writeLabelStateRecords(StreamRef ref, const StreamFormatInfo& info,
                                 const Sketch& sketch) {
    const bool oneRecord = info.entryVersion == 1;
    VqdErrTag running =
        oneRecord ? writeCounterRecord(ref, kLabelCountersTag, sketch, kAllSequences) : 0;
    // The one record has no slot for some kinds' sequences (the functions'
    // among them): those follow it in the per-kind records every reader knows.
    for (KindId kind = 0; kind < kKindCount && !isErrorCode(running); ++kind) {
        // Kinds already in the combined record are skipped, or their counters would be stored
        // twice.
        if (oneRecord && labelCountersRecordHolds(kind)) {
            continue;
        }
        // The tag is built from the kind's stored id, not its in-memory value, and the reader
        // reverses exactly this sum.
        const auto tag = kFirstLabelCounterTag + static_cast<std::uint32_t>(kindStoredId(kind));
        running = worseResult(running, writeCounterRecord(ref, tag, sketch, kind));
    }
    if (oneRecord || isErrorCode(running)) {
        return running;
    }
    return worseResult(running,
                       writeCounterRecord(ref, kNumberedLabelCounterTag, sketch, kNumberedSequence));
}

VqdErrTag readLabelStateRecord(StreamRef ref, std::uint32_t tag, const StreamFormatInfo&,
                               Sketch* sketch) {
    std::uint32_t length = 0;
    std::uint32_t stored = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &stored, &body); read != 0) {
        return read;
    }
    // The caller names the tag it expects; a chunk with another tag is treated as damage before
    // its body is interpreted.
    if (stored != tag) {
        return kResultDocumentDamaged;
    }
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = body;
    transfer.length = length;
    if (tag == kLabelCountersTag) {
        return transferLabelCountersRecord(transfer, sketch);
    }
    if (tag == kNumberedLabelCounterTag) {
        return transferLabelCounterRecord(transfer, sketch, kNumberedSequence);
    }
    // The comparison guards the unsigned subtraction, which would wrap around for a tag below the
    // first counter tag.
    const KindId kind = tag >= kFirstLabelCounterTag
                            ? kindFromStoredId(static_cast<std::int32_t>(tag - kFirstLabelCounterTag))
                            : kUnknownKind;
    // The chunk has been read by now, so an unknown kind is passed over with success and the
    // sketch's counters stay unchanged.
    return kind == kUnknownKind ? 0 : transferLabelCounterRecord(transfer, sketch, kind);
}

}  // namespace trellion
