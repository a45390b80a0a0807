// Feeds arbitrary bytes to the reader of older documents' tables, in either
// byte order, on a user table with a few value parents. Every read must stay
// within the bytes it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/tables/table_kind.h"
#include "compute/tables/table_old_record.h"
#include "core/list_arena.h"
#include "fuzz_engine.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj_alloc.h"

using namespace trellion;

namespace {

constexpr int kMaxParents = 21;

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
    const std::uint8_t steer = input.take();
    const int parentCount = (steer & 0x7f) % (kMaxParents + 1);
    const bool swap = (steer & 0x80) != 0;
    const std::vector<std::uint8_t> bytes = input.rest();

    std::vector<GObj*> parents;
    GObj* table = newFuzzObject(kind::Table, constraint::UserTabulation);
    for (int i = 0; i < parentCount; ++i) {
        parents.push_back(newFuzzObject(kind::Measure, constraint::MeasurementLength));
        listAppendPointer(&table->parents, parents.back());
    }
    if (!initTable(table, nullptr)) {
        std::abort();
    }
    OldTableResult result;
    if (readOldTableData(bytes.data(), bytes.size(), swap, table, &result) == 0 &&
        result.consumed > bytes.size()) {
        std::abort();
    }
    freeGObjRecord(table);
    for (GObj* parent : parents) {
        freeGObjRecord(parent);
    }
    return 0;
}
