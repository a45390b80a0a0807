// The font table (records 1201) and the style table (records 1203) through
// which the text objects of one sketch share fonts and text styles in a
// document, with the per-object style index (2008) and the compact style of
// older documents (2006). The tables live for one sketch read or write.
#pragma once

#include <cstdint>
#include <span>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "core/styles/mfs_text_style.h"
#include "document/records/stream_format_info.h"

namespace trellion {

inline constexpr std::uint32_t kFontRecordTag = 1201;
inline constexpr std::uint32_t kStyleRecordTag = 1203;
inline constexpr std::uint32_t kCompactStyleTag = 2006;
inline constexpr std::uint32_t kStyleIndexTag = 2008;
inline constexpr int kLargestStoredFontCount = 32767;
inline constexpr std::uint32_t kStyleRecordBytes = 20;

// Builds the tables for writing: every non-null style of `objectStyles` gets
// an entry (equal styles share one) and its index in `styleIndexes`; null
// styles get -1. A failure frees both tables.
VqdErrTag buildWriteStyleTables(std::span<const MfsTextStyle* const> objectStyles,
                                std::span<std::int32_t> styleIndexes);
// Empty tables for reading; entry versions up to 2 start the font table with
// the default font, so their stored font indexes count from 1.
VqdErrTag prepareReadStyleTables(const StreamFormatInfo& info);
void freeStyleTables();

// The stored index of a font id, or -1.
int findStoredFont(int fontId);
// Enters a font (its index when present); 100 beyond 32767 fonts.
VqdErrTag addStoredFont(int fontId, int* index);
// The stored index of a font id, or the id itself when absent or no table exists.
int mapFontIdToStored(int fontId);
// The font id of a stored index; 1 (the default font) beyond the table.
int mapStoredToFontId(int index);
int storedFontCount();
int storedFontAt(int index);
int storedStyleCount();
const MfsTextStyle* storedStyleAt(int index);

// 1201 per font, then, from format version 4, 1203 per style.
VqdErrTag writeFontsAndStyles(StreamRef ref, const StreamFormatInfo& info);
// Consecutive records of their tag at the position, appended to the tables.
VqdErrTag readFontRecords(StreamRef ref);
VqdErrTag readStyleRecords(StreamRef ref);

VqdErrTag writeStyleIndexRecord(int styleIndex, StreamRef ref);
// The style of the entry the next record (2008) names. An index beyond the
// table is ignored with 4 and leaves the style alone.
VqdErrTag readStyleIndexRecord(StreamRef ref, MfsTextStyle* style);
VqdErrTag writeCompactStyleRecord(int styleIndex, StreamRef ref);
VqdErrTag readCompactStyleRecord(StreamRef ref, MfsTextStyle* style);

}  // namespace trellion
