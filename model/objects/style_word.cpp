/*
 * Converts an object's line and point style to and from its stored forms: three 4-bit fields
 * packed from the lowest bits up, or an index into three fixed styles.
 */
#include "model/objects/style_word.h"

#include "model/objects/gobj.h"

namespace trellion {

// For 0x0215 the width 5 becomes thin, pattern 1 and size 2 stay, and the answer is false.
bool unpackStyleWord(std::uint16_t word, LineStyle& style) {
    const int width = word & 0xf;
    const int pattern = (word >> 4) & 0xf;
    const int size = (word >> 8) & 0xf;
    style.lineWidth = width >= 4 ? kThinLine : width;
    style.linePattern = pattern >= 3 ? kSolidLine : pattern;
    style.pointSize = size >= 4 ? kMediumPoint : size;
    return width < 4 && pattern < 3 && size < 4 && word < 4096;
}

std::uint16_t packStyleWord(const GObjHead& obj) {
    return static_cast<std::uint16_t>((obj.lineWidth & 0xf) | ((obj.linePattern & 0xf) << 4) |
                                      ((obj.pointSize & 0xf) << 8));
}

std::uint16_t oldStyleIndex(std::int32_t lineWidth, std::int32_t linePattern) {
    // A width above thin gives 2 whatever the pattern, so a dashed one reads back solid.
    if (lineWidth > kThinLine) {
        return 2;
    }
    return linePattern == kSolidLine ? 1 : 0;
}

LineStyle oldStyleFromIndex(std::uint16_t index) {
    static constexpr LineStyle kOldStyles[3] = {
        {kThinLine, kDashedLine, kSmallPoint},
        {kThinLine, kSolidLine, kSmallPoint},
        {kMediumLine, kSolidLine, kSmallPoint},
    };
    return kOldStyles[index > 2 ? 1 : index];
}

}  // namespace trellion
