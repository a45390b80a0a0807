// Tables of older documents: the stored block (its length first) is read
// whole and handed to the tables' reader of the old layout.
#include <vector>

#include "compute/tables/table_old_record.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_codes.h"
#include "document/legacy/legacy_object_fields.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr std::size_t kLengthBytes = 4;

}  // namespace

// Reads in stream order: the length, the block, then the parent numbers. The object goes into
// read.objects only after its data has been read, so a table that fails leaves its slot as it was.
VqdErrTag readLegacyTable(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    std::vector<std::uint8_t> block(kLengthBytes);
    if (VqdErrTag code = streamRead(block.data(), read.ref, kLengthBytes); code != 0) {
        return code;
    }
    // The block keeps these four bytes as stored, because readOldTableData gets the raw bytes
    // together with the flavour. Only this copy is turned round, for the checks and reads here.
    const std::uint32_t stored = legacyU32(block.data());
    const std::uint32_t length = read.bigEndian ? reverseBytes32(stored) : stored;
    if (VqdErrTag code = checkLegacyBytesLeft(read.ref, length); code != 0) {
        return code;
    }
    if (length > kLongestOldTable) {
        // Longer than any table of those versions: passed over with its parents.
        VqdErrTag code = skipLegacyBytes(read.ref, length);
        // The parents follow the block at two bytes each, so three parents mean 6 more bytes.
        // Without this skip the next record would be read from the parent numbers.
        if (code == 0) {
            code = skipLegacyBytes(read.ref, 2 * std::int64_t{legacyU16(record + kParentCountAt)});
        }
        return code != 0 ? code : kResultRecordNotUnderstood;
    }
    // The length does not count its own field: 100 gives a block of 104 bytes, with the body read
    // in from offset 4.
    block.resize(kLengthBytes + length);
    if (length != 0) {
        if (VqdErrTag code = streamRead(block.data() + kLengthBytes, read.ref, length); code != 0) {
            return code;
        }
    }
    std::vector<GObj*> parents;
    VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    const ConstraintId type = legacyConstruction(record[kConstructionAt]).type;
    if (type != constraint::UserTabulation || parents.empty() || !legacyParentsFit(type, parents)) {
        return kResultRecordNotUnderstood;
    }
    ListRef list = 0;
    if (!legacyParentList(parents, &list)) {
        return kResultOutOfMemory;
    }
    const GObjHead head = legacyObjectHead(record, kind::Table,
                                           legacyGenus(legacyU16(record + kGenusAt)), type);
    GObj* table = createGObj({.templ = &head, .parents = list, .insert = true});
    if (table == nullptr) {
        return kResultOutOfMemory;
    }
    table->color = head.color;
    const std::int16_t left = legacyI16(record + kBoundsAt);
    const std::int16_t top = legacyI16(record + kBoundsAt + 2);
    // Both corners take the stored left and top; the stored right and bottom are not used.
    table->screenBox = Rect16{left, top, left, top};
    OldTableResult tableResult{};
    const VqdErrTag code = readOldTableData(block.data(), block.size(), read.bigEndian, table, &tableResult);
    if (code != 0) {
        // The table was created with insert set, so a failed read has to remove it again.
        destroyGObj(table, true, true);
        return code;
    }
    read.objects[index] = table;
    return result;
}

}  // namespace trellion
