/*
 * Packs copied sketch objects into a clipboard block and unpacks such a block again. Both
 * directions share the 12-byte prefix from the header, and a read reports failure through `found`
 * instead of an error code.
 */
#include "document/clipboard/script_clip_data.h"

#include <algorithm>
#include <new>

#include "core/streams/byte_order.h"

namespace trellion {

std::vector<std::uint8_t> writeScriptClipData(const Rect16& bounds,
                                              std::span<const std::uint8_t> sketchStream) {
    // A stream of 20 bytes gives a block of 32, with the stream starting at byte 12.
    std::vector<std::uint8_t> block(kScriptBlockPrefix + sketchStream.size());
    storeU32(block.data(), kScriptHeaderLength);
    storeU16(block.data() + 4, static_cast<std::uint16_t>(bounds.left));
    storeU16(block.data() + 6, static_cast<std::uint16_t>(bounds.top));
    storeU16(block.data() + 8, static_cast<std::uint16_t>(bounds.right));
    storeU16(block.data() + 10, static_cast<std::uint16_t>(bounds.bottom));
    std::copy(sketchStream.begin(), sketchStream.end(), block.begin() + kScriptBlockPrefix);
    return block;
}

ScriptClipRead readScriptFromClipboard(const ScriptClipboardBytes& clipboard) {
    ScriptClipRead read;
    // The old format is a stand-by for an absent current one; a current block that proves unusable
    // does not lead to it.
    std::optional<std::span<const std::uint8_t>> block = clipboard.current;
    if (!block) {
        read.isOldFormat = true;
        block = clipboard.old;
    }
    // A block shorter than its own header holds no sketch, whatever its
    // first value says.
    if (!block || block->size() < kScriptBlockPrefix || loadU32(block->data()) != kScriptHeaderLength) {
        return read;
    }
    const std::uint8_t* header = block->data() + 4;
    // The cast brings back negative sides: a stored 0xFFFF becomes -1.
    read.bounds = {static_cast<std::int16_t>(loadU16(header)),
                   static_cast<std::int16_t>(loadU16(header + 2)),
                   static_cast<std::int16_t>(loadU16(header + 4)),
                   static_cast<std::int16_t>(loadU16(header + 6))};
    try {
        read.sketchStream.assign(block->begin() + kScriptBlockPrefix, block->end());
    } catch (const std::bad_alloc&) {
        // `bounds` is already filled here, so callers have to go by `found`.
        read.sketchStream = {};
        return read;
    }
    read.found = true;
    return read;
}

}  // namespace trellion
