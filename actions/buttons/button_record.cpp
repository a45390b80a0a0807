/*
 * Converts a button's kind data to and from its stored bytes. Reading first parses into a separate
 * setup and touches the button only once the bytes are accepted; measuring and writing share one
 * path, so both arrive at the same size. The transfer's layout format decides, for both
 * directions, whether a head precedes the fixed part. A link's address passes through the
 * code-page conversion, and characters lost there give a warning while the record is still used.
 */
#include "actions/buttons/button_record.h"

#include <algorithm>
#include <cstring>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_kind.h"
#include "core/encodings/text_encoding.h"
#include "core/streams/byte_order.h"
#include "document/records/stored_text.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Rounds up to a multiple of 4: 0 stays 0, 5 becomes 8, 8 stays 8.
std::size_t padTo4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

// An encoding of 0 means the default one. UTF-16 is replaced by UTF-8 because the address is
// stored as bytes ended by a single zero. Writer and reader must both ask here, or they would
// disagree on the bytes.
int recordEncoding(const RecordTransfer& transfer) {
    const int encoding = transfer.textEncoding != 0 ? transfer.textEncoding : defaultTextEncoding();
    return encoding == kUtf16TextEncoding ? kUtf8TextEncoding : encoding;
}

bool storesHead(const RecordTransfer& transfer) {
    return transfer.layoutFormat >= kButtonRecordHeadFormat;
}

// Empty for other button types and for a link without an address, so the conversion never gets a
// null pointer.
std::u16string_view addressOf(const ButtonKindData& data) {
    return data.buttonType == button_type::LinkToAddress && data.linkAddress != nullptr
               ? std::u16string_view(data.linkAddress)
               : std::u16string_view();
}

// The address part: the stored string, padded to a multiple of 4.
std::size_t addressPartSize(const RecordTransfer& transfer, const ButtonKindData& data) {
    if (data.buttonType != button_type::LinkToAddress) {
        return 0;
    }
    int lossy = 0;
    // With no output buffer the conversion only returns the length it needs.
    return padTo4(convertToDocumentCodePage(recordEncoding(transfer), addressOf(data), &lossy,
                                            nullptr, 0));
}

// The offsets mirror those in parseButtonRecord; the six 16-bit values fill the 12 bytes of
// kButtonFixedPart exactly.
void storeFixedPart(std::uint8_t* out, const ButtonKindData& data) {
    storeU16(out, static_cast<std::uint16_t>(data.buttonType));
    storeU16(out + 2, data.buttonFlags);
    storeU16(out + 4, data.buttonParam);
    storeU16(out + 6, static_cast<std::uint16_t>(data.linkId));
    storeU16(out + 8, static_cast<std::uint16_t>(data.x));
    storeU16(out + 10, static_cast<std::uint16_t>(data.y));
}

// Called once to measure and once to write. A button without an address takes 12 + 12 = 24 bytes
// with the head and 12 without it.
VqdErrTag writeRecord(RecordTransfer& transfer, GObj* button) {
    ButtonKindData& data = buttonData(button);
    // The stored position is the frame's current corner, so the kind data is brought up to date
    // even when only measuring.
    data.x = button->screenBox.left;
    data.y = button->screenBox.top;
    const bool head = storesHead(transfer);
    // The previous format knows the first six types only.
    if (!head && data.buttonType > button_type::LinkToPage) {
        return kResultNotWritable;
    }
    const std::size_t address = head ? addressPartSize(transfer, data) : 0;
    const std::size_t size = (head ? kButtonRecordHead : 0) + kButtonFixedPart + address;
    if (transfer.mode == TransferMode::Measure) {
        transfer.length = size;
        return kResultSuccess;
    }
    // On a write the length comes in as the room available and leaves as the bytes used.
    if (transfer.output == nullptr || transfer.length < size) {
        return kResultDocumentDamaged;
    }
    std::uint8_t* out = transfer.output;
    // Clearing first also makes the padding after the address zero.
    std::memset(out, 0, size);
    if (head) {
        storeU32(out, kButtonRecordTag);
        // The total counts the head itself; the reader uses it as the offset of the record's end.
        storeU32(out + 4, static_cast<std::uint32_t>(size));
        storeU32(out + 8, kButtonFixedPart);
        out += kButtonRecordHead;
    }
    storeFixedPart(out, data);
    transfer.length = size;
    int lossy = 0;
    if (address != 0) {
        convertToDocumentCodePage(recordEncoding(transfer), addressOf(data), &lossy,
                                  out + kButtonFixedPart, 0);
    }
    return lossy != 0 ? kResultCharactersLost : kResultSuccess;
}

