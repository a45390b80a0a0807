/*
 * Reads, writes and measures the stored text of a caption. A read first finds the origin and the
 * text bytes in the input, then builds a tree from them, and changes the object only once that
 * tree exists. A write turns the tree into bytes first, since the record's size follows from their
 * count, and measuring shares that path up to the size. The layout format decides at both ends
 * whether a header is present and whether the bytes are markup or plain text, so the two
 * directions must be changed together.
 */
#include "mathtext/captions/caption_record.h"

#include <string>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/byte_order.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

namespace {

constexpr std::size_t kOriginBytes = 4;
constexpr std::size_t kLengthBytes = 2;

// text points into the transfer's input and owns nothing, so it lasts only as long as that buffer.
struct StoredText {
    Point16 origin{};
    const std::uint8_t* text = nullptr;
    std::size_t length = 0;
};

std::size_t evenUp(std::size_t n) {
    return (n + 1) & ~std::size_t{1};
}

// Bytes of the text part: length, text and zero byte, padded to even.
std::size_t textPartBytes(std::size_t n) {
    // Text of 3 bytes takes 2 + 3 + 1 = 6; text of 4 takes 7, rounded up to 8.
    return evenUp(kLengthBytes + n + 1);
}

// The document's 8-bit encoding; UTF-16 has no place in this record.
int recordEncoding(const RecordTransfer& transfer) {
    const int encoding = transfer.textEncoding != 0 ? transfer.textEncoding : defaultTextEncoding();
    return encoding == kUtf16TextEncoding ? kUtf8TextEncoding : encoding;
}

Point16 originAt(const std::uint8_t* at) {
    // Both halves are loaded unsigned and cast back to signed, so 0xFFFF becomes -1 and negative
    // positions survive.
    return Point16{static_cast<std::int16_t>(loadU16(at)), static_cast<std::int16_t>(loadU16(at + 2))};
}

VqdErrTag locateText(const RecordTransfer& transfer, StoredText* out) {
    const std::uint8_t* in = transfer.input;
    if (in == nullptr) {
        return kResultDocumentDamaged;
    }
    if (transfer.layoutFormat <= kHeaderlessCaptionLayout) {
        if (transfer.length < kOriginBytes + kLengthBytes) {
            return kResultDocumentDamaged;
        }
        const std::size_t n = loadU16(in + kOriginBytes);
        // With n = 4 the record needs 4 + 2 + 4 + 1 = 11 bytes. The closing zero must be there,
        // but the padding byte that the writer adds is not demanded.
        if (kOriginBytes + kLengthBytes + n + 1 > transfer.length) {
            return kResultDocumentDamaged;
        }
        *out = StoredText{originAt(in), in + kOriginBytes + kLengthBytes, n};
        return kResultSuccess;
    }
    std::uint32_t size = 0;
    if (const VqdErrTag error = captionRecordSize(in, transfer.length, &size)) {
        return error;
    }
    *out = StoredText{captionRecordPosition(in), in + kCaptionTextOffset + kLengthBytes,
                      loadU16(in + kCaptionTextOffset)};
    return kResultSuccess;
}

VqdErrTag treeFromText(const RecordTransfer& transfer, const StoredText& stored, MfsNode** tree) {
    const int encoding = recordEncoding(transfer);
    if (transfer.layoutFormat >= kFirstMarkupCaptionLayout) {
        MfsParseOptions options;
        options.encoding = encoding;
        options.fontIdMapper = transfer.fontIdMapper;
        const int parsed = parseMfsMarkup(&options, tree, stored.text, stored.length);
        if (parsed == kMfsParseNoMemory) {
            return kResultOutOfMemory;
        }
        // Other nonzero parser answers are accepted as long as a tree came out.
        if (parsed == kMfsParseSyntaxError || *tree == nullptr) {
            freeMfsTree(*tree);
            *tree = nullptr;
            return kResultRecordNotUnderstood;
        }
        // A caption's root is a lines node; markup from elsewhere may lack it.
        if (findMfsLineNode(*tree) == nullptr && ensureMfsLines(tree, 0, 0) == 0) {
            freeMfsTree(*tree);
            *tree = nullptr;
            return kResultOutOfMemory;
        }
        return options.lossy != 0 ? kResultCharactersLost : kResultSuccess;
    }
    *tree = mfsFromPlainText(reinterpret_cast<const char*>(stored.text), stored.length, encoding);
    if (*tree == nullptr || ensureMfsLines(tree, 0, 0) == 0) {
        freeMfsTree(*tree);
        *tree = nullptr;
        return kResultOutOfMemory;
    }
    return kResultSuccess;
}

// The text as the record stores it; false with *lost set when characters
// had no form in the encoding.
std::string recordText(const RecordTransfer& transfer, const MfsNode* tree, bool* lost) {
    *lost = false;
    if (tree == nullptr) {
        return {};
    }
    const int encoding = recordEncoding(transfer);
    MfsWriteOptions options;
    options.fontIdMapper = transfer.fontIdMapper;
    const bool markup = transfer.layoutFormat >= kFirstMarkupCaptionLayout;
    options.encoding = markup ? encoding : kUtf8TextEncoding;
    if (!markup) {
        options.flags = kMfsWritePlainText;
    }
    // The first call, without a buffer, is there for the size; the second fills the string made to
    // fit.
    std::string text(writeMfsMarkup(tree, nullptr, &options), '\0');
    writeMfsMarkup(tree, text.data(), &options);
    *lost = (options.flags & kMfsWriteLostCharacters) != 0;
    if (markup || encoding == kUtf8TextEncoding || text.empty()) {
        return text;
    }
    // Plain text goes from UTF-8 through UTF-16 into the document's encoding.
    const int bytes = static_cast<int>(text.size());
    int lossy = 0;
    const int units = encodedTextToWide(kUtf8TextEncoding, 0, text.data(), bytes, nullptr, &lossy);
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    char16_t* into = wide.data();
    encodedTextToWide(kUtf8TextEncoding, units, text.data(), bytes, &into, &lossy);
    int usedDefault = 0;
    // No bytes here for a nonempty text counts as loss below, so the caller is told instead of
    // getting an empty caption without notice.
    const int length = wideToEncodedText(encoding, wide.data(), units, nullptr, 0, &usedDefault);
    std::string encoded(static_cast<std::size_t>(length), '\0');
    char* out = encoded.data();
    wideToEncodedText(encoding, wide.data(), units, &out, length, &usedDefault);
    *lost = *lost || lossy != 0 || usedDefault != 0 || (units > 0 && length == 0);
    return encoded;
}

// With a header, n = 3 gives 16 + 6 = 22, rounded to 24; a headerless record takes 4 + 6 = 10
// without that rounding.
std::size_t storedBytes(const RecordTransfer& transfer, std::size_t n) {
    if (transfer.layoutFormat <= kHeaderlessCaptionLayout) {
        return kOriginBytes + textPartBytes(n);
    }
    return captionRecordEnd(static_cast<std::uint32_t>(kCaptionTextOffset + textPartBytes(n)));
}

}  // namespace

