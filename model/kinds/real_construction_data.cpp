/*
 * Moves an object's list of one or two doubles to and from a stored record, eight bytes per value.
 * Installation registers one handler per kind of construction data; each handler fixes the count
 * and passes on to the shared routine, which measures, writes or reads as the transfer's mode
 * asks.
 */
#include "model/kinds/real_construction_data.h"

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/position_record.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

constexpr std::size_t kRealBytes = 8;

std::int32_t streamOneReal(RecordTransfer& transfer, GObj* obj) {
    return streamRealConstructionData(transfer, obj, 1);
}

std::int32_t streamTwoReals(RecordTransfer& transfer, GObj* obj) {
    return streamRealConstructionData(transfer, obj, 2);
}

}  // namespace

std::int32_t streamRealConstructionData(RecordTransfer& transfer, GObj* obj, int count) {
    const std::size_t size = kRealBytes * static_cast<std::size_t>(count);
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        for (int i = 0; i < count; ++i) {
            storeF64(out + kRealBytes * static_cast<std::size_t>(i),
                     transformExtraValue(obj->constructionData, i));
        }
        return 0;
    };
    if (measureOrWriteRecord(transfer, size, write, code)) {
        return code;
    }
    // Measure and write have returned by now. A longer record, say 20 bytes for two reals, goes on
    // with the warning kept in `code`, and its first 16 bytes are used.
    code = positionRecordLengthCode(transfer.length, size);
    if (code == kResultDocumentDamaged) {
        return code;
    }
    // The new list is made before the object is touched, so a failed allocation leaves the old
    // values in place.
    ListRef values = 0;
    if (newListWithCount(count, &values, count) != 1) {
        return kResultOutOfMemory;
    }
    for (int i = 0; i < count; ++i) {
        setTransformExtraValue(values, i,
                               loadF64(transfer.input + kRealBytes * static_cast<std::size_t>(i)));
    }
    freeList(&obj->constructionData);
    obj->constructionData = values;
    return code;
}

void installRealConstructionData() {
    setConstructionDataStream(ConstructionData::OneReal, streamOneReal);
    setConstructionDataStream(ConstructionData::TwoReals, streamTwoReals);
}

}  // namespace trellion
