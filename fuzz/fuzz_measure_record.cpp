// Feeds arbitrary bytes to the reader of a measurement's stored data (its
// caption record, then the value-format record) in a chosen layout version.
// A record that reads must write again, and what it writes must read back
// with the same name mode and precision.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/expression_kind.h"
#include "compute/measurements/measure_kind.h"
#include "compute/measurements/measurement.h"
#include "core/result_codes.h"
#include "fuzz_engine.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/storage/record_transfer.h"

using namespace trellion;

namespace {

// Reads the input into a new measurement, checks the limits of two fields, then writes the record
// and reads it into a second measurement. Both reads and the write use the same layout, so the two
// objects can be compared. The comparison covers precision and name mode, not the written bytes.
// The fuzz entry owns both measurements and gives them back through release.
GObj* newMeasurement() {
    GObjHead head;
    head.constraint = constraint::MeasurementDistance;
    GObj* obj = allocGObj(kind::Measure, head);
    if (obj == nullptr) {
        std::abort();
    }
    return obj;
}

// The measurement's data is freed first, since freeMeasureData reaches it through obj.
void release(GObj* obj) {
    freeMeasureData(obj);
    freeFuzzObject(obj);
}

// No mode is set here, so this relies on a new RecordTransfer starting out as a read.
int read(GObj* obj, const std::vector<std::uint8_t>& bytes, std::int32_t layout) {
    RecordTransfer transfer;
    transfer.input = bytes.data();
    transfer.length = bytes.size();
    transfer.layoutFormat = layout;
    return streamMeasureData(transfer, obj);
}

std::vector<std::uint8_t> written(GObj* obj, std::int32_t layout) {
    RecordTransfer settings;
    settings.layoutFormat = layout;
    return writtenRecord(settings, [obj](RecordTransfer& transfer) { return streamMeasureData(transfer, obj); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        startEngineTextOnce();
        installComputedObjects();
        return true;
    }();
    (void)installed;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    // Gives layouts 0 to 5; a byte of 17, for example, gives 5.
    const std::int32_t layout = input.take() % 6;
    const std::vector<std::uint8_t> bytes = input.rest();

    GObj* obj = newMeasurement();
    if (read(obj, bytes, layout) < kFirstErrorCode) {
        // This refers into obj's own data, so obj must stay alive until the copy has been compared
        // with it.
        const MeasureData& first = measureData(obj);
        if (first.precision > kLargestPrecision || first.nameMode > kCurrentLabel) {
            std::abort();
        }
        const std::vector<std::uint8_t> again = written(obj, layout);
        // An empty result counts as nothing written, and the read-back is skipped.
        if (!again.empty()) {
            GObj* copy = newMeasurement();
            if (read(copy, again, layout) >= kFirstErrorCode ||
                measureData(copy).precision != first.precision ||
                measureData(copy).nameMode != first.nameMode) {
                std::abort();
            }
            release(copy);
        }
    }
    release(obj);
    return 0;
}
