/*
 * Measures, writes and reads the stored table record, with streamTableData choosing by transfer
 * mode. Measuring and writing share one walk over the cells, writeCells, so the size announced and
 * the bytes written come from the same code. Reading checks the head, compares the counts with the
 * parents and the bytes left, then parses the cells into a separate TableData that replaces the
 * table's own only when every kept cell has been read. The sketch's mode decides how many rows are
 * stored and whether the stored position is taken over.
 */
#include "compute/tables/table_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "compute/tables/table_data.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_layout.h"
#include "core/encodings/text_encoding.h"
#include "core/memory/list_arena.h"
#include "core/streams/byte_order.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_markup_reader.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::size_t kFieldsAt = 12;
constexpr char kEmptyCell = '0';

// Rounds up to a multiple of 4: 29 becomes 32 and 32 stays.
std::size_t padTo4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

std::int32_t sketchMode() {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr ? sketch->mode : kSketchPage;
}

// The document's 8-bit encoding; the record has no room for UTF-16.
int recordEncoding(const RecordTransfer& transfer) {
    // A transfer encoding of 0 means the default one; UTF-16 from either source becomes UTF-8, and
    // reading goes through the same choice as writing.
    const int encoding = transfer.textEncoding != 0 ? transfer.textEncoding : defaultTextEncoding();
    return encoding == kUtf16TextEncoding ? kUtf8TextEncoding : encoding;
}

// The rows a write stores: all of a user table's, only the header while a
// custom tool is made, none of an iterated table's.
std::int32_t storedRows(const GObj* table) {
    const TableData& data = tableData(table);
    if (isIteratedTable(table) || data.cells == nullptr) {
        return 0;
    }
    return sketchMode() == kSketchCopyingTool ? std::min(data.rowCount, 2) : data.rowCount;
}

// Carries the offset of the next cell through the walk; lost stays set once any cell has had
// characters without a form in the encoding.
struct CellWriter {
    const RecordTransfer& transfer;
    std::uint8_t* out;  // null: only counts
    std::size_t at;
    bool lost = false;

    void cell(const MfsNode* tree) {
        std::size_t length = 1;
        if (tree == nullptr) {
            if (out != nullptr) {
                out[at] = kEmptyCell;
            }
        } else {
            MfsWriteOptions options;
            options.encoding = recordEncoding(transfer);
            options.fontIdMapper = transfer.fontIdMapper;
            // With a null output the call yields the length alone. The options are made anew for
            // each cell because the loss is read back from their flags.
            length = writeMfsMarkup(tree, out != nullptr ? out + at : nullptr, &options);
            lost = lost || (options.flags & kMfsWriteLostCharacters) != 0;
        }
        // An empty cell at offset 28 takes 1 byte and 3 zeros, so the next one begins at 32.
        // Markup that already ends on a multiple of 4 gets no zero after it.
        const std::size_t end = padTo4(at + length);
        if (out != nullptr) {
            std::memset(out + at + length, 0, end - at - length);
        }
        at = end;
    }
};

// Walks the stored cells: measures (null output) or writes them.
CellWriter writeCells(const RecordTransfer& transfer, const GObj* table, std::uint8_t* out) {
    const TableData& data = tableData(table);
    CellWriter writer{transfer, out, kTableRecordHead};
    const std::int32_t rows = storedRows(table);
    const std::int32_t columns = rows > 0 ? data.columnCount : 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            writer.cell(tableCell(data, r, c).tree);
        }
    }
    return writer;
}

VqdErrTag writeRecord(RecordTransfer& transfer, const GObj* table) {
    // A first pass only counts, so the room is checked before a byte is written; the caller's
    // length is then cut to the size used.
    const std::size_t size = writeCells(transfer, table, nullptr).at;
    if (transfer.output == nullptr || transfer.length < size) {
        return kResultDocumentDamaged;
    }
    std::uint8_t* out = transfer.output;
    const TableData& data = tableData(table);
    const std::int32_t rows = storedRows(table);
    // Clears the head so that the bytes after the live flag, 22 to 27, are zeros.
    std::memset(out, 0, kTableRecordHead);
    storeU32(out, kTableRecordTag);
    storeU32(out + 4, static_cast<std::uint32_t>(size));
    storeU32(out + 8, kTableHeadFields);
    // A negative position survives the unsigned 16-bit store: -5 goes out as 65531, and the cast
    // in readRecord brings back -5.
    storeU16(out + 12, static_cast<std::uint16_t>(table->screenBox.left));
    storeU16(out + 14, static_cast<std::uint16_t>(table->screenBox.top));
    storeU16(out + 16, static_cast<std::uint16_t>(rows));
    storeU16(out + 18, static_cast<std::uint16_t>(rows > 0 ? data.columnCount : 0));
    storeU16(out + 20, static_cast<std::uint16_t>(data.liveLastRow));
    const CellWriter written = writeCells(transfer, table, out);
    transfer.length = size;
    return written.lost ? kResultCharactersLost : kResultSuccess;
}

