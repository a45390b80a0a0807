// Feeds arbitrary bytes to the object header and sketch header readers, as
// the document layer hands them over (a RecordTransfer in read mode): every
// field must be read only from inside the record, in every format.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/object_header.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/sketch_header.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const std::uint8_t mode = input.take();
    const std::vector<std::uint8_t> record = input.rest();
    RecordTransfer transfer;
    transfer.mode = TransferMode::Read;
    transfer.input = record.data();
    transfer.length = record.size();
    // Formats 0 to 7 around the real ones (1 to 5).
    transfer.colourFormat = (mode >> 1) & 7;
    transfer.layoutFormat = (mode >> 4) & 7;
    if (mode & 1) {
        GObjHead head;
        transferObjectHeader(transfer, head);
    } else {
        Sketch* sketch = currentSketch();
        DocumentWindowSize window;
        SketchHeaderContext context{(mode & 0x80) ? &window : nullptr, 0};
        transferSketchHeader(transfer, *sketch, context);
    }
    return 0;
}