// A damaged record or an unknown type leaves the button as it was; milder warnings are carried
// through to the result.
VqdErrTag readRecord(const RecordTransfer& transfer, GObj* button) {
    ButtonSetup setup;
    std::u16string address;
    const VqdErrTag code = parseButtonRecord(transfer, &setup, &address);
    if (isErrorCode(code) || code == kResultRecordNotUnderstood) {
        return code;
    }
    ButtonKindData& data = buttonData(button);
    char16_t* copy = nullptr;
    // The copy is made before the old address is freed, so running out of memory changes nothing
    // in the button.
    if (setup.buttonType == button_type::LinkToAddress &&
        !copyButtonAddress(address, &copy)) {
        return kResultOutOfMemory;
    }
    freeButtonAddress(&data.linkAddress);
    // For every type but an address link the copy is null, which drops an address left from
    // before.
    data.linkAddress = copy;
    data.buttonType = setup.buttonType;
    data.buttonFlags = setup.buttonFlags;
    data.buttonParam = setup.buttonParam;
    data.linkId = setup.linkId;
    const Sketch* sketch = currentSketch();
    // Until the pages are known the state of a page link is its index; a
    // link pasted with a document stream finds its page at once.
    if (data.buttonType == button_type::LinkToPage) {
        data.buttonState = sketch != nullptr && sketch->mode == kSketchInsertingStored
                               ? pageIdOfIndex(&data.buttonFlags)
                               : data.buttonFlags;
    }
    // The entries were read before the type was known.
    const VqdErrTag settled = settleButtonEntries(button);
    // A custom tool's button keeps the place a new object gets.
    if (sketch == nullptr || sketch->mode != kSketchApplyingTool) {
        data.x = setup.x;
        data.y = setup.y;
        // Only the position is stored, so the frame keeps its size: a box from 10 to 90 read with
        // x = 30 then spans 30 to 110.
        const std::int16_t width = static_cast<std::int16_t>(button->screenBox.right - button->screenBox.left);
        const std::int16_t height = static_cast<std::int16_t>(button->screenBox.bottom - button->screenBox.top);
        button->screenBox = Rect16{static_cast<std::int16_t>(setup.x), static_cast<std::int16_t>(setup.y),
                                   static_cast<std::int16_t>(setup.x + width),
                                   static_cast<std::int16_t>(setup.y + height)};
    }
    return worseResult(code, settled);
}

}  // namespace

// Fills the setup without needing a button. The setup may already be partly filled when a failure
// code comes back, so the code has to be checked before it is used.
VqdErrTag parseButtonRecord(const RecordTransfer& transfer, ButtonSetup* setup,
                            std::u16string* address) {
    const std::uint8_t* in = transfer.input;
    if (in == nullptr) {
        return kResultDocumentDamaged;
    }
    std::size_t fixedAt = 0;
    std::size_t fixedLength = kButtonFixedPart;
    std::size_t end = transfer.length;
    // Without a head the fixed part starts at 0 and the record ends at the transfer's length.
    if (storesHead(transfer)) {
        if (transfer.length < kButtonRecordHead || loadU32(in) != kButtonRecordTag) {
            return kResultDocumentDamaged;
        }
        end = loadU32(in + 4);
        fixedLength = loadU32(in + 8);
        // The minimum keeps the unsigned subtraction from wrapping when the stored total is
        // shorter than the head.
        if (end > transfer.length || fixedLength > end - std::min(end, kButtonRecordHead) ||
            end < kButtonRecordHead) {
            return kResultDocumentDamaged;
        }
        fixedAt = kButtonRecordHead;
    }
    if (fixedLength < kButtonFixedPart || end < fixedAt + kButtonFixedPart) {
        return kResultDocumentDamaged;
    }
    // A longer fixed part is accepted: its first 12 bytes are read, the rest is skipped with a
    // warning.
    VqdErrTag code = fixedLength > kButtonFixedPart ? kResultReadWithWarning : kResultSuccess;
    const std::uint8_t* fixed = in + fixedAt;
    setup->buttonType = loadU16(fixed);
    setup->buttonFlags = loadU16(fixed + 2);
    setup->buttonParam = loadU16(fixed + 4);
    setup->linkId = loadU16(fixed + 6);
    // Coordinates are signed, so the stored 0xFFFE has to become -2 and not 65534.
    setup->x = static_cast<std::int16_t>(loadU16(fixed + 8));
    setup->y = static_cast<std::int16_t>(loadU16(fixed + 10));
    // An older reader left -1 for a link to no page.
    if (setup->buttonType == button_type::LinkToPage && setup->buttonFlags == 0xFFFF) {
        setup->buttonFlags = 0;
    }
    if (setup->buttonType >= button_type::Count) {
        return worseResult(code, kResultRecordNotUnderstood);
    }
    const std::size_t rest = fixedAt + fixedLength;
    if (setup->buttonType != button_type::LinkToAddress || !storesHead(transfer)) {
        return rest < end ? worseResult(code, kResultReadWithWarning) : code;
    }
    // The stored length must lie within the record, with its zero byte.
    if (end - rest < 3) {
        return kResultDocumentDamaged;
    }
    const std::size_t bytes = loadU16(in + rest);
    // With the address part at 24 and the end at 32, at most 8 - 3 = 5 bytes fit: two for the
    // length, five of text, and the zero at offset 31. The length is tested first so that the zero
    // byte is looked up inside the record.
    if (bytes > end - rest - 3 || in[rest + 2 + bytes] != 0) {
        return kResultDocumentDamaged;
    }
    int lossy = 0;
    encodedToWideString(address, reinterpret_cast<const char*>(in + rest + 2), bytes,
                        recordEncoding(transfer), &lossy);
    return lossy != 0 ? worseResult(code, kResultCharactersLost) : code;
}

VqdErrTag streamButtonKindData(RecordTransfer& transfer, GObj* button) {
    if (transfer.mode == TransferMode::Read) {
        return readRecord(transfer, button);
    }
    return writeRecord(transfer, button);
}

}  // namespace trellion
