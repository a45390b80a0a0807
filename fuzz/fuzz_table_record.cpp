// Feeds arbitrary bytes to the reader of a stored table (record 2317) on a
// user table with a few value parents. A record that reads must write, and
// reading that back must write the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/tables/table_record.h"
#include "fuzz_tables.h"
#include "model/objects/storage/record_transfer.h"

using namespace trellion;

namespace {

constexpr int kMaxParents = 4;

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
    startTablesOnce();
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::vector<GObj*> parents = newFuzzValues(input.take() % (kMaxParents + 1));
    const std::vector<std::uint8_t> bytes = input.rest();

    GObj* table = newFuzzTable(parents);
    if (read(table, bytes) < 20) {
        const std::vector<std::uint8_t> first = written(table);
        GObj* again = newFuzzTable(parents);
        if (isErrorCode(read(again, first)) || written(again) != first) {
            std::abort();
        }
        freeGObjRecord(again);
    }
    freeGObjRecord(table);
    freeFuzzObjects(parents);
    return 0;
}
