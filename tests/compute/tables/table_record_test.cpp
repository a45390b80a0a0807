// The stored table (record 2317) both ways, damaged records, and the table
// layout of older documents.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "compute/tables/table_entries.h"
#include "compute/tables/table_grid.h"
#include "compute/tables/table_old_record.h"
#include "compute/tables/table_record.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/byte_order.h"
#include "mathtext/tree/mfs_text_run.h"
#include "model/objects/storage/record_transfer.h"
#include "table_sketch.h"

namespace trellion::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores a table in two passes. The first only measures, which gives the buffer size, and the
// second writes into a buffer of exactly that size. Both must arrive at the same length, so the
// table may not change between them.
Bytes written(GObj* table) {
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    EXPECT_EQ(streamTableData(measure, table), 0);
    Bytes out(measure.length);
    RecordTransfer write;
    write.mode = TransferMode::Write;
    write.output = out.data();
    write.length = out.size();
    EXPECT_EQ(streamTableData(write, table), 0);
    EXPECT_EQ(write.length, out.size());
    return out;
}

// Reads from a copy of exactly the record's length, so a read past it shows.
VqdErrTag readInto(GObj* table, const Bytes& bytes) {
    std::vector<std::uint8_t> exact(bytes);
    RecordTransfer read;
    // The transfer is left in its default mode, which reads. An empty vector's data pointer need
    // not be null, so the empty case passes null explicitly.
    read.input = exact.empty() ? nullptr : exact.data();
    read.length = exact.size();
    return streamTableData(read, table);
}

// A record: the head, then each cell's text padded to 4 ("" for none).
Bytes record(std::uint16_t rows, std::uint16_t columns, const std::vector<std::string>& cells,
             std::uint16_t live = 1) {
    // The head starts zeroed, so bytes not set below are 0. The tag is at byte 0, the total length
    // at 4, the length of the fields at 8, the position at 12 and 14, then rows, columns and the
    // live mark at 16, 18 and 20.
    Bytes out(kTableRecordHead, 0);
    storeU32(out.data(), kTableRecordTag);
    storeU32(out.data() + 8, 16);
    storeU16(out.data() + 12, 40);
    storeU16(out.data() + 14, 30);
    storeU16(out.data() + 16, rows);
    storeU16(out.data() + 18, columns);
    storeU16(out.data() + 20, live);
    for (const std::string& cell : cells) {
        out.insert(out.end(), cell.begin(), cell.end());
        // Rounds the size up to the next multiple of 4 and fills with zeros. The 6 bytes of <T1xa>
        // take 8, a single 0 takes 4, and an empty cell adds nothing.
        out.resize((out.size() + 3) & ~std::size_t{3}, 0);
    }
    // The total counts the head and all padded cells, so it can only be stored once the cells are
    // in place.
    storeU32(out.data() + 4, static_cast<std::uint32_t>(out.size()));
    return out;
}

// The two parents have the values that the entry row of the sample cells shows, 3.25 and -1.5. A
// table of both has three columns, one more than its parents.
class TableRecordTest : public TableSketchTest {
  protected:
    void SetUp() override {
        TableSketchTest::SetUp();
        useDegreesAndCentimetres();
        a = length(3.25);
        b = length(-1.5);
    }
    GObj* a = nullptr;
    GObj* b = nullptr;
};

// Three rows of two columns: sizes, the headings, one entry.
const std::vector<std::string> kCells = {"0", "0",         "0",         //
                                         "0", "<T1xa>",    "<T1xb>",    //
                                         "0", "<T4x3.25>", "<T4x-1.5>"};

