// Feeds arbitrary bytes to the caption text reader (record 2300, or the
// headerless earliest layout) in a chosen layout version and text encoding.
// A record that reads must write again, and what it writes must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/result_codes.h"
#include "fuzz_engine.h"
#include "mathtext/captions/caption_record.h"
#include "mathtext/captions/text_kind.h"
#include "mathtext/captions/text_object.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj_alloc.h"
#include "model/objects/storage/record_transfer.h"

using namespace trellion;

namespace {

// Aborts when allocation or set-up fails, so callers use the result without a null check. Each
// caption made here goes back through release().
GObj* newCaption() {
    GObjHead head;
    head.constraint = constraint::Free;
    GObj* obj = allocGObj(kind::Text, head);
    if (obj == nullptr || !initTextKindData(obj, nullptr)) {
        std::abort();
    }
    return obj;
}

// The kind data goes first, because freeing it still needs the object's record.
void release(GObj* obj) {
    freeTextKindData(obj);
    freeGObjRecord(obj);
}

// The transfer only points into the bytes, so they must outlive the call. Layout and encoding must
// match those the bytes were written with.
VqdErrTag read(GObj* obj, const std::vector<std::uint8_t>& bytes, std::int32_t layout,
               std::int32_t encoding) {
    RecordTransfer transfer;
    transfer.input = bytes.data();
    transfer.length = bytes.size();
    transfer.layoutFormat = layout;
    transfer.textEncoding = encoding;
    return readCaptionRecord(transfer, obj);
}

std::vector<std::uint8_t> written(GObj* obj, std::int32_t layout, std::int32_t encoding) {
    RecordTransfer settings;
    settings.layoutFormat = layout;
    settings.textEncoding = encoding;
    return writtenRecord(settings, [obj](RecordTransfer& transfer) { return writeCaptionText(transfer, obj); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser, so the set-up runs once per process, before the first caption is made.
    static const bool installed = [] {
        startEngineTextOnce();
        installTextKind();
        return true;
    }();
    (void)installed;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    // The remainder keeps the layout within 0 to 5: a byte of 8 gives 2. The order of the takes is
    // the input format, so changing it gives saved inputs a new meaning.
    const std::int32_t layout = input.take() % 6;
    // UTF-8 or Windows Western: the encodings documents hold most.
    const std::int32_t encoding = (input.take() & 1) != 0 ? 9 : 3;
    const std::vector<std::uint8_t> bytes = input.rest();

    GObj* obj = newCaption();
    // Any code below the first error code counts as read, not just zero.
    if (read(obj, bytes, layout, encoding) < kFirstErrorCode) {
        const std::vector<std::uint8_t> again = written(obj, layout, encoding);
        // An empty result leaves nothing to read back, so it isn't treated as a failure.
        if (!again.empty()) {
            // A fresh caption, so nothing left from the first read can help the second.
            GObj* copy = newCaption();
            // Only the result code is checked; the two captions' texts aren't compared.
            if (read(copy, again, layout, encoding) >= kFirstErrorCode) {
                std::abort();
            }
            release(copy);
        }
    }
    // Reached after a refused record too, so a failed read must leave the caption fit to free.
    release(obj);
    return 0;
}
