// The label record inside every object. The formatted-text layer sets,
// measures and draws labels; the object model only holds the record and
// clears it when an object is made.
#pragma once

#include <cstdint>

namespace trellion {

struct MfsNode;

struct ObjectLabel {
    // Up to four UTF-16 units inline while textLength is 0; otherwise
    // heapText holds textLength units (NUL-terminated).
    union {
        char16_t inlineText[4];
        char16_t* heapText;
    };
    std::uint16_t textLength;
    MfsNode* tree;  // cached formatted text of the label, or null
    std::int32_t originLevel;
    std::int32_t showLabel;
    std::int32_t nameQuoted;
    std::int32_t word1;
    double labelParam;
    std::int16_t labelOffsetX;
    std::int16_t labelOffsetY;
    std::int32_t word2;
};

}  // namespace trellion
