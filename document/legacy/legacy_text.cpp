// Text objects of older documents: plain 8-bit text in the document's
// encoding, wrapped to the stored box.
#include <string>

#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/styles/mfs_text_style.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_codes.h"
#include "document/legacy/legacy_object_fields.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr std::size_t kLittleHeadSize = 6;  // three u16, the third the text length
constexpr std::uint8_t kLittleHeadSwap[] = {3, 2, 0};
constexpr std::size_t kBigHeadSize = 14;  // u32 block length, five u16, the fifth a run count
constexpr std::uint8_t kBigHeadSwap[] = {1, 4, 5, 2, 0};
constexpr std::uint8_t kU16Swap[] = {1, 2, 0};
// Five u16 of the head and the u16 text length make 10 + 2 bytes. The block length does not count
// its own four bytes.
constexpr std::int64_t kBigBlockFields = 12;
constexpr std::int32_t kLeastWrapWidth = 10;
constexpr std::size_t kFontIdAt = 24;

// The text's length, with the stream at its first byte; in the big-endian
// flavour also the bytes of the block after the text.
VqdErrTag readTextHead(LegacyRead& read, std::uint16_t* length, std::int64_t* rest) {
    *rest = 0;
    if (!read.bigEndian) {
        std::uint8_t head[kLittleHeadSize] = {};
        const VqdErrTag code = readLegacySwapped(read, head, kLittleHeadSize, kLittleHeadSwap);
        *length = legacyU16(head + 4);
        return code;
    }
    std::uint8_t head[kBigHeadSize] = {};
    std::uint8_t last[2] = {};
    // The head ends in the run count, and the text length lies behind the runs at two bytes each,
    // so the runs must be skipped before it can be read.
    VqdErrTag code = readLegacySwapped(read, head, kBigHeadSize, kBigHeadSwap);
    const std::int64_t runs = legacyU16(head + 12);
    if (code == 0) {
        code = skipLegacyBytes(read.ref, 2 * runs);
    }
    if (code == 0) {
        code = readLegacySwapped(read, last, 2, kU16Swap);
    }
    *length = legacyU16(last);
    *rest = static_cast<std::int64_t>(legacyU32(head)) - kBigBlockFields - 2 * runs - *length;
    // A block length of 50 with 3 runs and 20 text bytes leaves 50 - 12 - 6 - 20 = 12 bytes to
    // skip. A negative rest means the block is too short for its own runs and text; an earlier
    // read error takes precedence.
    return code != 0 ? code : *rest < 0 ? kResultDocumentDamaged : 0;
}

MfsTextStyle textStyleOf(const LegacyRead& read, const std::uint8_t* record) {
    const std::uint16_t flags = legacyU16(record + kTextFlagsAt);
    MfsTextStyle style{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    // A little-endian font id is the file's own number and stands only until readLegacyTrailer
    // replaces it. That trailer is not read for big-endian files, so their texts keep the starting
    // font.
    if (!read.bigEndian) {
        style.font = legacyI16(record + kFontIdAt);
    }
    style.size =
        static_cast<std::int16_t>(legacyTextSize(legacyU16(record + kTextSizeAt), read.bigEndian));
    // A flag becomes 2 when set and 1 when clear: flags of 0x5 give bold 2, italic 1, underline 2.
    style.bold = (flags & 0x1) != 0 ? 2 : 1;
    style.italic = (flags & 0x2) != 0 ? 2 : 1;
    style.underline = (flags & 0x4) != 0 ? 2 : 1;
    return style;
}

}  // namespace

VqdErrTag readLegacyText(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    std::uint16_t length = 0;
    std::int64_t rest = 0;
    VqdErrTag code = readTextHead(read, &length, &rest);
    std::string bytes(length, '\0');
    if (code == 0) {
        code = streamRead(bytes.data(), read.ref, length);
    }
    if (code == 0) {
        // The rest is 0 in the little-endian flavour. In the other it moves the stream past the
        // block's tail to the parent numbers read next.
        code = skipLegacyBytes(read.ref, rest);
    }
    if (code != 0) {
        return code;
    }
    std::vector<GObj*> parents;
    VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    // A text that hangs on other objects keeps its words and its place and
    // goes with them: a caption that depends on its parents.
    ListRef list = 0;
    // The list stays 0 when there are no parents, and that 0 later picks the free text over the
    // dependent one.
    if (!parents.empty() && !legacyParentList(parents, &list)) {
        return kResultOutOfMemory;
    }
    const std::int16_t left = legacyI16(record + kBoundsAt);
    const std::int16_t top = legacyI16(record + kBoundsAt + 2);
    // Taken in 32 bits, as the difference of two 16-bit edges can pass 32767: left -20000 and
    // right 20000 give 40000.
    const std::int32_t width = legacyI16(record + kBoundsAt + 4) - left;
    TextCreationData data;
    data.style = textStyleOf(read, record);
    data.origin = Point16{left, top};
    data.tree = mfsFromPlainText(bytes.data(), bytes.size(), read.textEncoding);
    // Only a width above 10 is handed on: left 100 and right 340 pass 240, while left 100 and
    // right 105 pass 0.
    if (data.tree == nullptr ||
        ensureMfsLines(&data.tree, 0, width > kLeastWrapWidth ? width : 0) == 0) {
        freeMfsTree(data.tree);
        freeList(&list);
        return kResultOutOfMemory;
    }
    // The stored genus counts only for a text without parents, and kGenusFromConstruction becomes
    // Caption there.
    const GenusId genus = legacyGenus(legacyU16(record + kGenusAt));
    const GObjHead head =
        list != 0 ? legacyObjectHead(record, kind::Text, genus::CompositeText,
                                     constraint::CompositeText)
                  : legacyObjectHead(record, kind::Text,
                                     genus == kGenusFromConstruction ? genus::Caption : genus,
                                     constraint::Free);
    GObj* text =
        createGObj({.templ = &head, .kindArgument = &data, .parents = list, .insert = true});
    if (text == nullptr) {
        return kResultOutOfMemory;
    }
    text->color = head.color;
    layoutTextObject(text);
    read.objects[index] = text;
    return result;
}

}  // namespace trellion
