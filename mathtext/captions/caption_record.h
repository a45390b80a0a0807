// The stored caption text, record tag 2300. Unlike chunk records its header
// is the tag, the record size (header included) and the length of a header
// extension (4: the box origin), all little-endian, then the text part: a
// u16 length n, n bytes of markup in the document's text encoding and a zero
// byte, padded to an even length. The record is padded to a multiple of 4,
// and the size written counts that padding; a size without it reads too.
//
// Layout versions 3 and above hold markup, 1 and 2 plain text (one line per
// line), and version 0 only the box origin and the text part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "core/result_codes.h"

namespace trellion {

struct GObj;
struct RecordTransfer;

inline constexpr std::uint32_t kCaptionRecordTag = 2300;
inline constexpr std::size_t kCaptionHeaderBytes = 12;
inline constexpr std::size_t kCaptionTextOffset = 16;
inline constexpr std::int32_t kFirstMarkupCaptionLayout = 3;
inline constexpr std::int32_t kHeaderlessCaptionLayout = 0;
// The longest text the u16 length can hold.
inline constexpr std::size_t kLongestCaptionText = 0xFFFF;

// The record's size field after checking the tag, the header and that the
// text part fits: 0, or 40 for a record too short or of another tag.
VqdErrTag captionRecordSize(const std::uint8_t* record, std::size_t available,
                            std::uint32_t* size);
// Where the next record starts: the size rounded up to a multiple of 4.
std::size_t captionRecordEnd(std::uint32_t size);
// The box origin of a checked record.
Point16 captionRecordPosition(const std::uint8_t* record);
// The text of a checked record (at most `capacity` bytes, no terminator);
// returns its length.
std::size_t copyCaptionRecordText(const std::uint8_t* record, char* out, std::size_t capacity);
// The length without trailing blanks and "=" signs.
std::size_t trimCaptionRecordText(const char* text, std::size_t length);

// The kind's stream slot: reads (0, 9 lost characters, 12 bad markup, 40
// damaged, 100 out of memory), writes (0, 9 lost characters, 46 too long,
// 31 too little room) or measures the record.
VqdErrTag readCaptionRecord(RecordTransfer& transfer, GObj* obj);
VqdErrTag writeCaptionText(RecordTransfer& transfer, GObj* obj);
VqdErrTag streamCaptionRecord(RecordTransfer& transfer, GObj* obj);

}  // namespace trellion
