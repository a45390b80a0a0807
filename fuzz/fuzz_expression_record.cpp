// Feeds arbitrary bytes to the reader of an Expression object's stored
// record (tag 2311, or the previous version's short form) on an object with
// a few measurement parents. A record that reads must compute, and writing it
// and reading that back must give the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/calculations/expression_record.h"
#include "compute/expression_kind.h"
#include "compute/measurements/measurement.h"
#include "core/memory/list_arena.h"
#include "fuzz_engine.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/storage/record_transfer.h"

using namespace trellion;

namespace {

// Builds one Expression object over zero to four Measure parents, reads the input into it as a
// record and, if that works, computes it, writes it out and reads the result into a second object
// on the same parents. The first two bytes choose the format, the parent count and the
// construction, which stay the same for both objects because their bytes are compared exactly.
// Parents and children are linked in both directions, so an object has to be unlinked before it is
// freed.
constexpr int kMaxParents = 4;

GObj* newObject(KindId kind, ConstraintId construction) {
    return newFuzzObject(kind, construction);
}

// Takes obj out of its parents' children lists first, so that no parent keeps a pointer to freed
// memory. The parents are not freed here and must still be alive.
void release(GObj* obj) {
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        listRemovePointer(parent->children, obj, 1);
    }
    freeFuzzObject(obj);
}

// Streams twice: the measuring pass gives the length that sizes the buffer, then the writing pass
// fills it. A nonzero result from the second pass gives an empty vector.
std::vector<std::uint8_t> written(GObj* obj, std::int32_t format) {
    RecordTransfer measure;
    measure.mode = TransferMode::Measure;
    measure.layoutFormat = format;
    streamExpressionRecord(measure, obj);
    std::vector<std::uint8_t> out(measure.length);
    RecordTransfer transfer;
    transfer.mode = TransferMode::Write;
    transfer.output = out.data();
    transfer.length = out.size();
    transfer.layoutFormat = format;
    if (streamExpressionRecord(transfer, obj) != 0) {
        return {};
    }
    return out;
}

int read(GObj* obj, const std::vector<std::uint8_t>& bytes, std::int32_t format) {
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = bytes.data();
    transfer.length = bytes.size();
    transfer.layoutFormat = format;
    return streamExpressionRecord(transfer, obj);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        installComputedObjects();
        return true;
    }();
    (void)installed;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::int32_t format = (input.take() & 1) != 0 ? 5 : 4;
    const std::uint8_t steer = input.take();
    // Gives 0 to 4 parents, while the top bit picks the construction: 0x83 is 131, and 131 % 5
    // gives one parent under constraint::Function.
    const int parentCount = steer % (kMaxParents + 1);
    const ConstraintId construction = (steer & 0x80) != 0 ? constraint::Function
                                                           : constraint::Calculation;
    const std::vector<std::uint8_t> bytes = input.rest();

    GObj* parents[kMaxParents] = {};
    GObj* obj = newObject(kind::Expression, construction);
    for (int i = 0; i < parentCount; ++i) {
        parents[i] = newObject(kind::Measure, constraint::MeasurementLength);
        measureData(parents[i]).value = 1.5 * i;
        // Parent 2 has no defined value, so three or four parents also exercise computing with an
        // undefined one.
        measureData(parents[i]).valueDefined = i != 2;
        listAppendPointer(&obj->parents, parents[i]);
        listAppendPointer(&parents[i]->children, obj);
    }
    const int result = read(obj, bytes, format);
    if (result < 20) {
        computeMeasurement(obj, reinterpret_cast<GObj* const*>(listItems(obj->parents, nullptr)));
        const std::vector<std::uint8_t> first = written(obj, format);
        GObj* again = newObject(kind::Expression, construction);
        for (GObj* parent : listPointers<GObj>(obj->parents)) {
            listAppendPointer(&again->parents, parent);
            listAppendPointer(&parent->children, again);
        }
        // The read must come first, as it fills the object that is then written. It has to give
        // exactly 0, which is stricter than the limit of 20 above.
        if (read(again, first, format) != 0 || written(again, format) != first) {
            std::abort();
        }
        release(again);
    }
    // Goes before the parents, because release walks obj->parents and edits their children lists.
    release(obj);
    for (int i = 0; i < parentCount; ++i) {
        release(parents[i]);
    }
    return 0;
}
