// Feeds arbitrary bytes to the reader of older documents' tables, in either
// byte order, on a user table with a few value parents. Every read must stay
// within the bytes it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/tables/table_old_record.h"
#include "fuzz_tables.h"

using namespace trellion;

namespace {

constexpr int kMaxParents = 21;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startTablesOnce();
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::uint8_t steer = input.take();
    const bool swap = (steer & 0x80) != 0;
    const std::vector<GObj*> parents = newFuzzValues((steer & 0x7f) % (kMaxParents + 1));
    const std::vector<std::uint8_t> bytes = input.rest();

    GObj* table = newFuzzTable(parents);
    OldTableResult result;
    if (readOldTableData(bytes.data(), bytes.size(), swap, table, &result) == 0 &&
        result.consumed > bytes.size()) {
        std::abort();
    }
    freeGObjRecord(table);
    freeFuzzObjects(parents);
    return 0;
}