// One stored cell at `at`: "0" or one markup element, then padding.
VqdErrTag readCell(const RecordTransfer& transfer, const std::uint8_t* in, std::size_t end,
                   std::size_t* at, MfsNode** tree) {
    *tree = nullptr;
    if (*at >= end) {
        return kResultDocumentDamaged;
    }
    std::size_t length = 1;
    VqdErrTag code = kResultSuccess;
    if (in[*at] != kEmptyCell) {
        MfsParseOptions options;
        options.encoding = recordEncoding(transfer);
        options.fontIdMapper = transfer.fontIdMapper;
        MfsMarkupReader reader;
        reader.options = &options;
        reader.bytes = in + *at;
        // Bounds the parser at the next zero byte. Markup that ends on a multiple of 4 has no
        // padding, so this zero may belong to a later cell; the parser's own position, not this
        // bound, therefore says where the cell ends.
        const void* zero = std::memchr(reader.bytes, 0, end - *at);
        reader.end = zero != nullptr ? static_cast<std::size_t>(
                                           static_cast<const std::uint8_t*>(zero) - reader.bytes)
                                     : end - *at;
        const int parsed = parseMfsNode(reader, tree, nullptr);
        if (parsed == kMfsParseNoMemory) {
            return kResultOutOfMemory;
        }
        // Results above kMfsParseNoMemory are failures, and so is a parse that yields no tree;
        // whatever was built is freed here.
        if (parsed > kMfsParseNoMemory || *tree == nullptr) {
            freeMfsTree(*tree);
            *tree = nullptr;
            return kResultDocumentDamaged;
        }
        if (parsed == kMfsParseTolerated || options.lossy != 0) {
            code = kResultCharactersLost;
        }
        // The step to the next multiple of 4 is capped at the record's end, so a last cell without
        // its padding is accepted.
        length = reader.position;
    }
    *at = std::min(padTo4(*at + length), end);
    return code;
}

VqdErrTag readRecord(const RecordTransfer& transfer, GObj* table) {
    const std::uint8_t* in = transfer.input;
    if (in == nullptr || transfer.length < kTableRecordShortestHead ||
        loadU32(in) != kTableRecordTag) {
        return kResultDocumentDamaged;
    }
    const std::size_t end = loadU32(in + 4);
    const std::size_t fieldsLength = loadU32(in + 8);
    // The shortest head is tested first so that end - kFieldsAt cannot wrap. The record may be
    // shorter than the bytes supplied, and reading stops at its own end.
    if (end < kTableRecordShortestHead || end > transfer.length ||
        fieldsLength > end - kFieldsAt) {
        return kResultDocumentDamaged;
    }
    // Fields a shorter head leaves out read as zeros.
    std::uint8_t fields[kTableHeadFields] = {};
    std::memcpy(fields, in + kFieldsAt, std::min(fieldsLength, kTableHeadFields));
    const auto left = static_cast<std::int16_t>(loadU16(fields));
    const auto top = static_cast<std::int16_t>(loadU16(fields + 2));
    const std::int32_t rows = loadU16(fields + 4);
    const std::int32_t columns = loadU16(fields + 6);
    const std::int32_t live = loadU16(fields + 8);
    // Advances by the stored fields length, not by the 16 bytes known here, so the extra fields of
    // a longer head are skipped.
    std::size_t at = kFieldsAt + fieldsLength;

    TableData& data = tableData(table);
    const std::int32_t mode = sketchMode();
    // A table a custom tool makes keeps the fresh position of a new one.
    if (mode != kSketchApplyingTool) {
        table->screenBox.left = left;
        table->screenBox.top = top;
    }
    data.liveLastRow = live != 0 ? 1 : 0;
    VqdErrTag running = kResultSuccess;
    // A record without rows (an iterated table's) keeps the table's own.
    if (rows != 0) {
        // Counts come from outside: check them against the parents and the
        // bytes left before any memory is asked for.
        int parents = 0;
        listItems(table->parents, &parents);
        // Two parents call for 3 columns, and 10 such rows need at least 10 * 3 * 4 = 120 bytes.
        if (columns != parents + 1 ||
            static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) *
                    kSmallestStoredCell >
                end - at) {
            return kResultDocumentDamaged;
        }
        TableData stored{};
        std::int32_t keptRows = rows;
        // At least two rows are allocated even for a record of one, while the row count stays as
        // stored. When memory is short, two rows are tried before giving up, and the cells beyond
        // them are not read.
        if (!allocTableCells(stored, std::max(rows, 2), columns, true)) {
            keptRows = std::min(rows, 2);
            if (!allocTableCells(stored, 2, columns, true)) {
                return kResultOutOfMemory;
            }
            running = kResultReadWithWarning;
        }
        for (std::int32_t r = 0; r < keptRows; ++r) {
            for (std::int32_t c = 0; c < columns; ++c) {
                MfsNode* tree = nullptr;
                const VqdErrTag code = readCell(transfer, in, end, &at, &tree);
                if (isErrorCode(code)) {
                    freeTableCells(stored);
                    return code;
                }
                running = worseResult(running, code);
                tableCell(stored, r, c).tree = tree;
            }
        }
        freeTableCells(data);
        data.cells = stored.cells;
        data.rowCapacity = stored.rowCapacity;
        data.columnCount = columns;
        data.rowCount = keptRows;
        if (keptRows > 1 && (mode == kSketchApplyingTool || mode == kSketchInsertingStored)) {
            clearTableHeaders(data);
        }
    }
    // Cells not kept for want of memory are not data left over.
    if (at < end && running != kResultReadWithWarning) {
        running = worseResult(running, kResultReadWithWarning);
    }
    recomputeTableBox(table);
    return running;
}

}  // namespace

// Any mode but Measure and Write reads. A write needs transfer.output set and transfer.length no
// smaller than the size that Measure reports.
VqdErrTag streamTableData(RecordTransfer& transfer, GObj* table) {
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = writeCells(transfer, table, nullptr).at;
            return kResultSuccess;
        case TransferMode::Write:
            return writeRecord(transfer, table);
        case TransferMode::Read:
            break;
    }
    return readRecord(transfer, table);
}

}  // namespace trellion
