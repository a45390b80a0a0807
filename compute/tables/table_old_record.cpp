/*
 * Reads a table of the older document format and replaces the cells of an existing table with it.
 * The length word is checked first, then the header counts, then the room for descriptors and
 * values, and only after that are cells allocated and filled. The new cells are built in a
 * separate TableData and moved in at the end, so a failed read leaves the old cells in place. Of
 * each descriptor only the column number is looked at, to check the column order.
 */
#include "compute/tables/table_old_record.h"

#include <cmath>
#include <cstring>

#include "compute/tables/table_data.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_layout.h"
#include "core/memory/list_arena.h"
#include "core/streams/byte_order.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kInlineDescriptor = 6;
constexpr std::size_t kBlockDescriptor = 5;
constexpr std::size_t kValueBytes = 8;

// Reads within [0, length) of the body; every read checks its own end.
struct BoundedReader {
    const std::uint8_t* body;
    std::size_t length;
    bool swap;

    // Subtracting instead of adding at + bytes keeps the test from wrapping; the first comparison
    // ensures that length - at does not go below zero. u16 and f64 do not call it, so the caller
    // tests the range before reading.
    bool fits(std::size_t at, std::size_t bytes) const { return at <= length && bytes <= length - at; }
    std::uint16_t u16(std::size_t at) const {
        const std::uint16_t v = loadU16(body + at);
        return swap ? reverseBytes16(v) : v;
    }
    double f64(std::size_t at) const {
        std::uint8_t bytes[kValueBytes];
        std::memcpy(bytes, body + at, kValueBytes);
        if (swap) {
            reverseInPlace(bytes, static_cast<int>(kValueBytes));
        }
        std::uint64_t bits = 0;
        // Assembles from the last byte down, so byte 0 ends up lowest whatever the host's byte
        // order; the double then takes the bits by memcpy.
        for (int i = static_cast<int>(kValueBytes) - 1; i >= 0; --i) {
            bits = bits << 8 | bytes[i];
        }
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

MfsNode* valueCell(double value) {
    // NaN and infinities become an empty cell instead of a text.
    if (!std::isfinite(value)) {
        return nullptr;
    }
    char16_t text[kOldTableValueCapacity];
    const std::size_t length =
        formatNumberOrPiText(text, value, kOldTableValueCapacity, kOldTableMinimumDecimals);
    return newMfsText(std::u16string_view(text, length));
}

}  // namespace

VqdErrTag readOldTableData(const std::uint8_t* in, std::size_t available, bool swap, GObj* table,
                           OldTableResult* result) {
    *result = OldTableResult{};
    if (in == nullptr || available < 4) {
        return kResultDocumentDamaged;
    }
    std::uint32_t length = loadU32(in);
    if (swap) {
        length = reverseBytes32(length);
    }
    if (length > kLongestOldTable) {
        return kResultRecordNotUnderstood;
    }
    if (length > available - 4) {
        return kResultDocumentDamaged;
    }
    // Set before the body is examined, so that even a body rejected further down reports how many
    // bytes it spans.
    result->consumed = 4 + static_cast<std::size_t>(length);
    const BoundedReader body{in + 4, length, swap};
    if (!body.fits(0, kHeaderBytes)) {
        return kResultDocumentDamaged;
    }
    const std::int32_t columns = body.u16(0);
    const std::int32_t entries = body.u16(2);
    const bool block = body.u16(4) != 0;
    int parents = 0;
    listItems(table->parents, &parents);
    if (columns < 1 || columns > kOldTableColumnLimit || entries < 1 ||
        entries > kOldTableEntryLimit || columns != parents) {
        return kResultRecordNotUnderstood;
    }
    const std::size_t descriptor = block ? kBlockDescriptor : kInlineDescriptor;
    // With 3 columns, 4 entries and form 0 the values start at 6 + 3 * 6 = 24 and take 8 * 12 = 96
    // bytes, so L must be at least 120.
    const std::size_t valuesAt = kHeaderBytes + descriptor * static_cast<std::size_t>(columns);
    const std::size_t valueBytes = kValueBytes * static_cast<std::size_t>(columns * entries);
    if (!body.fits(kHeaderBytes, valuesAt - kHeaderBytes) || !body.fits(valuesAt, valueBytes)) {
        return kResultDocumentDamaged;
    }
    bool regular = true;
    for (std::int32_t c = 0; c < columns; ++c) {
        const std::size_t at = kHeaderBytes + descriptor * static_cast<std::size_t>(c);
        const std::int32_t number = block ? body.body[at] : body.u16(at);
        // Column numbers must run 1, 2, 3 in order; one mismatch drops all the values, though the
        // read still succeeds.
        regular = regular && number == c + 1;
    }
    TableData& data = tableData(table);
    const std::int32_t rows = regular ? entries + 2 : 3;
    TableData stored{};
    if (!allocTableCells(stored, rows, columns + 1, true)) {
        return kResultOutOfMemory;
    }
    if (regular) {
        for (std::int32_t e = 0; e < entries; ++e) {
            for (std::int32_t c = 0; c < columns; ++c) {
                const std::size_t at =
                    valuesAt + kValueBytes * static_cast<std::size_t>(e * columns + c);
                tableCell(stored, kFirstEntryRow + e, c + 1).tree = valueCell(body.f64(at));
            }
        }
    }
    freeTableCells(data);
    data.cells = stored.cells;
    data.rowCapacity = stored.rowCapacity;
    data.columnCount = columns + 1;
    data.rowCount = rows;
    data.liveLastRow = 0;
    result->irregular = !regular;
    recomputeTableBox(table);
    return kResultSuccess;
}

}  // namespace trellion
