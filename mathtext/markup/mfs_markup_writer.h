// The markup writer's state and the output steps the kinds' writeParams
// share. With no output buffer every step only counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct MfsMarkupWriter {
    char16_t* wide = nullptr;  // UTF-16 output
    char* bytes = nullptr;     // 8-bit output
    bool wideOutput = true;
    std::size_t count = 0;  // units or bytes written (or counted) so far
    MfsWriteOptions* options = nullptr;
    const MfsNode* root = nullptr;  // the node written as the root
};

// One ASCII character.
void mfsWriteChar(MfsMarkupWriter& writer, char character);
// Most significant digit first, 0 as no digits.
void mfsWriteHex(MfsMarkupWriter& writer, std::uint32_t value);
// Text units, converted into the encoding for 8-bit output (a loss sets
// kMfsWriteLostCharacters).
void mfsWriteUnits(MfsMarkupWriter& writer, const char16_t* units, std::int32_t count);
// The length `mfsWriteUnits` would write.
std::size_t mfsMeasureUnits(MfsMarkupWriter& writer, const char16_t* units, std::int32_t count);
// A whole element for the node, by the options.
void mfsWriteElement(MfsMarkupWriter& writer, const MfsNode* node);

}  // namespace trellion