VqdErrTag captionRecordSize(const std::uint8_t* record, std::size_t available,
                            std::uint32_t* size) {
    if (record == nullptr || available < kCaptionTextOffset + kLengthBytes ||
        loadU32(record) != kCaptionRecordTag) {
        return kResultDocumentDamaged;
    }
    const std::uint32_t stored = loadU32(record + 4);
    const std::size_t n = loadU16(record + kCaptionTextOffset);
    // The stored size must lie within the input and cover the text and its zero byte: n = 4 needs
    // 16 + 2 + 4 + 1 = 23, so 23 passes and 22 does not.
    if (stored > available || kCaptionTextOffset + kLengthBytes + n + 1 > stored) {
        return kResultDocumentDamaged;
    }
    *size = stored;
    return kResultSuccess;
}

std::size_t captionRecordEnd(std::uint32_t size) {
    // The size is widened before 3 is added, so with a 64-bit size_t a value near the 32-bit limit
    // does not wrap to 0.
    return (static_cast<std::size_t>(size) + 3) & ~std::size_t{3};
}

Point16 captionRecordPosition(const std::uint8_t* record) {
    return originAt(record + kCaptionHeaderBytes);
}

std::size_t copyCaptionRecordText(const std::uint8_t* record, char* out, std::size_t capacity) {
    const std::size_t n = loadU16(record + kCaptionTextOffset);
    // A text longer than capacity is cut, and the count returned is that of the bytes copied, not
    // of the stored text.
    const std::size_t copied = n < capacity ? n : capacity;
    for (std::size_t i = 0; i < copied; ++i) {
        out[i] = static_cast<char>(record[kCaptionTextOffset + kLengthBytes + i]);
    }
    return copied;
}