// Comparing the written bytes with the stored ones covers what the row texts do not show, such as
// the sizes, the live mark and the padding.
TEST_F(TableRecordTest, ARecordReadsAndWritesBackByteForByte) {
    GObj* t = userTable({a, b});
    const Bytes stored = record(3, 3, kCells);
    ASSERT_EQ(readInto(t, stored), 0);
    EXPECT_EQ(t->screenBox.left, 40);
    EXPECT_EQ(t->screenBox.top, 30);
    EXPECT_EQ(rows(t), 3);
    EXPECT_EQ(row(t, 1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(row(t, 2), (std::vector<std::string>{"3.25", "-1.5"}));
    EXPECT_EQ(written(t), stored);
}

TEST_F(TableRecordTest, ATableWithEntriesSurvivesTheRoundTrip) {
    GObj* t = userTable({a, b});
    // Changing a value before adding makes the two entries differ, so rows exchanged or repeated
    // by the round trip would be noticed.
    change(a, 7);
    ASSERT_EQ(addTableEntry(t), 1);
    const Bytes first = written(t);
    EXPECT_EQ(loadU32(first.data() + 4), first.size());
    EXPECT_EQ(first.size() % 4, 0u);
    // Four rows are the sizes, the headings and two entries. Three columns are the two parents and
    // the leading column.
    EXPECT_EQ(loadU16(first.data() + 16), 4);
    EXPECT_EQ(loadU16(first.data() + 18), 3);

    GObj* copy = userTable({a, b});
    ASSERT_EQ(readInto(copy, first), 0);
    EXPECT_EQ(row(copy, 3), row(t, 3));
    EXPECT_EQ(written(copy), first);
}

// Zero rows in a record means that the table keeps the rows it has. Iterated tables are stored in
// that way, and a table copied into a tool stores just its sizes and headings.
TEST_F(TableRecordTest, IteratedTablesAndToolsStoreFewerRows) {
    TableSetup setup{4};
    GObj* iterated = table(constraint::IteratedValuesTable, {measurement(0), a}, &setup);
    const Bytes none = written(iterated);
    EXPECT_EQ(none.size(), kTableRecordHead);
    EXPECT_EQ(loadU16(none.data() + 16), 0);
    EXPECT_EQ(loadU16(none.data() + 18), 0);
    // Reading no rows keeps the table's own, whatever the column count says.
    ASSERT_EQ(readInto(iterated, none), 0);
    EXPECT_EQ(rows(iterated), 7);
    GObj* user = userTable({a, b});
    // The record names three columns but no rows, so the user table keeps its own sizes, headings
    // and live entry.
    ASSERT_EQ(readInto(user, record(0, 3, {})), 0);
    EXPECT_EQ(rows(user), 3);
    const Bytes kept = written(user);
    const Bytes fresh = written(userTable({a, b}));
    // The comparison starts at byte 16, after the tag, the lengths and the position. The position
    // was taken from the record and may differ from that of a fresh table.
    EXPECT_EQ(Bytes(kept.begin() + 16, kept.end()), Bytes(fresh.begin() + 16, fresh.end()));

    GObj* t = userTable({a});
    ASSERT_EQ(addTableEntry(t), 1);
    // The mode decides how many rows are written: this table has four, but only two are stored.
    // The mode is set back at once so that later steps see an ordinary page.
    sketch->mode = kSketchCopyingTool;
    const Bytes tool = written(t);
    sketch->mode = kSketchPage;
    EXPECT_EQ(loadU16(tool.data() + 16), 2);
}

// The same record is read in three sketch modes. The entries are taken in each of them, while the
// headings and the position depend on the mode.
TEST_F(TableRecordTest, InsertedAndToolMadeTablesNameTheirColumnsAfresh) {
    const struct {
        SketchMode mode;
        bool headingsKept;
        bool storedPosition;
    } cases[] = {
        {kSketchPage, true, true},
        {kSketchInsertingStored, false, true},
        {kSketchApplyingTool, false, false},
    };
    for (const auto& c : cases) {
        GObj* t = userTable({a, b});
        // The values 7 and 8 differ from the record's 40 and 30, so the checks can tell a position
        // that was read from one that was left alone.
        t->screenBox.left = 7;
        t->screenBox.top = 8;
        sketch->mode = c.mode;
        ASSERT_EQ(readInto(t, record(3, 3, kCells)), 0);
        // Restored before the checks, and before the next case builds its table, which must happen
        // in page mode.
        sketch->mode = kSketchPage;
        // A null heading cell means that the stored heading was not kept, so the column can be
        // named anew from its parent.
        EXPECT_EQ(tableCell(tableData(t), 1, 1).tree != nullptr, c.headingsKept) << c.mode;
        EXPECT_EQ(t->screenBox.left, c.storedPosition ? 40 : 7) << c.mode;
        EXPECT_EQ(t->screenBox.top, c.storedPosition ? 30 : 8) << c.mode;
        EXPECT_EQ(row(t, 2), (std::vector<std::string>{"3.25", "-1.5"}));
    }
}

TEST_F(TableRecordTest, DamagedRecordsGiveTheirCodes) {
    // Takes the record by value and changes the copy, so the good record can serve as the start
    // for the other cases.
    const auto with = [](Bytes bytes, const std::function<void(Bytes&)>& change) {
        change(bytes);
        return bytes;
    };
    const Bytes good = record(3, 3, kCells);
    std::vector<std::string> badCell = kCells;
    // Cell 4 is row 1, column 1, since 4 = 1 * 3 + 1: the first heading.
    badCell[4] = "x";
    std::vector<std::string> badMarkup = kCells;
    // The number after T is the length of the text, as in <T4x3.25>. Here it claims 9 characters
    // where just one follows.
    badMarkup[4] = "<T9xa>";
    // Damage that leaves the cells unreadable or the lengths contradictory gives the damaged code.
    // A record that can still be used despite surplus data or a shorter head gives only a warning.
    const struct {
        const char* name;
        Bytes bytes;
        VqdErrTag code;
    } cases[] = {
        {"short head", Bytes(good.begin(), good.begin() + 15), kResultDocumentDamaged},
        {"another tag", with(good, [](Bytes& b) { storeU32(b.data(), 2316); }),
         kResultDocumentDamaged},
        {"length past the data",
         with(good, [](Bytes& b) { storeU32(b.data() + 4, static_cast<std::uint32_t>(b.size() + 4)); }),
         kResultDocumentDamaged},
        {"fields past the data", with(good, [](Bytes& b) { storeU32(b.data() + 8, 4096); }),
         kResultDocumentDamaged},
        {"columns not the parents", record(3, 2, {"0", "0", "0", "0", "0", "0"}),
         kResultDocumentDamaged},
        {"more rows than bytes", with(good, [](Bytes& b) { storeU16(b.data() + 16, 60000); }),
         kResultDocumentDamaged},
        {"a cell that is no markup", record(3, 3, badCell), kResultDocumentDamaged},
        {"markup that does not parse", record(3, 3, badMarkup), kResultDocumentDamaged},
        {"cells missing", record(3, 3, {kCells.begin(), kCells.end() - 3}), kResultDocumentDamaged},
        {"data left over", with(good,
                                [](Bytes& b) {
                                    // The extra cell is counted in the total length too, so the
                                    // lengths agree and what remains is data that no cell claims.
                                    b.insert(b.end(), {'0', 0, 0, 0});
                                    storeU32(b.data() + 4, static_cast<std::uint32_t>(b.size()));
                                }),
         kResultReadWithWarning},
        {"a shorter head", with(record(0, 0, {}), [](Bytes& b) { storeU32(b.data() + 8, 4); }),
         kResultReadWithWarning},
        {"the good record", good, kResultSuccess},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh table, so nothing left by an earlier failed read can affect its
        // result.
        GObj* t = userTable({a, b});
        EXPECT_EQ(readInto(t, c.bytes), c.code) << c.name;
    }
}

// A failed allocation for the whole table is no error here: the reader falls back to the sizes and
// headings, drops the entries and returns a warning.
TEST_F(TableRecordTest, WithoutMemoryForAllRowsTheFirstTwoAreKeptWithAWarning) {
    std::vector<std::string> cells = kCells;
    for (int i = 0; i < 40; ++i) {
        // Forty more entry rows of three cells each join the three sample rows, which gives the 43
        // rows named in the record.
        cells.insert(cells.end(), {"0", "<T1x1>", "<T1x2>"});
    }
    const Bytes stored = record(43, 3, cells);
    GObj* t = userTable({a, b});
    const std::size_t allRows = 43 * 3 * sizeof(TableCell);
    // Refuses requests of 43 * 3 cells or more. The smaller request for two rows stays below that
    // and succeeds.
    setHeapRefusalHook([allRows](std::size_t size) { return size >= allRows; });
    EXPECT_EQ(readInto(t, stored), kResultReadWithWarning);
    // The hook is removed as soon as the read is over, so that it cannot refuse allocations made
    // by later code.
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(rows(t), 2);
    EXPECT_EQ(row(t, 1), (std::vector<std::string>{"a", "b"}));
}

// An older table: length, header, descriptors and values, little-endian
// unless swapped.
Bytes oldTable(std::uint16_t columns, std::uint16_t entries, bool block,
               const std::vector<int>& numbers, const std::vector<double>& values, bool swap) {
    Bytes body;
    // Appends the low byte first. With swap the value is reversed beforehand, so 2 is written as
    // 0, 2 instead of 2, 0.
    const auto u16 = [&](std::uint16_t v) {
        if (swap) {
            v = reverseBytes16(v);
        }
        body.push_back(static_cast<std::uint8_t>(v));
        body.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    u16(columns);
    u16(entries);
    u16(block ? 1 : 0);
    for (int n : numbers) {
        // In a block a column number takes one byte, and inline it takes two. Four zero bytes
        // follow in both forms, so a descriptor has 5 or 6 bytes.
        if (block) {
            body.push_back(static_cast<std::uint8_t>(n));
        } else {
            u16(static_cast<std::uint16_t>(n));
        }
        body.insert(body.end(), 4, 0);
    }
    for (double v : values) {
        std::uint8_t bytes[8];
        // The double's bytes are copied as the machine holds them and reversed only for swapped
        // data.
        std::memcpy(bytes, &v, 8);
        if (swap) {
            reverseInPlace(bytes, 8);
        }
        body.insert(body.end(), bytes, bytes + 8);
    }
    Bytes out(4 + body.size());
    // The leading length counts the body without its own 4 bytes. Two inline columns with two
    // entries give 6 + 2 * 6 + 4 * 8 = 50, and the whole table has 54 bytes.
    storeU32(out.data(), swap ? reverseBytes32(static_cast<std::uint32_t>(body.size()))
                              : static_cast<std::uint32_t>(body.size()));
    std::copy(body.begin(), body.end(), out.begin() + 4);
    return out;
}

TEST_F(TableRecordTest, OlderTablesReadWithinTheirLength) {
    const std::vector<double> values = {1.5, -2, 3.14159265358979, 4};
    Bytes tooLong(4);
    // One more than the limit of 64000, with no data behind it. The expected code is the one for a
    // record not understood, so the limit has to be tested before the length is compared with the
    // bytes present.
    storeU32(tooLong.data(), 64001);
    Bytes pastEnd = oldTable(2, 2, false, {1, 2}, values, false);
    // One byte is missing while the stored length stays the same, so the length runs past the
    // data.
    pastEnd.pop_back();
    Bytes lengthCutsValues = oldTable(2, 2, false, {1, 2}, values, false);
    // The length drops from 50 to 42, which excludes the last value although its bytes are still
    // there. The reader must go by the length, not by the buffer.
    storeU32(lengthCutsValues.data(), loadU32(lengthCutsValues.data()) - 8);
    Bytes lengthCutsDescriptors = oldTable(2, 2, true, {1, 2}, {}, false);
    // After the 6 byte header a length of 8 leaves 2 bytes, less than one descriptor of 5.
    storeU32(lengthCutsDescriptors.data(), 8);
    // For successful reads the row count is sizes, headings and entries, so two entries give 4.
    // Columns out of order also return 0, but the table then has three rows.
    const struct {
        const char* name;
        Bytes bytes;
        VqdErrTag code;
        std::int32_t rows;
        bool swap = false;
    } cases[] = {
        {"inline descriptors", oldTable(2, 2, false, {1, 2}, values, false), 0, 4},
        {"a descriptor block, swapped", oldTable(2, 2, true, {1, 2}, values, true), 0, 4, true},
        {"columns out of order", oldTable(2, 2, false, {2, 1}, values, false), 0, 3},
        {"longer than 64000", tooLong, kResultRecordNotUnderstood, 0},
        {"no columns", oldTable(0, 2, false, {}, {}, false), kResultRecordNotUnderstood, 0},
        {"21 columns", oldTable(21, 1, false, {}, {}, false), kResultRecordNotUnderstood, 0},
        {"51 entries", oldTable(2, 51, false, {1, 2}, {}, false), kResultRecordNotUnderstood, 0},
        {"columns not the parents", oldTable(1, 1, false, {1}, {1}, false),
         kResultRecordNotUnderstood, 0},
        {"length past the bytes", pastEnd, kResultDocumentDamaged, 0},
        {"values past the length", lengthCutsValues, kResultDocumentDamaged, 0},
        {"descriptors past the length", lengthCutsDescriptors, kResultDocumentDamaged, 0},
    };
    for (const auto& c : cases) {
        GObj* t = userTable({a, b});
        const std::int32_t before = rows(t);
        OldTableResult result;
        const Bytes exact(c.bytes);
        EXPECT_EQ(readOldTableData(exact.data(), exact.size(), c.swap, t, &result),
                  c.code)
            << c.name;
        // A failed read must leave the number of rows as it was before.
        EXPECT_EQ(rows(t), c.code == 0 ? c.rows : before) << c.name;
    }
    GObj* t = userTable({a, b});
    OldTableResult result;
    const Bytes regular = oldTable(2, 2, false, {1, 2}, values, false);
    ASSERT_EQ(readOldTableData(regular.data(), regular.size(), false, t, &result), 0);
    // The consumed count includes the length word, so it equals the whole 54 bytes.
    EXPECT_EQ(result.consumed, regular.size());
    EXPECT_FALSE(result.irregular);
    // Values are stored entry by entry, so the first two of the four fill row 2.
    EXPECT_EQ(row(t, 2), (std::vector<std::string>{"1.5", "-2.0"}));
    // The first value of this row has many decimals, so only the presence of both cells is checked
    // and not their text.
    EXPECT_EQ(row(t, 3).size(), 2u);
}

}  // namespace
}  // namespace trellion::testing
