/*
 * Converts a map's settings to and from their fixed-size stored record and connects that record to
 * the transfer that saves and loads objects. Reading goes through two temporary copies, one in the
 * decoder and one in the stream function, so the live map changes only after the bytes and the
 * counts have passed their checks.
 */
#include "compute/iteration/iteration_stored.h"

#include <cstring>

#include "compute/iteration/iteration_kinds.h"
#include "core/streams/byte_order.h"
#include "model/kinds/position_record.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

namespace {

std::int32_t flagOf(std::uint16_t stored) {
    return stored != 0 ? 1 : 0;
}

}  // namespace

void writeMapRecord(const MapRecord& record, std::uint8_t* out) {
    // Clearing first gives the offsets not written below, 0, 10 and 20, their zeros.
    std::memset(out, 0, kMapRecordBytes);
    storeU16(out + 2, static_cast<std::uint16_t>(record.randomize != 0));
    storeU16(out + 4, static_cast<std::uint16_t>(record.finalOnly != 0));
    storeU16(out + 6, record.preImageCount);
    storeU16(out + 8, record.mapCount);
    storeU32(out + 12, static_cast<std::uint32_t>(record.seed));
    storeU32(out + 16, static_cast<std::uint32_t>(record.depth));
}

VqdErrTag readMapRecord(const std::uint8_t* bytes, std::size_t length, MapRecord& out) {
    if (bytes == nullptr || length < kMapRecordBytes) {
        return kResultDocumentDamaged;
    }
    // Starting from the caller's record keeps the members that are not stored.
    MapRecord read = out;
    read.randomize = flagOf(loadU16(bytes + 2));
    read.finalOnly = flagOf(loadU16(bytes + 4));
    read.preImageCount = loadU16(bytes + 6);
    read.mapCount = loadU16(bytes + 8);
    read.seed = static_cast<std::int32_t>(loadU32(bytes + 12));
    const std::uint32_t depth = loadU32(bytes + 16);
    read.depth = static_cast<std::int32_t>(depth != 0 ? depth : loadU16(bytes));
    // A depth beyond any limit reads as no depth: the map's limits lower it.
    if (read.depth < 0) {
        // A stored 0x80000000 turns negative as a signed number and ends up here.
        read.depth = 0;
    }
    out = read;
    return length > kMapRecordBytes ? kResultReadWithWarning : kResultSuccess;
}

}  // namespace trellion

namespace trellion {

int streamMapSettings(RecordTransfer& transfer, GObj* map) {
    MapRecord& record = mapRecord(map);
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        writeMapRecord(record, out);
        return 0;
    };
    // True means the transfer was a measuring or writing one and is finished; what follows is
    // reading.
    if (measureOrWriteRecord(transfer, kMapRecordBytes, write, code)) {
        return code;
    }
    MapRecord read = record;
    code = readMapRecord(transfer.input, transfer.length, read);
    // The warning for a longer record passes here and is returned at the end.
    if (isErrorCode(code)) {
        return code;
    }
    // Counts from a document index the parent list: a map whose parents
    // cannot hold them is damaged.
    if (!mapParentsFit(map, read.preImageCount, read.mapCount)) {
        return kResultDocumentDamaged;
    }
    record.preImageCount = read.preImageCount;
    record.mapCount = read.mapCount;
    record.depth = read.depth;
    record.finalOnly = read.finalOnly;
    record.randomize = read.randomize;
    record.seed = read.seed;
    // Runs last because the depth has to be settled against the counts just stored.
    settleMapDepth(map);
    return code;
}

}  // namespace trellion
