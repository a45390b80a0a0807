/*
 * Moves an object's construction data between its item list and a record, in both directions,
 * through one function with a shared shape per layout. The two word layouts differ only in the
 * count they pass to streamWordsData. installConstructionDataStreams then registers a stream for
 * each of four layouts.
 */
#include "model/constraints/construction_data_streams.h"

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/position_record.h"
#include "model/kinds/real_construction_data.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

constexpr std::size_t kWordBytes = 4;

std::int32_t streamThreeReals(RecordTransfer& transfer, GObj* object) {
    return streamRealConstructionData(transfer, object, 3);
}
std::int32_t streamFourBytes(RecordTransfer& transfer, GObj* object) {
    return streamWordsData(transfer, object, 1);
}
std::int32_t streamTwelveBytes(RecordTransfer& transfer, GObj* object) {
    return streamWordsData(transfer, object, 3);
}

}  // namespace

std::int32_t streamWordsData(RecordTransfer& transfer, GObj* object, int count) {
    const std::size_t size = kWordBytes * static_cast<std::size_t>(count);
    int code = 0;
    const auto write = [&](std::uint8_t* out) {
        for (int i = 0; i < count; ++i) {
            const auto item = static_cast<std::uint32_t>(listItem(object->constructionData, i));
            storeU32(out + kWordBytes * static_cast<std::size_t>(i), item);
        }
        return 0;
    };
    // Measuring and writing end here with their result in `code`; only reading goes on below.
    if (measureOrWriteRecord(transfer, size, write, code)) {
        return code;
    }
    code = positionRecordLengthCode(transfer.length, size);
    // A record longer than the words passes this test and keeps its code for the final return.
    // With a count of 3, bytes after the twelfth are not read.
    if (code == kResultDocumentDamaged || transfer.input == nullptr) {
        return kResultDocumentDamaged;
    }
    ListRef list = 0;
    if (newListWithCount(count, &list, count) == 0) {
        return kResultOutOfMemory;
    }
    ListItem* items = listItems(list, nullptr);
    for (int i = 0; i < count; ++i) {
        items[i] = loadU32(transfer.input + kWordBytes * static_cast<std::size_t>(i));
    }
    // The old list is freed only after the new one is filled, so a damaged record or a failed
    // allocation leaves the object's data as it was.
    freeList(&object->constructionData);
    object->constructionData = list;
    return code;
}

void installConstructionDataStreams() {
    setConstructionDataStream(ConstructionData::ThreeReals, streamThreeReals);
    setConstructionDataStream(ConstructionData::FourBytes, streamFourBytes);
    setConstructionDataStream(ConstructionData::TwelveBytes, streamTwelveBytes);
    setConstructionDataStream(ConstructionData::Transformation, streamTransformationData);
}

}  // namespace trellion
