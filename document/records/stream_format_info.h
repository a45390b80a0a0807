// What every record reader and writer of a document stream is told about
// the stream: the kind and layout version of the entry being read or
// written, the text encoding of its texts and the document's format version.
#pragma once

#include <cstdint>

namespace trellion {

inline constexpr std::int32_t kPageEntry = 1;
inline constexpr std::int32_t kToolEntry = 2;
inline constexpr std::int32_t kMenusEntry = 3;
inline constexpr std::int32_t kSupplementaryEntry = 5;

struct StreamFormatInfo {
    std::int32_t entryKind = 0;
    std::int32_t textEncoding = 0;
    std::int32_t entryVersion = 0;
    std::int32_t formatVersion = 0;
};

}  // namespace trellion
