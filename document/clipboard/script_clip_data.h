// The clipboard block of copied sketch objects: a 32-bit header length
// (always 8), the 8-byte header (the bounds of the copied objects as a
// Rect16, little-endian) and the tool-form sketch stream. The block is
// exactly 4 + 8 + n bytes; the clipboard may hand back a longer block, and
// the sketch reader stops at the sketch's end record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/rect16.h"

namespace trellion {

inline constexpr char kScriptFormatName[] = "VQD500ScriptFormat";
inline constexpr char kOldScriptFormatName[] = "VQD400ScriptFormat";
inline constexpr std::uint32_t kScriptHeaderLength = 8;
inline constexpr std::size_t kScriptBlockPrefix = 4 + kScriptHeaderLength;

// The bytes of the block to place under kScriptFormatName.
std::vector<std::uint8_t> writeScriptClipData(const Rect16& bounds,
                                              std::span<const std::uint8_t> sketchStream);

// What the clipboard holds under the two script formats (none when absent).
struct ScriptClipboardBytes {
    std::optional<std::span<const std::uint8_t>> current;  // kScriptFormatName
    std::optional<std::span<const std::uint8_t>> old;      // kOldScriptFormatName
};

// The sketch stream of a script block. `found` is false when nothing usable
// is there (no format, a header length other than 8, a block too short for
// its header, or no memory); isOldFormat is set whenever the current format
// was absent, also when nothing was found.
struct ScriptClipRead {
    bool found = false;
    bool isOldFormat = false;
    Rect16 bounds{};
    std::vector<std::uint8_t> sketchStream;
};
ScriptClipRead readScriptFromClipboard(const ScriptClipboardBytes& clipboard);

}  // namespace trellion
