// Feeds arbitrary bytes to the label readers: the stored label record in
// both layouts (into an object's label and into a standalone record) and the
// label counter records. Text lengths must be bounded by the record, and a
// refused record must leave nothing allocated.
#include <cstddef>
#include <cstdint>

#include "core/encodings/text_encoding.h"
#include "fuzz_engine.h"
#include "mathtext/labels/label_records.h"
#include "mathtext/labels/label_text.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::uint8_t reader = input.take();
    const std::uint8_t extra = input.take();
    const std::vector<std::uint8_t> record = input.rest();
    RecordTransfer read;
    read.mode = TransferMode::Read;
    read.input = record.data();
    read.length = record.size();
    switch (reader % 4) {
        case 0:
        case 1: {
            LabelRecordOptions options;
            options.layout = reader % 4 == 0 ? LabelLayout::Current : LabelLayout::Older;
            options.encoding = extra % kTextEncodingCount;
            options.standalone = (extra & 0x80) != 0;
            ObjectLabel label;
            initLabelTextRecord(&label);
            convertStoredLabelText(read, &label, options);
            freeLabelTextRecord(&label);
            break;
        }
        case 2:
            transferLabelCountersRecord(read, currentSketch());
            break;
        default:
            transferLabelCounterRecord(read, currentSketch(), extra % 24);
            break;
    }
    return 0;
}
