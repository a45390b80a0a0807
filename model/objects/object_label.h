// The label record inside every object. The formatted-text layer sets,
// measures and draws labels; the object model only holds the record and
// clears it when an object is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trellion {

struct MfsNode;

// The label parameter of a label that was never placed.
inline constexpr double kLabelNotPlaced = 9101966.0335;
// Up to this many units of label text live inside the record.
inline constexpr std::size_t kInlineLabelUnits = 4;

struct ObjectLabel {
    // Up to four UTF-16 units inline while textLength is 0; otherwise
    // heapText holds textLength units (NUL-terminated).
    union {
        char16_t inlineText[kInlineLabelUnits];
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

// The label's text as it stands, without regenerating it: inline text ends
// at its first zero unit or after four units. Valid until the label changes.
inline std::u16string_view labelText(const ObjectLabel& label) {
    if (label.textLength != 0) {
        return {label.heapText, label.textLength};
    }
    std::size_t length = 0;
    while (length < kInlineLabelUnits && label.inlineText[length] != u'\0') {
        ++length;
    }
    return {label.inlineText, length};
}

}  // namespace trellion
