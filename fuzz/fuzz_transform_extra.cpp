// Feeds arbitrary bytes to the reader of a transformed image's extra data
// (fixed angles, factors and distances) for every transformation row and both
// framings: a record too short is damaged, an unknown unit or file code is
// refused, and whatever list it makes holds the row's slots. With bit 3 of
// the framing byte the bytes go to the colour-by-value settings instead, and
// the settings read are used on a few values.
#include <cstddef>
#include <cstdint>

#include "core/memory/list_arena.h"
#include "fuzz_engine.h"
#include "model/constraints/constraint_functions.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/colour_by_value.h"
#include "model/transform/transform_extra.h"

using namespace trellion;

namespace {

ConstraintId fileCodeToType(std::int32_t code) {
    return code >= 0 && code < 64 ? static_cast<ConstraintId>(code) : kUnknownConstraint;
}

void readColourSettings(const std::vector<std::uint8_t>& record) {
    static const bool installed = [] {
        installColourisedCopies();
        return true;
    }();
    (void)installed;
    GObjHead head;
    head.constraint = constraint::ColorizeUnivariate;
    GObj* image = allocGObj(kind::Point, head);
    if (image == nullptr) {
        return;
    }
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = record.data();
    transfer.length = record.size();
    ColorizeSettings settings;
    if (constructionDataStream(constraint::ColorizeUnivariate)(transfer, image) == 0 &&
        readColorizeSettings(image->constructionData, &settings)) {
        const double values[3] = {settings.minimum, 0.5, settings.maximum * 3};
        volatile std::uint32_t word =
            colorWordOf(parametricColor(settings.minimum, settings.maximum, values[1],
                                        settings.word & kColorRangeModeMask, true)) ^
            colorWordOf(parametricColor3(settings.word & kColorRangeModeMask, values,
                                         settings.minimum, settings.maximum, false));
        (void)word;
    }
    freeGObjRecord(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const TransformRow* row = transformRow(input.take() % kTransformRowCount);
    const std::uint8_t framingBits = input.take();
    if (row == nullptr) {
        return 0;
    }
    TransformExtraFraming framing;
    framing.olderFormat = framingBits & 1;
    framing.wideTypeField = framingBits & 2;
    framing.fileCodeMap = (framingBits & 4) ? fileCodeToType : nullptr;
    const std::vector<std::uint8_t> record = input.rest();
    if (framingBits & 8) {
        readColourSettings(record);
        return 0;
    }
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = record.data();
    transfer.length = record.size();
    ConstraintId type = 0;
    ListRef extra = 0;
    if (streamTransformExtra(transfer, framing, *row, type, extra) == 0 && extra != 0) {
        // Every slot the row's layout names must be there to read.
        const int slots = transformExtraLayout(*row).slots;
        for (int i = 0; i < slots; ++i) {
            volatile double value = transformExtraValue(extra, i);
            (void)value;
        }
    }
    freeList(&extra);
    return 0;
}
