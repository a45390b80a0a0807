// The packed style word of an object (line width, line pattern, point size)
// and the old style index of formats before 5.
#pragma once

#include <cstdint>

namespace trellion {

struct GObjHead;

struct LineStyle {
    std::int32_t lineWidth;
    std::int32_t linePattern;
    std::int32_t pointSize;
};

// Reads a stored word; out-of-range fields read as the nearest usable style.
// Returns whether every field was in range and the word below 4096.
bool unpackStyleWord(std::uint16_t word, LineStyle& style);
std::uint16_t packStyleWord(const GObjHead& obj);

// 0 thin dashed, 1 thin solid, 2 medium solid.
std::uint16_t oldStyleIndex(std::int32_t lineWidth, std::int32_t linePattern);
// Reads an old index; one above 2 reads as 1. Point size is always small.
LineStyle oldStyleFromIndex(std::uint16_t index);

}  // namespace trellion
