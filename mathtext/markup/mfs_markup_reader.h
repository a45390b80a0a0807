// The markup reader's state and the scanning steps the kinds' readMarkup
// functions share. Every scan stops at the end of the markup.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct MfsMarkupReader {
    const char16_t* wide = nullptr;        // UTF-16 markup, or null
    const unsigned char* bytes = nullptr;  // 8-bit markup, or null
    std::size_t position = 0;
    std::size_t end = 0;  // the first zero unit or the end of the buffer
    MfsParseOptions* options = nullptr;
    int depth = 0;
};

// What a structural test sees: the character, kMfsNoCharacter for a UTF-16
// unit of 256 or more, kMfsEndOfMarkup past the end.
inline constexpr int kMfsNoCharacter = 0x100;
inline constexpr int kMfsEndOfMarkup = -1;

int mfsPeek(const MfsMarkupReader& reader, std::size_t ahead = 0);
// The units left before the end.
inline std::size_t mfsRemaining(const MfsMarkupReader& reader) {
    return reader.end - reader.position;
}
// Steps over `character` when it comes next.
bool mfsSkipIf(MfsMarkupReader& reader, int character);
// The longest run of hex digits (an empty run is 0). Values beyond 32 bits
// stay at 0xFFFFFFFF, so they fail any check of a count.
std::uint32_t mfsReadHex(MfsMarkupReader& reader);
bool mfsIsHexDigit(int character);
int mfsHexDigitValue(int character);

// One element: "<", the tag, the kind's body, ">". The node goes under the
// parent when one is given, after its last child (`after`, a child of the
// parent or null, is where the search for the end starts, so long child
// lists read in linear time). On a result above 1 nothing is left.
int parseMfsNode(MfsMarkupReader& reader, MfsNode** node, MfsNode* parent,
                 MfsNode* after = nullptr);
// Child elements while the next character is "<"; the largest result, stopping
// at the first above 1.
int readMfsChildElements(MfsMarkupReader& reader, MfsNode* node);
// Reads and frees elements while the next character is "<".
int skipMfsElements(MfsMarkupReader& reader);

// The units [start, start + count) of the markup as UTF-16: UTF-16 markup in
// place, 8-bit markup converted through the options' encoding (a loss sets
// the options' lossy flag) into a block the record frees.
struct MfsMarkupUnits {
    const char16_t* units = nullptr;
    std::int32_t count = 0;
    char16_t* owned = nullptr;
    MfsMarkupUnits() = default;
    MfsMarkupUnits(const MfsMarkupUnits&) = delete;
    MfsMarkupUnits& operator=(const MfsMarkupUnits&) = delete;
    ~MfsMarkupUnits();
};
// False when memory runs out.
bool mfsMarkupUnits(MfsMarkupReader& reader, std::size_t start, std::size_t count,
                    MfsMarkupUnits* out);

// Worse of two reader results.
inline int worseMfsResult(int a, int b) {
    return a > b ? a : b;
}

}  // namespace trellion
