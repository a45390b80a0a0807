// Feeds arbitrary bytes to the reader of a stored table (record 2317) on a
// user table with a few value parents. A record that reads must write, and
// reading that back must write the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/tables/table_kind.h"
#include "compute/tables/table_record.h"
#include "core/list_arena.h"
#include "fuzz_engine.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/record_transfer.h"

using namespace trellion;

namespace {

constexpr int kMaxParents = 4;

GObj* newTable(GObj* const* parents, int count) {
    GObj* table = newFuzzObject(kind::Table, constraint::UserTabulation);
    for (int i = 0; i < count; ++i) {
        listAppendPointer(&table->parents, parents[i]);
    }
    if (!initTable(table, nullptr)) {
        std::abort();
    }
    return table;
}

// The kind's own free slot releases the cells.
void release(GObj* table) {
    freeGObjRecord(table);
}

std::vector<std::uint8_t> written(GObj* table) {
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    streamTableData(measure, table);
    std::vector<std::uint8_t> out(measure.length);
    RecordTransfer transfer;
    transfer.mode = TransferMode::Write;
    transfer.output = out.data();
    transfer.length = out.size();
    if (isErrorCode(streamTableData(transfer, table))) {
        std::abort();
    }
    return out;
}

int read(GObj* table, const std::vector<std::uint8_t>& bytes) {
    RecordTransfer transfer;
    transfer.input = bytes.data();
    transfer.length = bytes.size();
    return streamTableData(transfer, table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startEngineTextOnce();
    static const bool installed = [] {
        installTables();
        return true;
    }();
    (void)installed;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const int parentCount = input.take() % (kMaxParents + 1);
    const std::vector<std::uint8_t> bytes = input.rest();

    GObj* parents[kMaxParents] = {};
    for (int i = 0; i < parentCount; ++i) {
        parents[i] = newFuzzObject(kind::Measure, constraint::MeasurementLength);
    }
    GObj* table = newTable(parents, parentCount);
    if (read(table, bytes) < 20) {
        const std::vector<std::uint8_t> first = written(table);
        GObj* again = newTable(parents, parentCount);
        if (isErrorCode(read(again, first)) || written(again) != first) {
            std::abort();
        }
        release(again);
    }
    release(table);
    for (int i = 0; i < parentCount; ++i) {
        freeGObjRecord(parents[i]);
    }
    return 0;
}
