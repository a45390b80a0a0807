// The label record inside every object. The formatted-text layer sets,
// measures and draws labels; the object model only holds the record and
// clears it when an object is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace trellion {

struct MfsNode;

// The label parameter of a label that was never placed.
inline constexpr double kLabelNotPlaced = 9101966.0335;
// Up to this many units of label text live inside the record.
// Seven fill the room before the length: the automatic names of a sketch of
// a hundred thousand objects ("A[769]", "c[9999]") stay off the heap.
inline constexpr std::size_t kInlineLabelUnits = 7;

struct ObjectLabel {
    // Up to seven UTF-16 units inline while textLength is 0; otherwise the
    // room's first eight bytes hold the address of textLength units on the
    // heap (NUL-terminated), read and set through labelHeapText and
    // setLabelHeapText.
    alignas(char16_t*) char16_t inlineText[kInlineLabelUnits];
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

static_assert(offsetof(ObjectLabel, textLength) == kInlineLabelUnits * sizeof(char16_t) &&
              sizeof(char16_t*) <= offsetof(ObjectLabel, textLength));

inline char16_t* labelHeapText(const ObjectLabel& label) {
    char16_t* text = nullptr;
    std::memcpy(&text, label.inlineText, sizeof text);
    return text;
}
inline void setLabelHeapText(ObjectLabel& label, char16_t* text) {
    std::memcpy(label.inlineText, &text, sizeof text);
}

// The label's text as it stands, without regenerating it: inline text ends
// at its first zero unit or after seven units. Valid until the label changes.
inline std::u16string_view labelText(const ObjectLabel& label) {
    if (label.textLength != 0) {
        return {labelHeapText(label), label.textLength};
    }
    std::size_t length = 0;
    while (length < kInlineLabelUnits && label.inlineText[length] != u'\0') {
        ++length;
    }
    return {label.inlineText, length};
}

}  // namespace trellion
