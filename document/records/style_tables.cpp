/*
 * Shares fonts and text styles between the text objects of a sketch through one file-wide pair of
 * tables, and moves the tables and the references to them through chunk records. For writing,
 * buildWriteStyleTables fills the tables and hands out indexes, writeFontsAndStyles stores them,
 * and the index or compact writers store the references. For reading, prepareReadStyleTables
 * resets the tables; font records must then come before style records, because a style's font
 * index is resolved as it is read, and the references come last. An entry's position is its index,
 * so entries are only appended.
 */
#include "document/records/style_tables.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/streams/byte_order.h"
#include "core/records/chunk_record.h"
#include "draw/text/font_list.h"
#include "draw/text/stored_text_style.h"
#include "document/records/record_fields.h"

namespace trellion {

namespace {

// fontIndex is the position of style.font in the font table; records name fonts by position, while
// the style itself holds a font id.
struct StyleTableEntry {
    MfsTextStyle style;
    std::int16_t fontIndex = 0;
};

struct StyleTablesState {
    bool exists = false;
    std::vector<std::int16_t> fonts;
    std::vector<StyleTableEntry> styles;
};
StyleTablesState tables;

constexpr std::int16_t kCompactDefaultSize = 12;

// The ten stored fields of a style; the script level is not stored.
std::int16_t* storedStyleField(MfsTextStyle& style, int field) {
    // This is also the order of the shorts in a style record, for writer and reader alike, so
    // moving an entry changes the stored layout. field must be 0 to 8.
    std::int16_t* const fields[] = {&style.size,      &style.bold,  &style.italic,
                                    &style.underline, &style.overMark, &style.width,
                                    &style.red,       &style.green, &style.blue};
    return fields[field];
}
// With the two-byte font index in front this gives 2 + 9 × 2 = 20 bytes, the value of
// kStyleRecordBytes; field list, count and constant must change together.
constexpr int kStoredStyleFieldsAfterFont = 9;

VqdErrTag readExpected(StreamRef ref, std::uint32_t expected, std::uint32_t* length,
                       const unsigned char** body) {
    std::uint32_t tag = 0;
    const VqdErrTag read = streamReadChunk(ref, length, &tag, body);
    if (read != 0) {
        return read;
    }
    return tag == expected ? 0 : kResultDocumentDamaged;
}

}  // namespace

VqdErrTag addStoredFont(int fontId, int* index) {
    const int found = findStoredFont(fontId);
    if (found >= 0) {
        *index = found;
        return 0;
    }
    // The limit keeps the last index at 32766, which fits the 16-bit fontIndex of a style entry.
    if (static_cast<int>(tables.fonts.size()) >= kLargestStoredFontCount) {
        return kResultOutOfMemory;
    }
    try {
        tables.fonts.push_back(static_cast<std::int16_t>(fontId));
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    *index = static_cast<int>(tables.fonts.size()) - 1;
    return 0;
}

int findStoredFont(int fontId) {
    const auto at = std::find(tables.fonts.begin(), tables.fonts.end(), fontId);
    return at == tables.fonts.end() ? -1 : static_cast<int>(at - tables.fonts.begin());
}

int mapFontIdToStored(int fontId) {
    const int index = tables.exists ? findStoredFont(fontId) : -1;
    return index >= 0 ? index : fontId;
}

int mapStoredToFontId(int index) {
    if (index < 0 || index >= storedFontCount()) {
        return 1;
    }
    return tables.fonts[static_cast<std::size_t>(index)];
}

int storedFontCount() {
    return static_cast<int>(tables.fonts.size());
}

int storedFontAt(int index) {
    return mapStoredToFontId(index);
}

int storedStyleCount() {
    return static_cast<int>(tables.styles.size());
}

// The pointer leads into the vector, so adding a style or freeing the tables makes it invalid.
const MfsTextStyle* storedStyleAt(int index) {
    if (index < 0 || index >= storedStyleCount()) {
        return nullptr;
    }
    return &tables.styles[static_cast<std::size_t>(index)].style;
}

void freeStyleTables() {
    tables = StyleTablesState{};
}

// styleIndexes must be at least as long as objectStyles. For the styles A, null, B, A the indexes
// become 0, -1, 1, 0, with two entries stored.
VqdErrTag buildWriteStyleTables(std::span<const MfsTextStyle* const> objectStyles,
                                std::span<std::int32_t> styleIndexes) {
    freeStyleTables();
    tables.exists = true;
    for (std::size_t i = 0; i < objectStyles.size(); ++i) {
        const MfsTextStyle* style = objectStyles[i];
        styleIndexes[i] = -1;
        if (style == nullptr) {
            continue;
        }
        const auto equal = std::find_if(tables.styles.begin(), tables.styles.end(),
                                        [style](const StyleTableEntry& e) { return e.style == *style; });
        if (equal != tables.styles.end()) {
            styleIndexes[i] = static_cast<std::int32_t>(equal - tables.styles.begin());
            continue;
        }
        int fontIndex = 0;
        VqdErrTag result = addStoredFont(style->font, &fontIndex);
        if (result == 0) {
            try {
                tables.styles.push_back({*style, static_cast<std::int16_t>(fontIndex)});
            } catch (const std::bad_alloc&) {
                result = kResultOutOfMemory;
            }
        }
        // Indexes already handed out mean nothing after this, since the tables they point into are
        // gone.
        if (result != 0) {
            freeStyleTables();
            return result;
        }
        styleIndexes[i] = static_cast<std::int32_t>(tables.styles.size()) - 1;
    }
    return 0;
}

VqdErrTag prepareReadStyleTables(const StreamFormatInfo& info) {
    freeStyleTables();
    tables.exists = true;
    // The font of an empty name takes entry 0, so the first font record lands at index 1, which
    // matches the fontIndex + 1 that writeCompactStyleRecord stores.
    if (info.entryVersion <= 2) {
        const std::uint8_t emptyName[] = {0, 0, 0};
        tables.fonts.push_back(static_cast<std::int16_t>(fontIdFromStoredName(emptyName)));
    }
    return 0;
}

VqdErrTag writeFontsAndStyles(StreamRef ref, const StreamFormatInfo& info) {
    for (const std::int16_t font : tables.fonts) {
        std::vector<std::uint8_t> record;
        // Leaving the loop, instead of passing over one font, keeps the position of each written
        // record equal to its table index. The style records can still follow.
        if (storedNameFromFontId(font, &record) == 0) {
            break;  // beyond the font list
        }
        // Flags, the name and its zero: padded to (name bytes + 5) rounded down to even.
        const std::size_t nameBytes = record.size() - 2;
        // A name of 4 bytes makes a record of 8 and a name of 5 bytes one of 10; the added bytes
        // are zeros.
        record.resize((nameBytes + 5) & ~std::size_t{1}, 0);
        if (const VqdErrTag written = streamWriteChunk(
                ref, static_cast<std::uint32_t>(record.size()), kFontRecordTag, record.data());
            written != 0) {
            return written;
        }
    }
    if (info.formatVersion < 4) {
        return 0;
    }
    for (StyleTableEntry& entry : tables.styles) {
        std::uint8_t body[kStyleRecordBytes] = {};
        // The table index is stored, not the font id. Field k follows at 2 + 2k, so field 8 fills
        // bytes 18 and 19.
        storeU16(body, static_cast<std::uint16_t>(entry.fontIndex));
        for (int field = 0; field < kStoredStyleFieldsAfterFont; ++field) {
            storeU16(body + 2 + 2 * field,
                     static_cast<std::uint16_t>(*storedStyleField(entry.style, field)));
        }
        if (const VqdErrTag written = streamWriteChunk(ref, kStyleRecordBytes, kStyleRecordTag, body);
            written != 0) {
            return written;
        }
    }
    return 0;
}

VqdErrTag readFontRecords(StreamRef ref) {
    while (streamPeekChunkTag(ref) == kFontRecordTag) {
        std::uint32_t length = 0;
        const unsigned char* body = nullptr;
        if (const VqdErrTag read = readExpected(ref, kFontRecordTag, &length, &body); read != 0) {
            return read;
        }
        if (static_cast<int>(tables.fonts.size()) >= kLargestStoredFontCount) {
            return kResultOutOfMemory;
        }
        // Appended without a search for duplicates: styles name fonts by record position, so
        // merging two names with the same id would shift the later indexes.
        tables.fonts.push_back(static_cast<std::int16_t>(
            fontIdFromStoredName(std::span<const std::uint8_t>(body, length))));
    }
    return 0;
}

VqdErrTag readStyleRecords(StreamRef ref) {
    VqdErrTag result = 0;
    while (streamPeekChunkTag(ref) == kStyleRecordTag) {
        std::uint32_t length = 0;
        const unsigned char* body = nullptr;
        if (const VqdErrTag read = readExpected(ref, kStyleRecordTag, &length, &body); read != 0) {
            return read;
        }
        StyleTableEntry entry;
        ConstFieldCursor cursor{length, body};
        std::int16_t fontIndex = 0;
        readShortField(cursor, &fontIndex);
        for (int field = 0; field < kStoredStyleFieldsAfterFont; ++field) {
            readShortField(cursor, storedStyleField(entry.style, field));
        }
        // An index outside the table falls back to entry 0 without changing the result; if there
        // are no fonts at all, mapStoredToFontId then gives font 1.
        if (fontIndex < 0 || fontIndex >= storedFontCount()) {
            fontIndex = 0;
        }
        entry.fontIndex = fontIndex;
        entry.style.font = static_cast<std::int16_t>(mapStoredToFontId(fontIndex));
        // A record of the wrong length is entered all the same, because dropping it would shift
        // the index of each later style. Too short gives 3, too long a warning, and worseResult
        // carries the verdict on.
        if (length < kStyleRecordBytes) {
            result = worseResult(result, 3);
        } else if (length > kStyleRecordBytes) {
            result = worseResult(result, kResultReadWithWarning);
        }
        try {
            tables.styles.push_back(entry);
        } catch (const std::bad_alloc&) {
            return kResultOutOfMemory;
        }
    }
    return result;
}

VqdErrTag writeStyleIndexRecord(int styleIndex, StreamRef ref) {
    std::uint8_t body[2];
    storeU16(body, static_cast<std::uint16_t>(styleIndex));
    return streamWriteChunk(ref, 2, kStyleIndexTag, body);
}

VqdErrTag readStyleIndexRecord(StreamRef ref, MfsTextStyle* style) {
    std::uint32_t length = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = readExpected(ref, kStyleIndexTag, &length, &body); read != 0) {
        return read;
    }
    ConstFieldCursor cursor{length, body};
    std::int16_t index = 0;
    readShortField(cursor, &index);  // a shorter body names entry 0
    // Taken as unsigned, so a stored 65535 asks for entry 65535 and not for -1.
    const MfsTextStyle* stored = storedStyleAt(static_cast<std::uint16_t>(index));
    if (stored == nullptr) {
        return kResultReadWithWarning;
    }
    *style = *stored;
    style->scriptLevel = 0;
    return length > 2 ? kResultReadWithWarning : 0;
}

VqdErrTag writeCompactStyleRecord(int styleIndex, StreamRef ref) {
    const MfsTextStyle* style = storedStyleAt(styleIndex);
    if (style == nullptr) {
        return kResultDocumentDamaged;
    }
    StoredTextStyle stored;
    packStoredTextStyle(&stored, *style);
    // Holds the packed bits, the size and the font index counted from 1, so font entry 0 goes out
    // as 1.
    std::uint8_t body[6];
    storeU16(body, stored.bits);
    storeU16(body + 2, stored.size);
    storeU16(body + 4,
             static_cast<std::uint16_t>(tables.styles[static_cast<std::size_t>(styleIndex)].fontIndex + 1));
    return streamWriteChunk(ref, sizeof body, kCompactStyleTag, body);
}

VqdErrTag readCompactStyleRecord(StreamRef ref, MfsTextStyle* style) {
    std::uint32_t length = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = readExpected(ref, kCompactStyleTag, &length, &body); read != 0) {
        return read;
    }
    ConstFieldCursor cursor{length, body};
    std::int16_t bits = 0;
    // A body of only two bytes keeps this size, and one without a font field gets font 1; *style
    // is filled in both cases and the result is 3.
    std::int16_t size = kCompactDefaultSize;
    std::int16_t font = 0;
    readShortField(cursor, &bits);
    readShortField(cursor, &size);
    const bool hasFont = readShortField(cursor, &font);
    expandStoredTextStyle(style, {static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(size)});
    style->scriptLevel = 0;
    style->font = static_cast<std::int16_t>(hasFont ? mapStoredToFontId(font) : 1);
    if (length < 6) {
        return 3;
    }
    return length > 6 ? kResultReadWithWarning : 0;
}

}  // namespace trellion