std::size_t trimCaptionRecordText(const char* text, std::size_t length) {
    // "x = " of length 4 loses blank, sign and blank and gives 1; a text of nothing but such
    // characters gives 0.
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '=')) {
        --length;
    }
    return length;
}

VqdErrTag readCaptionRecord(RecordTransfer& transfer, GObj* obj) {
    StoredText stored;
    if (const VqdErrTag error = locateText(transfer, &stored)) {
        return error;
    }
    MfsNode* tree = nullptr;
    const VqdErrTag result = treeFromText(transfer, stored, &tree);
    // The tree, not the result, decides here: lost characters come with a nonzero result and a
    // usable tree.
    if (tree == nullptr) {
        return result;
    }
    TextData& data = textData(obj);
    freeMfsTree(data.tree);
    data.tree = tree;
    const int width = obj->screenBox.right - obj->screenBox.left;
    const int height = obj->screenBox.bottom - obj->screenBox.top;
    // The box moves to the stored origin and keeps its size; a left edge of 32700 with width 100
    // ends at 32767 rather than wrapping.
    obj->screenBox = Rect16{stored.origin.x, stored.origin.y,
                            clampToInt16(stored.origin.x + width),
                            clampToInt16(stored.origin.y + height)};
    if (!allocReferenceParts(obj)) {
        return kResultOutOfMemory;
    }
    return result;
}

VqdErrTag writeCaptionText(RecordTransfer& transfer, GObj* obj) {
    bool lost = false;
    const std::string text = recordText(transfer, textData(obj).tree, &lost);
    // Checked before anything is stored, because the cast to the u16 length would silently drop
    // the high bits.
    if (text.size() > kLongestCaptionText) {
        return kResultCaptionTooLong;
    }
    const std::size_t total = storedBytes(transfer, text.size());
    // Measuring has to encode the whole text to know its size, and it reports success even if
    // characters were lost; the write gives that warning.
    if (transfer.mode == TransferMode::Measure) {
        transfer.length = total;
        return kResultSuccess;
    }
    if (transfer.output == nullptr || transfer.length < total) {
        return kResultBadTransferMode;
    }
    std::uint8_t* out = transfer.output;
    // Zeroing first supplies the closing zero byte and the padding, which are not written
    // separately.
    for (std::size_t i = 0; i < total; ++i) {
        out[i] = 0;
    }
    std::uint8_t* origin = out;
    if (transfer.layoutFormat > kHeaderlessCaptionLayout) {
        storeU32(out, kCaptionRecordTag);
        storeU32(out + 4, static_cast<std::uint32_t>(total));
        // For 3 text bytes the 24-byte record has the tag at 0, the size at 4, the extension
        // length at 8, the origin at 12, the text length at 16, the text at 18 and zeros from 21.
        storeU32(out + 8, kOriginBytes);
        origin = out + kCaptionHeaderBytes;
    }
    storeU16(origin, static_cast<std::uint16_t>(obj->screenBox.left));
    storeU16(origin + 2, static_cast<std::uint16_t>(obj->screenBox.top));
    std::uint8_t* part = origin + kOriginBytes;
    storeU16(part, static_cast<std::uint16_t>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        part[kLengthBytes + i] = static_cast<std::uint8_t>(text[i]);
    }
    transfer.length = total;
    return lost ? kResultCharactersLost : kResultSuccess;
}

VqdErrTag streamCaptionRecord(RecordTransfer& transfer, GObj* obj) {
    switch (transfer.mode) {
        case TransferMode::Read:
            return readCaptionRecord(transfer, obj);
        case TransferMode::Write:
        case TransferMode::Measure:
            return writeCaptionText(transfer, obj);
    }
    return kResultBadTransferMode;
}

}  // namespace trellion
