#include "model/constraints/construction_data_streams.h"

#include "core/byte_order.h"
#include "core/list_arena.h"
#include "core/result_codes.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj.h"
#include "model/objects/record_transfer.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

// `count` items of `itemBytes` stored bytes; each item lives in one list slot.
std::int32_t streamItems(RecordTransfer& transfer, GObj* object, int count, std::size_t itemBytes) {
    const std::size_t size = itemBytes * static_cast<std::size_t>(count);
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = size;
            return kResultSuccess;
        case TransferMode::Write: {
            if (transfer.output == nullptr || transfer.length < size) {
                return kResultDocumentDamaged;
            }
            for (int i = 0; i < count; ++i) {
                const auto item = static_cast<std::uint64_t>(listItem(object->constructionData, i));
                std::uint8_t* out = transfer.output + itemBytes * static_cast<std::size_t>(i);
                if (itemBytes == 8) {
                    storeU64(out, item);
                } else {
                    storeU32(out, static_cast<std::uint32_t>(item));
                }
            }
            transfer.length = size;
            return kResultSuccess;
        }
        case TransferMode::Read:
            break;
    }
    if (transfer.input == nullptr || transfer.length < size) {
        return kResultDocumentDamaged;
    }
    ListRef list = 0;
    if (newListWithCount(count, &list, count) == 0) {
        return kResultOutOfMemory;
    }
    ListItem* items = listItems(list, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* in = transfer.input + itemBytes * static_cast<std::size_t>(i);
        items[i] = static_cast<ListItem>(itemBytes == 8 ? loadU64(in) : loadU32(in));
    }
    freeList(&object->constructionData);
    object->constructionData = list;
    return transfer.length > size ? kResultReadWithWarning : kResultSuccess;
}

std::int32_t streamOneReal(RecordTransfer& transfer, GObj* object) {
    return streamRealsData(transfer, object, 1);
}
std::int32_t streamTwoReals(RecordTransfer& transfer, GObj* object) {
    return streamRealsData(transfer, object, 2);
}
std::int32_t streamThreeReals(RecordTransfer& transfer, GObj* object) {
    return streamRealsData(transfer, object, 3);
}
std::int32_t streamFourBytes(RecordTransfer& transfer, GObj* object) {
    return streamWordsData(transfer, object, 1);
}
std::int32_t streamTwelveBytes(RecordTransfer& transfer, GObj* object) {
    return streamWordsData(transfer, object, 3);
}

}  // namespace

std::int32_t streamRealsData(RecordTransfer& transfer, GObj* object, int count) {
    return streamItems(transfer, object, count, 8);
}

std::int32_t streamWordsData(RecordTransfer& transfer, GObj* object, int count) {
    return streamItems(transfer, object, count, 4);
}

void installConstructionDataStreams() {
    setConstructionDataStream(ConstructionData::OneReal, streamOneReal);
    setConstructionDataStream(ConstructionData::TwoReals, streamTwoReals);
    setConstructionDataStream(ConstructionData::ThreeReals, streamThreeReals);
    setConstructionDataStream(ConstructionData::FourBytes, streamFourBytes);
    setConstructionDataStream(ConstructionData::TwelveBytes, streamTwelveBytes);
    setConstructionDataStream(ConstructionData::Transformation, streamTransformationData);
}

}  // namespace trellion
